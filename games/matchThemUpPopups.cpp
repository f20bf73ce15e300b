// The memory card game's level and mode pop-ups, and its help.
#include <algorithm>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "games/matchThemUp.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"
#include "platform/tween.hpp"

namespace dawnling {

namespace {
constexpr const char* kArt = "art/games/matchThemUp/";
// Design coordinates are scaled by rx_ and ry_ before use: with their initial values 1.25 and
// 0.83984375, x 520 becomes 650 and y 350 about 293.9.
constexpr platform::Point kPopupDesign{520, 350};
constexpr double kButtonDesignY = 430;
constexpr double kStarY = 307;  // raw, as the star x values
constexpr double kStarX[] = {525, 625, 725};
constexpr double kDimmedStar = 0.3;
constexpr double kNextDealMs = 2;
// The next mode is dealt 200 ms after the press, while its pop-up goes only after 1000 ms, so the
// deal starts underneath it.
constexpr double kNextModeDealMs = 200;
constexpr double kNextModeCloseMs = 1000;
constexpr double kHelpAutoCloseMs = 4000;
constexpr double kHandPulseMs = 1000;
}  // namespace

// The button becomes a child of popupGroup, which must exist by now, and it leaves the screen when
// that group is removed.
std::shared_ptr<UiButton> MatchThemUp::popupButton(const std::string& name, const std::string& file,
                                                   const std::string& over, double designX,
                                                   std::function<void()> onRelease) {
  auto b = app.ui->newButton({.defaultFile = file,
                              .over = over,
                              .onRelease = [fn = std::move(onRelease)](platform::Event&) { fn(); },
                              .x = designX * rx_,
                              .y = kButtonDesignY * ry_,
                              .parent = popupGroup.get()});
  b->name = name;
  return b;
}

// Both pop-ups start here, and the caller must have created popupGroup. The dimmer is added first
// so that the picture, Retry and the stars come after it in the group.
void MatchThemUp::openPopup(const std::string& picture, std::function<void()> onRetry, int starCount) {
  auto& d = app.display();
  swallower(*popupGroup, 0.6)->name = "matchThemUpDimmer";
  d.newImage(picture, {.parent = popupGroup.get(), .x = kPopupDesign.x * rx_, .y = kPopupDesign.y * ry_})->name =
      "matchThemUpPopup";
  retryBtn = popupButton("matchThemUpRetry", std::string(kArt) + "retry.png", std::string(kArt) + "retry_hover.png",
                         240, std::move(onRetry));
  for (size_t i = 0; i < stars.size(); ++i) {
    stars[i] = d.newImage(std::string(kArt) + "star_image.png", {.parent = popupGroup.get(), .x = kStarX[i], .y = kStarY});
    // Stars light from the left: a starCount of 2 gives alphas 1, 1 and 0.3.
    stars[i]->alpha = static_cast<int>(i) < starCount ? 1 : kDimmedStar;
  }
  raiseOverlays();
}

// Besides taking the group off the screen, this drops the handles to its buttons and stars, so
// they are null or empty whenever no pop-up is open. It may be called with none open.
void MatchThemUp::removePopupGroup() {
  if (popupGroup) popupGroup->removeSelf();
  popupGroup = nullptr;
  retryBtn = nextBtn = nextModeBtn = pickerBtn = nullptr;
  stars = {};
  isLevelPopDisplay = 0;
}

void MatchThemUp::gameLevelCompleted() {
  levelEndPopup_ = nullptr;
  if (app.loader) app.loader->stopAudio(kMusic);
  if (soundOn()) restartEffect(kLevelClear);
  isLevelPopDisplay = 1;
  if (!popupGroup) popupGroup = app.display().newGroup(group_.get());
  const int n = levelStarsFor(lGameMode, wrongtap);
  // Each level has one entry, so a replay overwrites the earlier result even with a lower one: 3
  // stars followed by 1 counts as 1 in modeStarsFor.
  levelStars[levelNo] = n;
  openPopup(std::string(kArt) + "game_popup_level.png", [this] { playSameLevel(); }, n);
  nextBtn = popupButton("matchThemUpNext", std::string(kArt) + "next.png", std::string(kArt) + "next_hover.png", 800,
                        [this] { playNextLevel(); });
  raiseOverlays();
}

// Replays the deal without drawing new cards: the existing faces and backs are put back on the
// slots recorded in usedSlots, so the foods lie where they lay before.
void MatchThemUp::playSameLevel() {
  if (soundOn()) {
    app.audio->stopAll();
    playMusic();
  }
  firstCardName.reset();
  wrongtap = 0;
  tiffinBox->setSequence("open");
  tiffinBox->play();
  const std::vector<platform::Point> slots = cardSlots(lGameMode);
  // The smallest of the three sizes bounds the loop, so that index k exists in both layers and in
  // usedSlots.
  const size_t n = std::min({cardGroup->numChildren(), backCardGroup->numChildren(), usedSlots.size()});
  for (size_t k = 0; k < n; ++k) {
    // Slot numbers start at 1, so a recorded 5 reads slots[4].
    const platform::Point at = slots[usedSlots[k] - 1];
    auto face = cardGroup->child(k), back = backCardGroup->child(k);
    face->x = back->x = at.x;
    face->y = back->y = at.y;
    face->alpha = back->alpha = 1;
    face->rotation = 0;
    face->user.set("isFlip", false);
  }
  removePopupGroup();
}

void MatchThemUp::playNextLevel() {
  if (soundOn()) {
    app.audio->stopAll();
    playMusic();
  }
  removePopupGroup();
  // levelNo is still the level just cleared: after 32 another deal follows, after 33 the mode
  // pop-up.
  if (levelNo < kLevels)
    after(kNextDealMs, [this] { placeCards(); });
  else
    gameModeCompleted();
}

std::function<void()> MatchThemUp::once(std::function<void()> fn) {
  return [this, fn = std::move(fn)] {
    // The flag is shared by all buttons wrapped here, so pressing one silences the others too.
    // That matters after playNextMode, whose pop-up stays on screen for a second and could
    // otherwise advance the mode twice.
    if (modeAnswered_) return;
    modeAnswered_ = true;
    fn();
  };
}

void MatchThemUp::gameModeCompleted() {
  if (app.loader) app.loader->stopAudio(kMusic);
  if (soundOn() && app.loader) {
    app.loader->stopAudio(kLevelClear);
    app.loader->stopAudio(kModeClear);
    app.loader->playAudio(kModeClear);
  }
  // The level pop-up may already be gone, since playNextLevel removes it first; repeating it here
  // ensures that the new group replaces nothing still on screen.
  removePopupGroup();
  isLevelPopDisplay = 1;
  // Without this reset the buttons would ignore every press once an earlier mode pop-up had been
  // answered.
  modeAnswered_ = false;
  popupGroup = app.display().newGroup(group_.get());
  // The clamp keeps the picture name within game_popup_mode1 to game_popup_mode3.
  const int mode = std::clamp(lGameMode, 1, 3);
  openPopup(std::string(kArt) + "game_popup_mode" + std::to_string(mode) + ".png", once([this] { startLevelFromOne(); }),
            modeStarsFor(levelStars));
  // Mode 1 offers medium and mode 2 offers hard; mode 3 has no successor and gets no middle
  // button.
  if (mode < 3) {
    const std::string next = mode == 1 ? "medium" : "hard";
    nextModeBtn = popupButton("matchThemUpNextMode", std::string(kArt) + next + ".png",
                              std::string(kArt) + next + "1.png", 510, once([this] { playNextMode(); }));
  }
  pickerBtn = popupButton("matchThemUpPicker", std::string(kArt) + "matchemup_hover.png",
                          std::string(kArt) + "matchemup.png", 800, once([this] {
                            removePopupGroup();
                            clean1();
                            if (app.stagehand) app.stagehand->changeScene("matchThemUpLevel", "fade");
                          }));
  raiseOverlays();
}

void MatchThemUp::startLevelFromOne() {
  if (soundOn()) {
    app.audio->stopAll();
    playMusic();
  }
  removePopupGroup();
  levelNo = 0;
  // The old stars must go, or modeStarsFor would mix the finished run with the new one.
  levelStars.clear();
  after(kNextDealMs, [this] { placeCards(); });
}

void MatchThemUp::playNextMode() {
  if (lGameMode >= 3) return;
  if (soundOn()) {
    app.audio->stopAll();
    playMusic();
  }
  // The pop-up stays over the new deal for a second; a pop-up opened since then is not this one.
  std::weak_ptr<platform::Group> shown = popupGroup;
  // The weak handle lets the old group be freed in the meantime; lock() then gives null, which
  // cannot equal an open pop-up.
  after(kNextModeCloseMs, [this, shown] {
    if (popupGroup && popupGroup == shown.lock()) removePopupGroup();
  });
  // Slot numbers belong to the card places of one mode, so they are dropped before lGameMode
  // changes.
  usedSlots.clear();
  usedFoods.clear();
  ++lGameMode;
  levelNo = 0;
  levelStars.clear();
  after(kNextModeDealMs, [this] { placeCards(); });
}

void MatchThemUp::showInGameHelp() {
  if (showingInGameHelp) return;
  auto& d = app.display();
  showingInGameHelp = true;
  helpGroup = d.newGroup(group_.get());
  helpGroup->name = "matchThemUpHelp";
  swallower(*helpGroup, 0.6)->name = "matchThemUpHelpDimmer";
  const platform::Point at{515 * rx_, 370 * ry_};
  auto first = d.newImage(std::string(kArt) + "help_image1.png", {.parent = helpGroup.get(), .x = at.x, .y = at.y});
  first->name = "matchThemUpHelp1";
  auto second = d.newImage(std::string(kArt) + "help_image2.png", {.parent = helpGroup.get(), .x = at.x, .y = at.y});
  second->name = "matchThemUpHelp2";
  second->alpha = 0;
  helpHand_ = d.newImage(std::string(kArt) + "hand.png", {.parent = helpGroup.get(), .x = 770 * rx_, .y = 420 * ry_});
  helpHand_->name = "matchThemUpHelpHand";
  std::weak_ptr<platform::Image> hand = helpHand_;
  // One pulse shrinks the hand to 0.9 in 500 ms and then grows it to 1.2 in another 500, which
  // fills the 1000 ms interval. The weak handle turns a late callback into a no-op once the hand
  // is gone.
  helpPulse_ = after(kHandPulseMs, [this, hand] {
    auto h = hand.lock();
    if (!h) return;
    auto grow = [this, hand](platform::DisplayObject&) {
      if (auto h2 = hand.lock()) tasks_->add(app.runtime.tweens().to(h2, {.time = 500, .xScale = 1.2, .yScale = 1.2}));
    };
    tasks_->add(app.runtime.tweens().to(h, {.time = 500, .xScale = 0.9, .yScale = 0.9, .onComplete = grow}));
  }, 0);
  std::weak_ptr<platform::Image> firstRef = first, secondRef = second;
  // The listener belongs to the first picture, so capturing that picture strongly would make it
  // keep itself alive.
  first->addEventListener("tap", [this, firstRef, secondRef](platform::Event&) {
    auto one = firstRef.lock(), two = secondRef.lock();
    if (!one || !two) return true;
    one->alpha = 0;
    two->alpha = 1;
    // Another tap on the first picture restarts the four seconds instead of leaving two closing
    // timers. Before the first tap no closing timer runs.
    if (hideHelpTimer) app.runtime.timers().cancel(hideHelpTimer);
    hideHelpTimer = after(kHelpAutoCloseMs, [this] { hideHelp(); });
    return true;
  });
  second->addEventListener("tap", [this](platform::Event&) {
    hideHelp();
    return true;
  });
  raiseOverlays();
}

// Reached from the second picture, the closing timer and the back key. Each handle is tested and
// then cleared, so a second call finds nothing to undo.
void MatchThemUp::hideHelp() {
  showingInGameHelp = false;
  auto& rt = app.runtime;
  for (auto* t : {&hideHelpTimer, &helpPulse_}) {
    if (*t) rt.timers().cancel(*t);
    *t = nullptr;
  }
  // The hand's running tweens are cancelled while its handle is still held, before the group goes.
  if (helpHand_) rt.tweens().cancelFor(helpHand_.get());
  helpHand_ = nullptr;
  if (helpGroup) helpGroup->removeSelf();
  helpGroup = nullptr;
}

}  // namespace dawnling
