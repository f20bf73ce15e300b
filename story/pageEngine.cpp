// The story page's life: entry in both reading modes, the intro zoom, the control bar, the end of the narration
// with auto-swipe, page turns by arrow and swipe, pause, play, Retry, tips and every way out.
#include "core/stateFiles.hpp"
#include "story/pageEngine.hpp"

#include <cmath>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "shell/Tips.hpp"

namespace dawnling {

const platform::Color StoryPage::kHighlight = platform::rgb255(0, 191, 255);
const platform::Color StoryPage::kRed = platform::rgb255(255, 0, 0);
const platform::Color StoryPage::kWhite = platform::rgb255(255, 255, 255);

namespace {
// A swipe must be longer than this: a movement of exactly 150 does not turn the page.
constexpr double kSwipeDistance = 150;
constexpr double kNoSwipe = 1;  // the swipe's start x while no touch has begun on the background
}  // namespace

// Fills in the settings shared by the later pages; the caller can still change single fields. For
// page 3 the art folder is "art/shot3" and the narration "audio/shot3/voice_03".
PageRecord PageRecord::laterPage(int pageNo) {
  PageRecord r;
  r.pageNo = pageNo;
  r.artFolder = "art/shot" + std::to_string(pageNo);
  r.narrationFile = "audio/shot" + std::to_string(pageNo) + "/voice_0" + std::to_string(pageNo);
  r.hasIntro = true;
  // The wait before the zoom-out goes to the shared timer registry, so startIntro uses
  // registryTimer rather than the pausable package.
  r.zoomOutTimer = Hold::Registry;
  r.cancelPackageAtEnd = false;
  r.closeStripAtEnd = true;
  r.hasLeftArrow = true;
  r.prizeOnForwardSwipe = false;
  r.writesWhichShot = false;
  r.hideControlsAtNarrationStart = true;
  r.tipsPulse = true;
  r.readMyselfHelp = ReadMyselfHelp::None;
  r.readVerse();
  return r;
}

StoryPage::StoryPage(App& app, PageRecord record) : SceneModule(app), record_(std::move(record)) {
  // The page's ball and walls need the world running; start-up leaves it paused.
  if (app.physics) app.physics->start();
}

StoryPage::~StoryPage() {
  // The module is released after the next scene has been built: only what this page itself made is stopped
  // here, never the shared registries, which belong to the next page by now.
  removelisteners();
  cancelOwn();
  removeBodies();
  if (collisionListener_) app.runtime.removeEventListener("collision", collisionListener_);
  collisionListener_ = 0;
}

double StoryPage::lRatioX() const { return app.utility ? app.utility->lRatioX : 1.25; }
double StoryPage::lRatioY() const { return app.utility ? app.utility->lRatioY : 0.83984375; }

Hud* StoryPage::hud() const { return app.hudObj.get(); }

// Builds the page from nothing and returns its root group. State is reset first, then layers,
// scenery, sounds, text and the mode's own start follow, with the control bar near the end. The
// order matters: later steps use the groups, arrows and words made by earlier ones.
GroupPtr StoryPage::create(const SceneParams&) {
  // A page built again over a run that was not tidied (a change to the page on screen) starts clean.
  if (!left_) leave(true);
  cancelOwn();
  removeBodies();
  activities_.clear();
  listenersOn_ = false;
  // From here on the guards in the timer and tween callbacks let their steps run again, so the old
  // run's work has to be cancelled before this line.
  left_ = false;
  turnRequested_ = false;
  built_ = true;
  isPaused = false;
  endedForActivities_ = false;
  isplaying = false;
  highlighted_ = 0;
  wordTimer.reset();
  trans.reset();
  heldTweens_.clear();
  swipeStartX_ = kNoSwipe;
  swipeTouch_ = -1;
  ballVolume = 1;
  ball.reset();
  ballBody_.reset();
  entryTime_ = app.runtime.now();

  // 1. The layers and the reading mode.
  auto& display = app.display();
  localGroup = display.newGroup();
  sceneryGroup = std::make_shared<platform::Group>();
  uiGroup = std::make_shared<platform::Group>();
  textGroup = std::make_shared<platform::Group>();
  extraGroup.reset();
  if (record_.hasExtraLayer) {
    extraGroup = std::make_shared<platform::Group>();
    sceneryGroup->insert(extraGroup);
  }
  auto& files = app.files();
  // Any stored value other than 1 counts as Read Myself, so a missing or odd setting still gives a
  // valid mode.
  readMode = state::readMode.number(files) == 1 ? 1 : 2;

  // 2. Page 1 lets the back key work again once the page has settled.
  if (record_.animblockReleaseDelay) {
    // The timer is held in its own field because leaving early must not keep the back key blocked:
    // cancelAllTimers and cancelOwn clear the flag themselves when this timer is still pending.
    animblockTimer_ = app.runtime.timers().performWithDelay(*record_.animblockReleaseDelay, [this] {
      animblockTimer_.reset();
      app.animblock = false;
    });
  }

  // 3. The feature in use and the reading counters.
  if (readToMe()) {
    app.currFeature = "Read_To_Me";
    if (app.utility) app.utility->updateReward("readtome", record_.pageNo);
  } else {
    app.currFeature = "Wanna_Read";
    if (app.utility) app.utility->updateReward("readmyself", record_.pageNo);
  }

  // 4. Arrows, scenery, tap areas and bodies.
  makeArrows();
  buildScenery();
  // 5.
  loadallsounds();
  // 6.
  if (!readToMe()) addlisteners();
  // 7.
  createText();
  // 8.
  if (readToMe() && record_.hasIntro) {
    startIntro();
  } else if (!readToMe()) {
    // Read Myself has no narration to wait for, so the arrows show at once and the scenery stands
    // at its resting place and size, without the intro zoom.
    showButton(rightArrow, true);
    showButton(leftArrow, true);
    sceneryGroup->x = sceneryGroup->y = 0;
    sceneryGroup->xScale = sceneryGroup->yScale = 1;
    readMyselfSetup();
  }
  // 9. Repeating animations and the ball's knocks, in both modes.
  startAmbient();
  if (record_.hasBall) {
    // Collisions are listened for on the runtime, not on the ball, so the listener would outlast
    // the page's objects. Its id is kept for removal on leaving and in the destructor.
    collisionListener_ = app.runtime.addEventListener(
        "collision",
        [this](platform::Event& e) {
          onBallCollision(e);
          return false;
        },
        this);
  }
  // 10.
  uiGroup->insert(textGroup);
  // 11.
  if (readToMe()) playaudiowithtext();
  // 12.
  startArrowPulse();
  // The arrows' taps are not activities, so removelisteners does not switch them off.
  rightArrow->addEventListener("tap", [this](platform::Event&) {
    nextfun();
    return true;
  });
  if (leftArrow) {
    leftArrow->addEventListener("tap", [this](platform::Event&) {
      prevfun();
      return true;
    });
  }
  // 13.
  enableswipe();
  // 14.
  if (record_.writesWhichShot) state::whichshot.save(files, 1);
  // 15.
  wireControlBar();
  if (record_.tipsPulse) startTipsPulse();
  // 16. The page's own layer above the rest of its scenery, the text above the arrows; the UI layer above the
  // scenery, never zoomed.
  if (extraGroup) extraGroup->toFront();
  textGroup->toFront();
  localGroup->insert(sceneryGroup);
  localGroup->insert(uiGroup);
  return localGroup;
}

void StoryPage::makeArrows() {
  auto& display = app.display();
  const std::string arrow = "art/UI/right_button.png";
  leftArrow.reset();
  // One picture serves both arrows, the left one turned by 180 degrees. Both start hidden. On a
  // page without a way back leftArrow stays empty, which showButton and the arrow pulse accept.
  if (record_.hasLeftArrow) {
    auto left = display.newImage(arrow, {uiGroup.get(), X(80), Y(450)});
    left->rotation = 180;
    left->isVisible = false;
    left->name = "leftArrow";
    leftArrow = left;
  }
  auto right = display.newImage(arrow, {uiGroup.get(), X(950), Y(450)});
  right->isVisible = false;
  right->name = "rightArrow";
  rightArrow = right;
}

// The narration is loaded in Read to Me alone. disposeallsounds unloads by the same rule, so a
// change to what is loaded here belongs there too.
void StoryPage::loadallsounds() {
  if (!app.loader) return;
  if (readToMe()) app.loader->loadAudio(sound(record_.narrationFile));
  for (const auto& s : record_.sounds) app.loader->loadAudio(sound(s));
}

// The offset is either in design units, converted by X and Y, or in plain coordinates used as they
// stand. The scale is the same in both cases.
void StoryPage::setIntroZoom() {
  const bool design = record_.introUnits == PageRecord::Units::Design;
  sceneryGroup->x = design ? X(record_.introX) : record_.introX;
  sceneryGroup->y = design ? Y(record_.introY) : record_.introY;
  sceneryGroup->xScale = sceneryGroup->yScale = record_.introScale;
}

// Runs on entry and again on a Retry. The camera goes back to the close-up and the scene is reset
// before the timeline starts. The record picks the timer for the zoom-out: with Package a Pause
// also holds the wait.
void StoryPage::startIntro() {
  setIntroZoom();
  resetScene();
  auto zoom = [this] { cameraZoomOut(); };
  if (record_.zoomOutTimer == PageRecord::Hold::Package)
    packageTimer(record_.zoomOutDelay, zoom);
  else
    registryTimer(record_.zoomOutDelay, zoom);
  startTimeline();
}

void StoryPage::cameraZoomOut() {
  if (left_) return;
  // A Retry can come while the last zoom is still moving; without the cancel two tweens would pull
  // on the same group.
  cancel(trans);
  trans = heldTween(sceneryGroup, TweenTo(1000).x(0).y(0).xScale(1).yScale(1));
}

void StoryPage::enableswipe() {
  if (!background) return;
  // The addresses of two members serve as distinct listener keys. That lets swipefun remove its
  // own touch listener after a turn while the pop-up closer stays.
  background->addEventListener("touch", [this](platform::Event& e) { return swipefun(e); }, &swipeTouch_);
  if (!readToMe())
    background->addEventListener("touch", [this](platform::Event& e) { return closePopUpOnTouch(e); },
                                 &swipeStartX_);
}

bool StoryPage::swipefun(platform::Event& e) {
  if (left_) return false;
  if (e.phase == "began") {
    // Only a touch that begins on the background is a swipe, and it is measured from where it began.
    swipeStartX_ = e.x;
    swipeTouch_ = e.id;
    // Later phases of this touch are sent to the background, so the swipe's end is seen even when
    // the finger comes up over another object.
    app.display().setFocus(background, e.id);
    return false;
  }
  if (e.phase == "cancelled" && e.id == swipeTouch_) {
    swipeStartX_ = kNoSwipe;
    swipeTouch_ = -1;
    return false;
  }
  // The end must belong to the touch that began here, so lifting a second finger neither turns the
  // page nor ends the swipe.
  if (e.phase != "ended" || e.id != swipeTouch_ || swipeStartX_ == kNoSwipe) return false;
  const double start = swipeStartX_, end = e.x, distance = std::fabs(start - end);
  // The swipe is forgotten before anything is decided, so a short movement leaves nothing behind
  // for the next touch.
  swipeStartX_ = kNoSwipe;
  swipeTouch_ = -1;
  if (distance <= kSwipeDistance) return false;
  // Moving left goes forward: from 600 to 440 the distance is 160 and start exceeds end, so the
  // next page opens. From 440 to 600 the previous one would.
  if (start > end) {
    if (record_.prizeOnForwardSwipe && app.database)
      app.database->updatePrizeValue(record_.pageNo, readToMe() ? "readtome" : "readmyself", 10);
    nextfun();
  } else if (record_.hasLeftArrow) {
    prevfun();
  } else {
    // A backward swipe on a page without a left arrow leaves the listener in place, so the reader
    // can still swipe forward.
    return false;
  }
  // A turn has been asked for, so the swipe listener goes and further swipes during the page
  // change are not heard.
  if (background) background->removeEventListenerKey("touch", &swipeTouch_);
  return false;
}

bool StoryPage::closePopUpOnTouch(platform::Event& e) {
  if (left_ || !app.utility) return false;
  if (app.utility->isPopupShown()) app.utility->removePopUp(&e, {uiGroup});
  return false;
}

void StoryPage::startArrowPulse() {
  arrowPulse_ = pageTimer(
      1000,
      [this] {
        auto pulse = [this](const platform::ObjectPtr& arrow, double from, double to) {
          if (!arrow) return;
          // Each beat puts the arrow back at its start, fully opaque, even while it is hidden, so
          // it appears whole when it is shown. The movement takes 850 ms and is over before the
          // next beat at 1000.
          arrow->x = X(from);
          arrow->alpha = 1;
          if (!arrow->isVisible) return;
          platform::TweenParams p;
          p.time = 850;
          p.x = X(to);
          p.alpha = 0.1;
          keep(app.runtime.tweens().to(arrow, p));
        };
        pulse(rightArrow, 950, 990);
        pulse(leftArrow, 80, 10);
      },
      0);
}

void StoryPage::startTipsPulse() {
  tipsPulse_ = pageTimer(
      1200,
      [this] {
        auto* bar = hud();
        // The button is asked of the bar on every beat, so a beat without a bar or a tips button
        // is simply skipped.
        auto tips = bar ? bar->GetTipsBtn() : nullptr;
        if (!tips) return;
        platform::TweenParams grow;
        grow.time = 600;
        grow.xScale = grow.yScale = 1.2;
        // The shrink step holds the button weakly and so does not keep it alive if the bar drops
        // it while it grows.
        std::weak_ptr<platform::DisplayObject> weak = tips;
        grow.onComplete = [this, weak](platform::DisplayObject&) {
          if (left_) return;
          if (auto t = weak.lock()) {
            platform::TweenParams shrink;
            shrink.time = 610;
            shrink.xScale = shrink.yScale = 1;
            keep(app.runtime.tweens().to(t, shrink));
          }
        };
        keep(app.runtime.tweens().to(tips, grow));
      },
      0);
}

// --- The control bar ---

std::function<void()> StoryPage::forBar(std::function<void()> fn) {
  // The bar is shared and can hold a callback longer than the page lives. The callback tests the
  // page's life token first and does nothing once the page is destroyed. A page that has been left
  // but still exists is called, so the methods check left_ or built_ themselves.
  std::weak_ptr<int> life = life_;
  return [life, fn = std::move(fn)] {
    if (!life.expired()) fn();
  };
}

void StoryPage::wireControlBar() {
  Hud* bar = hud();
  if (!bar) return;
  auto cleanCb = forBar([this] { clean1(); });
  bar->Init(cleanCb);
  bar->InitSwitchBtn(record_.switchKey(), cleanCb);
  // Read to Me gets the Pause, Play and Retry set, with Pause alone showing at first. Read Myself
  // gets the help entry instead, which pauses and resumes the page through the same two methods.
  if (readToMe()) {
    bar->InitPauseBtn();
    bar->InitRetryBtn();
    showButton(bar->GetRetryBtn(), false);
    showButton(bar->GetPlayBtn(), false);
    bar->SetPauseCallBack(forBar([this] { pauseRelease(); }));
    bar->SetPlayCallBack(forBar([this] { playRelease(); }));
    bar->SetRetryCallBack(forBar([this] { replayRelease(); }));
    bar->InitAutoSwipeBtn();
  } else {
    bar->showHelp(forBar([this] { pauseRelease(); }), forBar([this] { playRelease(); }));
  }
  // Becomes true in one case: Read Myself with the word-hand help when its tutorial was shown
  // before. It decides below whether the tips button is visible at the start.
  bool tipsFromStart = false;
  if (!readToMe()) {
    auto& files = app.files();
    switch (record_.readMyselfHelp) {
      case PageRecord::ReadMyselfHelp::WordHand:
        state::readmyselfHelp.save(files, 1);
        if (state::showTutS.number(files) == 1) {
          tipsFromStart = true;
        } else {
          state::showTutS.save(files, 1);
          state::rmhelp1.save(files, 1);
          readMyselfHelpTimer_ = pageTimer(500, [this] {
            // The word number counts from 1. It is checked when the timer fires, not when it is
            // set, because the words may be gone by then. Zero or a number past the last word
            // shows no help, and a negative one turns into a huge value and is refused too.
            const size_t k = static_cast<size_t>(record_.readMyselfHelpWord);
            if (!hud() || k < 1 || k > wordTexts.size()) return;
            hud()->showHelpOfWord(wordTexts[k - 1], forBar([this] {
              if (!left_) TipRelease();
            }));
          });
        }
        break;
      case PageRecord::ReadMyselfHelp::LongTapHint:
        if (!state::showTutShot2.flag(files)) {
          // The hint is marked as shown before its 500 ms wait, so a reader who leaves the page in
          // that time does not get it again.
          state::showTutShot2.save(files, 1);
          readMyselfHelpTimer_ = pageTimer(500, [this] {
            const size_t k = static_cast<size_t>(record_.readMyselfHelpWord);
            if (hud() && k >= 1 && k <= wordTexts.size()) hud()->showHelpOfWordForLongTap(wordTexts[k - 1]);
          });
        }
        break;
      case PageRecord::ReadMyselfHelp::None:
        break;
      case PageRecord::ReadMyselfHelp::Automatic:
        if (!state::readmyselfHelp.flag(files)) {
          state::readmyselfHelp.save(files, 1);
          readMyselfHelpTimer_ = pageTimer(500, [this] {
            if (!hud()) return;
            hud()->showHelpAutomatically(forBar([this] { pauseRelease(); }), forBar([this] { playRelease(); }));
          });
        }
        break;
    }
  }
  bar->InitTipsBtn();
  bar->SetTipsCallBack(forBar([this] {
    if (!left_) TipRelease();
  }));
  // In Read to Me the tips button stays hidden until endButtons shows it after the narration.
  if (readToMe() || record_.tipsHiddenInBothModes) showButton(bar->GetTipsBtn(), tipsFromStart);
  if (readToMe()) showButton(bar->GetTipsHandBtn(), false);
}

void StoryPage::TipRelease() {
  if (left_) return;
  if (Hud* bar = hud()) bar->InitTip(tipTargets());
  slideText(1);
  if (Hud* bar = hud()) {
    showButton(bar->GetTipsHandBtn(), false);
    bar->BringToFront();
  }
}

void StoryPage::showButton(const platform::ObjectPtr& button, bool shown) {
  if (button) button->isVisible = shown;
}

// --- The end of the narration ---

void StoryPage::narrationEnded() {
  if (left_) return;
  changetextcolor1(static_cast<int>(wordTexts.size()));
  // On pages that ask for it, steps still waiting in the pausable package are dropped here, before
  // the page's end step can add new ones.
  if (record_.cancelPackageAtEnd && app.pauseAllPackage) app.pauseAllPackage->cancelAll();
  // The page's own end step runs while the narration still counts as playing, so its sounds stay quiet.
  narrationEndAction();
  isplaying = false;
  wordTimer.reset();
  if (record_.closeStripAtEnd && hud()) hud()->closeFeedbackForm();
  slideText(1);
  // The buttons come after a delay held by the shared registry, so a Retry in between cancels them
  // along with its other timers.
  registryTimer(record_.endDelay, [this] { endButtons(); });
}

void StoryPage::endButtons() {
  if (left_) return;
  // Auto-swipe needs both a delay in the page's record and the stored setting 2. A page without a
  // delay therefore rests after its narration whatever the setting.
  const bool autoSwipeOn = record_.autoSwipeDelay && state::autoswipe.number(app.files()) == 2;
  // A Pause in the end delay would leave the page held with neither Pause nor Play to undo it: the end of the
  // narration lets it go.
  if (isPaused) releaseHeld();
  beforeEndButtons(!autoSwipeOn);
  Hud* bar = hud();
  if (bar) {
    showButton(bar->GetRetryBtn(), true);
    showButton(bar->GetPauseBtn(), false);
    showButton(bar->GetPlayBtn(), false);
  }
  if (!autoSwipeOn) {
    // Marks the resting state. playRelease reads it to know that the activities may be switched on
    // again after a Pause.
    endedForActivities_ = true;
    if (bar) showButton(bar->GetTipsBtn(), true);
    addlisteners();
    showButton(rightArrow, true);
    showButton(leftArrow, true);
  } else {
    // With auto-swipe on, the activities and arrows stay off and the page turns by itself. The
    // delay is known to be set here, because autoSwipeOn is false without one.
    registryTimer(*record_.autoSwipeDelay, [this] { nextfun(); });
  }
}

// --- Page turns ---

void StoryPage::nextfun() {
  if (!built_) return;
  // An arrow tap, a swipe and the auto-swipe timer can all ask for a turn. The flag is set at the
  // first request, so the scene is changed once even if another follows; from page 3 the target is
  // "story3shot4".
  const bool first = !turnRequested_;
  turnRequested_ = true;
  leave(false);
  // The next page is built inside the change; this page's UI goes after it, so the old page slides away
  // without its text panel and arrows.
  if (first && app.stagehand)
    app.stagehand->changeScene("story3shot" + std::to_string(record_.pageNo + 1), "mypageflipLeft");
  disposeallsheets();
}

// The mirror of nextfun: the same single-turn flag, which both directions share, and the same
// tidying, but from page 3 to "story3shot2". A page without a left arrow ignores the call before
// anything is stopped.
void StoryPage::prevfun() {
  if (!built_ || !record_.hasLeftArrow) return;
  const bool first = !turnRequested_;
  turnRequested_ = true;
  leave(false);
  if (first && app.stagehand)
    app.stagehand->changeScene("story3shot" + std::to_string(record_.pageNo - 1), "mypageflipRight");
  disposeallsheets();
}

// --- Pause, play and Retry ---

void StoryPage::pauseRelease() {
  if (left_ || !built_) return;
  auto& timers = app.runtime.timers();
  if (readToMe()) {
    // The narration and its word timer are paused once; a second Pause skips this part.
    if (!isPaused) {
      if (wordTimer) timers.pause(wordTimer);
      if (app.loader) app.loader->pauseAudio(sound(record_.narrationFile));
      isPaused = true;
    }
    // While the narration runs the activities are already off, so there is something to remove
    // only after it has ended. Read Myself has them on from the start and removes them at each
    // Pause.
    if (!isplaying) removelisteners();
  } else {
    removelisteners();
  }
  for (auto& t : heldTweens_)
    if (t && t->live()) app.runtime.tweens().pause(t);
  if (app.pauseAllPackage) app.pauseAllPackage->pauseAll();
}

void StoryPage::backKey() {
  if (app.utility) app.utility->leavePage(this);
}

void StoryPage::playRelease() {
  if (left_ || !built_) return;
  auto& timers = app.runtime.timers();
  // Checked again when the timer fires, since the page may have been left during the short wait.
  // The wait also means the activities are not yet listening while the tap on Play is being
  // handled.
  auto wake = [this] {
    if (!left_) addlisteners();
  };
  if (readToMe()) {
    if (isPaused) {
      if (wordTimer) timers.resume(wordTimer);
      if (app.loader) app.loader->resumeAudio(sound(record_.narrationFile));
      isPaused = false;
      Hud* bar = hud();
      auto retry = bar ? bar->GetRetryBtn() : nullptr;
      // A visible Retry button means the narration is over, so the Pause button must not come back
      // in its place.
      if (bar && !(retry && retry->isVisible)) {
        showButton(bar->GetPlayBtn(), false);
        showButton(bar->GetPauseBtn(), true);
      }
    }
    // After the narration only the resting state (auto-swipe off) has its activities on; in the end delay or
    // with a turn pending they stay off.
    if (!isplaying && endedForActivities_) pageTimer(33, wake);
  } else {
    pageTimer(33, wake);
  }
  releaseHeld();
}

// Lifts a Pause from the package and the held tweens. The narration and its word timer are left to
// the caller: playRelease resumes them, a Retry starts them anew, and at the end of the narration
// they are no longer needed.
void StoryPage::releaseHeld() {
  isPaused = false;
  if (app.pauseAllPackage) app.pauseAllPackage->resumeAll();
  for (auto& t : heldTweens_)
    if (t && t->live() && t->paused) app.runtime.tweens().resume(t);
}

void StoryPage::replayRelease() {
  if (left_ || !built_ || !readToMe()) return;
  // A pause still held (the app's PAUSE_ALL) goes with the run it belonged to.
  if (isPaused) releaseHeld();
  // The page is no longer at rest, so a Pause and Play during the new narration does not switch
  // the activities on.
  endedForActivities_ = false;
  Hud* bar = hud();
  if (bar) bar->hideTips();
  removelisteners();
  // Drops what the finished run still has waiting in the registry, such as the end buttons or an
  // automatic page turn, which would otherwise break into the new narration. It has to come before
  // startIntro, which sets new timers.
  if (app.timers) app.timers->cancelAll();
  if (record_.hasIntro) startIntro();
  // The registry's cancel also stopped the repeating animations; they swing on after a Retry.
  startAmbient();
  playaudiowithtext();
  showButton(rightArrow, false);
  showButton(leftArrow, false);
  if (bar) {
    // The bar returns to its look during a narration: Pause is shown, and Retry, Play and both
    // tips buttons are hidden.
    showButton(bar->GetRetryBtn(), false);
    showButton(bar->GetTipsBtn(), false);
    showButton(bar->GetTipsHandBtn(), false);
    showButton(bar->GetPlayBtn(), false);
    showButton(bar->GetPauseBtn(), true);
  }
  slideText(2);
}

// --- Tidy-up ---

void StoryPage::clean1() {
  if (!built_) return;
  leave(true);
}

void StoryPage::clean() {
  pageClean();
}

void StoryPage::leave(bool withSheets) {
  // The tidying runs once per build, and left_ is set before it, so callbacks that arrive
  // meanwhile see a page already left. Clearing the UI stands outside the test: a turn calls
  // leave(false) first, and a later clean1 can still clear the UI.
  if (!left_) {
    left_ = true;
    cancel(tipsPulse_);
    cancel(arrowPulse_);
    if (app.tips) app.tips->Destroy();
    cancelAllTimers();
    cancelAllTweens();
    disposeallsounds();
    // A dictionary pop-up opened on this page goes with it.
    if (app.utility) app.utility->removePopUp(nullptr, {});
    removeBodies();
  }
  if (withSheets) disposeallsheets();
}

// This empties the shared registry and package, whoever filled them, so it may run only while this
// page is still the current one. The destructor uses cancelOwn for that reason.
void StoryPage::cancelAllTimers() {
  if (app.timers) app.timers->cancelAll();
  if (app.pauseAllPackage) app.pauseAllPackage->cancelAll();
  if (collisionListener_) app.runtime.removeEventListener("collision", collisionListener_);
  collisionListener_ = 0;
  cancel(wordTimer);
  if (!readToMe() && app.utility) app.utility->clearplaySpell();
  // The fields are read through their addresses, so whatever timer each one holds at this moment
  // is cancelled and the field emptied.
  for (auto* field : pageTimerFields_) cancel(*field);
  forgetSequenceWaits();
  pageCleanUp();
  pageClean();
  cancel(readMyselfHelpTimer_);
  // The timer that would free the back key is being cancelled, so its work is done here at once.
  // When it has already fired, the flag is left as it is.
  if (animblockTimer_ && animblockTimer_->live()) {
    cancel(animblockTimer_);
    app.animblock = false;
  }
  for (auto& t : ownTimers_) cancel(t);
  ownTimers_.clear();
}

void StoryPage::cancelAllTweens() {
  // Like the timers, the shared tween registry is emptied as a whole, which is right only before
  // the next page starts adding its own.
  if (app.tm) app.tm->cancelAll();
  if (app.pauseAllPackage) app.pauseAllPackage->cancelAll();
  cancel(trans);
  for (auto& t : heldTweens_) cancel(t);
  heldTweens_.clear();
  for (auto& t : ownTweens_) cancel(t);
  ownTweens_.clear();
}

void StoryPage::disposeallsounds() {
  removelisteners();
  // Silences the whole app, not just this page's sounds, and does so before unloading, so no file
  // is released while it is still playing.
  if (app.audio) app.audio->stopAll();
  if (!app.loader) return;
  if (readToMe()) app.loader->unloadAudio(sound(record_.narrationFile));
  for (const auto& s : record_.sounds) app.loader->unloadAudio(sound(s));
}

void StoryPage::disposeallsheets() {
  // Emptying the UI layer takes the text panel and the arrows off the screen. The references to
  // the words and the panel are dropped with it, so later steps that look up a word find an empty
  // list. Calling it twice does no harm.
  if (uiGroup) uiGroup->removeAll();
  wordTexts.clear();
  dashes.clear();
  textPanel.reset();
  textArrow.reset();
}

// Stops what the page holds in its own fields and lists and leaves the shared registries alone.
// That makes it usable from the destructor, when the next page's timers are already running, and
// from create as a last sweep before building.
void StoryPage::cancelOwn() {
  forgetSequenceWaits();
  for (auto* t : {&arrowPulse_, &tipsPulse_, &readMyselfHelpTimer_, &wordTimer}) cancel(*t);
  if (animblockTimer_ && animblockTimer_->live()) {
    cancel(animblockTimer_);
    app.animblock = false;
  }
  for (auto& t : ownTimers_) cancel(t);
  ownTimers_.clear();
  cancel(trans);
  for (auto& t : heldTweens_) cancel(t);
  heldTweens_.clear();
  for (auto& t : ownTweens_) cancel(t);
  ownTweens_.clear();
}

}  // namespace dawnling
