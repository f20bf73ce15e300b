// Timers on the runtime clock: a delay, a number of iterations (0 = forever), pause (which returns the time
// left), resume and cancel. Due timers fire in order of due time with the clock set to their due time, so a
// chain of timers does not drift by a frame per link. A TaskGroup pauses, resumes and cancels all of its own
// timers and tweens at once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Runtime;
class Tween;

class Timer {
 public:
  double delay = 0;       // ms between firings
  int iterations = 1;     // 0 = forever
  int count = 0;          // firings so far
  double dueAt = 0;       // runtime clock
  double remaining = 0;   // while paused
  bool paused = false;
  bool cancelled = false;
  bool done = false;
  uint64_t order = 0;     // creation order, breaks ties between equal due times
  std::function<void(Timer&)> fn;
  bool live() const { return !cancelled && !done; }
};
using TimerPtr = std::shared_ptr<Timer>;

class TimerService {
 public:
  explicit TimerService(Runtime& rt) : rt_(rt) {}
  // Calls fn after delay ms, `iterations` times (0 = forever).
  TimerPtr performWithDelay(double delayMs, std::function<void(Timer&)> fn, int iterations = 1);
  TimerPtr performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1);
  // Returns the ms that were left (0 for a timer that is not running).
  double pause(const TimerPtr& t);
  // Returns the ms left when resumed (0 for a timer that was not paused).
  double resume(const TimerPtr& t);
  // Returns the ms that were left.
  double cancel(const TimerPtr& t);
  void cancelAll();
  size_t liveCount() const;
  // Fires every timer due up to `until` (called by the runtime each frame).
  void update(double until);

 private:
  Runtime& rt_;
  std::vector<TimerPtr> timers_;
  uint64_t nextOrder_ = 1;
};

class TweenService;
using TweenPtr = std::shared_ptr<Tween>;

// Tracks what it started; pauseAll/resumeAll/cancelAll act on those still live.
class TaskGroup {
 public:
  explicit TaskGroup(Runtime& rt) : rt_(rt) {}
  TimerPtr add(const TimerPtr& t);
  TweenPtr add(const TweenPtr& t);
  void pauseAll();
  void resumeAll();
  void cancelAll();
  size_t liveCount();

 private:
  Runtime& rt_;
  std::vector<std::weak_ptr<Timer>> timers_;
  std::vector<std::weak_ptr<Tween>> tweens_;
  void prune();
};

}  // namespace platform
