// Tweens of x, y, xScale, yScale, rotation, alpha, width and height on the runtime clock.
// A tween starts from the property's value when it starts (when it is made, or when its delay ends) and ends
// exactly on its target;
// tweens update in the order they were made, so the newest wins a shared property; a tween of an object that
// has left the display tree ends silently; a zero-length tween completes at the next frame.
// Callbacks run with the clock at the tween's own moment: onStart at its start, onComplete at its exact end,
// so a tween started from onComplete carries on from there without losing the rest of the frame. A tween
// made during an update is first advanced in the next one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display.hpp"
#include "platform/easing.hpp"

namespace platform {

class Runtime;

struct TweenParams {
  double time = 500;   // ms
  double delay = 0;    // ms
  Easing easing;       // linear when empty
  std::optional<double> x, y, xScale, yScale, rotation, alpha, width, height;
  bool delta = false;  // targets are added to the start values (to() only)
  std::function<void(DisplayObject&)> onStart;
  std::function<void(DisplayObject&)> onComplete;
  std::function<void(DisplayObject&)> onCancel;  // called by cancel() while the target still exists
};

class Tween {
 public:
  std::weak_ptr<DisplayObject> target;
  TweenParams params;
  double startAt = 0;   // runtime clock when the delay ends
  double elapsed = 0;   // ms since start, while running
  bool started = false;
  bool paused = false;
  bool cancelled = false;
  bool done = false;
  bool from = false;    // from(): the given values are the start (jumped to when it starts), the values
                        // when it starts the end
  double pausedAt = 0;
  struct Channel {
    Prop prop;
    double start = 0, end = 0;
  };
  std::vector<Channel> channels;
  bool live() const { return !cancelled && !done; }
};

using TweenPtr = std::shared_ptr<Tween>;

class TweenService {
 public:
  explicit TweenService(Runtime& rt) : rt_(rt) {}
  TweenService(const TweenService&) = delete;
  TweenService& operator=(const TweenService&) = delete;
  // Null for a null object. Pause/resume/cancel ignore tweens that are not live.
  TweenPtr to(const ObjectPtr& obj, TweenParams p);
  TweenPtr from(const ObjectPtr& obj, TweenParams p);
  void pause(const TweenPtr& t);
  void resume(const TweenPtr& t);
  void cancel(const TweenPtr& t);
  // Cancels every tween of this object.
  void cancelFor(const DisplayObject* obj);
  void cancelAll();
  size_t liveCount() const;
  // Advances every tween to the runtime clock (called by the runtime each frame).
  void update(double now);

 private:
  Runtime& rt_;
  std::vector<TweenPtr> tweens_;  // in creation order
  size_t dead_ = 0;
  bool updating_ = false;
  TweenPtr make(const ObjectPtr& obj, TweenParams p, bool from);
  void finish(Tween& t);
  void compact();
};

}  // namespace platform
