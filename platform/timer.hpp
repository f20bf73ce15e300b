// Timers on the runtime clock: a delay, a number of iterations (0 = forever), pause (which returns the time
// left), resume and cancel. Due timers fire in order of due time with the clock set to their due time, so a
// chain of timers does not drift by a frame per link. A TaskGroup pauses, resumes and cancels all of its own
// timers and tweens at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Runtime;
class Tween;

class Timer {
 public:
  // Fields are for reading; change a timer through its service.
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

 private:
  friend class TimerService;
  uint64_t seq_ = 0;        // matches the queue entry that is current; older entries are skipped
  int pausedSlot_ = -1;     // index in the service's paused list
  bool firing_ = false;
};
using TimerPtr = std::shared_ptr<Timer>;

class TimerService {
 public:
  explicit TimerService(Runtime& rt) : rt_(rt) {}
  ~TimerService();
  TimerService(const TimerService&) = delete;
  TimerService& operator=(const TimerService&) = delete;
  // Calls fn after delay ms, `iterations` times (0 or negative = forever); each firing is due `delay` after
  // the one before (not after the frame that ran it), so repeats keep time. The clock inside fn is the due
  // time. A timer made inside a timer callback with delay 0 fires in the next frame; a repeating timer of
  // delay 0 fires once a frame.
  TimerPtr performWithDelay(double delayMs, std::function<void(Timer&)> fn, int iterations = 1);
  TimerPtr performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1);
  // Returns the ms that were left (0 for a timer that is not running). Pausing a repeating timer inside its
  // own callback keeps a whole delay for when it is resumed.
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
  struct Entry {
    double due;
    uint64_t order;
    uint64_t seq;
    TimerPtr timer;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due > b.due || (a.due == b.due && a.order > b.order);
    }
  };
  Runtime& rt_;
  // Scheduled timers as a binary heap (earliest on top). Entries whose seq no longer matches their timer
  // (paused, cancelled, rescheduled) are skipped when they surface, and swept when they pile up.
  std::vector<Entry> heap_;
  std::vector<TimerPtr> paused_;
  std::vector<Entry> nextFrame_;  // delay-0 timers made or repeated during update, queued after it
  size_t live_ = 0;
  size_t stale_ = 0;
  bool updating_ = false;
  double lastUntil_ = 0;
  uint64_t nextOrder_ = 1;
  void schedule(const TimerPtr& t);
  void unschedule(Timer& t);
  void end(Timer& t);
  void unpark(Timer& t);
  void sweep();
};

class TweenService;
using TweenPtr = std::shared_ptr<Tween>;

// Tracks what is added to it; pauseAll/resumeAll/cancelAll act on those still live. resumeAll resumes only
// what pauseAll paused (a timer paused on its own stays paused); cancelAll also forgets everything.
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
  struct TimerEntry {
    std::weak_ptr<Timer> t;
    bool pausedByGroup = false;
  };
  struct TweenEntry {
    std::weak_ptr<Tween> t;
    bool pausedByGroup = false;
  };
  std::vector<TimerEntry> timers_;
  std::vector<TweenEntry> tweens_;
  size_t pruneAt_ = 64;
  void prune();
};

}  // namespace platform
