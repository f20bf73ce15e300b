// Many live timers and tweens: stepping a frame allocates nothing and stays cheap (the full timing is the
// benchmark's; here a loose bound catches a slide into quadratic work).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "tests/platform/core_fixture.hpp"

namespace {
// Gates the counter below: the replaced operator new serves the whole test program, so only
// allocations made while this is true are counted.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Replaces the global allocator. A zero-byte request becomes one byte, because malloc(0) may
// return null and null here has to mean failure. Memory comes from malloc, so both forms of delete
// below must hand it to free.
void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace coretest {
namespace {

using LoadTest = CoreTest;

TEST_F(LoadTest, TenThousandTimersAndTweensStepWithoutAllocating) {
  auto layer = display().newGroup();
  std::vector<platform::ObjectPtr> objects;
  for (int i = 0; i < 5000; ++i) {
    auto r = display().newRect(i % 1280, i % 720, 10, 10, layer.get());
    objects.push_back(r);
    tweens().to(r, {.time = 60000, .x = 1000, .rotation = 360});
    // Due between 30000 and 34999 ms, while the 21 frames cover about 350 ms. Nothing fires or
    // finishes, so both live counts must still be 5000 at the end.
    timers().performWithDelay(30000 + i, [] {});
  }
  rt->step();  // first frame: the tweens start
  counting = true;
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int kFrames = 20;
  for (int i = 0; i < kFrames; ++i) rt->step();
  const auto t1 = std::chrono::steady_clock::now();
  // Switched off before the checks, since the test framework and std::to_string may allocate on
  // their own account.
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  const double msPerFrame = std::chrono::duration<double, std::milli>(t1 - t0).count() / kFrames;
  RecordProperty("ms_per_frame", std::to_string(msPerFrame));
  EXPECT_LT(msPerFrame, 50.0);  // about 0.5 ms in a release build
  EXPECT_EQ(timers().liveCount(), 5000u);
  EXPECT_EQ(tweens().liveCount(), 5000u);
}

TEST_F(LoadTest, CancellingManyIsNotQuadratic) {
  std::vector<platform::TimerPtr> ts;
  for (int i = 0; i < 20000; ++i) ts.push_back(timers().performWithDelay(1000 + i, [] {}));
  auto box = display().newRect(0, 0, 1, 1);
  for (int i = 0; i < 20000; ++i) tweens().to(box, {.time = 1000, .x = 1});
  const auto t0 = std::chrono::steady_clock::now();
  // Cancels every second timer one by one, so cancelAll then meets a list of 10000 cancelled and
  // 10000 live timers.
  for (size_t i = 0; i < ts.size(); i += 2) timers().cancel(ts[i]);
  tweens().cancelAll();
  timers().cancelAll();
  rt->step();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(ms, 2000.0);
  EXPECT_EQ(timers().liveCount(), 0u);
  EXPECT_EQ(tweens().liveCount(), 0u);
}

}  // namespace
}  // namespace coretest
