// Collisions: filters, "began"/"ended" events with both objects delivered after the step, changing the world
// from inside a listener, and a determinism hash over a long run.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/physics.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace platform {
namespace {

// Drops small bodies onto floors and through a sensor, steps a virtual runtime by hand, then
// checks which collision events reached the listeners and where the bodies ended up. Each test
// gets a fresh runtime and a started world from the fixture. Listeners count events or copy them
// into vectors local to the test, and the assertions read these once the steps are done. The
// records hold raw pointers that own nothing, so a test must keep its objects alive until it has
// compared them. The determinism check instead builds a separate world for each run and reduces it
// to one hash.
struct Seen {
  Phase phase;
  DisplayObject* target;
  DisplayObject* other;
};

struct CollisionTest : testing::CapturingTest {
  // Must stay above physics, which is built on a reference to it: members are made in this order
  // and destroyed in reverse.
  Runtime rt{testing::virtualConfig()};
  Physics physics{rt};

  void SetUp() override {
    CapturingTest::SetUp();
    physics.start();
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) rt.step();
  }
  // The listener keeps a reference to the vector, which must therefore outlive every step that can
  // still deliver to it.
  static Listener recorder(std::vector<Seen>& into) {
    return [&into](Event& e) {
      into.push_back({e.phase, e.target.get(), e.other.get()});
      return false;
    };
  }
};

TEST_F(CollisionTest, FiltersDecideWhoMeetsWhom) {
  const CollisionFilter cf1{.categoryBits = 2, .maskBits = 3};
  struct Case {
    const char* name;
    CollisionFilter ball, floor;
    bool meet;
  };
  // Bodies meet when each one's category bits are in the other's mask; a shared non-zero group
  // overrides that, positive to meet, negative to pass. Category 2 against mask 4 gives 2 & 4 = 0,
  // yet group 3 on both makes them meet.
  const Case cases[] = {
      {"defaults", {}, {}, true},
      {"CF1 ball on a default floor", cf1, {}, true},
      {"CF1 on both", cf1, cf1, true},
      {"ball's mask leaves out the floor", {.categoryBits = 2, .maskBits = 2}, {}, false},
      {"floor's mask leaves out the ball", {}, {.categoryBits = 4, .maskBits = 4}, false},
      {"shared negative group", {.groupIndex = -1}, {.groupIndex = -1}, false},
      {"shared positive group beats the masks", {.categoryBits = 2, .maskBits = 2, .groupIndex = 3},
       {.categoryBits = 4, .maskBits = 4, .groupIndex = 3}, true},
      {"different negative groups fall back to the masks", {.groupIndex = -1}, {.groupIndex = -2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto floor = rt.display().newRect(300, 400, 400, 10);
    auto floorBody = physics.addBody(floor, {.type = BodyType::Static, .filter = c.floor});
    auto ball = rt.display().newCircle(300, 300, 10);
    auto ballBody = physics.addBody(ball, {.shapes = {Shape::circle(10)}, .filter = c.ball});
    int events = 0;
    // The counter's address doubles as the key by which this listener is removed below, before the
    // counter goes out of scope.
    rt.addEventListener("collision", [&](Event&) {
      ++events;
      return false;
    }, &events);
    steps(60);
    if (c.meet) {
      // The floor's top is at 400 - 5 and the ball's radius is 10, so it rests with its centre
      // near 385.
      EXPECT_NEAR(ball->y, 400 - 5 - 10, 1.0);
      EXPECT_GT(events, 0);
    } else {
      EXPECT_GT(ball->y, 450);
      EXPECT_EQ(events, 0);
    }
    // The display objects stay, but their bodies must go: the next case uses the same places, and
    // a leftover floor would catch its ball.
    physics.removeBody(ballBody);
    physics.removeBody(floorBody);
    rt.step();  // delivers the "ended" of a ball taken off the floor
    // Comes after the extra step: an "ended" still pending would otherwise be counted by the next
    // case, which may expect no events.
    rt.removeEventListenerKey("collision", &events);
  }
}

TEST_F(CollisionTest, BeganAndEndedReachBothObjectsAndTheRuntime) {
  // A ball falls through a sensor box: it touches, then leaves.
  auto gate = rt.display().newRect(300, 300, 200, 40);
  gate->name = "gate";
  // The box spans y 280 to 320, so a ball of radius 10 starts touching at 270 and has left by 330.
  physics.addBody(gate, {.type = BodyType::Static, .isSensor = true});
  auto ball = rt.display().newCircle(300, 200, 10);
  ball->name = "ball";
  auto ballBody = physics.addBody(ball, {.shapes = {Shape::circle(10)}});

  std::vector<Seen> onBall, onGate, onRuntime;
  ball->addEventListener("collision", recorder(onBall));
  gate->addEventListener("collision", recorder(onGate));
  rt.addEventListener("collision", [&](Event& e) {
    onRuntime.push_back({e.phase, e.target.get(), e.other.get()});
    // Delivered after the step: the world may be changed here (Box2D would abort inside its step).
    auto extra = rt.display().newCircle(900 + 100 * double(onRuntime.size()), 100, 5);
    // The record is pushed first, so the new balls stand at x 1000 and 1100, clear of the one
    // falling at 300, and cause no contacts of their own.
    physics.addBody(extra, {.shapes = {Shape::circle(5)}});
    // The object already stands where the step put it.
    EXPECT_EQ(ball->y, ballBody->position().y);
    return false;
  });
  steps(90);

  ASSERT_EQ(onBall.size(), 2u);
  EXPECT_EQ(onBall[0].phase, Phase::began);
  EXPECT_EQ(onBall[1].phase, Phase::ended);
  for (const Seen& s : onBall) {
    EXPECT_EQ(s.target, ball.get());
    EXPECT_EQ(s.other, gate.get());
  }
  ASSERT_EQ(onGate.size(), 2u);
  EXPECT_EQ(onGate[0].phase, Phase::began);
  EXPECT_EQ(onGate[1].phase, Phase::ended);
  for (const Seen& s : onGate) {
    EXPECT_EQ(s.target, gate.get());
    EXPECT_EQ(s.other, ball.get());
  }
  ASSERT_EQ(onRuntime.size(), 2u);
  EXPECT_EQ(onRuntime[0].phase, Phase::began);
  EXPECT_EQ(onRuntime[1].phase, Phase::ended);
  // The runtime hears of each contact phase once, not once per object, and either object may be
  // the target.
  EXPECT_TRUE((onRuntime[0].target == ball.get() && onRuntime[0].other == gate.get()) ||
              (onRuntime[0].target == gate.get() && onRuntime[0].other == ball.get()));
  // Ball, gate and the two bodies added by the runtime's listener.
  EXPECT_EQ(physics.bodyCount(), 4u);
  EXPECT_GT(ball->y, 340);  // a sensor pushes nothing
}

TEST_F(CollisionTest, AFaultInOneListenerLeavesTheOthers) {
  auto floor = rt.display().newRect(300, 400, 400, 10);
  physics.addBody(floor, {.type = BodyType::Static});
  auto ball = rt.display().newCircle(300, 300, 10);
  physics.addBody(ball, {.shapes = {Shape::circle(10)}});
  ball->addEventListener("collision", [](Event&) -> bool { throw std::runtime_error("listener fault"); });
  int floorSeen = 0, runtimeSeen = 0;
  floor->addEventListener("collision", [&](Event&) { return ++floorSeen, false; });
  rt.addEventListener("collision", [&](Event&) { return ++runtimeSeen, false; });
  steps(60);
  EXPECT_GT(floorSeen, 0);
  // Equal counts show that the ball's exception cost neither of the others an event.
  EXPECT_EQ(runtimeSeen, floorSeen);
  bool reported = false;
  for (const auto& l : lines) reported = reported || l.find("listener fault") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(CollisionTest, RemovingObjectsInsideACollisionListenerIsSafe) {
  auto floor = rt.display().newRect(300, 400, 400, 10);
  physics.addBody(floor, {.type = BodyType::Static});
  std::vector<Seen> onFloor;
  floor->addEventListener("collision", recorder(onFloor));

  // One ball takes itself out of the tree; the other has its body removed at once.
  auto a = rt.display().newCircle(200, 300, 10);
  auto b = rt.display().newCircle(400, 300, 10);
  auto bodyA = physics.addBody(a, {.shapes = {Shape::circle(10)}});
  auto bodyB = physics.addBody(b, {.shapes = {Shape::circle(10)}});
  a->addEventListener("collision", [&](Event& e) {
    if (e.phase == Phase::began) a->removeSelf();
    return false;
  });
  b->addEventListener("collision", [&](Event& e) {
    // Acts on the first touch only, since removing the body brings about an "ended" as well.
    if (e.phase == Phase::began) {
      physics.removeBody(*b);
      b->removeSelf();
    }
    return false;
  });
  steps(90);

  EXPECT_FALSE(bodyA->valid());
  EXPECT_FALSE(bodyB->valid());
  EXPECT_EQ(physics.bodyCount(), 1u);
  // The floor saw each ball arrive and, with its body's removal, leave.
  int beganA = 0, endedA = 0, beganB = 0, endedB = 0;
  for (const Seen& s : onFloor) {
    EXPECT_EQ(s.target, floor.get());
    // Comparing addresses is sound because a and b are still held here, so neither address can
    // have been reused. Any phase but began counts as ended.
    if (s.other == a.get()) (s.phase == Phase::began ? beganA : endedA)++;
    if (s.other == b.get()) (s.phase == Phase::began ? beganB : endedB)++;
  }
  EXPECT_EQ(beganA, 1);
  EXPECT_EQ(endedA, 1);
  EXPECT_EQ(beganB, 1);
  EXPECT_EQ(endedB, 1);
  // Held after removal, both are harmless to read and write.
  a->x = 10;
  b->y = 10;
  steps(2);
  EXPECT_EQ(a->x, 10);
}

// One long run: a thrown ball and a box tumbling about a walled room, hashed step by step.
uint64_t throwAndHash(int steps, double* travelled) {
  // Own runtime and world, so nothing left from the fixture or an earlier run can alter the path.
  Runtime rt{testing::virtualConfig()};
  Physics physics{rt};
  auto wall = [&](double x, double y, double w, double h) {
    auto r = rt.display().newRect(x, y, w, h);
    r->alpha = 0.01;
    physics.addBody(r, {.type = BodyType::Static, .friction = 0.3, .bounce = 0.6});
  };
  wall(640, 30, 1000, 3);
  wall(640, 660, 1000, 3);
  wall(140, 345, 5, 630);
  wall(1140, 345, 5, 630);
  auto ball = rt.display().newCircle(750, 600, 40);
  auto body = physics.addBody(ball, {.type = BodyType::Static, .shapes = {Shape::circle(40)}, .density = 0.7,
                                     .friction = 0.05, .bounce = 0.5});
  auto box = rt.display().newRect(500, 500, 60, 40);
  physics.addBody(box, {.density = 1.5, .friction = 0.8, .bounce = 0.1});
  physics.start();
  rt.step();
  // The ball is held static for the first step and must be dynamic before the impulse, which would
  // not move a static body.
  body->setType(BodyType::Dynamic);
  // Pushing up at 5 points right of the centre also spins the ball: 5 * -30 is negative, so
  // anticlockwise.
  body->applyLinearImpulse(13, -30, ball->x + 5, ball->y);

  uint64_t h = 1469598103934665603ull;
  auto mix = [&](double v) {
    // Hashes the exact bits, so a difference in the last place of a coordinate shows; no tolerance
    // is applied.
    uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
      h ^= (bits >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  double startX = ball->x, startY = ball->y, far = 0;
  for (int i = 0; i < steps; ++i) {
    rt.step();
    // Both are converted to ObjectPtr because a braced list needs one type. The order is part of
    // the hash.
    for (const ObjectPtr& o : {ObjectPtr(ball), ObjectPtr(box)}) {
      mix(o->x);
      mix(o->y);
      mix(o->rotation);
    }
    // Keeps the greatest distance, as the ball may bounce back near its start by the end.
    far = std::max(far, std::hypot(ball->x - startX, ball->y - startY));
  }
  *travelled = far;
  return h;
}

TEST_F(CollisionTest, TheSameThrowTwiceGivesTheSamePath) {
  double far1 = 0, far2 = 0;
  uint64_t first = throwAndHash(1200, &far1);
  uint64_t second = throwAndHash(1200, &far2);
  EXPECT_EQ(first, second);
  EXPECT_GT(far1, 200);  // it was a throw, not a ball at rest
  double farShort = 0;
  // One step fewer must change the hash, which shows that it depends on the run and is not a
  // constant.
  EXPECT_NE(throwAndHash(1199, &farShort), first);
}

}  // namespace
}  // namespace platform
