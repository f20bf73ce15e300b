// Tweens on the runtime clock, advanced in creation order once a frame. A tween reads its start values when
// it starts (when made, or when its delay ends) and lands exactly on its targets; callbacks run at the tween's own moment (onStart at its
// start, onComplete at its exact end) with the clock set there; a tween whose target is gone or out of the
// tree ends silently. Ended tweens are removed in one stable pass, so an update allocates nothing.
#include "platform/tween.hpp"

#include <algorithm>

#include "platform/runtime.hpp"

namespace platform {

namespace {

void addChannel(Tween& t, const DisplayObject& o, Prop prop, const std::optional<double>& value) {
  if (!value) return;
  const double current = o.get(prop);
  Tween::Channel ch{prop, current, *value};
  if (t.from) {
    ch.start = *value;
    ch.end = current;
  } else if (t.params.delta) {
    ch.end = current + *value;
  }
  t.channels.push_back(ch);
}

void startChannels(Tween& t, DisplayObject& o) {
  t.channels.clear();
  const TweenParams& p = t.params;
  addChannel(t, o, Prop::X, p.x);
  addChannel(t, o, Prop::Y, p.y);
  addChannel(t, o, Prop::XScale, p.xScale);
  addChannel(t, o, Prop::YScale, p.yScale);
  addChannel(t, o, Prop::Rotation, p.rotation);
  addChannel(t, o, Prop::Alpha, p.alpha);
  addChannel(t, o, Prop::Width, p.width);
  addChannel(t, o, Prop::Height, p.height);
  if (t.from)
    for (const auto& ch : t.channels) o.set(ch.prop, ch.start);
}

// Runs a callback of the tween's params with the clock at `at`; the callback is moved out while it runs so
// that cancelling (which drops the callbacks) is safe inside it.
void call(Runtime& rt, std::function<void(DisplayObject&)>& slot, DisplayObject& o, double at) {
  if (!slot) return;
  auto fn = std::move(slot);
  const double saved = rt.now();
  rt.setClockForCallback(std::max(at, 0.0));
  rt.guard([&] { fn(o); });
  rt.setClockForCallback(saved);
  if (!slot) slot = std::move(fn);
}

}  // namespace

TweenPtr TweenService::make(const ObjectPtr& obj, TweenParams p, bool from) {
  if (!obj) return nullptr;
  auto t = std::make_shared<Tween>();
  t->target = obj;
  t->params = std::move(p);
  if (t->params.time < 0) t->params.time = 0;
  if (t->params.delay < 0) t->params.delay = 0;
  t->from = from;
  t->startAt = rt_.now() + t->params.delay;
  // Without a delay the tween starts now: its start values are today's, whatever other tweens do to the
  // object before the next update (onStart still runs there).
  if (t->params.delay <= 0) startChannels(*t, *obj);
  tweens_.push_back(t);
  return t;
}

TweenPtr TweenService::to(const ObjectPtr& obj, TweenParams p) { return make(obj, std::move(p), false); }
TweenPtr TweenService::from(const ObjectPtr& obj, TweenParams p) { return make(obj, std::move(p), true); }

void TweenService::finish(Tween& t) {
  ++dead_;
  // What the callbacks captured goes now, not when the last handle goes.
  t.params.onStart = nullptr;
  t.params.onComplete = nullptr;
  t.params.onCancel = nullptr;
}

void TweenService::pause(const TweenPtr& t) {
  if (!t || !t->live() || t->paused) return;
  t->paused = true;
  t->pausedAt = rt_.now();
}

void TweenService::resume(const TweenPtr& t) {
  if (!t || !t->live() || !t->paused) return;
  t->paused = false;
  // Shifting the start keeps both the rest of the delay and the time left.
  t->startAt += rt_.now() - t->pausedAt;
}

void TweenService::cancel(const TweenPtr& t) {
  if (!t || !t->live()) return;
  t->cancelled = true;
  auto onCancel = std::move(t->params.onCancel);
  finish(*t);
  if (onCancel) {
    if (auto o = t->target.lock()) rt_.guard([&] { onCancel(*o); });
  }
  // Dead tweens are dropped in batches (and after every update), so cancelling many stays linear.
  if (dead_ > 32 && dead_ * 2 > tweens_.size()) compact();
}

void TweenService::cancelFor(const DisplayObject* obj) {
  if (!obj) return;
  std::vector<TweenPtr> hit;
  for (const auto& t : tweens_)
    if (t->live() && t->target.lock().get() == obj) hit.push_back(t);
  for (const auto& t : hit) cancel(t);
}

void TweenService::cancelAll() {
  std::vector<TweenPtr> all;
  for (const auto& t : tweens_)
    if (t->live()) all.push_back(t);
  for (const auto& t : all) cancel(t);
}

size_t TweenService::liveCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return t->live(); }));
}

void TweenService::compact() {
  if (dead_ == 0 || updating_) return;
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->live(); });
  dead_ = 0;
}

void TweenService::update(double now) {
  if (updating_) return;
  updating_ = true;
  const size_t n = tweens_.size();  // tweens made during the update are first advanced in the next one
  for (size_t i = 0; i < n; ++i) {
    Tween& t = *tweens_[i];
    if (!t.live() || t.paused) continue;
    if (now < t.startAt) continue;
    ObjectPtr o = t.target.lock();
    if (!o || !o->inTree()) {
      t.done = true;
      finish(t);
      continue;
    }
    if (!t.started) {
      t.started = true;
      if (t.params.delay > 0) startChannels(t, *o);
      call(rt_, t.params.onStart, *o, t.startAt);
      if (!t.live()) continue;
    }
    t.elapsed = now - t.startAt;
    const double d = t.params.time;
    if (t.elapsed >= d) {
      for (const auto& ch : t.channels) o->set(ch.prop, ch.end);
      t.done = true;
      auto onComplete = std::move(t.params.onComplete);
      finish(t);
      if (onComplete) call(rt_, onComplete, *o, t.startAt + d);
      continue;
    }
    if (t.params.easing) {
      for (const auto& ch : t.channels) o->set(ch.prop, t.params.easing(t.elapsed, d, ch.start, ch.end - ch.start));
    } else {
      for (const auto& ch : t.channels) o->set(ch.prop, easing::linear(t.elapsed, d, ch.start, ch.end - ch.start));
    }
  }
  updating_ = false;
  compact();
}

}  // namespace platform
