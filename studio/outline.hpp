// The colouring page "outline": a coloured picture under its outline picture. Every shake or tilt of the device
// (at most one step per 200 ms) makes the outline more transparent; when it is gone the page is marked finished
// in MAGICCOLORS and a pop-up offers the same page again, the previous or the next one. Music loops while the
// child works; a sprite shows how to shake, by itself on the first visit and from the page's help button.
#pragma once

#include <memory>

#include "core/scene_module.hpp"
#include "platform/audio.hpp"
#include "platform/event.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class UiButton;

class Outline : public SceneModule {
 public:
  static constexpr int kLastPage = 10;
  static constexpr double kShakeStep = 0.15;
  static constexpr double kTiltStep = 0.07;
  // A reading is a tilt when its instant y acceleration (g) lies beyond this, either way.
  static constexpr double kTiltThreshold = 0.1;
  static constexpr double kStepGateMs = 200;
  static constexpr const char* kMusic = "audio/playing.ogg";
  static constexpr const char* kCompleteSound = "audio/Sfx_MagiccolorComplete.ogg";
  static constexpr const char* kButtonSound = "audio/Button_YesNoRetrySubmitCancel.ogg";

  explicit Outline(App& app);
  ~Outline() override;

  GroupPtr create(const SceneParams& params) override;
  // Removes the pop-up's and the coloured picture's objects, detaches the accelerometer listener, stops every
  // sound and its own timers, and unloads its sounds.
  void clean1() override;
  // The module is released: nothing of the page may go on.
  void clean() override;
  // Stop the music and, while the page is not finished, the readings; play starts both again.
  void pauseRelease() override;
  void playRelease() override;

  // The accelerometer listener.
  bool onAccelerate(platform::Event& event);
  // Closes the shake help.
  void helpClose();
  bool displayingHelp = false;  // the shake help is shown
  // Closes the shake help while it shows, else tidies up and goes to "magiccolors".
  void backKey() override;
  // Opens the shake help.
  void showShakeHelp();
  // Builds the completion pop-up into completionPopup (hidden by the caller).
  void displaypopupfun();
  // Plays the music on channel 1, looping, after delayMs.
  void playMCsound(double delayMs);

  void retryRelease();
  void previousRelease();
  void nextRelease();

  // --- Page state ---
  int n = 1;  // the page shown, 1 to kLastPage
  double revealLevel = 1;
  bool stepGateOpen = true;
  bool pageComplete = false;
  bool listening() const { return accelListener_ != 0; }
  bool musicPlaying() const;

  GroupPtr sceneGroup, pictureGroup, completionPopup;
  platform::ObjectPtr colourPicture, outlinePicture;
  std::shared_ptr<UiButton> helpBtn, retryBtn, previousBtn, nextBtn;
  // The shake help's parts while it shows.
  platform::ObjectPtr helpRect, helpText;
  std::shared_ptr<platform::Sprite> helpSprite;
  std::shared_ptr<UiButton> skipBtn;

  platform::TimerPtr startHelpTimer, HelpAnimTime1, helpHideTimer, musicTimer, gateTimer, completeSoundTimer;
  platform::SoundPtr music;

 private:
  void attachAccelerometer();
  void detachAccelerometer();
  void helpLoop();
  void complete(bool byShake);
  void cancelTimers();
  void cancel(platform::TimerPtr& timer);
  // Pop-up buttons: the button sound, then the action.
  std::shared_ptr<UiButton> popupButton(const std::string& name, const std::string& file, double x, double y,
                                        void (Outline::*action)());
  // Previous and Next: records the page, tidies up and builds this scene again for it.
  void goToPage(int page);

  platform::ListenerId accelListener_ = 0;
  int musicChannel_ = 0;  // while the music plays
  // Completions of the music may arrive after the module has gone: they hold this weakly.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace dawnling
