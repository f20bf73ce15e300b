// The tips object: pulsing hands laid under a list of objects, all shown at once; Destroy takes them away.
#include "shell/Tips.hpp"

#include "core/app.hpp"
#include "platform/display.hpp"
#include "platform/runtime.hpp"
#include "platform/tween.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
// Init makes a hand for each list entry through CreateHand, which gives it a timer that starts
// scale tweens by way of ScalingTransition. A tap on an object fades its hand but leaves it in
// place, and a further Init brings it back to full strength. The callbacks hold weak references,
// so they keep neither the Tips nor a hand alive. Destroy undoes it all, after which Init can
// build new hands.
constexpr double kPulseMs = 800;
constexpr double kFaint = 0.01;
}  // namespace

Tips::~Tips() {
  auto& timers = app_.runtime.timers();
  for (auto& t : _timerTransition) timers.cancel(t);
}

std::shared_ptr<Tips> Tips::Create(App& app) { return std::make_shared<Tips>(app); }

void Tips::Init(const std::vector<platform::ObjectPtr>& objects, Hud* frontObj) {
  if (shown) {
    for (const auto& hand : _hands)
      if (hand) hand->alpha = 1;
    return;
  }
  shown = true;
  if (!_hands.empty()) return;
  TotalCount = static_cast<int>(objects.size());
  for (const auto& object : objects) {
    // A null entry still gets a hand, at a default Point, but no tap listener.
    const platform::Point origin = object ? object->localToContent(0, 0) : platform::Point{};
    auto hand = CreateHand(origin.x, origin.y);
    if (!object) continue;
    std::weak_ptr<platform::DisplayObject> weak = hand;
    const platform::ListenerId id = object->addEventListener("tap", [weak](platform::Event&) {
      if (auto h = weak.lock()) h->alpha = kFaint;
      return false;
    });
    listeners_.push_back({object, id});
  }
  if (frontObj) frontObj->BringToFront();
}

platform::ObjectPtr Tips::CreateHand(double x, double y) {
  auto hand = app_.display().newImage("UI/hand.png");
  hand->x = x;
  // Moves the hand down by half its height: y = 300 with a picture 100 high gives 350.
  hand->y = y + hand->height() / 2;
  hand->name = "tipsHand";
  _hands.push_back(hand);
  // This works only when a shared_ptr owns the object, as Create arranges; otherwise the lock
  // below fails and no pulse runs.
  std::weak_ptr<Tips> self = weak_from_this();
  std::weak_ptr<platform::DisplayObject> weak = hand;
  _timerTransition.push_back(app_.runtime.timers().performWithDelay(
      kPulseMs,
      [self, weak] {
        if (auto t = self.lock()) t->ScalingTransition(weak.lock());
      },
      0));
  return hand;
}

bool flipPulse(int& pulseUp) {
  const bool grow = pulseUp == 0;
  pulseUp = grow ? 1 : 0;
  return grow;
}

void scaleHand(App& app, const platform::ObjectPtr& hand, double scale, double ms) {
  if (!hand) return;
  app.runtime.tweens().to(hand, {.time = ms, .xScale = scale, .yScale = scale});
}

void Tips::ScalingTransition(const platform::ObjectPtr& obj) {
  if (flipPulse(pulseUp))
    ScaleUpTransition(obj);
  else
    ScaleDownTransition(obj);
}

void Tips::ScaleUpTransition(const platform::ObjectPtr& obj) { scaleHand(app_, obj, 1.2, SCALE_UP_TIME); }
void Tips::ScaleDownTransition(const platform::ObjectPtr& obj) { scaleHand(app_, obj, 1, SCALE_DOWN_TIME); }

void Tips::Destroy() {
  // Timers go first so that no new pulse starts on a hand being removed, and each hand's tweens
  // are cancelled before it leaves the display.
  auto& timers = app_.runtime.timers();
  for (auto& t : _timerTransition) timers.cancel(t);
  _timerTransition.clear();
  for (const auto& l : listeners_)
    if (auto o = l.object.lock()) o->removeEventListener("tap", l.id);
  listeners_.clear();
  for (const auto& hand : _hands) {
    if (!hand) continue;
    app_.runtime.tweens().cancelFor(hand.get());
    hand->removeSelf();
  }
  _hands.clear();
  shown = false;
}

}  // namespace dawnling
