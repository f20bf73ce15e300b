// The memory card game: entry, the deal, the cards' taps and matches, the level's end and the sound switch.
// The pop-ups and the help are in matchThemUpPopups.cpp.
#include "core/stateFiles.hpp"
#include "games/matchThemUp.hpp"

#include <algorithm>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/ui.hpp"
#include "core/stagehand.hpp"
#include "core/utility.hpp"
#include "games/gameStateFiles.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
constexpr const char* kArt = "art/games/matchThemUp/";
constexpr double kMusicVolume = 0.6;
constexpr double kFirstDealMs = 100;
constexpr double kResyncMs = 300;
constexpr double kBoxClosesMs = 1000;
constexpr double kPopupAfterBoxMs = 100;
constexpr double kFlightMs = 1000;
// In design units, scaled by rx_ and ry_ when placed: with the fallback ratios, 180 and 550 become
// 225 and about 462.
constexpr platform::Point kTiffinBoxDesign{180, 550};
constexpr platform::Point kFlightEnd{280, 520};  // raw: into the open tiffin box

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
}  // namespace

MatchThemUp::MatchThemUp(App& app) : SceneModule(app), tasks_(std::make_unique<platform::TaskGroup>(app.runtime)) {}

// The first press closes an open help and stays in the game; otherwise timers and sounds are
// cleaned up before the scene changes.
void MatchThemUp::backKey() {
  if (showingInGameHelp) {
    hideHelp();
  } else {
    clean1();
    app.stagehand->changeScene("matchThemUpLevel", "fade");
  }
}

// The timers' callbacks hold "this", so none may outlive the object.
MatchThemUp::~MatchThemUp() { cancelTasks(); }

// For modes 1 to 3 this must be half the number of places from cardSlots: 3, 4 and 6 pairs for 6,
// 8 and 12 places.
int MatchThemUp::pairsOf(int mode) { return mode == 3 ? 6 : mode == 2 ? 4 : 3; }

std::vector<platform::Point> MatchThemUp::cardSlots(int mode) {
  if (mode == 1) return {{550, 200}, {720, 200}, {890, 200}, {550, 370}, {720, 370}, {890, 370}};
  std::vector<platform::Point> slots;
  // Four columns at x 450, 620, 790 and 960; mode 3 adds a third row at y 540.
  const int rows = mode == 3 ? 3 : 2;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 4; ++c) slots.push_back({450.0 + 170 * c, 200.0 + 170 * r});
  return slots;
}

int MatchThemUp::levelStarsFor(int mode, int wrong) {
  // The most mismatches that still give three and two stars, by mode.
  struct Limits {
    int three, two;
  };
  static constexpr Limits kLimits[] = {{0, 2}, {2, 4}, {3, 5}};
  // A mode outside 1 to 3 uses the nearest row. In mode 2, three mismatches exceed the limit of 2
  // but not that of 4, so they give two stars.
  const Limits l = kLimits[std::clamp(mode, 1, 3) - 1];
  return wrong <= l.three ? 3 : wrong <= l.two ? 2 : 1;
}

// Gives the star count that occurs most often among the levels, with ties going to the higher one:
// 12 threes, 12 twos and 9 ones give 3. With no levels recorded all counts are 0, and the result
// is also 3.
int MatchThemUp::modeStarsFor(const std::map<int, int>& levelStars) {
  int count[4] = {0, 0, 0, 0};
  for (int level = 1; level <= kLevels; ++level) {
    auto it = levelStars.find(level);
    // Values outside 1 to 3 are skipped, which also keeps the index inside the array.
    if (it != levelStars.end() && it->second >= 1 && it->second <= 3) ++count[it->second];
  }
  if (count[3] >= count[2] && count[3] >= count[1]) return 3;
  return count[2] >= count[1] ? 2 : 1;
}

// Timers made here join tasks_, so cancelTasks can stop them all together.
platform::TimerPtr MatchThemUp::after(double ms, std::function<void()> fn, int iterations) {
  return tasks_->add(app.runtime.timers().performWithDelay(ms, std::move(fn), iterations));
}

GroupPtr MatchThemUp::create(const SceneParams&) {
  auto& files = app.files();
  auto& d = app.display();
  // Work left from an earlier run must not act on the objects and counters set up below.
  cancelTasks();
  lGameMode = gamefiles::takeGameMode(files);
  state::insidegame.save(files, 1);

  group_ = d.newGroup();
  // Both card groups are made without a parent and join the scene further down, so that they lie
  // above the background, the box and the replay button.
  cardGroup = std::make_shared<platform::Group>();
  cardGroup->name = "cardGroup";
  backCardGroup = std::make_shared<platform::Group>();
  backCardGroup->name = "backCardGroup";
  levelNo = 0;
  isLevelPopDisplay = 0;
  levelStars.clear();
  usedFoods.clear();
  usedSlots.clear();
  firstCardName.reset();
  matchedPairs = wrongtap = 0;
  showingInGameHelp = false;
  popupGroup = helpGroup = nullptr;
  retryBtn = nextBtn = nextModeBtn = pickerBtn = nullptr;
  modeAnswered_ = false;

  const bool muted = gamefiles::startsMuted(files);
  if (app.loader) {
    for (const char* s : kSounds) app.loader->loadAudio(s);
    if (!muted) playMusic();
  }
  // The picker set animblock just before the change.
  after(1000, [this] { app.animblock = false; });

  rx_ = app.utility ? app.utility->lRatioX : 1.25;
  ry_ = app.utility ? app.utility->lRatioY : 0.83984375;
  const double W = d.contentWidth(), H = d.contentHeight();
  d.newImage(std::string(kArt) + "bg.png", {.parent = group_.get(), .x = W / 2, .y = H / 2});
  const std::string boxSheet = std::string(kArt) + "tiffinBoxSprite.png";
  platform::SheetPtr sheet = app.utility ? app.utility->SPRITESHEET(boxSheet, 2, 1, 2) : nullptr;
  if (!sheet) sheet = d.newImageSheet(boxSheet, {0, 0, 2});
  // Frame 2 shows the box open, frame 1 closed.
  tiffinBox = d.newSprite(sheet, {platform::sequence("open", 2, 1, 50, 1), platform::sequence("close", 1, 1, 600, 1)},
                          {.parent = group_.get(), .x = kTiffinBoxDesign.x * rx_, .y = kTiffinBoxDesign.y * ry_});
  tiffinBox->name = "tiffinBox";
  levelNoText = d.newText({.text = "1/33", .x = W / 2, .y = 30, .font = "chinacat", .fontSize = 32,
                           .align = platform::Align::Center, .parent = group_.get()});
  levelNoText->setFillColor(1, 1, 1);
  levelNoText->name = "levelNoText";
  // Only schedules the deal. It runs 100 ms later, when the card groups and the HUD callbacks are
  // in place.
  startGame();
  replayBtn = app.ui->newButton({.defaultFile = "art/games/gameUI/replay.png",
                                 .over = "art/games/gameUI/replay_hover.png",
                                 .onRelease =
                                     [this](platform::Event&) {
                                       // Deals the same level again. With sound on, the
                                       // level-clear sound and the old music are stopped first, so
                                       // the music starts over as a single copy.
                                       startGame();
                                       if (!soundOn() || !app.loader) return;
                                       app.loader->stopAudio(kLevelClear);
                                       app.loader->stopAudio(kMusic);
                                       playMusic();
                                     },
                                 .x = 960 * rx_,
                                 .y = 685 * ry_,
                                 .parent = group_.get()});
  replayBtn->name = "matchThemUpReplay";
  group_->insert(cardGroup);
  // Inserted after the faces, so the covers lie on top of them.
  group_->insert(backCardGroup);

  if (!state::helpshow.flag(files)) {
    // Saved before the help appears, so leaving within the 500 ms still counts as shown.
    state::helpshow.save(files, 1);
    after(500, [this] { showInGameHelp(); });
  }

  if (auto hud = app.hudObj) {
    hud->Init([this] { clean1(); });
    hud->BringToFront();
    hud->showSoundOffBtnOfGame([this] { unmuteGameSound(); });
    hud->showSoundOnBtnOfGame([this] { muteGameSound(); });
    // The visible button is the mute state itself: soundOn reads it from the HUD.
    if (muted) {
      hud->getSoundOffBtn()->isVisible = true;
      hud->getSoundOnBtn()->isVisible = false;
    }
    hud->showHelpButton([this] { showInGameHelp(); });
  }
  return group_;
}

// There is no separate flag for sound: it is off exactly while the HUD's sound-off button is
// visible. Without a HUD it counts as on.
bool MatchThemUp::soundOn() const {
  if (!app.hudObj) return true;
  auto mute = app.hudObj->getSoundOffBtn();
  return !(mute && mute->isVisible);
}

void MatchThemUp::playMusic() {
  if (!app.loader) return;
  app.loader->playAudio(kMusic, {.loops = -1});
  // The registry plays every sound at full volume; the music goes on under the effects.
  app.loader->setVolume(kMusicVolume, kMusic);
}

void MatchThemUp::restartEffect(const char* sound) {
  if (!app.loader) return;
  // Stopping first makes quick taps restart the effect instead of layering copies of it.
  app.loader->stopAudio(sound);
  app.loader->playAudio(sound);
}

void MatchThemUp::startGame() {
  after(kFirstDealMs, [this] {
    reset();
    placeCards();
  });
}

void MatchThemUp::reset() {
  // placeCards adds the one back, so a replay of level 5 goes to 4 and returns to 5. On entry the
  // 0 stays 0 and the first deal becomes level 1.
  levelNo = std::max(0, levelNo - 1);
  matchedPairs = 0;
  firstCardName.reset();
}

void MatchThemUp::removeCard() {
  for (const auto& face : cardGroup->children()) {
    // Listeners and data go before the faces do, so a face still held by a running flight answers
    // no tap.
    face->removeEventListenerKey("tap", this);
    face->user.clear();
  }
  cardGroup->removeAll();
  backCardGroup->removeAll();
}

// Deals one level: clears the old cards, draws a food for each pair and a place for each card,
// then raises the level number. Opening the box and clearing wrongtap belong here, so each deal
// starts with no mismatches.
void MatchThemUp::placeCards() {
  auto& d = app.display();
  auto& rt = app.runtime;
  tiffinBox->setSequence("open");
  tiffinBox->play();
  wrongtap = 0;
  removeCard();
  const int pairs = pairsOf(lGameMode);
  const std::vector<platform::Point> slots = cardSlots(lGameMode);
  const int cards = static_cast<int>(slots.size());
  // Each draw is repeated until it gives a food (or a slot) that this deal has not used yet.
  auto draw = [&rt](std::vector<int>& used, int full, int highest) {
    // Within a deal no food or place repeats. A full list from the last deal is emptied at the
    // first draw of the next, so foods may return from level to level. This also lets the loop
    // below end, provided kFoods has at least as many entries as there are pairs.
    if (static_cast<int>(used.size()) >= full) used.clear();
    int n = 0;
    do n = rt.randomInt(1, highest);
    while (contains(used, n));
    used.push_back(n);
    return n;
  };
  for (int p = 1; p <= pairs; ++p) {
    const int food = draw(usedFoods, pairs, static_cast<int>(kFoods.size()));
    for (int c = 1; c <= 2; ++c) {
      const int slot = draw(usedSlots, cards, cards);
      const platform::Point at = slots[slot - 1];
      const int k = 2 * (p - 1) + c;
      auto face = d.newImage(std::string(kArt) + kFoods[food - 1] + ".png", {.parent = cardGroup.get(), .x = at.x, .y = at.y});
      face->name = "matchThemUpCard" + std::to_string(k);
      face->user.set("myName", std::string(kFoods[food - 1]));
      face->user.set("isFlip", false);
      // A face and its cover share this number, which is unique in the deal: pair 1 gets 1 and 0,
      // pair 2 gets 3 and 2.
      face->user.set("callerId", 2 * p - c);
      // Only the face listens; its cover is found through callerId.
      face->addEventListener("tap", [this](platform::Event& e) { return onCardTap(e.target); }, this);
      auto back = d.newImage(std::string(kArt) + "mila.png", {.parent = backCardGroup.get(), .x = at.x, .y = at.y});
      back->name = "matchThemUpBack" + std::to_string(k);
      back->user.set("callerId", 2 * p - c);
    }
  }
  ++levelNo;
  levelNoText->setText(" " + std::to_string(levelNo) + "/" + std::to_string(kLevels));
  if (app.hudObj) app.hudObj->BringToFront();
  raiseOverlays();
}

// Turns a card up and, on every second card, settles the pair. It returns true in each case, so
// the tap goes no further.
bool MatchThemUp::onCardTap(const std::shared_ptr<platform::DisplayObject>& face) {
  if (!face) return true;
  if (soundOn()) restartEffect(kFlip);
  // A card already up is ignored, so tapping the same card twice cannot match it with itself.
  // Matched cards keep the flag and stay out of play.
  if (face->user.get<bool>("isFlip")) return true;
  face->user.set("isFlip", true);
  const int id = face->user.get<int>("callerId");
  for (const auto& back : backCardGroup->children())
    if (back->user.get<int>("callerId", -1) == id) back->alpha = 0;
  const std::string food = face->user.get<std::string>("myName");
  if (!firstCardName) {
    firstCardName = food;
  } else if (*firstCardName == food) {
    if (soundOn()) restartEffect(kMatch);
    ++matchedPairs;
    for (const auto& other : cardGroup->children()) {
      // Both faces of the food fly, with four full turns (1440 degrees), into the box.
      if (other->user.get<std::string>("myName") != food || !app.tm) continue;
      flights_.push_back(app.tm->add(
          other, TweenTo(kFlightMs).x(kFlightEnd.x).y(kFlightEnd.y).alpha(0.001).rotation(1440)));
    }
    firstCardName.reset();
  } else {
    if (soundOn()) restartEffect(kUnmatch);
    ++wrongtap;
    for (const auto& other : cardGroup->children()) {
      const std::string name = other->user.get<std::string>("myName");
      // Only the flags change now; the covers return in resyncBacks, which gives the child time to
      // see both cards.
      if (name == *firstCardName || name == food) other->user.set("isFlip", false);
    }
    firstCardName.reset();
  }
  // Each tap sets its own timer. With taps at 0 and 200 ms, the first timer covers a mismatched
  // pair at 300, only 100 ms after the second tap.
  after(kResyncMs, [this] { resyncBacks(); });
  if (matchedPairs >= pairsOf(lGameMode)) startLevelEnd();
  return true;
}

// A mismatched pair stays face up until this runs, at most 300 ms after its second tap.
void MatchThemUp::resyncBacks() {
  for (const auto& face : cardGroup->children()) {
    const int id = face->user.get<int>("callerId", -1);
    const bool up = face->user.get<bool>("isFlip");
    // The two defaults differ, so a face and a cover without numbers never count as a pair.
    for (const auto& back : backCardGroup->children())
      if (back->user.get<int>("callerId", -2) == id) back->alpha = up ? 0 : 1;
  }
}

// Blocks input, closes the box after 1000 ms, when the last cards have finished their flight, and
// opens the level's pop-up 100 ms later.
void MatchThemUp::startLevelEnd() {
  // Reset at once, so that a later tap cannot start the level's end again.
  matchedPairs = 0;
  if (!popupGroup) popupGroup = app.display().newGroup(group_.get());
  swallower(*popupGroup, 0.01)->name = "matchThemUpLevelEndBlocker";
  raiseOverlays();
  levelEndClose_ = after(kBoxClosesMs, [this] {
    // The closed box shows; the sequence is not played.
    tiffinBox->setSequence("close");
    levelEndPopup_ = after(kPopupAfterBoxMs, [this] { gameLevelCompleted(); });
  });
}

void MatchThemUp::cancelLevelEnd() {
  // The second timer is created only when the first fires, so either handle may be empty here.
  for (auto* t : {&levelEndClose_, &levelEndPopup_}) {
    if (*t) app.runtime.timers().cancel(*t);
    *t = nullptr;
  }
}

void MatchThemUp::cancelTasks() {
  cancelLevelEnd();
  tasks_->cancelAll();
  // Flights run outside tasks_ and need cancelling on their own.
  for (auto& f : flights_)
    if (f && f->cancel) f->cancel();
  flights_.clear();
  helpPulse_ = hideHelpTimer = nullptr;
}

void MatchThemUp::raiseOverlays() {
  // The help is raised last, so it ends up above a pop-up when both are open.
  if (popupGroup) popupGroup->toFront();
  if (helpGroup) helpGroup->toFront();
}

// Adds a black rect over the whole screen that takes taps and touches, so nothing beneath receives
// them. The alpha decides whether it also dims the view.
std::shared_ptr<platform::RectShape> MatchThemUp::swallower(platform::Group& into, double alpha) {
  auto& d = app.display();
  auto r = d.newRect(d.contentWidth() / 2.0, d.contentHeight() / 2.0, d.contentWidth(), d.contentHeight(), &into);
  r->setFillColor(0, 0, 0);
  r->alpha = alpha;
  const auto swallow = [](platform::Event&) { return true; };
  r->addEventListener("tap", swallow);
  r->addEventListener("touch", swallow);
  return r;
}

void MatchThemUp::muteGameSound() {
  // While a level pop-up is displayed, the sound switch does nothing.
  if (isLevelPopDisplay == 1 || !app.hudObj) return;
  if (app.audio) app.audio->stopAll();
  app.hudObj->getSoundOffBtn()->isVisible = true;
  app.hudObj->getSoundOnBtn()->isVisible = false;
}

void MatchThemUp::unmuteGameSound() {
  if (isLevelPopDisplay == 1 || !app.hudObj) return;
  // Stopped before it is played, so two copies of the music never run together.
  if (app.loader) app.loader->stopAudio(kMusic);
  playMusic();
  app.hudObj->getSoundOffBtn()->isVisible = false;
  app.hudObj->getSoundOnBtn()->isVisible = true;
}

// Unlike clean, this also unloads the sounds, so it belongs to leaving the game.
void MatchThemUp::clean1() {
  cancelTasks();
  removePopupGroup();
  if (app.loader)
    for (const char* s : kSounds) app.loader->unloadAudio(s);
}

// Stops timers and flights and removes the pop-up, but leaves the sounds loaded.
void MatchThemUp::clean() {
  cancelTasks();
  removePopupGroup();
}

}  // namespace dawnling
