// The tween registry `tm`.
#include "core/transitionManager.hpp"

#include <algorithm>

#include "core/app.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

void TransitionManager::removeRecord(int key, const Record* which) {
  auto it = db.find(key);
  // Keys restart at 1 after a full cancelAll: an older record's key may name a newer record by now.
  if (it == db.end() || it->second.get() != which) return;
  RecordPtr r = it->second;
  if (r->transition) app_.runtime.tweens().cancel(r->transition);
  r->transition = nullptr;
  db.erase(it);
  --goingOn;
}

TransitionManager::RecordPtr TransitionManager::add(const platform::ObjectPtr& object, platform::TweenParams params) {
  const int key = transitionId;
  auto record = std::make_shared<Record>();
  std::weak_ptr<TransitionManager> self = weak_from_this();
  std::weak_ptr<Record> weakRecord = record;
  // Each removal names its own record, not only its key (see removeRecord).
  auto removeThis = [self, key, weakRecord] {
    auto s = self.lock();
    auto r = weakRecord.lock();
    if (s && r) s->removeRecord(key, r.get());
  };
  auto callerDone = std::move(params.onComplete);
  params.onComplete = [removeThis, callerDone](platform::DisplayObject& o) {
    if (callerDone) callerDone(o);
    removeThis();
  };
  record->object = object;
  record->params = params;
  record->timeStarted = app_.runtime.now();
  record->transition = app_.runtime.tweens().to(object, params);
  record->remove = removeThis;
  record->cancel = [self, weakRecord, removeThis] {
    auto s = self.lock();
    auto r = weakRecord.lock();
    if (s && r && r->transition) s->app_.runtime.tweens().cancel(r->transition);
    removeThis();
  };
  db[key] = record;
  ++transitionId;
  ++goingOn;
  return record;
}

bool TransitionManager::cancelAll(bool keepRecords, bool force) {
  if (goingOn <= 0) return false;
  if (paused && !force) {
    paused = false;
    pausedSince = 0;
  } else {
    for (auto& [key, r] : db) {
      if (r->transition) app_.runtime.tweens().cancel(r->transition);
      r->transition = nullptr;
    }
  }
  if (!keepRecords) {
    if (force) {
      paused = false;
      pausedSince = 0;
    }
    goingOn = 0;
    transitionId = 1;
    db.clear();
  }
  return true;
}

bool TransitionManager::pauseAll() {
  if (paused) return false;
  cancelAll(true);
  paused = true;
  pausedSince = app_.runtime.now();
  return true;
}

bool TransitionManager::resumeAll() {
  if (!paused) return false;
  const double now = app_.runtime.now();
  for (auto& [key, r] : db) {
    // The time that was left when the pause began; a pause inside the delay keeps the rest of the delay.
    double ran = pausedSince - r->timeStarted;
    const double inDelay = std::min(ran, r->params.delay);
    r->params.delay -= inDelay;
    ran -= inDelay;
    r->params.time = std::max(0.0, r->params.time - ran);
    r->timeStarted = now;
    if (auto o = r->object.lock()) r->transition = app_.runtime.tweens().to(o, r->params);
  }
  paused = false;
  pausedSince = 0;
  return true;
}

}  // namespace dawnling
