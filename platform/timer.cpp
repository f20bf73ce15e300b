// Timers on the runtime clock. Scheduled timers sit in a binary heap ordered by due time and creation order;
// each frame pops what is due, sets the clock to the due time and calls it, so nothing drifts by a frame.
// Pausing and cancelling leave a stale heap entry behind (recognised by its sequence number), which keeps
// both O(log n); stale entries are swept once they outnumber live ones. Nothing is allocated per frame
// while no timer fires. The queues own the timers; a timer's callback is released as soon as it ends.
#include "platform/timer.hpp"

#include <algorithm>

#include "platform/runtime.hpp"
#include "platform/tween.hpp"

namespace platform {

TimerService::~TimerService() {
  // Callbacks may hold objects whose destructors reach back here: let go of them from moved-out lists.
  auto heap = std::move(heap_);
  auto paused = std::move(paused_);
  auto next = std::move(nextFrame_);
  heap_.clear();
  paused_.clear();
  nextFrame_.clear();
  for (auto& e : heap) e.timer->fn = nullptr;
  for (auto& t : paused) t->fn = nullptr;
  for (auto& e : next) e.timer->fn = nullptr;
}

TimerPtr TimerService::performWithDelay(double delayMs, std::function<void(Timer&)> fn, int iterations) {
  auto t = std::make_shared<Timer>();
  t->delay = delayMs > 0 ? delayMs : 0;
  t->iterations = iterations > 0 ? iterations : 0;
  t->dueAt = rt_.now() + t->delay;
  t->order = nextOrder_++;
  t->fn = std::move(fn);
  ++live_;
  schedule(t);
  return t;
}

TimerPtr TimerService::performWithDelay(double delayMs, std::function<void()> fn, int iterations) {
  std::function<void(Timer&)> wrapped;
  if (fn) wrapped = [f = std::move(fn)](Timer&) { f(); };
  return performWithDelay(delayMs, std::move(wrapped), iterations);
}

void TimerService::schedule(const TimerPtr& t) {
  ++t->seq_;
  // A delay-0 timer made (or repeating) while timers fire would fire again and again in the same frame.
  if (updating_ && t->delay <= 0) {
    nextFrame_.push_back(Entry{t->dueAt, t->order, t->seq_, t});
    return;
  }
  heap_.push_back(Entry{t->dueAt, t->order, t->seq_, t});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void TimerService::unschedule(Timer& t) {
  ++t.seq_;  // its queue entry (if any) is now stale
  ++stale_;
  if (stale_ > 64 && stale_ * 2 > heap_.size()) sweep();
}

void TimerService::sweep() {
  std::erase_if(heap_, [](const Entry& e) { return e.seq != e.timer->seq_; });
  std::make_heap(heap_.begin(), heap_.end(), Later{});
  stale_ = 0;
}

void TimerService::unpark(Timer& t) {
  if (t.pausedSlot_ < 0) return;
  const size_t slot = static_cast<size_t>(t.pausedSlot_);
  t.pausedSlot_ = -1;
  TimerPtr keep = std::move(paused_[slot]);  // may be the last owner: released at the end of this call
  if (slot + 1 != paused_.size()) {
    paused_[slot] = std::move(paused_.back());
    paused_[slot]->pausedSlot_ = static_cast<int>(slot);
  }
  paused_.pop_back();
}

void TimerService::end(Timer& t) {
  if (live_ > 0) --live_;
  auto fn = std::move(t.fn);  // what it captured goes now, not when the last handle goes
  unpark(t);
}

double TimerService::pause(const TimerPtr& t) {
  if (!t || !t->live() || t->paused) return 0;
  double left;
  if (t->firing_) {
    left = t->delay;  // paused inside its own callback: the next firing is a whole delay away
  } else {
    left = std::max(0.0, t->dueAt - rt_.now());
    unschedule(*t);
    t->pausedSlot_ = static_cast<int>(paused_.size());
    paused_.push_back(t);
  }
  t->paused = true;
  t->remaining = left;
  return left;
}

double TimerService::resume(const TimerPtr& t) {
  if (!t || !t->live() || !t->paused) return 0;
  const double left = t->remaining;
  t->paused = false;
  t->remaining = 0;
  if (t->firing_) return left;  // its own callback resumed it: update() reschedules it
  TimerPtr keep = t;
  unpark(*t);
  t->dueAt = rt_.now() + left;
  schedule(t);
  return left;
}

double TimerService::cancel(const TimerPtr& t) {
  if (!t || !t->live()) return 0;
  double left = t->paused ? t->remaining : std::max(0.0, t->dueAt - rt_.now());
  t->cancelled = true;
  if (t->firing_) return 0;  // update() lets go of it when the callback returns
  TimerPtr keep = t;
  if (!t->paused) unschedule(*t);
  end(*t);
  return left;
}

void TimerService::cancelAll() {
  std::vector<TimerPtr> all;
  all.reserve(live_);
  for (auto& e : heap_)
    if (e.seq == e.timer->seq_ && e.timer->live()) all.push_back(e.timer);
  for (auto& e : nextFrame_)
    if (e.seq == e.timer->seq_ && e.timer->live()) all.push_back(e.timer);
  for (auto& t : paused_)
    if (t->live()) all.push_back(t);
  std::sort(all.begin(), all.end(), [](const TimerPtr& a, const TimerPtr& b) { return a->order < b->order; });
  for (auto& t : all) cancel(t);
}

size_t TimerService::liveCount() const { return live_; }

void TimerService::update(double until) {
  if (updating_) return;
  updating_ = true;
  const double floor = lastUntil_;
  while (!heap_.empty()) {
    if (heap_.front().seq != heap_.front().timer->seq_) {
      std::pop_heap(heap_.begin(), heap_.end(), Later{});
      heap_.pop_back();
      if (stale_ > 0) --stale_;
      continue;
    }
    if (heap_.front().due > until) break;
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    TimerPtr t = std::move(heap_.back().timer);  // keeps it alive through its callback
    heap_.pop_back();

    ++t->count;
    if (t->iterations > 0 && t->count >= t->iterations) t->done = true;
    // The clock never runs back behind the last frame (a delay-0 timer queued late fires "now").
    rt_.setClockForCallback(std::max(t->dueAt, floor));
    t->firing_ = true;
    auto fn = std::move(t->fn);  // cancel() inside the callback must not destroy the running function
    if (fn) rt_.guard([&] { fn(*t); });
    t->firing_ = false;
    if (!t->live()) {
      end(*t);
      continue;
    }
    t->fn = std::move(fn);
    if (t->paused) {
      t->pausedSlot_ = static_cast<int>(paused_.size());
      paused_.push_back(t);
      continue;
    }
    t->dueAt += t->delay;
    schedule(t);
  }
  rt_.setClockForCallback(until);
  lastUntil_ = until;
  updating_ = false;
  for (auto& e : nextFrame_) {
    if (e.seq != e.timer->seq_ || !e.timer->live() || e.timer->paused) continue;
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), Later{});
  }
  nextFrame_.clear();
}

// TaskGroup

TimerPtr TaskGroup::add(const TimerPtr& t) {
  if (t) timers_.push_back(TimerEntry{t, false});
  if (timers_.size() + tweens_.size() > pruneAt_) prune();
  return t;
}

TweenPtr TaskGroup::add(const TweenPtr& t) {
  if (t) tweens_.push_back(TweenEntry{t, false});
  if (timers_.size() + tweens_.size() > pruneAt_) prune();
  return t;
}

void TaskGroup::prune() {
  std::erase_if(timers_, [](const TimerEntry& e) {
    auto t = e.t.lock();
    return !t || !t->live();
  });
  std::erase_if(tweens_, [](const TweenEntry& e) {
    auto t = e.t.lock();
    return !t || !t->live();
  });
  pruneAt_ = std::max<size_t>(64, 2 * (timers_.size() + tweens_.size()));
}

void TaskGroup::pauseAll() {
  prune();
  for (auto& e : timers_) {
    auto t = e.t.lock();
    if (t && t->live() && !t->paused) {
      rt_.timers().pause(t);
      e.pausedByGroup = true;
    }
  }
  for (auto& e : tweens_) {
    auto t = e.t.lock();
    if (t && t->live() && !t->paused) {
      rt_.tweens().pause(t);
      e.pausedByGroup = true;
    }
  }
}

void TaskGroup::resumeAll() {
  for (auto& e : timers_) {
    auto t = e.t.lock();
    if (t && e.pausedByGroup) rt_.timers().resume(t);
    e.pausedByGroup = false;
  }
  for (auto& e : tweens_) {
    auto t = e.t.lock();
    if (t && e.pausedByGroup) rt_.tweens().resume(t);
    e.pausedByGroup = false;
  }
  prune();
}

void TaskGroup::cancelAll() {
  auto timers = std::move(timers_);
  auto tweens = std::move(tweens_);
  timers_.clear();
  tweens_.clear();
  for (auto& e : timers)
    if (auto t = e.t.lock()) rt_.timers().cancel(t);
  for (auto& e : tweens)
    if (auto t = e.t.lock()) rt_.tweens().cancel(t);
}

size_t TaskGroup::liveCount() {
  prune();
  return timers_.size() + tweens_.size();
}

}  // namespace platform
