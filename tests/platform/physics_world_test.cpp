// The physics world: fixed steps, gravity, bodies following their objects and objects their bodies, group
// coordinates, body types switched at run time, impulses and forces, and input the world refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/physics.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"
#include "platform/tween.hpp"

namespace platform {
namespace {

constexpr double kG = 20.8;     // m/s^2
constexpr double kScale = 60;   // points per metre
constexpr double kDt = 1.0 / 60;

struct PhysicsTest : testing::CapturingTest {
  Runtime rt{testing::virtualConfig()};
  Physics physics{rt};

  void steps(int n) {
    for (int i = 0; i < n; ++i) rt.step();
  }
  std::shared_ptr<Circle> ball(double x, double y, double r = 10, Group* parent = nullptr) {
    return rt.display().newCircle(x, y, r, parent);
  }
  // Where semi-implicit Euler puts a body dropped from rest after n steps (points below its start).
  static double dropAfter(int n, double g = kG) { return g * kDt * kDt * n * (n + 1) / 2 * kScale; }
};

TEST_F(PhysicsTest, BodyFallsTheDistanceGravityGives) {
  auto b = ball(100, 100);
  auto body = physics.addBody(b, {.type = BodyType::Dynamic, .shapes = {Shape::circle(10)}});
  ASSERT_TRUE(body->valid());

  steps(10);  // paused: nothing moves
  EXPECT_EQ(b->y, 100);

  physics.start();
  const int n = 60;
  steps(n);
  double fallen = b->y - 100;
  EXPECT_NEAR(fallen, dropAfter(n), 0.01);
  // Within the step's own error of the continuous 0.5 g t^2.
  double t = n * kDt;
  EXPECT_NEAR(fallen, 0.5 * kG * t * t * kScale, 0.5 * kG * t * kDt * kScale + 0.01);
  EXPECT_NEAR(body->getLinearVelocity().y, kG * t * kScale, 0.01);
  EXPECT_EQ(b->x, 100);
  EXPECT_NEAR(body->position().y, b->y, 1e-9);
}

TEST_F(PhysicsTest, OneFixedStepPerFrameWhateverTheFrameLength) {
  auto b = ball(100, 100);
  physics.addBody(b, {.shapes = {Shape::circle(10)}});
  physics.start();
  for (int i = 0; i < 30; ++i) rt.step(1000.0 / 30);
  EXPECT_NEAR(b->y - 100, dropAfter(30), 0.01);
}

TEST_F(PhysicsTest, GravityAndScaleAreSettings) {
  EXPECT_EQ(physics.scale(), 60);
  EXPECT_EQ(physics.gravity().y, 20.8);
  physics.setGravity(0, 10);
  ASSERT_TRUE(physics.setScale(30));
  auto b = ball(0, 0);
  physics.addBody(b, {.shapes = {Shape::circle(10)}});
  EXPECT_FALSE(physics.setScale(60));  // bodies exist now
  EXPECT_TRUE(printed("scale cannot change"));
  physics.start();
  steps(60);
  EXPECT_NEAR(b->y, 10 * kDt * kDt * 60 * 61 / 2 * 30, 0.01);
}

TEST_F(PhysicsTest, BallBouncesOffStaticBoxAndComesToRest) {
  auto floor = rt.display().newRect(400, 600, 800, 20);
  physics.addBody(floor, {.type = BodyType::Static, .friction = 0.3, .bounce = 0.6});
  auto b = ball(400, 100, 20);
  auto body = physics.addBody(b, {.shapes = {Shape::circle(20)}, .density = 0.7, .friction = 0.05, .bounce = 0.5});
  int began = 0;
  b->addEventListener("collision", [&](Event& e) {
    if (e.phase == Phase::began) ++began;
    return false;
  });
  physics.start();

  int upturns = 0;
  double lastVy = 0;
  for (int i = 0; i < 900; ++i) {
    rt.step();
    double vy = body->getLinearVelocity().y;
    if (lastVy > 0 && vy < 0) ++upturns;
    lastVy = vy;
    ASSERT_LT(b->y, 590) << "the ball went through the floor at step " << i;
  }
  EXPECT_GE(upturns, 2);
  EXPECT_GE(began, 2);
  EXPECT_LT(std::hypot(body->getLinearVelocity().x, body->getLinearVelocity().y), 1.0);
  EXPECT_FALSE(body->isAwake());
  // Resting on the floor's top (590) within Box2D's contact skin.
  EXPECT_NEAR(b->y, 590 - 20, 1.0);
}

TEST_F(PhysicsTest, BodyInScaledGroupFallsInTheGroupsCoordinates) {
  auto g = rt.display().newGroup();
  g->x = 100;
  g->xScale = g->yScale = 2;
  auto inner = ball(50, 50, 10, g.get());
  auto outer = ball(500, 50, 10);
  physics.addBody(inner, {.shapes = {Shape::circle(10)}});
  physics.addBody(outer, {.shapes = {Shape::circle(10)}});
  // A floor inside the group at local y 300 stops the inner ball there.
  auto floor = rt.display().newRect(50, 300, 200, 10, g.get());
  physics.addBody(floor, {.type = BodyType::Static});
  physics.start();

  steps(20);
  EXPECT_NEAR(inner->y - 50, dropAfter(20), 0.01);  // the same local fall as outside any group
  EXPECT_DOUBLE_EQ(inner->y - 50, outer->y - 50);
  Point c = inner->localToContent(0, 0);
  EXPECT_NEAR(c.y, 2 * inner->y, 1e-6);  // so on screen it falls twice as far

  steps(200);
  EXPECT_NEAR(inner->y, 300 - 5 - 10, 1.0);
}

TEST_F(PhysicsTest, SwitchingTypesAtRunTime) {
  auto b = ball(100, 100);
  auto body = physics.addBody(b, {.type = BodyType::Static, .shapes = {Shape::circle(10)}});
  physics.start();
  steps(30);
  EXPECT_EQ(b->y, 100);
  EXPECT_EQ(body->mass(), 0);

  body->setType("dynamic");
  EXPECT_EQ(body->type(), BodyType::Dynamic);
  EXPECT_GT(body->mass(), 0);
  steps(30);
  EXPECT_NEAR(b->y - 100, dropAfter(30), 0.01);

  body->setType(BodyType::Static);  // stops in mid-air
  double y = b->y;
  steps(30);
  EXPECT_EQ(b->y, y);
  EXPECT_EQ(body->getLinearVelocity().y, 0);

  body->setType(BodyType::Kinematic);  // moves at its velocity, untouched by gravity
  body->setLinearVelocity(60, 0);
  steps(60);
  EXPECT_NEAR(b->x, 160, 0.01);
  EXPECT_EQ(b->y, y);

  body->setType(BodyType::Dynamic);  // keeps its velocity and falls again
  steps(60);
  EXPECT_NEAR(b->x, 220, 0.01);
  EXPECT_NEAR(b->y - y, dropAfter(60), 0.01);

  body->setType("bouncy");
  EXPECT_EQ(body->type(), BodyType::Dynamic);
  EXPECT_TRUE(printed("unknown body type \"bouncy\""));
}

TEST_F(PhysicsTest, ObjectsMovedByCodeCarryTheirBodies) {
  // A kinematic paddle moved by code (as a tween or a drag moves it) catches a ball that falls where the
  // paddle now is.
  auto paddle = rt.display().newRect(100, 400, 100, 10);
  auto pbody = physics.addBody(paddle, {.type = BodyType::Kinematic});
  auto b = ball(400, 300);
  physics.addBody(b, {.shapes = {Shape::circle(10)}});
  physics.start();
  rt.step();
  paddle->x = 400;
  paddle->rotation = 0;
  steps(120);
  EXPECT_NEAR(pbody->position().x, 400, 1e-4);
  EXPECT_NEAR(b->y, 400 - 5 - 10, 1.0);
  EXPECT_EQ(paddle->x, 400);  // the code's exact value, not the world's float

  // A static body turned by code turns in the world.
  auto wall = rt.display().newRect(800, 300, 10, 100);
  auto wbody = physics.addBody(wall, {.type = BodyType::Static});
  wall->x = 812.3456789;
  wall->rotation = 30;
  rt.step();
  EXPECT_NEAR(wbody->rotation(), 30, 1e-4);
  EXPECT_NEAR(wbody->position().x, 812.3456789, 1e-3);
  EXPECT_EQ(wall->x, 812.3456789);

  // A resting dynamic body put back up in the air wakes and falls again.
  auto body = physics.bodyOf(*b);
  ASSERT_TRUE(body);
  steps(120);
  EXPECT_FALSE(body->isAwake());
  b->y = 100;
  rt.step();
  EXPECT_TRUE(body->isAwake());
  EXPECT_GT(b->y, 100);
}

TEST_F(PhysicsTest, ATweenedKinematicBodyCarriesWhatRestsOnIt) {
  // The moving hoop: a kinematic shelf tweened up by 100 lifts the ball lying on it.
  auto shelf = rt.display().newRect(300, 400, 200, 10);
  auto shelfBody = physics.addBody(shelf, {.type = BodyType::Kinematic});
  auto b = ball(300, 380);
  physics.addBody(b, {.shapes = {Shape::circle(10)}});
  physics.start();
  steps(120);
  ASSERT_NEAR(b->y, 385, 1.0);
  rt.tweens().to(shelf, TweenParams{.time = 1000, .y = 300});
  steps(62);
  EXPECT_EQ(shelf->y, 300);  // the tween's exact end
  EXPECT_NEAR(shelfBody->position().y, 300, 1e-3);
  steps(30);
  EXPECT_NEAR(b->y, 300 - 5 - 10, 1.0);
}

TEST_F(PhysicsTest, MovingAStaticBodyWakesWhatRestsOnIt) {
  auto floor = rt.display().newRect(300, 400, 400, 10);
  physics.addBody(floor, {.type = BodyType::Static});
  auto b = ball(300, 300);
  auto body = physics.addBody(b, {.shapes = {Shape::circle(10)}});
  physics.start();
  steps(180);
  ASSERT_FALSE(body->isAwake());
  floor->y = 500;  // lowered: the sleeping ball must follow it down
  steps(120);
  EXPECT_NEAR(b->y, 500 - 5 - 10, 1.0);
  steps(60);
  ASSERT_FALSE(body->isAwake());
  floor->y = 492;  // pushed up into the sleeping ball: the world wakes it and lifts it out
  steps(60);
  EXPECT_NEAR(b->y, 492 - 5 - 10, 1.0);
}

TEST_F(PhysicsTest, ObjectBoxFollowsSizeScaleAndAnchor) {
  // A box from a rectangle anchored at its bottom centre, scaled 2: the box stands on the object's position.
  auto post = rt.display().newRect(300, 500, 20, 50);
  post->setAnchor(0.5, 1);
  post->xScale = post->yScale = 2;
  physics.addBody(post, {.type = BodyType::Static});
  auto b = ball(300, 200);
  physics.addBody(b, {.shapes = {Shape::circle(10)}});
  physics.start();
  steps(180);
  EXPECT_NEAR(b->y, 500 - 100 - 10, 1.0);  // the post's top is 2 * 50 above its foot
}

TEST_F(PhysicsTest, BodyLeavesWithItsObject) {
  auto a = ball(100, 100);
  auto bodyA = physics.addBody(a, {.shapes = {Shape::circle(10)}});
  auto b = ball(200, 100);
  auto bodyB = physics.addBody(b, {.shapes = {Shape::circle(10)}});
  EXPECT_EQ(physics.bodyCount(), 2u);
  physics.start();
  rt.step();

  a->removeSelf();
  rt.step();
  EXPECT_FALSE(bodyA->valid());
  EXPECT_EQ(physics.bodyOf(*a), nullptr);
  double y = a->y;
  rt.step();
  EXPECT_EQ(a->y, y);  // no longer simulated, still harmless to hold

  b->removeSelf();
  b.reset();  // the object dies
  rt.step();
  EXPECT_FALSE(bodyB->valid());
  EXPECT_EQ(physics.bodyCount(), 0u);

  // Calls on a removed body do nothing.
  bodyA->applyLinearImpulse(1, 1);
  bodyA->setType(BodyType::Dynamic);
  EXPECT_EQ(bodyA->getLinearVelocity().y, 0);
}

TEST_F(PhysicsTest, BodiesLeaveOnTheFrameTheirObjectOrAGroupAboveItLeavesTheTree) {
  // stage > outer > inner > {mover, sibling}; stage > other > {first, last}; apart (never in the tree) >
  // waiting. The bodies are made first, mover, sibling, waiting, last, so that bodies of one group, of another
  // group and of a group outside the tree follow one another.
  struct Case {
    const char* what;
    std::function<void(Group& outer, Group& inner, Group& other, Group& apart, const ObjectPtr& mover)> change;
    bool moverStays, siblingStays;
  };
  const Case cases[] = {
      {"the object removed", [](Group&, Group&, Group&, Group&, const ObjectPtr& m) { m->removeSelf(); }, false,
       true},
      {"its group removed", [](Group&, Group& inner, Group&, Group&, const ObjectPtr&) { inner.removeSelf(); },
       false, false},
      {"a group above removed", [](Group& outer, Group&, Group&, Group&, const ObjectPtr&) { outer.removeSelf(); },
       false, false},
      {"moved to another group in the tree",
       [](Group&, Group&, Group& other, Group&, const ObjectPtr& m) { other.insert(m); }, true, true},
      {"moved into a group outside the tree",
       [](Group&, Group&, Group&, Group& apart, const ObjectPtr& m) { apart.insert(m); }, false, true},
      {"its group moved under a group outside the tree",
       [](Group&, Group& inner, Group&, Group& apart, const ObjectPtr&) {
         apart.insert(inner.shared_from_this());
       },
       false, false},
      {"taken out and put back within the frame",
       [](Group&, Group& inner, Group&, Group&, const ObjectPtr& m) {
         m->removeSelf();
         inner.insert(m);
       },
       true, true},
  };
  physics.start();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto outer = rt.display().newGroup();
    auto inner = rt.display().newGroup(outer.get());
    auto other = rt.display().newGroup();
    auto apart = std::make_shared<Group>();
    auto first = ball(100, 100, 10, other.get());
    auto mover = ball(200, 100, 10, inner.get());
    auto sibling = ball(300, 100, 10, inner.get());
    auto waiting = ball(400, 100, 10, apart.get());
    auto last = ball(500, 100, 10, other.get());
    std::vector<BodyPtr> bodies;
    for (const auto& o : {first, mover, sibling, waiting, last})
      bodies.push_back(physics.addBody(o, {.shapes = {Shape::circle(10)}}));
    steps(2);
    for (const BodyPtr& b : bodies) ASSERT_TRUE(b->valid());

    k.change(*outer, *inner, *other, *apart, mover);
    rt.step();
    EXPECT_EQ(bodies[1]->valid(), k.moverStays);
    EXPECT_EQ(bodies[2]->valid(), k.siblingStays);
    EXPECT_TRUE(bodies[0]->valid() && bodies[3]->valid() && bodies[4]->valid());
    EXPECT_EQ(waiting->y, 100);  // not simulated before it has been in the tree
    const double y = mover->y;
    rt.step();
    if (k.moverStays) {
      EXPECT_GT(mover->y, y);  // still falls
    } else {
      EXPECT_EQ(mover->y, y);
      EXPECT_EQ(physics.bodyOf(*mover), nullptr);
    }

    outer->removeSelf();
    other->removeSelf();
    waiting.reset();
    apart.reset();  // the waiting object dies with it
    rt.step();
    EXPECT_EQ(physics.bodyCount(), 0u);
  }
}

TEST_F(PhysicsTest, BodyWaitsUntilItsObjectJoinsTheTree) {
  auto g = std::make_shared<Group>();  // not on the stage yet
  auto b = ball(50, 50, 10, g.get());
  auto body = physics.addBody(b, {.shapes = {Shape::circle(10)}});
  physics.start();
  steps(10);
  EXPECT_TRUE(body->valid());
  EXPECT_EQ(b->y, 50);
  rt.display().stage().insert(g);
  steps(10);
  EXPECT_NEAR(b->y - 50, dropAfter(10), 0.01);
}

TEST_F(PhysicsTest, ImpulsesAndForcesChangeVelocityByMass) {
  struct Case {
    const char* name;
    bool force;
    double fx, fy;
  };
  for (const Case& c : {Case{"impulse up", false, 0, -30}, Case{"impulse sideways", false, 12, 0},
                        Case{"force up, one step", true, 0, -2000}, Case{"force sideways", true, 500, 0}}) {
    SCOPED_TRACE(c.name);
    auto b = ball(300, 300, 40);
    auto body = physics.addBody(b, {.shapes = {Shape::circle(40)}, .density = 0.8});
    body->setGravityScale(0);
    double m = 0.8 * std::numbers::pi * (40 / kScale) * (40 / kScale);
    EXPECT_NEAR(body->mass(), m, 1e-5);
    physics.start();
    double dvScale = c.force ? kDt : 1.0;  // a force acts for the one step that follows
    if (c.force) {
      body->applyForce(c.fx, c.fy, b->x, b->y);
    } else {
      body->applyLinearImpulse(c.fx, c.fy);
    }
    rt.step();
    rt.step();  // the force is spent after one step
    Point v = body->getLinearVelocity();
    EXPECT_NEAR(v.x, c.fx / m * dvScale * kScale, 0.05);
    EXPECT_NEAR(v.y, c.fy / m * dvScale * kScale, 0.05);
    EXPECT_NEAR(body->angularVelocity(), 0, 1e-6);
    physics.removeBody(body);
  }

  // Off the centre, an impulse also turns the body: clockwise (positive) for a push to the right above it.
  auto box = rt.display().newRect(300, 300, 60, 60);
  auto body = physics.addBody(box, {.density = 1});
  body->setGravityScale(0);
  body->applyLinearImpulse(5, 0, 300, 270);
  EXPECT_GT(body->angularVelocity(), 0);
  rt.step();
  EXPECT_GT(box->rotation, 0);
}

TEST_F(PhysicsTest, BodySettings) {
  auto b = ball(100, 100);
  auto body = physics.addBody(b, {.shapes = {Shape::circle(10)}, .isSensor = true});
  EXPECT_TRUE(body->isSensor());
  body->setSensor(false);
  EXPECT_FALSE(body->isSensor());
  body->setBullet(true);
  body->setFixedRotation(true);
  body->setLinearDamping(0.3);
  body->setAngularDamping(0.8);
  EXPECT_TRUE(body->isBullet());
  EXPECT_TRUE(body->isFixedRotation());
  EXPECT_NEAR(body->linearDamping(), 0.3, 1e-6);
  EXPECT_NEAR(body->angularDamping(), 0.8, 1e-6);

  // Damping slows a moving body.
  body->setGravityScale(0);
  body->setLinearVelocity(600, 0);
  physics.start();
  steps(60);
  EXPECT_LT(body->getLinearVelocity().x, 600 * 0.8);
  EXPECT_GT(body->getLinearVelocity().x, 0);

  EXPECT_EQ(physics.addBody(b, {}), body);  // one body per object
  EXPECT_TRUE(printed("already has a body"));
  EXPECT_FALSE(physics.addBody(nullptr)->valid());
}

TEST_F(PhysicsTest, ShapesTheWorldCannotTakeAreRefusedWithALine) {
  std::vector<Point> nine;
  for (int i = 0; i < 9; ++i) {
    double a = i * 2 * std::numbers::pi / 9;
    nine.push_back({40 * std::cos(a), 40 * std::sin(a)});
  }
  const double nan = std::nan("");
  struct Case {
    const char* name;
    Shape shape;
    const char* line;
  };
  std::vector<Case> cases = {
      {"two corners", Shape::polygon({{0, 0}, {10, 0}}), "three corners"},
      {"corners on a line", Shape::polygon({{0, 0}, {10, 0}, {20, 0}}), "three corners"},
      {"corners in one place", Shape::polygon({{5, 5}, {5, 5}, {5, 5.0001}, {5.0001, 5}}), "three corners"},
      {"nine corners", Shape::polygon(nine), "at most 8"},
      {"a corner not a number", Shape::polygon({{0, 0}, {nan, 0}, {0, 10}}), "not a finite"},
      {"zero radius", Shape::circle(0), "positive finite radius"},
      {"radius not a number", Shape::circle(nan), "positive finite radius"},
      {"negative box", Shape::box(-5, 10), "positive finite width"},
      {"chain of one point", Shape::chain({{0, 0}, {0, 0}, {0.001, 0}}), "two or more"},
  };
  physics.start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    auto o = ball(300, 100);
    auto body = physics.addBody(o, {.shapes = {c.shape}});
    EXPECT_TRUE(body->valid());
    EXPECT_TRUE(printed(c.line));
    body->applyLinearImpulse(0, -1);
    steps(3);  // the world goes on
    physics.removeBody(body);
  }

  // A concave outline becomes its convex hull; a thin box and an edge chain are taken as they are.
  lines.clear();
  auto floor = rt.display().newRect(300, 600, 10, 10);
  physics.addBody(floor, {.type = BodyType::Static,
                          .shapes = {Shape::chain({{-300, 0}, {0, 0}, {300, 0}}), Shape::box(600, 0.005, 0, -50)}});
  auto dart = rt.display().newRect(300, 100, 10, 10);
  auto dartBody =
      physics.addBody(dart, {.shapes = {Shape::polygon({{-20, -20}, {0, -5}, {20, -20}, {20, 20}, {-20, 20}})}});
  EXPECT_TRUE(printed("convex hull"));
  steps(200);
  EXPECT_NEAR(dart->y, 600 - 50 - 20, 1.5);  // it rests on the thin box, as a whole square
  EXPECT_NEAR(dartBody->mass(), 1.0 * (40 / kScale) * (40 / kScale), 1e-4);
}

TEST_F(PhysicsTest, NumbersThatAreNotFiniteAreRefused) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  auto b = ball(100, 100);
  auto body = physics.addBody(b, {.shapes = {Shape::circle(10)}, .friction = -1, .bounce = nan});
  EXPECT_TRUE(printed("friction must be"));
  EXPECT_TRUE(printed("bounce must be"));
  physics.start();
  body->applyLinearImpulse(nan, 0);
  body->applyForce(0, inf);
  body->setLinearVelocity(inf, 0);
  physics.setGravity(nan, 1);
  EXPECT_EQ(physics.gravity().y, 20.8);
  b->x = nan;  // moved by code to nowhere: the body stays where it was
  steps(10);
  EXPECT_TRUE(printed("not a finite number"));
  EXPECT_NEAR(body->position().y - 100, dropAfter(10), 0.01);
  EXPECT_NEAR(body->position().x, 100, 1e-4);
}

}  // namespace
}  // namespace platform
