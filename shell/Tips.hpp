// The tips object `tips`: a simpler kin of the control bar's tips hands. Init lays a pulsing hand under each
// object of a list (all shown at once), a tap on an object fades its hand, a later Init shows them all again;
// Destroy cancels its timers and removes its hands from the display.
#pragma once

#include <memory>
#include <vector>

#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class App;
class Hud;

// What both kinds of tips hands share. A pulse step grows the hand while the owner's toggle is 0 and shrinks it
// otherwise: flipPulse answers which, and flips the toggle.
bool flipPulse(int& pulseUp);
// A linear tween of the hand's x and y scale to `scale` in `ms`; nothing for no hand.
void scaleHand(App& app, const platform::ObjectPtr& hand, double scale, double ms);

class Tips : public std::enable_shared_from_this<Tips> {
 public:
  explicit Tips(App& app) : app_(app) {}
  ~Tips();
  Tips(const Tips&) = delete;
  Tips& operator=(const Tips&) = delete;

  // The one object that start-up makes.
  static std::shared_ptr<Tips> Create(App& app);

  // Lays the hands the first time, shows them all again later; with a front object, that object is brought
  // to the front after the hands are laid.
  void Init(const std::vector<platform::ObjectPtr>& objects, Hud* frontObj = nullptr);
  platform::ObjectPtr CreateHand(double x, double y);
  void ScalingTransition(const platform::ObjectPtr& obj);
  void ScaleUpTransition(const platform::ObjectPtr& obj);
  void ScaleDownTransition(const platform::ObjectPtr& obj);
  // Cancels the pulse timers, removes each hand (and the objects' tap listeners) and forgets them.
  void Destroy();

  std::vector<platform::TimerPtr> _timerTransition;
  std::vector<platform::ObjectPtr> _hands;
  double SCALE_UP_TIME = 600;
  double SCALE_DOWN_TIME = 600;

  // Module state of its own.
  bool shown = false;
  int pulseUp = 0;
  int TotalCount = 0;

 private:
  App& app_;
  struct Tapped {
    std::weak_ptr<platform::DisplayObject> object;
    platform::ListenerId id = 0;
  };
  std::vector<Tapped> listeners_;
};

}  // namespace dawnling
