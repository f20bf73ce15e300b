// Tweens: start values read after the delay, exact end values, creation order, targets leaving the tree,
// zero-length tweens, cancel and delete inside completion, from(), pause/resume, chains without drift;
// and the end points of every easing curve.
#include <cmath>

#include "tests/platform/core_fixture.hpp"

namespace coretest {
namespace {

using platform::DisplayObject;
using platform::TweenParams;
using TweenTest = CoreTest;
namespace easing = platform::easing;

TEST_F(TweenTest, StartsFromTheValueWhenItStartsAndEndsExactly) {
  auto box = display().newRect(0, 0, 10, 10);
  box->x = 10;
  double startSeen = -1;
  // The easing and the fractional target make the end hard to reach by arithmetic alone. onStart
  // runs before the first new value is written, so it sees the x the tween will start from.
  tweens().to(box, {.time = 300, .delay = 100, .easing = easing::inOutQuad, .x = 333.3,
                    .onStart = [&](DisplayObject& o) { startSeen = o.x; }});
  rt->advance(50);
  box->x = 50;  // moved during the delay: the tween starts from here
  // The clock is now at 110, 10 ms into the tween, so x has left 50 but is far from the end.
  rt->advance(60);
  EXPECT_EQ(startSeen, 50);
  EXPECT_GT(box->x, 50);
  EXPECT_LT(box->x, 333.3);
  // Runs to 410, past the end at 100 + 300. Adding the distance to the start could leave a
  // rounding error, so the comparison demands that the target itself is stored.
  rt->advance(300);
  EXPECT_EQ(box->x, 333.3);  // exactly, not within a tolerance
}

TEST_F(TweenTest, EveryPropertyLandsOnItsTarget) {
  auto img = display().newRect(100, 100, 40, 20);
  auto group = display().newGroup();
  // Gives the group a width of 50. The width tween to 100 then shows up as an xScale of 2, because
  // a group is resized by scaling.
  display().newRect(0, 0, 50, 50, group.get());
  // The negative scale and the rotation past 360 have to arrive as given, without being clamped or
  // wrapped to 10 degrees.
  tweens().to(img, {.time = 250, .x = 1, .y = 2, .xScale = -1.5, .yScale = 0.25, .rotation = 370, .alpha = 0.01,
                    .width = 80, .height = 90});
  tweens().to(group, {.time = 250, .width = 100});
  rt->advance(260);
  EXPECT_EQ(img->x, 1);
  EXPECT_EQ(img->y, 2);
  EXPECT_EQ(img->xScale, -1.5);
  EXPECT_EQ(img->yScale, 0.25);
  EXPECT_EQ(img->rotation, 370);
  EXPECT_EQ(img->alpha, 0.01);
  EXPECT_EQ(img->width(), 80);
  EXPECT_EQ(img->height(), 90);
  EXPECT_DOUBLE_EQ(group->width(), 100);
  EXPECT_DOUBLE_EQ(group->xScale, 2);
}

TEST_F(TweenTest, LinearMidpointsFrameByFrame) {
  auto box = display().newRect(0, 0, 10, 10);
  tweens().to(box, {.time = 100, .x = 100});
  std::vector<double> seen;
  for (int i = 0; i < 5; ++i) {
    // Each step is a single frame of 25 ms. The tween counts from the moment it was made, so the
    // first frame already shows a quarter of the way, and the fifth finds it finished and leaves x
    // alone.
    rt->step(25);
    seen.push_back(box->x);
  }
  EXPECT_EQ(seen, (std::vector<double>{25, 50, 75, 100, 100}));
}

TEST_F(TweenTest, NewestWinsASharedProperty) {
  auto box = display().newRect(0, 0, 10, 10);
  tweens().to(box, {.time = 100, .x = 100});
  // Both tweens write x in a frame, the older one first, so the newer value remains. Exactly -50
  // at half time also means the second one took 0 as its start and not a value the first had
  // already written.
  tweens().to(box, {.time = 100, .x = -100});
  rt->advance(50);
  EXPECT_EQ(box->x, -50);
  rt->advance(60);
  EXPECT_EQ(box->x, -100);
}

TEST_F(TweenTest, TargetLeavingTheTreeEndsSilently) {
  auto box = display().newRect(0, 0, 10, 10);
  bool completed = false;
  auto t = tweens().to(box, {.time = 100, .x = 100, .onComplete = [&](DisplayObject&) { completed = true; }});
  rt->advance(50);
  // Removed at half time. The tween ends as done at the next advance but neither completes nor
  // moves x on to 100.
  box->removeSelf();
  rt->advance(100);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t->done);
  EXPECT_EQ(box->x, 50);  // left where it was
  EXPECT_EQ(tweens().liveCount(), 0u);

  // A destroyed target the same.
  auto gone = display().newRect(0, 0, 10, 10);
  tweens().to(gone, {.time = 100, .x = 1, .onComplete = [&](DisplayObject&) { completed = true; }});
  gone->removeSelf();
  // removeSelf has taken the object off the tree and this drops the test's own reference.
  // completed is still false from the first half, so it can be checked again without a reset.
  gone.reset();
  rt->advance(200);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, ZeroLengthAndDelayLongerThanTheTween) {
  auto box = display().newRect(0, 0, 10, 10);
  int done = 0;
  // Even with no time to run, the value and the callback wait for the next frame, so a caller can
  // finish its own setup before onComplete runs.
  tweens().to(box, {.time = 0, .alpha = 0.5, .onComplete = [&](DisplayObject&) { ++done; }});
  EXPECT_EQ(done, 0);  // never inside the call
  EXPECT_EQ(box->alpha, 1);
  rt->step();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(box->alpha, 0.5);

  double completedAt = -1;
  const double start = rt->now();
  // The delay comes before the 100 ms and is not part of them: at 999 nothing has moved, and the
  // end is at 1000 + 100. The advance goes on to 1149, so a completion stamped with the final
  // clock would be noticed.
  tweens().to(box, {.time = 100, .delay = 1000, .x = 10,
                    .onComplete = [&](DisplayObject&) { completedAt = rt->now() - start; }});
  rt->advance(999);
  EXPECT_EQ(box->x, 0);
  rt->advance(150);
  EXPECT_EQ(box->x, 10);
  EXPECT_DOUBLE_EQ(completedAt, 1100);  // the clock in onComplete is the tween's exact end
}

TEST_F(TweenTest, CancelAndDeleteInsideCompletion) {
  auto box = display().newRect(0, 0, 10, 10);
  // Declared ahead of the tweens because the callback captures them by reference. Both are
  // assigned by the time it runs, since completion is not called from inside to().
  platform::TweenPtr self, other;
  int cancelled = 0;
  self = tweens().to(box, {.time = 50, .x = 5, .onComplete = [&](DisplayObject&) {
                             tweens().cancel(self);   // already done: nothing happens
                             tweens().cancel(other);  // a later tween of the same frame
                           }});
  // Ends at the same moment as self but was made later, so self completes first and can still
  // cancel it. That counts as one cancel and not as a completion.
  other = tweens().to(box, {.time = 50, .y = 5, .onCancel = [&](DisplayObject&) { ++cancelled; }});
  rt->advance(60);
  EXPECT_TRUE(self->done);
  EXPECT_TRUE(other->cancelled);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(box->x, 5);

  // The completion callback removes and drops the last owner of its own target.
  std::weak_ptr<DisplayObject> watch;
  {
    // pic goes out of scope with this block, before the tween ends. After removeSelf in the
    // callback neither the test nor the tree owns the object, so it must last until the callback
    // returns and be gone once the advance is over.
    auto pic = display().newRect(0, 0, 10, 10);
    watch = pic;
    tweens().to(pic, {.time = 20, .alpha = 0, .onComplete = [&](DisplayObject& o) {
                        o.removeSelf();
                        o.x = 99;  // still safe to touch here
                      }});
  }
  rt->advance(30);
  EXPECT_TRUE(watch.expired());
}

TEST_F(TweenTest, FromJumpsToTheGivenValuesAndReturns) {
  auto box = display().newRect(0, 0, 10, 10);
  box->x = 300;
  box->alpha = 0.8;
  tweens().from(box, {.time = 100, .x = 0, .alpha = 0});
  EXPECT_EQ(box->x, 0);  // jumps at once
  // One ms of 100 is one hundredth of the way back from 0 to 300, which is 3.
  rt->step(1);
  EXPECT_NEAR(box->x, 3, 1e-9);
  rt->advance(100);
  EXPECT_EQ(box->x, 300);
  EXPECT_EQ(box->alpha, 0.8);
  // With a delay it jumps when the delay ends, and returns to the values of that moment.
  tweens().from(box, {.time = 100, .delay = 50, .y = -40});
  rt->advance(20);
  // Set during the delay, so 10 and not the 0 from the time of the call is the value to return to.
  // At 60 ms the tween is 10 ms in, at -40 + 50 * 0.1 = -35.
  box->y = 10;
  EXPECT_EQ(box->y, 10);
  rt->advance(40);
  EXPECT_LT(box->y, 0);
  rt->advance(100);
  EXPECT_EQ(box->y, 10);
}

TEST_F(TweenTest, DeltaAddsToTheStart) {
  auto box = display().newRect(10, 20, 10, 10);
  // With delta the values are offsets from the start: 10 + 5 and 20 - 5 both give 15.
  tweens().to(box, {.time = 100, .x = 5, .y = -5, .delta = true});
  rt->advance(110);
  EXPECT_EQ(box->x, 15);
  EXPECT_EQ(box->y, 15);
}

TEST_F(TweenTest, PausedAt400Resumes600) {
  auto box = display().newRect(0, 0, 10, 10);
  double endAt = -1;
  auto t = tweens().to(box, {.time = 1000, .x = 1000, .onComplete = [&](DisplayObject&) { endAt = rt->now(); }});
  rt->advance(400);
  tweens().pause(t);
  EXPECT_EQ(box->x, 400);
  // The pause lasts longer than the whole tween. If the clock kept counting for it, x would jump
  // to 1000 on resume; instead it goes on from 400 and has 600 ms left.
  rt->advance(2000);
  EXPECT_EQ(box->x, 400);
  tweens().resume(t);
  rt->advance(300);
  EXPECT_EQ(box->x, 700);
  rt->advance(400);
  EXPECT_DOUBLE_EQ(endAt, 400 + 2000 + 600);
}

TEST_F(TweenTest, ChainStartedFromCompletionDoesNotDrift) {
  auto box = display().newRect(0, 0, 10, 10);
  int legs = 0;
  std::function<void(DisplayObject&)> next = [&](DisplayObject&) {
    // When onComplete runs, x already holds the exact end of the finished leg, so adding 35 to it
    // builds up no error. next refers to itself, so it has to outlive the whole chain.
    if (++legs < 10) tweens().to(box, {.time = 35, .x = box->x + 35, .onComplete = next});
  };
  tweens().to(box, {.time = 35, .x = 35, .onComplete = next});
  // Five legs cover 175, and the sixth counts from its predecessor's exact end, which gives 175 +
  // 10. Starting it at the frame that noticed the end would leave x short of 185.
  rt->advance(35 * 5 + 10);  // 185 ms: five legs and 10 ms of the sixth
  EXPECT_EQ(legs, 5);
  EXPECT_NEAR(box->x, 185, 1e-6);
  rt->advance(1000);
  EXPECT_EQ(legs, 10);
  EXPECT_EQ(box->x, 350);
}

TEST_F(TweenTest, CancelForAndCancelAll) {
  auto a = display().newRect(0, 0, 10, 10);
  auto b = display().newRect(0, 0, 10, 10);
  tweens().to(a, {.time = 100, .x = 100});
  tweens().to(a, {.time = 100, .y = 100});
  tweens().to(b, {.time = 100, .x = 100});
  // Cancels both tweens of a before their first frame and leaves the one of b. A cancelled tween
  // stays at its current value and does not jump to its end, as the checks on a and b show.
  tweens().cancelFor(a.get());
  EXPECT_EQ(tweens().liveCount(), 1u);
  rt->advance(50);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(b->x, 50);
  tweens().cancelAll();
  rt->advance(100);
  EXPECT_EQ(b->x, 50);
  EXPECT_EQ(tweens().liveCount(), 0u);
}

TEST(EasingTest, EveryCurveStartsAtBAndEndsAtBPlusC) {
  // The arguments of a curve are elapsed time, duration, start value b and change c.
  // continuousLoop is held to the same end rule as the others: it finishes at b + c and not back
  // at b.
  const std::vector<std::pair<const char*, platform::Easing>> curves = {
      {"linear", easing::linear},       {"inQuad", easing::inQuad},         {"outQuad", easing::outQuad},
      {"inOutQuad", easing::inOutQuad}, {"outInQuad", easing::outInQuad},   {"inCubic", easing::inCubic},
      {"outCubic", easing::outCubic},   {"inOutCubic", easing::inOutCubic}, {"outInCubic", easing::outInCubic},
      {"inQuart", easing::inQuart},     {"outQuart", easing::outQuart},     {"inOutQuart", easing::inOutQuart},
      {"outInQuart", easing::outInQuart}, {"inQuint", easing::inQuint},     {"outQuint", easing::outQuint},
      {"inOutQuint", easing::inOutQuint}, {"outInQuint", easing::outInQuint}, {"inSine", easing::inSine},
      {"outSine", easing::outSine},     {"inOutSine", easing::inOutSine},   {"outInSine", easing::outInSine},
      {"inExpo", easing::inExpo},       {"outExpo", easing::outExpo},       {"inOutExpo", easing::inOutExpo},
      {"outInExpo", easing::outInExpo}, {"inCirc", easing::inCirc},         {"outCirc", easing::outCirc},
      {"inOutCirc", easing::inOutCirc}, {"outInCirc", easing::outInCirc},   {"inBack", easing::inBack},
      {"outBack", easing::outBack},     {"inOutBack", easing::inOutBack},   {"outInBack", easing::outInBack},
      {"inElastic", easing::inElastic}, {"outElastic", easing::outElastic}, {"inOutElastic", easing::inOutElastic},
      {"outInElastic", easing::outInElastic}, {"inBounce", easing::inBounce}, {"outBounce", easing::outBounce},
      {"inOutBounce", easing::inOutBounce}, {"outInBounce", easing::outInBounce},
      {"continuousLoop", easing::continuousLoop},
  };
  for (const auto& [name, f] : curves) {
    for (double d : {1.0, 300.0, 1234.5}) {
      // A start of 7 and a change of -3.5 end at 3.5. These numbers are exact in binary, so
      // equality can be asked for, and the falling direction catches a curve that assumes a
      // positive change.
      EXPECT_EQ(f(0, d, 7, -3.5), 7) << name;
      EXPECT_EQ(f(d, d, 7, -3.5), 3.5) << name;
      EXPECT_EQ(f(d * 2, d, 7, -3.5), 3.5) << name;  // past the end stays at the end
      // Close to the ends the curve is close to them too (no jump onto the exact value).
      EXPECT_NEAR(f(d * 1e-6, d, 0, 1), 0, 0.01) << name;
      EXPECT_NEAR(f(d * (1 - 1e-6), d, 0, 1), 1, 0.01) << name;
      for (int i = 1; i < 20; ++i) {
        const double v = f(d * i / 20, d, 0, 1);
        // The wide range leaves room for the back and elastic curves, which go outside 0 to 1 on
        // purpose, and still catches a division by zero or a runaway value.
        EXPECT_TRUE(std::isfinite(v) && v > -1 && v < 2) << name << " at " << i;
      }
    }
    // The time divided by a zero duration has no usable result, so the curves have to answer 1 + 2
    // directly.
    EXPECT_EQ(f(5, 0, 1, 2), 3) << name;  // zero duration: at the end at once
    // Every curve is reachable by its name.
    EXPECT_DOUBLE_EQ(easing::byName(name)(0.3, 1, 0, 1), f(0.3, 1, 0, 1)) << name;
    EXPECT_DOUBLE_EQ(easing::byName(std::string("easing.") + name)(0.3, 1, 0, 1), f(0.3, 1, 0, 1)) << name;
  }
  // An unknown name falls back to linear, where a quarter of the time gives a quarter of the
  // change.
  EXPECT_DOUBLE_EQ(easing::byName("noSuchCurve")(0.25, 1, 0, 1), 0.25);
}

TEST(EasingTest, KnownValues) {
  struct Case {
    platform::Easing f;
    double p, want;
  };
  // Each value can be worked out by hand. outInQuad at 0.25 is outQuad at 0.5 squeezed into the
  // first half, 0.75 / 2 = 0.375, and outBounce first touches its end value at 1 / 2.75.
  const Case cases[] = {
      {easing::inQuad, 0.5, 0.25},    {easing::outQuad, 0.5, 0.75},  {easing::inOutQuad, 0.25, 0.125},
      {easing::inCubic, 0.5, 0.125},  {easing::outCubic, 0.5, 0.875}, {easing::inOutSine, 0.5, 0.5},
      {easing::outInQuad, 0.25, 0.375}, {easing::outBounce, 1 / 2.75, 1}, {easing::inOutBack, 0.5, 0.5},
  };
  // p is scaled to a duration of 200, so a curve that forgot to divide by the duration would miss
  // these values.
  for (const auto& c : cases) EXPECT_NEAR(c.f(c.p * 200, 200, 0, 1), c.want, 1e-9) << c.p;
  EXPECT_LT(easing::inBack(50, 200, 0, 1), 0);    // goes back first
  EXPECT_GT(easing::outBack(150, 200, 0, 1), 1);  // overshoots before settling
}

}  // namespace
}  // namespace coretest
