// The parental gate.
#include "core/parentGateController.hpp"

#include <algorithm>

#include "core/app.hpp"
#include "core/transitionManager.hpp"
#include "core/ui.hpp"
#include "platform/easing.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// Indexed by the number itself. "zero" is reached only through the initial numbers_ of 0, 0, 0, as
// pickNumbers() draws from 1 to 9.
const char* kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
}

// The runtime's tweens and timers are cancelled here because they are held outside this object; a
// pending action is dropped without being run.
ParentGateController::~ParentGateController() {
  if (lTranSition) app_.runtime.tweens().cancel(lTranSition);
  if (lTimer) app_.runtime.timers().cancel(lTimer);
  if (lFunTimer) app_.runtime.timers().cancel(lFunTimer);
  if (controlGroup) controlGroup->removeSelf();
}

// The range test comes before the lookup, so a number outside 0 to 9 gives an empty string instead
// of reading past kWords.
const char* ParentGateController::numberWord(int n) { return n >= 0 && n <= 9 ? kWords[n] : ""; }

std::string ParentGateController::words() const {
  return std::string(numberWord(numbers_[0])) + ", " + numberWord(numbers_[1]) + ", " + numberWord(numbers_[2]);
}

// Draws without replacement, so the three numbers differ. Index 6 of the full pool gives 7, index
// 1 of the remaining eight gives 2, and index 6 of the remaining seven gives 9: "seven, two,
// nine". The upper bound passed to randomInt is the last valid index and shrinks with the pool.
void ParentGateController::pickNumbers() {
  std::vector<int> pool{1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 3; ++i) {
    const int k = app_.runtime.randomInt(0, static_cast<int>(pool.size()) - 1);
    numbers_[i] = pool[k];
    pool.erase(pool.begin() + k);
  }
  progress_ = 0;
  if (wordsText_) wordsText_->setText(words());
}

void ParentGateController::showPG(std::function<void()> action) {
  // Must come before action_ is set, since taking down an earlier gate also clears action_.
  disposeControlGroup();
  action_ = std::move(action);
  failures_ = 0;
  passed_ = false;
  auto& d = app_.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double cx = W / 2, cy = H / 2;

  controlGroup = d.newGroup(&d.overlay());
  controlGroup->name = "parentGate";
  auto backdrop = d.newRect(cx, cy, W, H, controlGroup.get());
  backdrop->setFillColor(platform::rgb255(20, 24, 48, 170));
  // Returning true marks the event as handled, so touches and taps beside the card do not reach
  // the scene below.
  backdrop->addEventListener("touch", [](platform::Event&) { return true; });
  backdrop->addEventListener("tap", [](platform::Event&) { return true; });

  // The card: everything of the gate but the backdrop, centred on (cx, cy) so that it pops in from its centre.
  auto card = d.newGroup(controlGroup.get());
  card->x = cx;
  card->y = cy;
  auto panel = d.newRoundedRect(0, 0, 780, 440, 28, card.get());
  panel->setFillColor(platform::rgb255(255, 248, 230));
  panel->setStrokeColor(platform::rgb255(120, 90, 60));
  panel->strokeWidth = 4;

  auto text = [&](const std::string& s, double y, double size, platform::Color c) {
    auto t = d.newText({.text = s, .x = 0, .y = y, .font = kSystemFontBold, .fontSize = size,
                        .align = platform::Align::Center, .parent = card.get()});
    t->setFillColor(c);
    return t;
  };
  text("Grown-ups only", -160, 40, platform::rgb255(120, 60, 40));
  text("Tap the numbers in this order:", -100, 26, platform::rgb255(70, 70, 70));
  // Starts empty; pickNumbers() fills it in below and again after every wrong tap.
  wordsText_ = text("", -50, 36, platform::rgb255(30, 90, 160));
  wordsText_->name = "parentGateWords";
  hintText_ = text("Not quite. Try again with the new numbers.", 150, 24, platform::rgb255(190, 50, 40));
  hintText_->isVisible = false;

  std::weak_ptr<ParentGateController> self = weak_from_this();
  for (int n = 1; n <= 9; ++n) {
    // Tiles stand 80 apart around the card's centre: 1 is at -320, 5 at 0 and 9 at 320. With a
    // radius of 34 neighbouring discs leave a gap of 12.
    const double x = (n - 5) * 80;
    auto tile = d.newGroup(card.get());
    tile->name = "parentGateDigit" + std::to_string(n);
    auto disc = d.newCircle(x, 50, 34, tile.get());
    disc->setFillColor(platform::rgb255(255, 205, 90));
    disc->setStrokeColor(platform::rgb255(150, 100, 30));
    disc->strokeWidth = 3;
    auto label = d.newText({.text = std::to_string(n), .x = x, .y = 50, .font = kSystemFontBold, .fontSize = 34,
                            .align = platform::Align::Center, .parent = tile.get()});
    label->setFillColor(platform::rgb255(60, 40, 20));
    // The disc belongs to a group this controller owns, so capturing a shared pointer would form a
    // cycle; the weak one does not.
    disc->addEventListener("tap", [self, n](platform::Event&) {
      if (auto s = self.lock()) s->onTile(n);
      return true;
    });
    disc->addEventListener("touch", [](platform::Event&) { return true; });
  }

  auto close = d.newCircle(360, -190, 30, card.get());
  close->setFillColor(platform::rgb255(220, 90, 80));
  close->name = "parentGateClose";
  auto cross = d.newText({.text = "X", .x = 360, .y = -190, .font = kSystemFontBold, .fontSize = 30,
                          .align = platform::Align::Center, .parent = card.get()});
  cross->setFillColor(platform::rgb255(255, 255, 255));
  close->addEventListener("tap", [self](platform::Event&) {
    if (auto s = self.lock()) s->disposeControlGroup();
    return true;
  });
  close->addEventListener("touch", [](platform::Event&) { return true; });

  // Needs wordsText_ to exist, or the new numbers would be drawn without being shown.
  pickNumbers();
  card->xScale = card->yScale = 0.85;
  lTranSition = app_.runtime.tweens().to(card, TweenTo(200).xScale(1).yScale(1).easing(platform::easing::outBack));
  // Paired with disposeControlGroup(), which clears the flag when it takes a gate down.
  app_.animblock = true;
}

void ParentGateController::onTile(int n) {
  // Taps during the 200 ms between the last right number and the action are ignored. This also
  // keeps progress_ below 3 whenever it is used as an index.
  if (!controlGroup || passed_) return;
  if (n == numbers_[progress_]) {
    if (++progress_ == 3) passed();
    return;
  }
  // Right taps do not reset the count. Wrong taps one and two bring new numbers; the third makes
  // failures_ equal to kAttempts and closes the gate.
  if (++failures_ >= kAttempts) {
    disposeControlGroup();
    return;
  }
  pickNumbers();
  hintText_->isVisible = true;
  // Restarts the hint's 1500 ms: with wrong taps at 0 and 1000 ms it hides at 2500 ms, not at
  // 1500.
  if (lTimer) app_.runtime.timers().cancel(lTimer);
  std::weak_ptr<ParentGateController> self = weak_from_this();
  lTimer = app_.runtime.timers().performWithDelay(1500, [self] {
    if (auto s = self.lock(); s && s->hintText_) s->hintText_->isVisible = false;
  });
}

void ParentGateController::passed() {
  passed_ = true;
  std::weak_ptr<ParentGateController> self = weak_from_this();
  lFunTimer = app_.runtime.timers().performWithDelay(200, [self] {
    auto s = self.lock();
    if (!s) return;
    // The action is moved out first because disposeControlGroup() clears action_. It runs last,
    // with the gate already down, so it may itself call showPG() without its new gate being closed
    // here.
    auto action = std::move(s->action_);
    s->lFunTimer = nullptr;
    s->disposeControlGroup();
    if (action) action();
  });
}

void ParentGateController::disposeControlGroup() {
  if (lTranSition) app_.runtime.tweens().cancel(lTranSition);
  if (lTimer) app_.runtime.timers().cancel(lTimer);
  if (lFunTimer) app_.runtime.timers().cancel(lFunTimer);
  lTranSition = nullptr;
  lTimer = nullptr;
  lFunTimer = nullptr;
  // Everything up to here is done even without a gate on screen, so repeated calls do no harm;
  // animblock is cleared only if a gate was really up.
  action_ = nullptr;
  if (!controlGroup) return;
  platform::print("controlGroup.numChildren " + std::to_string(controlGroup->numChildren()));
  while (controlGroup->numChildren() > 0) controlGroup->remove(controlGroup->numChildren() - 1);
  controlGroup->removeSelf();
  controlGroup = nullptr;
  wordsText_ = nullptr;
  hintText_ = nullptr;
  app_.animblock = false;
}

void ParentGateController::bringBtnInFront() {
  if (controlGroup) controlGroup->toFront();
}

}  // namespace dawnling
