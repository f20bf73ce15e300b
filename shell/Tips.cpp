// The tips object: pulsing hands laid under a list of objects, all shown at once; Destroy takes them away.
#include "shell/Tips.hpp"

#include "core/app.hpp"
#include "platform/display.hpp"
#include "platform/runtime.hpp"
#include "platform/tween.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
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
  hand->y = y + hand->height() / 2;
  hand->name = "tipsHand";
  _hands.push_back(hand);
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

void Tips::ScalingTransition(const platform::ObjectPtr& obj) {
  if (pulseUp == 0) {
    ScaleUpTransition(obj);
    pulseUp = 1;
  } else {
    ScaleDownTransition(obj);
    pulseUp = 0;
  }
}

void Tips::ScaleUpTransition(const platform::ObjectPtr& obj) {
  if (!obj) return;
  platform::TweenParams p;
  p.time = SCALE_UP_TIME;
  p.xScale = p.yScale = 1.2;
  app_.runtime.tweens().to(obj, p);
}

void Tips::ScaleDownTransition(const platform::ObjectPtr& obj) {
  if (!obj) return;
  platform::TweenParams p;
  p.time = SCALE_DOWN_TIME;
  p.xScale = p.yScale = 1;
  app_.runtime.tweens().to(obj, p);
}

void Tips::Destroy() {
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
