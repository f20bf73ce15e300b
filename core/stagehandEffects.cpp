// The fourteen transition effects between the current layer (the scene being left) and the next layer (the
// scene being entered). Each lasts a whole multiple of fxTime and ends with the scene manager's end step; an
// unknown effect name (compared exactly) ends the change after safeDelay.
#include <algorithm>
#include <cctype>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/transitionManager.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

std::array<double, 3> FxColour::resolve() const {
  if (rgb) return *rgb;
  if (!name) return {255, 255, 255};
  std::string n = *name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  if (n == "red") return {255, 0, 0};
  if (n == "green") return {0, 255, 0};
  if (n == "blue") return {0, 0, 255};
  if (n == "yellow") return {255, 255, 0};
  if (n == "pink") return {255, 0, 255};
  if (n == "white") return {255, 255, 255};
  return {0, 0, 0};
}

namespace {

struct Step {
  platform::GroupPtr layer;
  TweenTo tween;
};

// Runs the steps one after another; `done` follows the last. Stops quietly if the manager is gone.
void runChain(std::weak_ptr<Stagehand> self, platform::TweenService* tweens, std::shared_ptr<std::vector<Step>> steps,
              size_t i, std::function<void()> done) {
  if (i >= steps->size()) {
    done();
    return;
  }
  Step& st = (*steps)[i];
  TweenTo t = st.tween;
  t.onComplete([self, tweens, steps, i, done](platform::DisplayObject&) {
    if (self.lock()) runChain(self, tweens, steps, i + 1, done);
  });
  tweens->to(st.layer, t);
}

}  // namespace

void Stagehand::startEffect(const std::string& effect, const FxColour& colour) {
  auto& tweens = app_.runtime.tweens();
  const double T = fxTime;
  const double w = W(), h = H();
  platform::GroupPtr oldL = layers_[Current];
  platform::GroupPtr newL = layers_[Next];
  std::weak_ptr<Stagehand> self = weak_from_this();
  auto endNow = [self] {
    if (auto s = self.lock()) s->endStep();
  };
  auto end = [endNow](platform::DisplayObject&) { endNow(); };
  auto place = [&](double x, double y) {
    newL->x = x;
    newL->y = y;
  };

  struct Slide {
    const char* name;
    double fromX, fromY;  // where the new layer starts, in units of W and H
    bool moveOld;         // "move" effects push the old layer out the other side
  };
  static const Slide slides[] = {
      {"moveFromRight", 1, 0, true},  {"overFromRight", 1, 0, false},  {"moveFromLeft", -1, 0, true},
      {"overFromLeft", -1, 0, false}, {"moveFromTop", 0, -1, true},    {"overFromTop", 0, -1, false},
      {"moveFromBottom", 0, 1, true}, {"overFromBottom", 0, 1, false},
  };
  for (const Slide& s : slides) {
    if (effect != s.name) continue;
    place(s.fromX * w, s.fromY * h);
    TweenTo toNew(T), toOld(T);
    if (s.fromX != 0) toNew.x(0), toOld.x(-s.fromX * w);
    if (s.fromY != 0) toNew.y(0), toOld.y(-s.fromY * h);
    if (s.moveOld) {
      tweens.to(newL, toNew);
      tweens.to(oldL, toOld.onComplete(end));
    } else {
      tweens.to(newL, toNew.onComplete(end));
    }
    return;
  }

  if (effect == "crossfade") {
    place(0, 0);
    newL->alpha = 0;
    tweens.to(oldL, TweenTo(2 * T).alpha(0));
    tweens.to(newL, TweenTo(2 * T).alpha(1).onComplete(end));
    return;
  }

  if (effect == "fade") {
    auto c = colour.resolve();
    auto rect = app_.display().newRect(w / 2, h / 2, 2 * w, 2 * h, layers_[Effect].get());
    rect->setFillColor(platform::Color{c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, 1});
    rect->alpha = 0;
    rect->name = "stagehandFade";
    auto* tw = &tweens;
    tweens.to(rect, TweenTo(T).alpha(1).onComplete([self, tw, T, w, endNow](platform::DisplayObject& r) {
      auto s = self.lock();
      if (!s) return;
      // The screen is covered: swap the scenes, then uncover.
      s->layers_[Current]->x = w;
      s->layers_[Next]->x = 0;
      tw->to(r.shared_from_this(), TweenTo(T).alpha(0).onComplete([endNow](platform::DisplayObject& o) {
        o.removeSelf();
        endNow();
      }));
    }));
    return;
  }

  if (effect == "flip") {
    place(w / 2, 0);
    newL->xScale = 0.001;
    auto* tw = &tweens;
    // A zero-length tween starts the chain; the new layer's first step only waits T.
    tweens.to(newL, TweenTo(0).onComplete([self, tw, oldL, newL, T, w, endNow](platform::DisplayObject&) {
      if (!self.lock()) return;
      tw->to(oldL, TweenTo(T).x(w / 2).xScale(0.001));
      auto steps = std::make_shared<std::vector<Step>>(std::vector<Step>{
          {newL, TweenTo(T).x(newL->x).xScale(newL->xScale)},
          {newL, TweenTo(T).x(0).xScale(1)},
      });
      runChain(self, tw, steps, 0, endNow);
    }));
    return;
  }

  if (effect == "downFlip") {
    place(w / 2, 0.15 * h);
    newL->xScale = 0.001;
    newL->yScale = 0.7;
    auto steps = std::make_shared<std::vector<Step>>(std::vector<Step>{
        {oldL, TweenTo(0)},
        {oldL, TweenTo(T).x(0.15 * w).y(0.15 * h).xScale(0.7).yScale(0.7)},
        {oldL, TweenTo(T).x(w / 2).xScale(0.001)},
        {newL, TweenTo(T).x(0.15 * w).xScale(0.7)},
        {newL, TweenTo(T).x(0).y(0).xScale(1).yScale(1)},
    });
    runChain(self, &tweens, steps, 0, endNow);
    return;
  }

  if (effect == "mypageflipLeft" || effect == "mypageflipRight") {
    place(0, 0);
    newL->alpha = 0;
    tweens.to(oldL, TweenTo(2 * T).x(effect == "mypageflipLeft" ? -w : w));
    tweens.to(newL, TweenTo(3 * T).alpha(1).onComplete(end));
    return;
  }

  // No effect, or a name that no effect has.
  app_.runtime.timers().performWithDelay(safeDelay, endNow);
}

}  // namespace dawnling
