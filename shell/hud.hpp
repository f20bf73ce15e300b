// The control bar `hudObj`: the one object that lays the in-scene controls over every feature scene (Home,
// Main and its sliding option row, the story pages' reading controls, the help card and word hints, the
// tips hands, the games' sound buttons and the scene help button), together with the state and functions
// that belong to the bar's module as a whole (the tap catcher and the input-swallowing `blockstore` above
// every scene, the option-row lock, the page strip `shotcuts`). Everything a scene's Init builds belongs to
// that scene's display; Destroy only empties and forgets it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ui.hpp"
#include "core/utility_hooks.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

class App;
class ScreenBtnControl;

// What the bar reads and calls on a story page ("story3shot1" .. "story3shot10"). Each page module derives
// from it; the bar finds the page on screen with `stagehand.loaded<StoryPageLink>(name)`.
struct StoryPageLink {
  virtual ~StoryPageLink() = default;
  platform::ObjectPtr rightArrow;  // the page's turn arrows (page 1 has no left arrow the bar touches)
  platform::ObjectPtr leftArrow;
  bool isplaying = false;  // the page's narration plays
  // Page 8 puts its five shoes back at their starting places; the other pages have nothing to do.
  virtual void initAgain() {}
};

class Hud : public HudLink, public std::enable_shared_from_this<Hud> {
 public:
  using Callback = std::function<void()>;

  // Loading the module: the page strip, the layout, the bar's own music and jump sound, and the two
  // full-screen rectangles above every scene (tapCatcher, then blockstore on top of it).
  explicit Hud(App& app);
  ~Hud() override;
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;

  // The one instance that start-up keeps in `app.hudObj`; it also becomes the toolbox's `hud` and its strip
  // the toolbox's `shotcuts`.
  static std::shared_ptr<Hud> Create(App& app);

  // --- Life cycle, layout, option row, Home ---
  // Rebuilds the bar for the scene being built; a timer given here becomes the one Home pauses.
  void Init(Callback cleanCb = {}, platform::TimerPtr timer = nullptr);
  void InitHomeBtn(Callback cleanCb);
  void DisableForRecording(bool flag) override;
  void SetTimer(platform::TimerPtr timer, Callback cb = {});
  void SetCallBack(Callback cb) { _callBack = std::move(cb); }
  void SetHomeCallBack(Callback cb) { _homeCallBack = std::move(cb); }
  platform::ObjectPtr GetHomeBtn() const;
  // Empties and forgets the bar; harmless any number of times.
  void Destroy();
  void SlideUp();
  void BringToFront();
  // Opens the option row when isOpen is false, closes it when true; within 1200 ms of an animated call only
  // the flag and Main's raise change.
  void callBtnAnim(bool isOpen);
  void cancelAnimTimer() {}
  // The release of Main, Home and the bar picture (by their "myName"); returns true.
  bool HudOnRelease(platform::Event& event);
  void mainBtnInvisible();
  void mainBtnVisible();
  void mainBtnInvisibleForMygallery();
  void mainBtnVisibleForMygallery();
  bool getshowOptions() const { return showOptions; }
  // The game sound buttons of the current bar. When none has been built since the last Destroy, a hidden
  // stand-in that lies in no display (never null, so a game's check before a sound cannot fault).
  platform::ObjectPtr getSoundOnBtn() const;
  platform::ObjectPtr getSoundOffBtn() const;
  // The scene help button (an option slot; beside the hidden Main in the colouring, gallery and recorder
  // scenes).
  void showHelpButton(Callback cb);
  // The game's mute button (its release runs the game's unmute action) in a new slot, hidden.
  void showSoundOffBtnOfGame(Callback cb);
  // The game's sound-on button (its release runs the game's mute action) in the mute button's slot, shown.
  void showSoundOnBtnOfGame(Callback cb);

  // Module functions (hud.x).
  void hidehud() override;
  void setShowOptions(bool value) override { showOptions = value; }
  platform::ObjectPtr blockstore() override;
  bool blockstorefun() { return true; }
  void playstorebg();

  // --- Story controls ---
  void InitPauseBtn();
  void InitRetryBtn();
  void InitAutoSwipeBtn();
  // The read-mode pair; shotName is "shot" + the page number, cleanCb the page's tidy-up.
  void InitSwitchBtn(const std::string& shotName, Callback cleanCb);
  void SetPauseCallBack(Callback cb) { _pauseCallBack = std::move(cb); }
  void SetPlayCallBack(Callback cb) { _playCallBack = std::move(cb); }
  void SetRetryCallBack(Callback cb) { _retryCallBack = std::move(cb); }
  platform::ObjectPtr GetPauseBtn() override;
  platform::ObjectPtr GetPlayBtn() override;
  platform::ObjectPtr GetRetryBtn() override;
  void setArrowFalse();
  void setArrowTrue();
  void closeFeedbackForm();
  // The Screenshots button's action: toggles the page strip.
  void goToFeedbackForm() override;
  // The analytics event of the bar, named after the reading mode in force.
  void logModeEvent(const std::string& key, const std::string& value);

  // --- Help card and word help ---
  void showHelp(Callback onOpen, Callback onClose);
  // Closes the card if it shows, without its onClose; always resumes the registry's channels.
  void closehelp() override;
  void showHelpAutomatically(Callback, Callback) {}
  void showHelpOfWord(const std::shared_ptr<platform::Text>& word, Callback cb);
  void showHelpOfWordForLongTap(const std::shared_ptr<platform::Text>& word);
  void removeHelpForWord() override;
  void removeHelpForWordS2() override;
  bool ReturnFunction() { return true; }
  bool helpCardShowing() const { return helpCard_ != nullptr; }

  // --- Tips hands ---
  void InitTipsBtn();
  void SetTipsCallBack(Callback cb) { _tipCallBack = std::move(cb); }
  platform::ObjectPtr GetTipsBtn() const;
  platform::ObjectPtr GetTipsHandBtn() const;
  bool InitTip(const std::vector<platform::ObjectPtr>& objects);
  platform::ObjectPtr CreateHand(double x, double y);
  void ScalingTransition(const platform::ObjectPtr& obj);
  void ScaleUpTransition(const platform::ObjectPtr& obj);
  void ScaleDownTransition(const platform::ObjectPtr& obj);
  void hideTips();

  // --- Fields of the object ---
  platform::GroupPtr _group;   // empty; BringToFront raises it and SlideUp tweens it
  platform::GroupPtr _group1;  // holds the tips hands
  Callback _callBack, _homeCallBack, _pauseCallBack, _playCallBack, _retryCallBack, _tipCallBack;
  bool _disableForRecording = false;
  UiButtonPtr _pauseBtn, _playBtn, _retryBtn, _homeBtn, _tipsBtn, _tipsHand;
  UiButtonPtr _autoSwipeEnableBtn, _autoSwipeDisableBtn, _readmyselfBtn, _readtomeBtn, _mainBtn, mainBg;
  std::vector<platform::TimerPtr> _timerTransition;
  std::vector<platform::ObjectPtr> _hands;
  double SCALE_UP_TIME = 600;
  double SCALE_DOWN_TIME = 600;
  platform::TimerPtr _Timer;
  Callback _TCallBack;

  // --- Module state ---
  bool showOptions = false;
  int slotCount = 0;
  bool animLock = false;
  UiButtonPtr feedbackBtn, helpBtn, muteBtn, soundOnBtn;
  std::shared_ptr<ScreenBtnControl> shotcuts;
  std::shared_ptr<platform::RectShape> tapCatcher;
  std::shared_ptr<platform::RectShape> blockstoreRect;
  platform::SoundPtr backgroundMusic;
  int backgroundMusicChannel = 0;
  platform::SoundPtr jumpSound;
  int jumpChannel = 0;  // the channel of this card's jump sound (0: none)
  bool tipsShown = false;
  int pulseUp = 0;
  int TotalCount = 0;
  platform::ObjectPtr lHelpHand;

  // Layout, in content units.
  static constexpr double kButtonSize = 78;
  static constexpr double kLeftX = kButtonSize / 2 + 5;  // 44
  static constexpr double kSlotStep = kButtonSize + 5;   // 83
  double bottomRowY() const { return bottomRowY_; }

  // The help card's parts while it shows (null otherwise), for the page and for tests.
  platform::ObjectPtr helpCard() const { return helpCard_; }
  platform::ObjectPtr helpDim() const { return helpDim_; }
  platform::ObjectPtr helpLongTap() const { return helpLongTap_; }
  platform::ObjectPtr helpMeaning() const { return helpMeaning_; }
  platform::ObjectPtr helpClose() const { return helpCloseBtn_; }
  // The word hints while they show.
  platform::ObjectPtr wordHand() const { return wordHand_; }
  platform::ObjectPtr longTapHand() const { return longTapHand_; }
  platform::ObjectPtr longTapPicture() const { return longTapPicture_; }

 private:
  App& app_;
  double bottomRowY_ = 0;
  platform::TimerPtr animLockTimer_;
  platform::TimerPtr helpBlockTimer_;  // the recorder's 150 ms swallow before its help opens
  // Ends that swallow: its timer and its two listeners on blockstore.
  void releaseHelpBlock();

  // Help card.
  Callback helpOnClose_;
  platform::ObjectPtr helpCard_, helpDim_, helpLongTap_, helpMeaning_;
  UiButtonPtr helpCloseBtn_;
  platform::ListenerId dimTouch_ = 0, dimTap_ = 0;
  platform::TweenPtr helpFirstShrink_, helpLatestTween_;
  platform::TimerPtr helpTimer_;
  // Word hints.
  platform::ObjectPtr wordHand_;
  platform::TweenPtr wordHandTween_;
  platform::ObjectPtr longTapHand_, longTapPicture_;
  platform::TweenPtr longTapHandTween_;
  uint64_t jumpToken_ = 0;

  // A button of the bar (named for scripts and tests): default and pressed pictures, placed, with its release
  // action.
  UiButtonPtr makeButton(const std::string& name, const std::string& file, const std::string& over, double x, double y,
                         std::function<void(platform::Event&)> onRelease);
  // An option button in slot `slot`, waiting off-screen on the bottom row.
  UiButtonPtr makeOption(const std::string& name, const std::string& file, const std::string& over, int slot, double waitX,
                         std::function<void(platform::Event&)> onRelease);
  static void empty(UiButtonPtr& button);
  // A repeating pulse of obj (one of `_timerTransition`), which ends by itself once obj has left the display.
  void pulseEvery(const platform::ObjectPtr& obj, double everyMs);
  void stopPulse(platform::Timer& timer);
  // An option-row move: after 200 ms the first leg of x, then the second; both linear.
  struct Leg {
    double x = 0, ms = 0, delay = 0;
  };
  void slide(const UiButtonPtr& button, Leg first, Leg second);
  void slideIn(const UiButtonPtr& button, double targetX);
  void slideOut(const UiButtonPtr& button, double targetX);
  void homeRelease();
  bool readToMeInForce() const;
  StoryPageLink* pageOnScreen() const;
  platform::ObjectPtr absentButton() const;
  mutable platform::GroupPtr absent_;

  void openHelpCard();
  void helpStageLongTap();
  void helpStageMeaning();
  void closeHelpCard();
  // Cancels a word hint's pulse and takes its pictures off the screen.
  void dropHint(platform::TweenPtr& pulse, std::initializer_list<platform::ObjectPtr*> parts);
  // The word hints' pulse: from `from` down to 0.8 in 1400 ms, again and again from `from`.
  void pulseHint(const platform::ObjectPtr& hand, double from, platform::TweenPtr Hud::*slot);
};

// Registers the control bar's and the tips object's factories and the home menu scene with the App.
void installHud(App& app);

}  // namespace dawnling
