// The story pages' controls of the bar: Pause, Play and Replay, the auto-swipe and read-mode pairs of the
// option row, the page arrows while the page strip is open, the Screenshots action and the bar's analytics.
#include <optional>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "shell/hud.hpp"
#include "shell/screenBtnControl.hpp"

namespace dawnling {

// Read from the saved state on each call, so a switch of mode counts at once. Only the number 1
// means Read to Me; any other value counts as Read Myself.
bool Hud::readToMeInForce() const { return state::readMode.number(app_.files()) == 1; }

// The event is named after the mode in force, and the pair becomes its parameter: with mode 1, the
// Screenshots action logs "Read to Me" with Setting_button_click = Screenshots. Without services
// nothing is logged.
void Hud::logModeEvent(const std::string& key, const std::string& value) {
  if (!app_.services) return;
  app_.services->analytics.logEvent(readToMeInForce() ? "Read to Me" : "Read Myself", {{key, value}});
}

// --- Pause, Play, Replay ---

void Hud::InitPauseBtn() {
  // The fixed ratios stand in when there is no utility object; the buttons then land at 810 * 1.25
  // = 1012.5 and 290 * 0.83984375, about 243.6.
  const double lx = app_.utility ? app_.utility->lRatioX : 1.25;
  const double ly = app_.utility ? app_.utility->lRatioY : 0.83984375;
  std::weak_ptr<Hud> self = weak_from_this();
  // Pause and Play share one spot and take turns being visible. Each press swaps them before it
  // runs the callback, so the callback finds the new state and may still change it.
  _pauseBtn = makeButton("hudPauseBtn", "art/UI/pauseBtn.png", "art/UI/pauseBtn1.png", 810 * lx, 290 * ly, [self](platform::Event&) {
    auto hud = self.lock();
    if (!hud) return;
    if (hud->_playBtn) hud->_playBtn->isVisible = true;
    if (hud->_pauseBtn) hud->_pauseBtn->isVisible = false;
    if (hud->_pauseCallBack) hud->_pauseCallBack();
  });
  _playBtn = makeButton("hudPlayBtn", "art/UI/playBtn.png", "art/UI/playBtn1.png", 810 * lx, 290 * ly, [self](platform::Event&) {
    auto hud = self.lock();
    if (!hud) return;
    if (hud->_playBtn) hud->_playBtn->isVisible = false;
    if (hud->_pauseBtn) hud->_pauseBtn->isVisible = true;
    if (hud->_playCallBack) hud->_playCallBack();
  });
  // The pair starts with Pause showing; both visible would overlap.
  if (_playBtn) _playBtn->isVisible = false;
}

void Hud::InitRetryBtn() {
  const double lx = app_.utility ? app_.utility->lRatioX : 1.25;
  const double ly = app_.utility ? app_.utility->lRatioY : 0.83984375;
  std::weak_ptr<Hud> self = weak_from_this();
  _retryBtn = makeButton("hudRetryBtn", "art/UI/replayBtn.png", "art/UI/replayBtn1.png", 810 * lx, 280 * ly, [self](platform::Event&) {
    auto hud = self.lock();
    // The callback is looked up at the press, so it may be set or replaced after the button is
    // made. Unlike Pause and Play, this button changes no visibility.
    if (hud && hud->_retryCallBack) hud->_retryCallBack();
  });
}

platform::ObjectPtr Hud::GetPauseBtn() { return _pauseBtn; }
platform::ObjectPtr Hud::GetPlayBtn() { return _playBtn; }
platform::ObjectPtr Hud::GetRetryBtn() { return _retryBtn; }

// --- The two pairs of the option row ---

void Hud::InitAutoSwipeBtn() {
  // One slot serves both buttons of the pair, since only one of them shows at a time.
  ++slotCount;
  const double waitX = -1200 * (app_.utility ? app_.utility->lRatioX : 1.25);
  std::weak_ptr<Hud> self = weak_from_this();
  _autoSwipeEnableBtn = makeOption("hudAutoSwipeEnableBtn", "art/UI/autoswipe_enable.png", "art/UI/autoswipe_disable.png", slotCount, waitX,
                                   [self](platform::Event&) {
                                     auto hud = self.lock();
                                     if (!hud) return;
                                     if (hud->_autoSwipeDisableBtn) hud->_autoSwipeDisableBtn->isVisible = true;
                                     if (hud->_autoSwipeEnableBtn) hud->_autoSwipeEnableBtn->isVisible = false;
                                     // The saved number mirrors the pair: 1 goes with
                                     // _autoSwipeDisableBtn showing, 2 with _autoSwipeEnableBtn.
                                     // The start-up code below reads it back the same way.
                                     state::autoswipe.save(hud->app_.files(), 1);
                                   });
  _autoSwipeDisableBtn = makeOption("hudAutoSwipeDisableBtn", "art/UI/autoswipe_disable.png", "art/UI/autoswipe_enable.png", slotCount, waitX,
                                    [self](platform::Event&) {
                                      auto hud = self.lock();
                                      if (!hud) return;
                                      if (hud->_autoSwipeDisableBtn) hud->_autoSwipeDisableBtn->isVisible = false;
                                      if (hud->_autoSwipeEnableBtn) hud->_autoSwipeEnableBtn->isVisible = true;
                                      state::autoswipe.save(hud->app_.files(), 2);
                                      hud->logModeEvent("Setting_button_click", "Autoswipe");
                                    });
  // Only a saved 1 shows _autoSwipeDisableBtn; 2 or any other number shows _autoSwipeEnableBtn.
  const bool off = state::autoswipe.number(app_.files()) == 1;
  if (_autoSwipeDisableBtn) _autoSwipeDisableBtn->isVisible = off;
  if (_autoSwipeEnableBtn) _autoSwipeEnableBtn->isVisible = !off;
}

// Adds the read-mode pair in one slot. shotName is the tail of the scene name that a switch leads
// to, and cleanCb runs before the page is left.
void Hud::InitSwitchBtn(const std::string& shotName, Callback cleanCb) {
  ++slotCount;
  const double waitX = -1200 * (app_.utility ? app_.utility->lRatioX : 1.25);
  std::weak_ptr<Hud> self = weak_from_this();
  // Leaves the page for the same page in the chosen mode.
  auto switchTo = [self, shotName, cleanCb](int mode, const char* eventName, const char* choice) {
    auto hud = self.lock();
    if (!hud) return;
    auto& files = hud->app_.files();
    // Saved before the scene change is requested, so that a page that reads the mode while it is
    // being built finds the new one.
    state::readMode.save(files, mode);
    state::readmyselfHelp.save(files, 0);
    if (cleanCb) cleanCb();
    // The event name is passed in rather than taken from logModeEvent: the new mode is already
    // saved, so logModeEvent would name that one instead of the mode being left.
    if (hud->app_.services) hud->app_.services->analytics.logEvent(eventName, {{"Setting_button_click", choice}});
    // With appInfoScreen 3 and shotName "shot4" the target is "story3shot4", the form of name that
    // pageOnScreen looks for.
    const std::string target = "story" + std::to_string(hud->app_.appInfoScreen) + shotName;
    if (hud->app_.stagehand) hud->app_.stagehand->changeScene(target, "fade");
  };
  _readmyselfBtn = makeOption("hudReadmyselfBtn", "art/UI/Read_Myself.png", "art/UI/Read_Myself_hover.png", slotCount, waitX,
                              [self, switchTo](platform::Event&) {
                                auto hud = self.lock();
                                if (!hud) return;
                                if (hud->_readtomeBtn) hud->_readtomeBtn->isVisible = true;
                                if (hud->_readmyselfBtn) hud->_readmyselfBtn->isVisible = false;
                                // Mode 2 is the choice, and "Read to Me" is the mode the reader is
                                // leaving.
                                switchTo(2, "Read to Me", "Read Myself");
                              });
  _readtomeBtn = makeOption("hudReadtomeBtn", "art/UI/Read_to_me.png", "art/UI/Read to me_Over.png", slotCount, waitX,
                            [self, switchTo](platform::Event&) {
                              auto hud = self.lock();
                              if (!hud) return;
                              if (hud->_readmyselfBtn) hud->_readmyselfBtn->isVisible = true;
                              if (hud->_readtomeBtn) hud->_readtomeBtn->isVisible = false;
                              switchTo(1, "Read Myself", "Read to Me");
                            });
  auto& files = app_.files();
  std::optional<long long> mode = state::readMode.stored(files);
  // With no mode saved yet, 2 is taken and written back, so that readToMeInForce and later starts
  // read the same value.
  if (!mode) {
    mode = 2;
    state::readMode.save(files, 2);
  }
  // Exactly one of the pair shows; a number other than 1 and 2 shows the Read to Me button, as 2 does.
  const bool readToMe = *mode == 1;
  // The visible button offers the other mode: in mode 1 it is Read Myself, in mode 2 Read to Me.
  if (_readmyselfBtn) _readmyselfBtn->isVisible = readToMe;
  if (_readtomeBtn) _readtomeBtn->isVisible = !readToMe;
}

// --- The page's arrows and the strip ---

StoryPageLink* Hud::pageOnScreen() const {
  // Gives the page object only while one of story3shot1 to story3shot10 is the current scene.
  // Everywhere else the result is null, and the arrow methods then do nothing.
  if (!app_.stagehand) return nullptr;
  const std::string scene = app_.stagehand->getCurrScene();
  // Whole names are compared, so "story3shot10" isn't mistaken for page 1.
  for (int n = 1; n <= 10; ++n)
    if (scene == "story3shot" + std::to_string(n)) return app_.stagehand->loaded<StoryPageLink>(scene);
  return nullptr;
}

void Hud::setArrowFalse() {
  StoryPageLink* page = pageOnScreen();
  if (!page) return;
  // The stagehand needs no check here, since pageOnScreen returns null without one. On the first
  // page the left arrow is left as it is.
  const bool first = app_.stagehand->getCurrScene() == "story3shot1";
  if (page->rightArrow) page->rightArrow->isVisible = false;
  if (!first && page->leftArrow) page->leftArrow->isVisible = false;
}

void Hud::setArrowTrue() {
  StoryPageLink* page = pageOnScreen();
  // While the page is playing its arrows stay as they are, even when the strip closes.
  if (!page || page->isplaying) return;
  const bool first = app_.stagehand->getCurrScene() == "story3shot1";
  if (page->rightArrow) page->rightArrow->isVisible = true;
  if (!first && page->leftArrow) page->leftArrow->isVisible = true;
}

// Closes the strip only if it is open. Otherwise it returns before setArrowTrue, so arrows that
// the page has hidden for its own reasons aren't brought back. shotcuts must be set by then.
void Hud::closeFeedbackForm() {
  if (!shotcuts->getStatusOfScreenShot()) return;
  setArrowTrue();
  shotcuts->shotsVisible(false);
}

// Toggles the strip: the page arrows hide while it is open and come back when it closes. The event
// is logged on opening and closing alike.
void Hud::goToFeedbackForm() {
  logModeEvent("Setting_button_click", "Screenshots");
  if (shotcuts->getStatusOfScreenShot()) {
    setArrowTrue();
    shotcuts->shotsVisible(false);
  } else {
    setArrowFalse();
    shotcuts->shotsVisible(true);
  }
}

}  // namespace dawnling
