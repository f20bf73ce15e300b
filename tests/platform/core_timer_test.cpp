// Timers: due-time order and the clock inside callbacks, chains that do not drift, iterations, pause and
// resume keeping the time left, cancel, delay-0 timers made inside callbacks, and TaskGroup.
#include <stdexcept>

#include "tests/platform/core_fixture.hpp"

namespace coretest {
namespace {

using platform::Timer;
using platform::TimerPtr;
using TimerTest = CoreTest;

TEST_F(TimerTest, ChainOfThirtyOneShotsDoesNotDrift) {
  // Delays that are not whole frames: each link must start from its predecessor's due time.
  for (double delay : {100.0, 7.0, 33.3}) {
    std::vector<double> fired;
    const double start = rt->now();
    std::function<void()> link = [&] {
      fired.push_back(rt->now() - start);
      if (fired.size() < 30) timers().performWithDelay(delay, link);
    };
    timers().performWithDelay(delay, link);
    rt->advance(delay * 30 + 50);
    ASSERT_EQ(fired.size(), 30u) << delay;
    for (size_t i = 0; i < fired.size(); ++i) EXPECT_NEAR(fired[i], delay * (i + 1), 1e-6) << delay << " link " << i;
  }
}

TEST_F(TimerTest, FireInDueOrderWithTheClockAtTheirDueTime) {
  std::vector<std::pair<std::string, double>> got;
  auto note = [&](const char* n) { return [&, n] { got.emplace_back(n, rt->now()); }; };
  timers().performWithDelay(12, note("c"));
  timers().performWithDelay(5, note("a"));
  timers().performWithDelay(12, note("d"));  // same due time as c: creation order
  timers().performWithDelay(6, note("b"));
  rt->step(20);  // one long frame holds all four
  ASSERT_EQ(got.size(), 4u);
  const std::vector<std::pair<std::string, double>> want{{"a", 5}, {"b", 6}, {"c", 12}, {"d", 12}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(rt->now(), 20);
}

TEST_F(TimerTest, Iterations) {
  struct Case {
    int iterations;
    double runFor;
    int expected;
  };
  for (const Case c : {Case{1, 1000, 1}, Case{3, 1000, 3}, Case{0, 1000, 10}, Case{-1, 1000, 10}}) {
    int count = 0;
    std::vector<double> times;
    const double start = rt->now();
    auto t = timers().performWithDelay(100, [&](Timer& tm) {
      ++count;
      times.push_back(rt->now() - start);
      EXPECT_EQ(tm.count, count);
    }, c.iterations);
    rt->advance(c.runFor + 1);
    EXPECT_EQ(count, c.expected) << c.iterations;
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 100.0 * (i + 1), 1e-6);
    EXPECT_EQ(t->live(), c.iterations <= 0) << c.iterations;
    timers().cancel(t);
  }
  EXPECT_EQ(timers().liveCount(), 0u);
}

TEST_F(TimerTest, PauseReturnsTheTimeLeftAndResumeKeepsIt) {
  int fired = 0;
  double firedAt = 0;
  auto t = timers().performWithDelay(1000, [&] {
    ++fired;
    firedAt = rt->now();
  });
  rt->advance(400);
  EXPECT_DOUBLE_EQ(timers().pause(t), 600);
  EXPECT_EQ(timers().pause(t), 0);  // already paused
  rt->advance(5000);
  EXPECT_EQ(fired, 0);
  EXPECT_DOUBLE_EQ(timers().resume(t), 600);
  EXPECT_EQ(timers().resume(t), 0);  // not paused
  rt->advance(599);
  EXPECT_EQ(fired, 0);
  rt->advance(2);
  EXPECT_EQ(fired, 1);
  EXPECT_DOUBLE_EQ(firedAt, 400 + 5000 + 600);
  EXPECT_EQ(timers().pause(t), 0);  // done
}

TEST_F(TimerTest, PauseInsideItsOwnCallbackKeepsAWholeDelay) {
  int fired = 0;
  TimerPtr t;
  double left = -1;
  t = timers().performWithDelay(100, [&] {
    if (++fired == 2) left = timers().pause(t);
  }, 0);
  rt->advance(1000);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(left, 100);
  timers().resume(t);
  const double resumedAt = rt->now();
  double next = 0;
  t->fn = [&](Timer&) { next = rt->now(); };
  rt->advance(150);
  EXPECT_DOUBLE_EQ(next, resumedAt + 100);
  timers().cancel(t);
}

TEST_F(TimerTest, CancelReturnsTheTimeLeftAndWorksInsideCallbacks) {
  int fired = 0;
  auto t = timers().performWithDelay(500, [&] { ++fired; });
  rt->advance(200);
  EXPECT_DOUBLE_EQ(timers().cancel(t), 300);
  EXPECT_EQ(timers().cancel(t), 0);
  EXPECT_TRUE(t->cancelled);

  TimerPtr self;
  self = timers().performWithDelay(10, [&] {
    ++fired;
    timers().cancel(self);  // a repeating timer cancelling itself
  }, 0);
  // A timer cancelled by an earlier one due in the same frame does not fire.
  TimerPtr victim = timers().performWithDelay(11, [&] { fired += 100; });
  timers().performWithDelay(10.5, [&] { timers().cancel(victim); });
  rt->advance(1000);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(timers().liveCount(), 0u);
}

TEST_F(TimerTest, DelayZeroMadeInsideACallbackFiresNextFrame) {
  int fired = 0;
  std::function<void()> again = [&] {
    ++fired;
    timers().performWithDelay(0, again);
  };
  timers().performWithDelay(0, again);
  rt->step();
  EXPECT_EQ(fired, 1);
  rt->step();
  EXPECT_EQ(fired, 2);
  // A repeating timer of delay 0 fires once a frame.
  int repeats = 0;
  timers().performWithDelay(0, [&] { ++repeats; }, 0);
  rt->step();
  rt->step();
  rt->step();
  EXPECT_EQ(repeats, 3);
  timers().cancelAll();
  EXPECT_EQ(timers().liveCount(), 0u);
}

TEST_F(TimerTest, AThrowingCallbackEndsOnlyItself) {
  int after = 0;
  timers().performWithDelay(10, [] { throw std::runtime_error("oops"); }, 3);
  timers().performWithDelay(20, [&] { ++after; });
  rt->advance(100);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(printedContaining("Handling the unhandled error: oops"), 3);  // it kept repeating
}

TEST_F(TimerTest, CallbackReleasedWhenTheTimerEnds) {
  auto token = std::make_shared<int>(7);
  std::weak_ptr<int> watch = token;
  auto t = timers().performWithDelay(50, [token] {});
  token.reset();
  EXPECT_FALSE(watch.expired());
  rt->advance(60);
  EXPECT_TRUE(watch.expired());  // t is still held, its capture is not
  EXPECT_TRUE(t->done);
}

TEST_F(TimerTest, TaskGroupPausesResumesAndCancelsItsOwn) {
  platform::TaskGroup group(*rt);
  int mine = 0, other = 0, pausedAlone = 0;
  auto box = display().newRect(0, 0, 10, 10);
  group.add(timers().performWithDelay(100, [&] { ++mine; }));
  auto alone = group.add(timers().performWithDelay(100, [&] { ++pausedAlone; }));
  auto tw = group.add(tweens().to(box, {.time = 200, .x = 200}));
  timers().performWithDelay(100, [&] { ++other; });
  timers().pause(alone);  // paused on its own: the group's resume leaves it paused
  EXPECT_EQ(group.liveCount(), 3u);

  rt->advance(50);
  group.pauseAll();
  const double xAtPause = box->x;
  rt->advance(500);
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(box->x, xAtPause);
  group.resumeAll();
  rt->advance(60);
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(pausedAlone, 0);
  EXPECT_NEAR(box->x, 200 * (110.0 / 200), 1e-6);  // 50 ms before the pause + 60 after
  group.cancelAll();
  EXPECT_TRUE(tw->cancelled);
  EXPECT_TRUE(alone->cancelled);
  EXPECT_EQ(group.liveCount(), 0u);
  rt->advance(500);
  EXPECT_NEAR(box->x, 110, 1e-6);
}

}  // namespace
}  // namespace coretest
