// The bar's tips: the Tips button and the hidden, pulsing tips hand, and the chain of pulsing hands that
// InitTip lays under a page's touch objects (one shown at a time; a tap on its object shows the next one
// 700 ms later). One shared toggle makes consecutive pulse steps alternate between growing and shrinking.
#include <algorithm>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "platform/display.hpp"
#include "platform/runtime.hpp"
#include "shell/Tips.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
constexpr double kTipsHandPulseMs = 600;
constexpr double kHandPulseMs = 1200;
constexpr double kNextHandMs = 700;
// Both the alpha of a waiting hand and the limit in the tap listeners: only a hand above it counts
// as showing.
constexpr double kFaint = 0.01;
}  // namespace

void Hud::InitTipsBtn() {
  std::weak_ptr<Hud> self = weak_from_this();
  _tipsBtn = makeButton("hudTipsBtn", "art/UI/new_hud_tip.png", "art/UI/new_hud_tip_hover.png", kLeftX + 5, 2 * 55 + 45,
                        [self](platform::Event&) {
                          auto hud = self.lock();
                          // Without a callback the press does nothing at all: no event is logged
                          // and the page isn't restarted.
                          if (!hud || !hud->_tipCallBack) return;
                          // Called through a copy, so the function stays alive even if it replaces
                          // _tipCallBack while running.
                          Callback cb = hud->_tipCallBack;
                          cb();
                          hud->logModeEvent("Tips_button_click", "Yes");
                          if (hud->app_.stagehand && hud->app_.stagehand->getCurrScene() == "story3shot8") {
                            if (auto* page = hud->app_.stagehand->loaded<StoryPageLink>("story3shot8"))
                              page->initAgain();
                          }
                        });
  if (_tipsBtn) _tipsBtn->user.set<std::string>("myName", "Tips");
  _tipsHand = makeButton("hudTipsHand", "art/UI/hand.png", "art/UI/hand.png", kLeftX + 5, 165, [self](platform::Event&) {
    auto hud = self.lock();
    if (!hud || !hud->_tipCallBack) return;
    Callback cb = hud->_tipCallBack;
    cb();
  });
  if (!_tipsHand) return;
  _tipsHand->user.set<std::string>("myName", "TipsHand");
  // Hidden but already pulsing: pulseEvery looks at whether the hand is in the display tree, not
  // at its visibility, so it is in motion as soon as it is shown.
  _tipsHand->isVisible = false;
  _tipsHand->toFront();
  pulseEvery(_tipsHand, kTipsHandPulseMs);
}

// Starts a repeating timer (a count of 0 sets no limit) that makes one pulse step per tick. The
// object is held weakly, so the timer doesn't keep it alive, and the handle is stored in
// _timerTransition for stopPulse to find.
void Hud::pulseEvery(const platform::ObjectPtr& obj, double everyMs) {
  std::weak_ptr<Hud> self = weak_from_this();
  std::weak_ptr<platform::DisplayObject> weak = obj;
  _timerTransition.push_back(app_.runtime.timers().performWithDelay(
      everyMs,
      [self, weak](platform::Timer& timer) {
        auto hud = self.lock();
        if (!hud) return;
        auto o = weak.lock();
        // A page left without Home takes its hands with its display, and no Destroy follows until the next
        // scene's Init: the pulse stops here instead of ticking on in every scene after it.
        if (!o || !o->inTree()) {
          hud->stopPulse(timer);
          return;
        }
        hud->ScalingTransition(o);
      },
      0));
}

// Finds the timer in the list by its address, cancels it and then drops the entry. A timer that
// isn't in the list is left alone.
void Hud::stopPulse(platform::Timer& timer) {
  auto it = std::find_if(_timerTransition.begin(), _timerTransition.end(),
                         [&](const platform::TimerPtr& t) { return t.get() == &timer; });
  if (it == _timerTransition.end()) return;
  app_.runtime.timers().cancel(*it);
  _timerTransition.erase(it);
}

platform::ObjectPtr Hud::GetTipsBtn() const { return _tipsBtn; }
platform::ObjectPtr Hud::GetTipsHandBtn() const { return _tipsHand; }

// The first call builds one hand per object. Later calls toggle: if a fully lit hand lies on a
// visible object, all hands are hidden; otherwise the first hand is lit again, provided some
// object is visible. The result is true on every path.
bool Hud::InitTip(const std::vector<platform::ObjectPtr>& objects) {
  if (tipsShown) {
    for (size_t k = _hands.size(); k-- > 0;) {
      const auto& hand = _hands[k];
      const platform::ObjectPtr object = k < objects.size() ? objects[k] : nullptr;
      if (hand && hand->alpha == 1 && object && object->isVisible) {
        hideTips();
        return true;
      }
    }
    for (size_t k = 0; k < _hands.size() && k < objects.size(); ++k) {
      if (_hands[k] && objects[k] && objects[k]->isVisible) {
        if (_hands.front()) _hands.front()->alpha = 1;
        break;
      }
    }
    return true;
  }

  tipsShown = true;
  // Hands that already exist are kept, so neither they nor the tap listeners are added twice.
  if (!_hands.empty()) return true;
  TotalCount = static_cast<int>(objects.size());
  std::vector<platform::ObjectPtr> hands;
  for (size_t k = 0; k < objects.size(); ++k) {
    // The hands live in the bar's group and not in the object's, so the object's origin is
    // converted to content coordinates. A missing object still gets a hand, which keeps both lists
    // in step by index.
    const platform::Point origin = objects[k] ? objects[k]->localToContent(0, 0) : platform::Point{};
    auto hand = CreateHand(origin.x + 10, origin.y);
    if (k > 0) hand->alpha = kFaint;
    hands.push_back(hand);
  }
  std::weak_ptr<Hud> self = weak_from_this();
  for (size_t k = 0; k < objects.size(); ++k) {
    if (!objects[k]) continue;
    const int index = static_cast<int>(k) + 1;  // 1-based, as TotalCount counts
    std::weak_ptr<platform::DisplayObject> mine = hands[k];
    std::weak_ptr<platform::DisplayObject> next;
    if (k + 1 < hands.size()) next = hands[k + 1];
    objects[k]->addEventListener("tap", [self, index, mine, next](platform::Event&) {
      auto hud = self.lock();
      auto hand = mine.lock();
      if (!hud || !hand) return false;
      // With three objects, a tap on the first while its hand shows passes 1 < 3 and lights the
      // second hand 700 ms later. A tap on the third lights nothing more, and an object whose hand
      // is faint or hidden doesn't advance the chain.
      if (index < hud->TotalCount && hand->alpha > kFaint) {
        hud->app_.runtime.timers().performWithDelay(kNextHandMs, [next] {
          if (auto n = next.lock()) n->alpha = 1;
        });
      }
      hand->alpha = kFaint;
      // False leaves the tap open to the object's other handling.
      return false;
    });
  }
  if (_tipsHand) _tipsHand->isVisible = false;
  return true;
}

platform::ObjectPtr Hud::CreateHand(double x, double y) {
  auto hand = app_.display().newImage("art/UI/hand.png", {.parent = _group1.get()});
  hand->x = x;
  // Moves the centre down by half the height, so the hand's top edge sits at y: a hand 80 high at
  // y = 300 is centred at 340.
  hand->y = y + hand->height() / 2;
  hand->name = "hudTipHand";
  _hands.push_back(hand);
  pulseEvery(hand, kHandPulseMs);
  return hand;
}

void Hud::ScalingTransition(const platform::ObjectPtr& obj) {
  // pulseUp belongs to the Hud and not to the object, so a step's direction depends on the steps
  // of all pulsing objects together.
  if (flipPulse(pulseUp))
    ScaleUpTransition(obj);
  else
    ScaleDownTransition(obj);
}

void Hud::ScaleUpTransition(const platform::ObjectPtr& obj) { scaleHand(app_, obj, 1.2, SCALE_UP_TIME); }
void Hud::ScaleDownTransition(const platform::ObjectPtr& obj) { scaleHand(app_, obj, 1, SCALE_DOWN_TIME); }

// Only makes the hands transparent. They stay in _hands and tipsShown stays set, so the next
// InitTip call can light the first one again.
void Hud::hideTips() {
  for (const auto& hand : _hands)
    if (hand) hand->alpha = 0;
}

}  // namespace dawnling
