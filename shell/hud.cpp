// The control bar's life cycle and layout: loading the module, Init and Destroy, Home, Main and the option
// row with its 1200 ms lock, BringToFront, the scene help button and the games' sound buttons.
#include "core/stateFiles.hpp"
#include "shell/hud.hpp"

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "shell/Tips.hpp"
#include "shell/dashboard.hpp"
#include "shell/screenBtnControl.hpp"

namespace dawnling {

namespace {
// Outlasts both slides of the option row: opening takes 200 + 500 + 10 + 200 = 910 ms and closing
// 200 + 300 + 500 = 1000 ms. A shorter lock would let a second tap start new tweens on buttons
// still moving.
constexpr double kLockMs = 1200;

bool in(const std::string& v, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (v == n) return true;
  return false;
}
}  // namespace

// Builds only what outlives a scene. The buttons come later, from Init and the show functions.
// weak_from_this gives nothing usable during construction, so the links to the toolbox are made in
// Create.
Hud::Hud(App& app) : app_(app) {
  auto& d = app_.display();
  auto& files = app_.files();
  // 1. The page strip.
  shotcuts = std::make_shared<ScreenBtnControl>(app_);
  // 2. The layout (the toolbox is loaded before the bar).
  showOptions = false;
  const double lRatioY = app_.lRatioY();
  bottomRowY_ = 680 * lRatioY;
  // 3. The bar's own copy of the background music, outside the sound registries.
  backgroundMusic = app_.audio->load(files.path("audio/backgroundmusic.ogg", platform::Dir::Resource));
  const double W = d.contentWidth(), H = d.contentHeight();
  // 4. The tap catcher: above every scene, it closes an open option row and lets the touch go on.
  tapCatcher = d.newRect(W / 2, H / 2, W, H);
  tapCatcher->alpha = 0.01;
  tapCatcher->name = "hudTapCatcher";
  // Tap and touch both call hidehud, which does nothing once the row is closed, so getting both
  // events for one press is harmless. The listeners hold a plain this, which is why the destructor
  // removes the rectangle.
  tapCatcher->addEventListener("tap", [this](platform::Event&) {
    hidehud();
    return false;
  });
  tapCatcher->addEventListener("touch", [this](platform::Event&) {
    hidehud();
    return false;
  });
  // 5. The help card's jump sound.
  jumpSound = app_.audio->load(files.path("audio/jumps" + app_.mSndExt, platform::Dir::Resource));
  // 6. blockstore: takes no input until a listener is attached to it.
  blockstoreRect = d.newRect(W / 2, H / 2, W, H);
  blockstoreRect->alpha = 0.01;
  blockstoreRect->name = "hudBlockstore";
}

// The two rectangles and two sounds belong to no scene, so no scene change releases them and it is
// done here. Pending timers and tweens are cancelled first. _Timer is left alone because it was
// handed in from outside.
Hud::~Hud() {
  auto& timers = app_.runtime.timers();
  for (auto* t : {&animLockTimer_, &helpBlockTimer_, &helpTimer_})
    if (*t) timers.cancel(*t);
  for (auto& t : _timerTransition) timers.cancel(t);
  auto& tweens = app_.runtime.tweens();
  for (auto* t : {&helpFirstShrink_, &helpLatestTween_, &wordHandTween_, &longTapHandTween_})
    if (*t) tweens.cancel(*t);
  if (tapCatcher) tapCatcher->removeSelf();
  if (blockstoreRect) blockstoreRect->removeSelf();
  if (backgroundMusic) app_.audio->dispose(backgroundMusic);
  if (jumpSound) app_.audio->dispose(jumpSound);
}

// The bar has to be held by a shared_ptr, since its delayed callbacks take weak_from_this and do
// nothing once the bar is gone. The toolbox links are set only if app.utility already exists at
// this point.
std::shared_ptr<Hud> Hud::Create(App& app) {
  auto hud = std::make_shared<Hud>(app);
  if (app.utility) {
    app.utility->hud = hud;
    app.utility->shotcuts = hud->shotcuts;
  }
  return hud;
}

platform::ObjectPtr Hud::blockstore() { return blockstoreRect; }

UiButtonPtr Hud::makeButton(const std::string& name, const std::string& file, const std::string& over, double x, double y,
                            std::function<void(platform::Event&)> onRelease) {
  // Without a UI module there is no button at all, so callers test the result before they place,
  // name or hide it.
  if (!app_.ui) return nullptr;
  auto b = app_.ui->newButton({.defaultFile = file, .over = over, .onRelease = std::move(onRelease), .x = x, .y = y});
  b->name = name;
  return b;
}

UiButtonPtr Hud::makeOption(const std::string& name, const std::string& file, const std::string& over, int slot, double waitX,
                            std::function<void(platform::Event&)> onRelease) {
  auto b = makeButton(name, file, over, waitX, bottomRowY_, std::move(onRelease));
  // callBtnAnim reads this number back to work out where the button slides to. An option button
  // without it would have no place in the row.
  if (b) b->user.set<int>("btnNo", slot);
  return b;
}

// Strips a button of its actions, pictures and labels but keeps the pointer, which Destroy resets
// in a later pass. With the handlers cleared, anyone still holding the button can no longer
// trigger the old scene's actions through it.
void Hud::empty(UiButtonPtr& button) {
  if (!button) return;
  button->_onPress = nullptr;
  button->_onRelease = nullptr;
  button->_onEvent = nullptr;
  button->name.clear();
  for (const auto& part : {button->defaultImage, button->overImage}) {
    if (!part) continue;
    part->isVisible = false;
    part->removeSelf();
  }
  for (const auto& label : {button->text, button->highlight, button->shadow})
    if (label) label->removeSelf();
}

// --- Init, InitHomeBtn, Destroy ---

void Hud::Init(Callback cleanCb, platform::TimerPtr timer) {
  slotCount = 0;
  // Must come before the assignments below: Destroy clears _callBack and both groups, so running
  // it later would wipe what this call sets up.
  Destroy();
  _callBack = cleanCb;
  auto& d = app_.display();
  _group = d.newGroup();
  _group1 = d.newGroup();
  // Destroy does not touch _Timer, so calling Init without a timer keeps the one set before, and
  // Home will pause that one.
  if (timer) _Timer = std::move(timer);
  _group->x = d.contentWidth() / 2.0 - _group->width() / 2;
  _group->y = -100;
  _group->toFront();
  // The "main" scene gets the two empty groups and its callback but no buttons.
  if (app_.currentScene() == "main") return;
  InitHomeBtn(std::move(cleanCb));
}

void Hud::InitHomeBtn(Callback cleanCb) {
  _callBack = cleanCb;
  if (app_.database) app_.database->displayStarText();
  showOptions = false;
  auto onRelease = [this](platform::Event& e) { HudOnRelease(e); };

  mainBg = makeButton("hudMainBtnBg", "art/UI/mainBtnBg.png", "art/UI/mainBtnBg.png", 0, bottomRowY_, onRelease);
  if (mainBg) {
    // Parked one picture width to the left and hidden. The first callBtnAnim makes it visible, and
    // it then slides in behind the option buttons.
    mainBg->x = -mainBg->defaultImage->width();
    mainBg->xScale = 1.8;
    mainBg->yScale = 1.2;
    mainBg->isVisible = false;
    mainBg->user.set<std::string>("myName", "MainBtnBg");
  }

  const std::string& feature = app_.currFeature;
  // Only the two reading modes have the page strip and its button. After Init the count is 0, so
  // this button gets slot 1 and later option buttons follow from 2.
  if (feature == "Read_To_Me" || feature == "Wanna_Read") {
    ++slotCount;
    const double lRatioX = app_.lRatioX();
    feedbackBtn = makeOption("hudFeedbackBtn", "art/UI/feedbackBtn.png", "art/UI/feedbackBtn1.png", slotCount, -1200 * lRatioX,
                             [this](platform::Event&) { goToFeedbackForm(); });
    shotcuts->showShotcut(cleanCb);
    shotcuts->shotsVisible(false);
  }

  _mainBtn = makeButton("hudMainBtn", "art/UI/mainBtn.png", "art/UI/mainBtn_hover.png", kLeftX, bottomRowY_, onRelease);
  if (_mainBtn) {
    _mainBtn->user.set<std::string>("myName", "Main");
    // Main is also hidden in "Games" while the stored insidegame number is 0; with another number
    // it stays visible.
    const bool picker = feature == "Games" && state::insidegame.number(app_.files()) == 0;
    if (in(feature, {"MagicColors", "MyGallery", "Recording"}) || picker) _mainBtn->isVisible = false;
  }

  _homeBtn = makeButton("hudHomeBtn", "art/UI/hud_home_button.png", "art/UI/hud_home_button_hover.png", kLeftX, 55, onRelease);
  if (_homeBtn) _homeBtn->user.set<std::string>("myName", "Home");
}

// Works in two passes: first every button is emptied and the help card and hints are closed, then
// the callbacks and pointers are dropped. _Timer, _playCallBack, _homeCallBack and
// _disableForRecording keep their values, so a scene that needs others must set them itself.
void Hud::Destroy() {
  removeHelpForWord();
  slotCount = 0;
  for (auto* b : {&_retryBtn, &_pauseBtn, &_playBtn, &_homeBtn, &_mainBtn, &mainBg, &feedbackBtn, &_tipsBtn,
                  &_tipsHand, &helpBtn, &muteBtn, &soundOnBtn, &_autoSwipeEnableBtn, &_autoSwipeDisableBtn,
                  &_readmyselfBtn, &_readtomeBtn})
    empty(*b);
  closeHelpCard();
  removeHelpForWord();
  removeHelpForWordS2();
  if (_group) {
    // Loops over a copy of the child list, so a change to the group while its children are being
    // cleared cannot upset the iteration.
    for (const auto& child : std::vector<platform::ObjectPtr>(_group->children()))
      if (auto g = std::dynamic_pointer_cast<platform::Group>(child)) g->removeAll();
    _group = nullptr;
  }
  _callBack = nullptr;
  _pauseCallBack = nullptr;
  _retryCallBack = nullptr;
  _tipCallBack = nullptr;
  for (auto* b : {&_playBtn, &_pauseBtn, &_homeBtn, &_retryBtn, &_tipsBtn, &_tipsHand, &_autoSwipeEnableBtn,
                  &_autoSwipeDisableBtn, &helpBtn, &muteBtn, &soundOnBtn, &_readmyselfBtn, &_readtomeBtn, &_mainBtn,
                  &mainBg, &feedbackBtn})
    b->reset();
  auto& timers = app_.runtime.timers();
  for (auto& t : _timerTransition) timers.cancel(t);
  _timerTransition.clear();
  // Leaving the scene within the 150 ms of the recorder's swallow must end it here, because
  // blockstore lies above every scene and outlives this one.
  releaseHelpBlock();
  // The hand pictures lie in _group1, which belongs to the scene's display and goes with it.
  _hands.clear();
  _group1 = nullptr;
  tipsShown = false;
}

void Hud::DisableForRecording(bool flag) { _disableForRecording = flag; }

void Hud::SetTimer(platform::TimerPtr timer, Callback cb) {
  _Timer = std::move(timer);
  _TCallBack = std::move(cb);
}

platform::ObjectPtr Hud::GetHomeBtn() const { return _homeBtn; }

// --- Raising and sliding ---

void Hud::SlideUp() {
  BringToFront();
  if (!_group) return;
  platform::TweenParams p;
  p.time = 1000;
  p.y = -100;
  p.easing = platform::easing::outExpo;
  app_.runtime.tweens().to(_group, p);
}

void Hud::BringToFront() {
  // The order is the stacking order, back to front, since each toFront goes above the one before.
  // The hands' group lies lowest, mainBg stays behind the option buttons and Main ends on top. A
  // new button has to be added after mainBg or the picture covers it.
  const platform::ObjectPtr parts[] = {_group1,
                                       mainBg,
                                       feedbackBtn,
                                       _pauseBtn,
                                       _playBtn,
                                       _retryBtn,
                                       _homeBtn,
                                       _tipsBtn,
                                       _tipsHand,
                                       _autoSwipeEnableBtn,
                                       _autoSwipeDisableBtn,
                                       _readmyselfBtn,
                                       _readtomeBtn,
                                       _group,
                                       helpBtn,
                                       muteBtn,
                                       soundOnBtn,
                                       _mainBtn};
  for (const auto& p : parts)
    if (p) p->toFront();
}

// The second leg starts from the first one's completion, so the two never pull at x together. The
// bar is held weakly in between: if it has gone by then, the button simply stops after the first
// leg.
void Hud::slide(const UiButtonPtr& b, Leg first, Leg second) {
  if (!b) return;
  std::weak_ptr<Hud> self = weak_from_this();
  app_.runtime.tweens().to(b, {.time = first.ms,
                               .delay = 200,
                               .x = first.x,
                               .onComplete = [self, second](platform::DisplayObject& o) {
                                 auto hud = self.lock();
                                 if (!hud) return;
                                 hud->app_.runtime.tweens().to(
                                     o.shared_from_this(), {.time = second.ms, .delay = second.delay, .x = second.x});
                               }});
}

void Hud::slideIn(const UiButtonPtr& b, double target) {
  if (!b) return;
  // Runs 50 units past the target and settles back. For slot 1 the target is 44 + 83 = 127, so the
  // button goes to 177 and then returns to 127.
  slide(b, {.x = target + 50, .ms = 500}, {.x = target, .ms = 200, .delay = 10});
  b->toFront();
}

void Hud::slideOut(const UiButtonPtr& b, double target) {
  if (!b) return;
  // Starts with a nudge of 50 to the right of the button's present place, then leaves to the left.
  // A button of slot 2 resting at 210 moves to 260 and then to -166.
  slide(b, {.x = b->x + 50, .ms = 300}, {.x = target, .ms = 500});
}

// --- The option row ---

void Hud::callBtnAnim(bool isOpen) {
  // isOpen names the present state, not the wanted one, and the flag is turned round only after
  // the slides are started. Main and hidehud pass the current flag value, so a tap during the lock
  // leaves it as it was and a later tap still works.
  showOptions = isOpen;
  if (mainBg) mainBg->isVisible = true;
  if (_mainBtn) _mainBtn->toFront();
  if (animLock) return;
  animLock = true;
  std::weak_ptr<Hud> self = weak_from_this();
  animLockTimer_ = app_.runtime.timers().performWithDelay(kLockMs, [self] {
    if (auto hud = self.lock()) hud->animLock = false;
  });

  const UiButtonPtr* order[] = {&_readmyselfBtn, &_readtomeBtn, &_autoSwipeEnableBtn, &_autoSwipeDisableBtn,
                                &helpBtn,        &feedbackBtn, &muteBtn,             &soundOnBtn};
  auto slotOf = [&](const UiButtonPtr& b) -> int {
    // The pairs move together, at the slot of the button named for the pair.
    if ((b == _readtomeBtn || b == _readmyselfBtn) && _readmyselfBtn) return _readmyselfBtn->user.get<int>("btnNo");
    if ((b == _autoSwipeEnableBtn || b == _autoSwipeDisableBtn) && _autoSwipeDisableBtn)
      return _autoSwipeDisableBtn->user.get<int>("btnNo");
    return b->user.get<int>("btnNo");
  };
  const double W = mainBg ? mainBg->defaultImage->width() : 0;
  if (!isOpen) {
    // Slots start at 1, because 0 would be Main's own place at 44: slot 1 stops at 127, slot 2 at
    // 210, slot 3 at 293.
    for (const UiButtonPtr* b : order)
      if (*b) slideIn(*b, kLeftX + kSlotStep * slotOf(*b));
    if (_tipsBtn) _tipsBtn->toFront();
    if (_mainBtn) {
      _mainBtn->toFront();
      _mainBtn->rotation = 180;
    }
    // The picture's place follows the number of slots in use. With three slots its x becomes 44 +
    // 83 - W / 2, where W is the picture's width before scaling.
    if (mainBg) slideIn(mainBg, kLeftX + kSlotStep * (slotCount - 2) - W / 2);
    showOptions = true;
  } else {
    // Each button goes as far left of the edge as its slot is right of Main: slot 1 to -83, slot 3
    // to -249. From then on it waits there and not at its first waiting place.
    for (const UiButtonPtr* b : order)
      if (*b) slideOut(*b, -kSlotStep * slotOf(*b));
    if (mainBg) slideOut(mainBg, -W);
    if (_mainBtn) _mainBtn->rotation = 0;
    showOptions = false;
  }
  // slideIn raises each button it moves and, last of all, the background picture, which would then
  // cover the row. This restores the stacking order.
  BringToFront();
}

void Hud::hidehud() {
  if (showOptions) callBtnAnim(true);
}

// The lines before the name check run for every release, including one on the background picture,
// whose "MainBtnBg" matches neither branch. An event without a target gives an empty name and also
// ends there.
bool Hud::HudOnRelease(platform::Event& event) {
  if (app_.database) app_.database->updatePrizeValue(0, "none", 100);
  app_.lcoloredPageNo = 0;
  auto& files = app_.files();
  state::currentshot.saveIfMissing(files, "shot1");
  const std::string name = event.target ? event.target->user.get<std::string>("myName") : "";
  if (name == "Main") {
    // An open popup is removed before the row moves, whichever way the row is going.
    if (app_.utility && app_.utility->isPopupShown()) app_.utility->removePopUp(nullptr, {});
    callBtnAnim(showOptions);
  } else if (name == "Home") {
    homeRelease();
  }
  return true;
}

void Hud::homeRelease() {
  showOptions = false;
  app_.showInterstitialAdd();
  const bool recording = app_.currFeature == "Recording";
  // A recording scene can bar Home through DisableForRecording. By then the option flag is already
  // reset and the interstitial call made; the timer, the callbacks and the scene stay untouched.
  if (recording && _disableForRecording) return;
  if (_Timer) app_.runtime.timers().pause(_Timer);
  // Both callbacks have to run before Destroy, which clears them.
  if (recording && _pauseCallBack) _pauseCallBack();
  if (_callBack) {
    Callback cb = _callBack;  // the scene's tidy-up may rebuild or empty the bar
    cb();
  }
  // Asks for the scene still on screen, so it must stay ahead of changeScene. On "story3shot8" the
  // audio is not unloaded here.
  if (app_.currentScene() != "story3shot8" && app_.loader) app_.loader->unloadAllAudio();
  Destroy();
  // Destroy leaves the page strip alone, so the strip needs its own call before the home menu
  // opens.
  shotcuts->disposeControlGroup();
  if (app_.utility && app_.utility->isPopupShown()) app_.utility->removePopUp(nullptr, {});
  app_.mainSoundPlayed = false;
  if (app_.stagehand) app_.stagehand->changeScene("dashboard", "fade");
}

// --- Visibility of the left column ---

void Hud::mainBtnInvisible() {
  for (const auto& b : {mainBg, _mainBtn, helpBtn, muteBtn, soundOnBtn, _homeBtn})
    if (b) b->isVisible = false;
}

void Hud::mainBtnVisible() {
  for (const auto& b : {mainBg, _mainBtn, helpBtn, muteBtn, soundOnBtn, _homeBtn})
    if (b) b->isVisible = true;
}

void Hud::mainBtnInvisibleForMygallery() {
  for (const auto& b : {helpBtn, muteBtn, soundOnBtn, _homeBtn})
    if (b) b->isVisible = false;
}

void Hud::mainBtnVisibleForMygallery() {
  // Main and its picture are left out on purpose of this pair: InitHomeBtn hides Main in
  // "MyGallery", and mainBtnVisible would bring it up there.
  for (const auto& b : {helpBtn, muteBtn, soundOnBtn, _homeBtn})
    if (b) b->isVisible = true;
}

// --- Scene help and game sound buttons ---

void Hud::showHelpButton(Callback cb) {
  // Each call takes a new slot, so the order in which a scene calls the show functions decides the
  // order of the row.
  ++slotCount;
  const double lRatioX = app_.lRatioX();
  std::weak_ptr<Hud> self = weak_from_this();
  helpBtn = makeOption("hudHelpBtn", "art/UI/hud_help.png", "art/UI/hud_help_hover.png", slotCount, -1200 * lRatioX,
                       [self, cb](platform::Event&) {
                         auto hud = self.lock();
                         if (!hud) return;
                         if (hud->app_.currFeature != "Recording") {
                           if (cb) cb();
                           return;
                         }
                         // The recorder's help: every tap and touch is swallowed for 150 ms first.
                         auto block = hud->blockstoreRect;
                         const auto swallow = [](platform::Event&) { return true; };
                         // The bar's address serves as the listeners' key, and releaseHelpBlock
                         // removes them by the same key. Returning true is what keeps the events
                         // from going further.
                         block->addEventListener("tap", swallow, hud.get());
                         block->addEventListener("touch", swallow, hud.get());
                         // A repeated press restarts the 150 ms, so the help action runs once,
                         // after the last press.
                         if (hud->helpBlockTimer_) hud->app_.runtime.timers().cancel(hud->helpBlockTimer_);
                         hud->helpBlockTimer_ = hud->app_.runtime.timers().performWithDelay(150, [self, cb] {
                           auto h = self.lock();
                           if (!h) return;
                           // The block ends before the action runs, so whatever cb opens can take
                           // input at once.
                           h->releaseHelpBlock();
                           if (cb) cb();
                         });
                       });
  if (!helpBtn) return;
  helpBtn->isVisible = true;
  // InitHomeBtn hides Main in these three features, so nothing could slide the button in. It is
  // placed directly on the bottom row instead of waiting off-screen.
  if (in(app_.currFeature, {"MagicColors", "MyGallery", "Recording"})) {
    helpBtn->x = 50;
    helpBtn->y = bottomRowY_;
    helpBtn->toFront();
  }
}

void Hud::releaseHelpBlock() {
  // Also reached from the timer's own callback and from every Destroy, so it has to work with no
  // timer set and no listeners attached.
  if (helpBlockTimer_) app_.runtime.timers().cancel(helpBlockTimer_);
  helpBlockTimer_ = nullptr;
  // The swallow goes with its timer: a blockstore left listening would take every touch of the app.
  blockstoreRect->removeEventListenerKey("tap", this);
  blockstoreRect->removeEventListenerKey("touch", this);
}

void Hud::showSoundOffBtnOfGame(Callback cb) {
  // Takes the slot for both sound buttons, so call this before showSoundOnBtnOfGame. If help holds
  // slot 1, both sound buttons get slot 2.
  ++slotCount;
  muteBtn = makeOption("hudMuteBtn", "art/UI/hud_mute_hover.png", "art/UI/hud_mute.png", slotCount, -120,
                       [cb](platform::Event&) {
                         if (cb) cb();
                       });
  if (!muteBtn) return;
  muteBtn->isVisible = false;
  muteBtn->toFront();
}

void Hud::showSoundOnBtnOfGame(Callback cb) {
  // Does not advance slotCount. Called without the mute button before it, it would land on the
  // slot of whichever option was added last.
  soundOnBtn = makeOption("hudSoundOnBtn", "art/UI/hud_sound_hover.png", "art/UI/hud_sound.png", slotCount, -120,
                          [cb](platform::Event&) {
                            if (cb) cb();
                          });
  if (!soundOnBtn) return;
  soundOnBtn->isVisible = true;
  soundOnBtn->toFront();
}

// A game reads these before every effect sound; after Destroy they answer with a hidden stand-in that is in
// no display (so "not muted") instead of nothing, so that a late read cannot fault.
platform::ObjectPtr Hud::getSoundOnBtn() const { return soundOnBtn ? soundOnBtn : absentButton(); }
platform::ObjectPtr Hud::getSoundOffBtn() const { return muteBtn ? muteBtn : absentButton(); }

// Made on first use and then reused for both getters. It is hidden again on each call, because a
// game may have set isVisible on the one it received earlier.
platform::ObjectPtr Hud::absentButton() const {
  if (!absent_) {
    absent_ = std::make_shared<platform::Group>();
    absent_->isVisible = false;
    absent_->name = "hudNoButton";
  }
  absent_->isVisible = false;
  return absent_;
}

void Hud::playstorebg() {
  if (!backgroundMusic) return;
  platform::PlayOptions o;
  o.loops = -1;
  // The channel is kept so that this copy of the music can be addressed later. Nothing is played
  // when the sound is not loaded.
  backgroundMusicChannel = app_.audio->playAtFullVolume(backgroundMusic, o);
}

// --- Registration ---

void installHud(App& app) {
  // Only stores the factories; the bar is built when start-up calls the hook. hudObj receives the
  // shared_ptr that the bar's weak references depend on.
  app.hooks.createHud = [](App& a) { a.hudObj = Hud::Create(a); };
  app.hooks.createTips = [](App& a) { a.tips = Tips::Create(a); };
  app.registerScene<Dashboard>("dashboard");
}

}  // namespace dawnling
