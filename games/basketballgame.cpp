// The basketball game's scene: entry, rounds and their clock, the result panel and best score, help, pause, play,
// replay, the sound switch and the ways out. The play field is in basketballgameField.cpp, the first-play hint in
// basketballgameHint.cpp.
#include "core/stateFiles.hpp"
#include "games/basketballgame.hpp"

#include <algorithm>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/utility.hpp"
#include "games/gameStateFiles.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {

constexpr double kMusicVolume = 0.5;
constexpr int kRoundSeconds = 60;
// These are bare names; sound() adds the layout's folder and extension, so each scene plays its
// own files.
constexpr const char* kMusic = "BG_Basketball";
constexpr const char* kButton = "Sfx_Button";
constexpr const char* kBall = "Sfx_Ball";
constexpr const char* kModeClear = "Sfx_ModeClear";

}  // namespace

// The two constants stand in as scale factors when the app has no utility object.
Basketballgame::Basketballgame(App& app)
    : Basketballgame(app, basketball::basketballgameLayout(app.utility ? app.utility->lRatioX : 1.25,
                                                           app.utility ? app.utility->lRatioY : 0.83984375,
                                                           app.display().contentWidth(),
                                                           app.display().contentHeight())) {}

Basketballgame::Basketballgame(App& app, basketball::Layout layout) : SceneModule(app), layout_(std::move(layout)) {
  // Loading the module starts the app's physics; it keeps running after the scene is left.
  if (app.physics) app.physics->start();
}

// The scene's timers and listeners hold callbacks that capture this, so they must be gone before
// the object is.
Basketballgame::~Basketballgame() { stopEverything(); }

// --- Entry ---

GroupPtr Basketballgame::create(const SceneParams&) {
  // Ends whatever an earlier visit left running. It also sets left_, which has to be cleared again
  // right after, because reset() and the pause and help handlers return at once while it is set.
  stopEverything();
  left_ = false;
  auto& files = app.files();
  // 1 to 3: the mode, the inside-game flag and the best score; a missing file is written back.
  gameMode = gamefiles::takeGameMode(files);
  state::insidegame.save(files, 1);
  state::bestScore.saveIfMissing(files, std::to_string(layout_.bestScoreDefault));
  bestScore = state::bestScore.text(files);
  // 4 and 5.
  auto& d = app.display();
  sceneGroup = d.newGroup();
  dotsGroup = d.newGroup(sceneGroup.get());
  resultGroup = nullptr;
  helpGroup = nullptr;
  timeLeft = kRoundSeconds;
  goalCount = 0;
  goalState = -1;
  resultShowing = false;
  hoopStep = 0;
  clockWaiting = true;
  firstBallShown = false;
  paused_ = false;
  showingHelp = false;
  inGameHelp = false;
  // 6: the four sounds; the music unless the picker asked for a muted start.
  if (app.loader)
    for (const char* s : {kMusic, kButton, kBall, kModeClear}) app.loader->loadAudio(sound(s));
  // Read once and kept: the control bar is set up only near the end of create(), and there the
  // same flag decides which of the two sound buttons is shown.
  const bool muted = gamefiles::startsMuted(files);
  if (!muted) restartMusic();
  // 7: the back key works from 1000 ms after entry.
  after(1000, [this] { app.animblock = false; });
  // 8 to 12: the play field, the hint, the drag, the texts, the pause blocker.
  buildField();
  hintGroup = d.newGroup(sceneGroup.get());
  setupHint();
  attachDrag();
  timeText = d.newText({.text = "60", .x = layout_.timeText.x, .y = layout_.timeText.y, .font = "native.systemFont",
                        .fontSize = 32, .parent = sceneGroup.get()});
  goalText = d.newText({.text = "Goal: 0", .x = layout_.goalText.x, .y = layout_.goalText.y, .font = "native.systemFont",
                        .fontSize = 32, .parent = sceneGroup.get()});
  // Starts at alpha 0, where it catches nothing; pausing raises it to 0.01. It is created before
  // the buttons so that they lie above it and the play button can still be pressed during a pause.
  pseudoBg = blocker(*sceneGroup, 0);
  // 13 to 15.
  startGame();
  buildButtons();
  showingHelp = false;
  // The dots and the hint lie above the field and its buttons.
  sceneGroup->insert(dotsGroup);
  sceneGroup->insert(hintGroup);
  // 16.
  auto listen = [this] {
    // The id is kept because clean1() and stopEverything() remove the listener through it; 0 means
    // that none is registered.
    collisionListener_ = app.runtime.addEventListener(
        "collision",
        [this](platform::Event& e) {
          onCollision(e);
          return false;
        },
        this);
  };
  // The delayed registration goes through after(), so leaving the scene within the delay cancels
  // it and no listener is added to a scene that has been left.
  if (layout_.collisionDelayMs > 0)
    after(layout_.collisionDelayMs, listen);
  else
    listen();
  // 17: the control bar with the sound switch and the help button.
  if (auto& hud = app.hudObj) {
    hud->Init([this] { clean1(); });
    // The handlers look crossed but are not: the "off" button is the one shown while the game is
    // muted, so pressing it turns the sound on, and the other way round.
    hud->showSoundOffBtnOfGame([this] { soundOnRelease(); });
    hud->showSoundOnBtnOfGame([this] { soundOffRelease(); });
    if (muted) {
      hud->getSoundOffBtn()->isVisible = true;
      hud->getSoundOnBtn()->isVisible = false;
    }
    hud->showHelpButton([this] { helpButtonRelease(); });
  }
  return sceneGroup;
}

UiButtonPtr Basketballgame::button(platform::Group& parent, const std::string& file, const std::string& over,
                                   basketball::Point at, std::function<void()> action, const std::string& name) {
  auto b = app.ui->newButton({.defaultFile = file,
                              .over = over,
                              .onRelease = [action](platform::Event&) { action(); },
                              .x = at.x,
                              .y = at.y,
                              .parent = &parent});
  b->name = name;
  return b;
}

void Basketballgame::buildButtons() {
  auto& g = *sceneGroup;
  const std::string& ui = layout_.buttons;
  // Pause and play share one position, and the handlers swap their visibility so that one of them
  // shows at a time.
  lpause = button(g, ui + "pause_hover.png", ui + "pause.png", layout_.pauseButton, [this] { pauseRelease(); },
                  "basketPause");
  lplay = button(g, ui + "play_hover.png", ui + "play.png", layout_.pauseButton, [this] { playRelease(); },
                 "basketPlay");
  lplay->isVisible = false;
  replayBtn = button(g, ui + "replay_hover.png", ui + "replay.png", layout_.replayButton,
                     [this] { replayButtonRelease(); }, "basketReplay");
}

// Returning true marks the event as handled, so it does not go on to the objects below. Callers
// add the blocker to its group before the buttons it must not cover.
std::shared_ptr<platform::RectShape> Basketballgame::blocker(platform::Group& parent, double alpha, bool swallowTaps) {
  auto& d = app.display();
  const double w = d.contentWidth(), h = d.contentHeight();
  auto r = d.newRect(w / 2, h / 2, w, h, &parent);
  r->setFillColor(0, 0, 0);
  r->alpha = alpha;
  // It swallows every touch and tap that reaches it; at alpha 0 none reaches it.
  r->addEventListener("touch", [](platform::Event&) { return true; });
  if (swallowTaps) r->addEventListener("tap", [](platform::Event&) { return true; });
  return r;
}

// --- Rounds ---

void Basketballgame::reset() {
  if (left_) return;
  cancel(gameTimer);
  cancel(basketAnimTimer);
  clockWaiting = true;
  goalCount = 0;
  // Drops the motion saved by a pause, so that it cannot be given to the new round's ball.
  frozen_.reset();
  paused_ = false;
  resetBasketPosition();
  timeLeft = kRoundSeconds;
  // A hidden ball takes no drag and flies no further, so nothing of the last round throws or scores in this one.
  ball->alpha = 0;
  detachDrag();
  clearDots();
  cancel(flightWatch_);
  if (ballBody_ && ballBody_->valid()) ballBody_->setType(platform::BodyType::Static);
  ballState_ = BallState::Hidden;
  showTexts();
  resetBall();
  if (app.tm) app.tm->cancelAll();
  // The tweens were just cancelled through the transition manager; the list is emptied so that a
  // later pause or resume does not act on old handles.
  hoopTweens_.clear();
  // In hard mode the first step comes at once and the others every 1000 ms. This timer is separate
  // from the round clock, so the hoop already moves while the clock still waits.
  if (gameMode == 3) {
    moveHoop();
    basketAnimTimer = every(1000, [this] { moveHoop(); });
  }
  if (pseudoBg) pseudoBg->alpha = 0;
  // Has to stay last: extraTime() overwrites the timeLeft set above and draws the texts again.
  roundStarting();
}

void Basketballgame::showTexts() {
  timeText->setText("Time: " + std::to_string(timeLeft));
  goalText->setText("Goal: " + std::to_string(goalCount));
}

// The weekly award's gift: a round of 70 seconds, announced by a "+10" that pulses twice and rises.
void Basketballgame::extraTime() {
  if (state::extraTimeForGame.number(app.files()) != 1) return;
  // The flag is cleared before anything is built, so one award lengthens one round only.
  state::extraTimeForGame.save(app.files(), 0);
  if (extraBlocker_) extraBlocker_->removeSelf();
  if (extraText_) extraText_->removeSelf();
  // An alpha of 0.01 is practically invisible but still catches touches, which keeps the player
  // from throwing until the announcement is over.
  extraBlocker_ = blocker(*sceneGroup, 0.01);
  extraText_ = app.display().newText({.text = "+10", .x = 580, .y = 300, .font = "native.systemFont", .fontSize = 40,
                                      .align = platform::Align::Center, .parent = sceneGroup.get()});
  extraText_->name = "basketBonus";
  auto& tw = app.runtime.tweens();
  // Each pulse grows for 100 ms and shrinks for 100 ms: 10 to 210, then 210 to 410. The rise below
  // therefore starts at 410 and ends at 1410, when the text and the blocker are removed.
  for (double start : {10.0, 210.0}) {
    tw.to(extraText_, {.time = 100, .delay = start, .xScale = 2, .yScale = 2});
    tw.to(extraText_, {.time = 100, .delay = start + 100, .xScale = 1, .yScale = 1});
  }
  // A weak pointer keeps the callback from holding on to the rectangle, which a newer announcement
  // may already have replaced.
  std::weak_ptr<platform::RectShape> block = extraBlocker_;
  tw.to(extraText_, {.time = 1000, .delay = 410, .y = 30, .onComplete = [block](platform::DisplayObject& text) {
                       text.removeSelf();
                       if (auto b = block.lock()) b->removeSelf();
                     }});
  timeLeft = kRoundSeconds + 10;
  showTexts();
}

// Cancelling first keeps two clocks from counting down the same round.
void Basketballgame::startClock() {
  clockWaiting = false;
  cancel(gameTimer);
  gameTimer = every(1000, [this] { playGameTimer(); });
}

// The text shows the value before it is lowered. From 60, the first tick shows 60 and leaves 59;
// the 61st shows 0, leaves -1 and ends the round.
void Basketballgame::playGameTimer() {
  showTexts();
  timeLeft -= 1;
  if (timeLeft >= 0) return;
  cancel(gameTimer);
  roundEnded();
  // A ball in flight stops where it is.
  cancel(flightWatch_);
  if (ballBody_ && ballBody_->valid()) {
    ballBody_->setType(platform::BodyType::Static);
    // Other states are kept, so a ball that is ready or hidden is not reported as frozen.
    if (ballState_ == BallState::InFlight || ballState_ == BallState::Landed) ballState_ = BallState::Frozen;
  }
}

void Basketballgame::gameModeCompleted() {
  // A damaged text counts as a best of 0, but stored stays empty so that the save below can tell
  // it from a real 0.
  const std::optional<int> stored = basketball::parseBestScore(bestScore);
  const int best = stored.value_or(0);
  // An equal score is not a new best: with a best of 7, 7 goals give picture 2 and nothing is
  // saved.
  const int k = basketball::resultPicture(goalCount, best);
  // A damaged best score is written again with this round's result.
  if (k == 3 || !stored) state::bestScore.save(app.files(), std::max(goalCount, best));
  bestScore = state::bestScore.text(app.files());
  if (app.loader) app.loader->stopAudio(sound(kMusic));
  if (soundOn() && app.loader) {
    app.loader->stopAudio(sound(kModeClear));
    app.loader->playAudio(sound(kModeClear));
  }
  if (app.tm) app.tm->cancelAll();
  hoopTweens_.clear();
  cancel(basketAnimTimer);
  // While this is set, the help button and both sound handlers do nothing; removePanel() clears
  // it.
  resultShowing = true;
  buildPanel(k);
}

void Basketballgame::buildPanel(int k) {
  if (resultGroup) removePanel(resultGroup);
  auto& d = app.display();
  resultGroup = d.newGroup(sceneGroup.get());
  resultGroup->name = "basketResult";
  // Added first, so the picture, buttons and texts that follow lie above it and the court below
  // gets no touches.
  bkbg = blocker(*resultGroup, 0.6);
  auto picture = d.newImage(art("game_popup_mode" + std::to_string(k) + ".png"), {resultGroup.get()});
  picture->x = layout_.panelPicture.x;
  picture->y = layout_.panelPicture.y;
  auto& p = *resultGroup;
  retryBtn = button(p, art("retry_hover.png"), art("retry.png"), layout_.retryButton, [this] { playSameMode(); },
                    "basketRetry");
  const bool easy = gameMode == 1;
  // The button names the mode it leads to: medium from mode 1, hard from mode 2.
  nextBtn = button(p, art(easy ? "2medium.png" : "2hard.png"), art(easy ? "2medium1.png" : "2hard1.png"),
                   layout_.nextButton, [this] { playNextMode(); }, "basketNextMode");
  // In hard mode there is no next mode: the button is neither shown nor touched.
  nextBtn->isVisible = gameMode != 3;
  backBtn = button(p, art("varivozad_hover.png"), art("varivozad.png"), layout_.backButton,
                   [this] { backToPickerRelease(); }, "basketBackToPicker");
  auto text = [&](const std::string& s, basketball::Point at, const std::string& name) {
    auto t = d.newText({.text = s, .x = at.x, .y = at.y, .font = "chinacat", .fontSize = 30,
                        .align = platform::Align::Center, .parent = resultGroup.get()});
    t->name = name;
    return t;
  };
  text("Score :  " + std::to_string(goalCount), layout_.scoreText, "basketScoreText");
  const int best = basketball::parseBestScore(bestScore).value_or(0);
  text("Best Score : " + std::to_string(best), layout_.bestText, "basketBestText");
  addPanelExtras(*resultGroup);
}

void Basketballgame::removePanel(const platform::GroupPtr& panel) {
  if (!panel) return;
  panel->isVisible = false;
  panel->removeSelf();
  // A delayed removal may concern an older panel; only the current one clears resultGroup and
  // resultShowing.
  if (panel == resultGroup) {
    resultGroup = nullptr;
    resultShowing = false;
  }
}

void Basketballgame::playSameMode() {
  if (soundOn() && app.loader) {
    app.loader->stopAudio(sound(kModeClear));
    app.loader->stopAudio(sound(kButton));
    app.loader->playAudio(sound(kButton));
    restartMusic();
  }
  removePanel(resultGroup);
  reset();
}

void Basketballgame::playNextMode() {
  if (soundOn() && app.loader) {
    app.loader->stopAudio(sound(kModeClear));
    app.loader->stopAudio(sound(kButton));
    app.loader->playAudio(sound(kButton));
    restartMusic();
  }
  // Goes from 1 to 2 and from 2 to 3; the remainder keeps the value within 1 to 3. The new mode
  // must be set before reset(), which decides by it whether the hoop moves.
  gameMode = gameMode % 3 + 1;
  removePanelAfterNextMode(resultGroup);
  reset();
}

// By default the old panel stays up for a second while the new round is already set up beneath it.
// The weak pointer yields null if the panel is gone by then, and removePanel() ignores null.
void Basketballgame::removePanelAfterNextMode(const platform::GroupPtr& panel) {
  std::weak_ptr<platform::Group> which = panel;
  after(1000, [this, which] { removePanel(which.lock()); });
}

void Basketballgame::backToPickerRelease() {
  if (!app.timers) return;
  // This timer belongs to the app's timer manager, not to own_. If the back key leaves the scene
  // within the second, clean1() cancels it and the scene changes only once.
  app.timers->add(1000, [this] {
    clean1();
    app.stagehand->changeScene("basketGameLevel", "fade");
  });
}

// --- Help ---

void Basketballgame::helpButtonRelease() {
  if (resultShowing || showingHelp || left_) return;
  removeAnimatedHelp();
  showHelpPopUp();
}

void Basketballgame::showHelpPopUp() {
  showingHelp = true;
  // Only the round clock is stopped here; the hoop's timer and tweens are left alone.
  if (gameTimer) app.runtime.timers().pause(gameTimer);
  helpGroup = app.display().newGroup(sceneGroup.get());
  helpGroup->name = "basketHelp";
  // Taps are not swallowed here because the listener added below uses them to close the help.
  bkbg = blocker(*helpGroup, 0.6, false);
  auto picture = app.display().newImage(art("help_image1.png"), {helpGroup.get()});
  picture->x = layout_.helpPicture.x;
  picture->y = layout_.helpPicture.y;
  std::weak_ptr<platform::RectShape> backdrop = bkbg;
  helpTapArmed_ = false;
  // The tap listener is added a moment later, so it is not yet in place during the event that
  // opens the help. By then the help may be closed again, hence the two checks.
  after(1, [this, backdrop] {
    auto b = backdrop.lock();
    if (!b || !showingHelp) return;
    helpTapArmed_ = true;
    b->addEventListener(
        "tap",
        [this](platform::Event& e) {
          // The listener is removed before hideHelp() takes the group down, so that one tap closes
          // the help once.
          if (helpTapArmed_ && e.target) e.target->removeEventListenerKey("tap", this);
          if (helpTapArmed_) hideHelp();
          return true;
        },
        this);
  });
}

void Basketballgame::backKey() {
  if (inGameHelp) {
    removeAnimatedHelp();
  } else if (showingHelp) {
    hideHelp();
  } else {
    clean1();
    app.stagehand->changeScene("basketGameLevel", "fade");
  }
}

void Basketballgame::hideHelp() {
  if (!showingHelp) return;
  showingHelp = false;
  helpTapArmed_ = false;
  if (helpGroup) {
    helpGroup->isVisible = false;
    helpGroup->removeSelf();
    helpGroup = nullptr;
  }
  // A game that was paused before the help opened stays paused.
  if (gameTimer && !paused_) app.runtime.timers().resume(gameTimer);
}

// --- Pause, play, replay ---

void Basketballgame::pauseRelease() {
  if (left_) return;
  if (lpause) lpause->isVisible = false;
  if (lplay) lplay->isVisible = true;
  if (pseudoBg) pseudoBg->alpha = 0.01;
  // The buttons and the blocker are set on every call, but the timers, tweens and ball are stopped
  // only on the first one.
  if (paused_) return;
  paused_ = true;
  if (gameTimer) app.runtime.timers().pause(gameTimer);
  if (basketAnimTimer) app.runtime.timers().pause(basketAnimTimer);
  // The hoop and a ball in flight stop where they are, so nothing scores while the game is paused.
  for (auto& t : hoopTweens_) app.runtime.tweens().pause(t);
  freezeBall();
}

void Basketballgame::playRelease() {
  if (left_) return;
  if (lpause) lpause->isVisible = true;
  if (lplay) lplay->isVisible = false;
  if (pseudoBg) pseudoBg->alpha = 0;
  // Without a pause in force there is nothing to resume, so a stray call only puts the buttons and
  // the blocker right.
  if (!paused_) return;
  paused_ = false;
  // The help keeps the clock stopped while it is open.
  if (gameTimer && !showingHelp) app.runtime.timers().resume(gameTimer);
  if (basketAnimTimer) app.runtime.timers().resume(basketAnimTimer);
  for (auto& t : hoopTweens_) app.runtime.tweens().resume(t);
  thawBall();
}

void Basketballgame::replayButtonRelease() {
  removeAnimatedHelp();
  // reset() ends a pause but does not touch these two buttons, so they are swapped back here.
  if (lpause) lpause->isVisible = true;
  if (lplay) lplay->isVisible = false;
  startGame();
  if (soundOn()) restartMusic();
}

// --- Sound ---

bool Basketballgame::soundOn() const { return !(app.hudObj && app.hudObj->getSoundOffBtn()->isVisible); }

// Stopping first keeps a single copy of the music playing, whichever path asks for it.
void Basketballgame::restartMusic() {
  if (!app.loader) return;
  app.loader->stopAudio(sound(kMusic));
  app.loader->playAudio(sound(kMusic), {.loops = -1});
  app.loader->setVolume(kMusicVolume, sound(kMusic));
}

void Basketballgame::playEffect(const std::string& name) {
  if (soundOn() && app.loader) app.loader->stopAndPlay(sound(name));
}

void Basketballgame::soundOffRelease() {
  if (resultShowing || !app.hudObj) return;
  if (app.audio) app.audio->stopAll();
  // The visibility of this button is itself the mute state: soundOn() reads it, so swapping the
  // buttons is what silences later effects.
  app.hudObj->getSoundOffBtn()->isVisible = true;
  app.hudObj->getSoundOnBtn()->isVisible = false;
}

void Basketballgame::soundOnRelease() {
  if (resultShowing || !app.hudObj) return;
  restartMusic();
  app.hudObj->getSoundOnBtn()->isVisible = true;
  app.hudObj->getSoundOffBtn()->isVisible = false;
}

// --- Timers of the scene ---

platform::TimerPtr Basketballgame::after(double ms, std::function<void()> fn) {
  auto t = app.runtime.timers().performWithDelay(ms, std::move(fn));
  own_.push_back(t);
  // Finished one-shot timers are dropped once the list passes 64 entries, so a long visit does not
  // let it grow without end. Live ones stay, since stopEverything() must still find them.
  if (own_.size() > 64) std::erase_if(own_, [](const platform::TimerPtr& x) { return !x->live(); });
  return t;
}

platform::TimerPtr Basketballgame::every(double ms, std::function<void()> fn) {
  // The final 0 makes the timer repeat until it is cancelled.
  auto t = app.runtime.timers().performWithDelay(ms, std::move(fn), 0);
  own_.push_back(t);
  return t;
}

// Takes the pointer by reference and clears it, so that tests such as if (gameTimer) tell whether
// a timer is still set.
void Basketballgame::cancel(platform::TimerPtr& t) {
  if (t) app.runtime.timers().cancel(t);
  t = nullptr;
}

// --- Leaving ---

void Basketballgame::clean1() {
  if (collisionListener_) app.runtime.removeEventListener("collision", collisionListener_);
  collisionListener_ = 0;
  removeAnimatedHelp();
  unloadSounds();
  if (app.timers) app.timers->cancelAll();
  cancel(gameTimer);
  cancel(basketAnimTimer);
  cancel(resetBallTimer);
  cancel(ballShowTimer);
  stopEverything();
}

void Basketballgame::clean() { stopEverything(); }

void Basketballgame::unloadSounds() {
  if (!app.loader) return;
  for (const char* s : {kMusic, kButton, kBall, kModeClear}) app.loader->unloadAudio(sound(s));
  // The goal count's sound is not among the four fixed ones, so its name is remembered for
  // unloading and then cleared, which makes a second call skip it.
  if (!countSound_.empty()) app.loader->unloadAudio(countSound_);
  countSound_.clear();
  countSoundPlaying = false;
}

// Whatever road leaves the scene, nothing it started acts on it again.
void Basketballgame::stopEverything() {
  left_ = true;
  if (collisionListener_) app.runtime.removeEventListener("collision", collisionListener_);
  collisionListener_ = 0;
  if (hintFrameListener_) app.runtime.removeFrameListener(hintFrameListener_);
  hintFrameListener_ = 0;
  hintLive_ = false;
  for (auto& t : own_) app.runtime.timers().cancel(t);
  own_.clear();
  // Many of these are in own_ too and already cancelled; this loop also sets the named pointers to
  // null.
  for (auto* t : {&gameTimer, &basketAnimTimer, &resetBallTimer, &ballShowTimer, &hintStartTimer, &hintPauseTimer,
                  &flightWatch_, &countTimer_})
    cancel(*t);
  for (auto& t : hoopTweens_) app.runtime.tweens().cancel(t);
  hoopTweens_.clear();
  // Before the first buildField() there is no background and so no drag to detach.
  if (background) detachDrag();
  frozen_.reset();
  paused_ = false;
}

}  // namespace dawnling
