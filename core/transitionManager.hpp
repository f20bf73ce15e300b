// The tween registry `tm`: every tween a scene starts through add() is recorded until it completes or until
// cancelAll(); cancelAll() cancels them all, whoever started them. pauseAll() stops the recorded tweens where
// they stand and resumeAll() restarts each with the time it had left.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/display.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

class App;

// Tween parameters written as a sentence: TweenTo(500).y(-197).onComplete(done).
struct TweenTo {
  platform::TweenParams p;
  explicit TweenTo(double time) { p.time = time; }
  TweenTo& delay(double v) { p.delay = v; return *this; }
  TweenTo& easing(platform::Easing e) { p.easing = std::move(e); return *this; }
  TweenTo& x(double v) { p.x = v; return *this; }
  TweenTo& y(double v) { p.y = v; return *this; }
  TweenTo& xScale(double v) { p.xScale = v; return *this; }
  TweenTo& yScale(double v) { p.yScale = v; return *this; }
  TweenTo& rotation(double v) { p.rotation = v; return *this; }
  TweenTo& alpha(double v) { p.alpha = v; return *this; }
  TweenTo& width(double v) { p.width = v; return *this; }
  TweenTo& height(double v) { p.height = v; return *this; }
  TweenTo& onComplete(std::function<void(platform::DisplayObject&)> f) { p.onComplete = std::move(f); return *this; }
  operator platform::TweenParams() const { return p; }
};

class TransitionManager : public std::enable_shared_from_this<TransitionManager> {
 public:
  struct Record {
    std::weak_ptr<platform::DisplayObject> object;
    platform::TweenParams params;   // as handed to add(), with onComplete wrapped
    double timeStarted = 0;         // runtime clock when the tween was last started
    platform::TweenPtr transition;  // null once cancelled
    std::function<void()> remove;   // cancel the tween if still there, drop the record
    std::function<void()> cancel;   // cancel the tween, then remove
  };
  using RecordPtr = std::shared_ptr<Record>;

  explicit TransitionManager(App& app) : app_(app) {}
  // transitionManager.new()
  static std::shared_ptr<TransitionManager> create(App& app) { return std::make_shared<TransitionManager>(app); }

  // Starts a tween of `object` and records it; the caller's onComplete runs first when it completes.
  RecordPtr add(const platform::ObjectPtr& object, platform::TweenParams params);
  // False when nothing is going on; otherwise cancels every recorded tween (keepRecords: the records stay).
  bool cancelAll(bool keepRecords = false, bool force = false);
  // False when already paused.
  bool pauseAll();
  // False when not paused.
  bool resumeAll();

  int goingOn = 0;
  int transitionId = 1;
  std::map<int, RecordPtr> db;
  bool paused = false;
  double pausedSince = 0;

 private:
  App& app_;
  void removeRecord(int key, const Record* which);
};

}  // namespace dawnling
