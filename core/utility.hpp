// The toolbox every scene uses: the design scale factors, picture, sprite-sheet and small text helpers, the
// app's own three sounds, the avatar video, a seconds stopwatch, print-only tracking hooks, the network test and
// small memories of scene names; the word tap and the dictionary pop-up of the story pages; the app-wide back-key
// and system listeners; the seeding of the gallery and colouring tables and the reading counters.
// Loading (constructing) it performs its set-up steps in order; it lives until the app ends.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/database.hpp"
#include "core/popupwindow.hpp"
#include "core/utility_hooks.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/timer.hpp"
#include "platform/video.hpp"

namespace dawnling {

class App;
class SceneModule;

class Utility {
 public:
  explicit Utility(App& app);
  ~Utility();
  Utility(const Utility&) = delete;
  Utility& operator=(const Utility&) = delete;

  // --- Public fields ---
  double lRatioX = 1.25;        // content width / 1024
  double lRatioY = 0.83984375;  // (content height - 75) / 768
  // The page-shortcut strip; filled by the strip's module when it is there (null: the strip is never open).
  std::shared_ptr<ShotcutsLink> shotcuts;
  // The control bar; the control bar sets it when it is created (null: the bar's parts are skipped).
  std::shared_ptr<HudLink> hud;
  bool isavatarplaying = false;
  bool isintrupt = false;
  bool canPlay = true;                 // no word recording is playing
  bool showHelpForReadMySelf = false;  // the control bar's word hint is up
  platform::TimerPtr hudblock;         // the pending end of the touch block after a key event
  bool isRewardScreen = false;         // the daily reward's pop-up is up: the back key is ignored
  platform::TweenPtr text_transition;   // the last text-panel slide of move_textGroup
  platform::TweenPtr text_transition1;  // the last control-bar button slide of move_textGroup

  // --- Pictures, sprite sheets and text ---
  // A picture of a file of the resource folder at its own size, centred on (0, 0), on the stage; the flag has no
  // effect. A missing file gives a picture without pixels (the platform prints its name).
  std::shared_ptr<platform::Image> IMAGE(const std::string& path, bool flag = false);
  std::shared_ptr<platform::Image> IMAGEPATH(const std::string& path) { return IMAGE(path); }
  std::shared_ptr<platform::Image> IMAGERect(const std::string& path, double width, double height);
  // An image sheet of the picture cut into a uniform grid of cols x rows; `frames` frames numbered from 1 row by
  // row. Null when the picture cannot be read.
  platform::SheetPtr SPRITESHEET(const std::string& path, int cols, int rows, int frames);
  // A "-" (font "chinacat", 35) 7 units right of the object's right edge, at the object's y.
  std::shared_ptr<platform::Text> displayText(const platform::DisplayObject& obj);
  static double distance(double x1, double y1, double x2, double y2);
  // The pieces between occurrences of the separator; a separator at the very end adds no empty piece.
  static std::vector<std::string> split(const std::string& text, const std::string& separator);
  // Slides a story page's text group (state 1 to upY, state 2 to downY) and moves the control bar's Pause, Play
  // and Replay buttons with it. Does nothing, and answers true, while the word hint is up.
  bool move_textGroup(const platform::ObjectPtr& group, double upY, double downY, int state,
                      const platform::ObjectPtr& arrow);
  void setStoryName(const std::optional<std::string>& name = std::nullopt) { storyName_ = name.value_or("story1"); }
  const std::string& storyName() const { return storyName_; }

  // --- Sounds (on the platform's audio service, outside the registries) ---
  void playBtnSound();
  void playPopupSound();
  void playJingle();
  void pauseJingle();
  void resumeJingle();
  void playJingleIfStopped();
  int jingleChannel() const { return jingleChannel_; }

  // --- Video ---
  // Plays the video of the resource folder named by the story number and "avatar.mp4", full screen; `done` runs
  // when it ends. Returns at once.
  void playthevideo(std::function<void()> done = {});
  // Ends a video that plays, without its end actions (the jingle, `done`): the screen that showed it is left.
  void stopthevideo();
  bool IsAvatarPlaying() const { return isavatarplaying; }
  // How the video is played: full path and a completion. Empty: the platform's video player, full screen with
  // its controls. Tests may fill it.
  std::function<void(const std::string& fullPath, std::function<void()> onEnd)> videoPlayer;
  platform::VideoPlayer* player() const { return player_.get(); }

  // --- Stopwatch (wall clock, whole seconds) ---
  void StartTimeCapture();
  int64_t StopTimeCapture();
  void StartTotalTimeCapture();
  void PauseTotalTimeCapture();
  int64_t StopTotalTimeCapture();
  // Tests: the wall clock in whole seconds.
  std::function<int64_t()> wallClock = [] { return static_cast<int64_t>(std::time(nullptr)); };

  // --- Tracking hooks: prints only, or nothing at all ---
  void featureCount(const std::string& name);
  void startTimeForFeature(const std::string& name);
  void endTimeForFeature(const std::string& name);
  template <class... A> void LogGameFBEvent(A&&...) {}
  template <class... A> void LogGameCompletedEvent(A&&...) {}
  template <class... A> void LogGamesPerSessionEvent(A&&...) {}
  template <class... A> void LogGamesEvent(A&&...) {}
  template <class... A> void LogShotLeft(A&&...) {}
  template <class... A> void LogShotEvent(A&&...) {}
  template <class... A> void LogMyGalleryFBShareEvent(A&&...) {}
  template <class... A> void LogMyGallerySelectionEvent(A&&...) {}
  template <class... A> void LogMyGalleryTimeSpent(A&&...) {}
  template <class... A> void LogNumRecordsEvent(A&&...) {}
  template <class... A> void LogRecordingTimeSpent(A&&...) {}
  template <class... A> void LogDictionaryEvent(A&&...) {}
  template <class... A> void LogAvatarVideoEvent(A&&...) {}
  template <class... A> void LogAboutUsEvent(A&&...) {}
  template <class... A> void LogMenuTimeSpentEvent(A&&...) {}
  template <class... A> void LogMagicColorsCompleted(A&&...) {}
  template <class... A> void LogMagicColorsFBEvent(A&&...) {}
  template <class... A> void LogMagicColorsTimeEvent(A&&...) {}
  template <class... A> void LogEvents(A&&...) {}
  bool HasInternetConnection() const { return true; }
  std::optional<int> GetCompletedOutlines() const { return std::nullopt; }

  // --- Network ---
  // True when a TCP connection to port 80 of the configured host opens within 2 s (connection_test_host).
  bool testNetworkConnection();

  // --- Scene names ---
  void SetPrevScene(const std::string& name) { prevScene_ = name; }
  const std::string& GetPrevScene() const { return prevScene_; }

  // --- The back key's steps, for the scenes' backKey() ---
  // The home menu's question "Are you sure you want to exit?" ("Yes" ends the app; a second press dismisses it).
  void askToExit();
  // Unloads every sound of `loader`, stops counting the jingle as playing, closes the option row and changes to
  // "dashboard" (then the advert hook, except when leaving "aboutus" or "RewardScreen").
  void leaveToHome(const std::string& sceneLeft);
  // A story page's way back: closes the page-shortcut strip, else the dictionary pop-up, else runs the page's
  // clean1() and clean() (none when `page` is null), in Read Myself closes the help card, and leaves for home.
  void leavePage(SceneModule* page);
  // The art editor's way back: counts the gallery page once and, 50 ms later, runs the editor's clean1() (which
  // saves the artwork) and changes to "mygallery".
  void leaveArtEditor(std::optional<int> pageSelectedMG);
  // Records the name in state::cancelTxt ("story3shot1" is written first when the file is missing).
  bool setIapCancelTxt(const std::string& name);
  // Remembers the colouring page to show next: true when it is not 1, nothing when it is 1.
  std::optional<bool> setSelectedMC(int n, const std::function<void()>& onCancel = {});
  std::optional<int> getSelectedMC() const { return selectedMC_; }

  // --- Operations that nothing in the app calls ---
  void setWordPositionForHelp(double x, double y, double w, double h);
  std::string IMAGE_Path(const std::string& path);
  std::string UAUDIO(const std::string& name, bool flag = false);
  std::string uaudio(const std::string& name) const { return name; }
  std::shared_ptr<platform::Image> image(const std::string& path) { return IMAGE(path); }
  std::pair<std::nullptr_t, std::nullptr_t> ShowArrows() const { return {nullptr, nullptr}; }
  // Toggles obj's user field "isUp": plays soundUp (through loader) and rises to y in 100 ms, or plays soundDown
  // and sinks to y - 20 in 500 ms. The two given tweens are cancelled; the new one is stored in the matching one.
  bool flag_fun(const platform::ObjectPtr& obj, double y, const std::string& soundUp, const std::string& soundDown,
                platform::TweenPtr& tweenUp, platform::TweenPtr& tweenDown);
  // The whole text of a file (resource folder unless a folder is given); nullopt when it cannot be read.
  std::optional<std::string> JsonRead(const std::string& file, std::optional<platform::Dir> folder = std::nullopt);
  bool callReturn() const { return true; }

  // --- Word tap ---
  // Touch listener of every verse word in Read Myself: a short press plays the word, a 700 ms hold opens the
  // dictionary. Words are Text objects; their resting colour is the user field "initColor" (platform::Color).
  bool playSpell(platform::Event& event);
  void clearplaySpell();
  void playWordForHelp(const std::shared_ptr<platform::Text>& text, std::function<void()> done);
  void showPopupForWord(const std::shared_ptr<platform::Text>& text);
  void cancelLongHold();
  static bool Ends(const std::string& text, const std::string& suffix);
  static std::string ExtractAlphabets(const std::string& text);
  // The recording of a word: "audio/story" + story number + "read/" + cleaned lower-cased word + mSndExt.
  std::string wordRecording(const std::string& shownWord);
  // The story number from state::appInfoScreen (1, written, when the file is missing).
  int storyNumber();
  bool holdPending() const { return holdTimer_ && holdTimer_->live(); }
  bool pressInProgress() const { return holdMarker_ != nullptr; }

  // --- Dictionary ---
  void setPopUpDictionary(const std::string& keysFile, const std::string& descriptionFile);
  void PopUpDictionary(const std::string& word, const platform::GroupPtr& group = nullptr);
  void removePopUp(const platform::Event* event, const std::vector<platform::ObjectPtr>& objects);
  // The shown flag: true exactly while a pop-up is open. A pop-up that a scene change took away with its scene
  // (it stands loose on the stage, so it is gathered into the scene) counts as closed.
  bool isPopupShown() const {
    return popupShown_ && popup_ && popup_->GetGroup() && popup_->GetGroup()->inTree();
  }
  std::shared_ptr<Popupwindow> popup() const { return popup_; }
  const std::vector<std::string>& dictionaryWords() const { return dictionaryWords_; }
  Popupwindow::Shared popupShared;

  // --- Back key and system events ---
  void addblocklis();
  void removeblocklis();
  bool blockListenersAttached() const { return blockAttached_; }

  // --- Tables and state files ---
  // Adds the seed rows of MYGALLERY, MYGALLERYVIEW and MAGICCOLORS to the tables that are still empty.
  void updateTable(const std::string& storyCode);
  double loadFile1(const std::string& name, double fallback);
  void updateReward(const std::string& mode, int pageNo) { readingCounter_.update(mode, pageNo); }

 private:
  App& app_;
  std::string storyName_ = "story";
  std::string prevScene_;
  std::optional<int> selectedMC_;
  int64_t stopwatchStart_ = 0;
  int64_t totalStart_ = 0;
  int64_t totalSeconds_ = 0;
  double wordPos_[4] = {0, 0, 0, 0};
  platform::SoundPtr btnSound_, popupSound_, jingleSound_;
  int btnChannel_ = 0, popupChannel_ = 0, jingleChannel_ = 0;
  bool jinglePlaying_ = false;
  uint64_t jingleToken_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // callbacks that may outlive the toolbox watch it
  ReadingCounter readingCounter_;
  std::unique_ptr<platform::VideoPlayer> player_;
  std::shared_ptr<bool> videoLive_;  // false once stopthevideo has called the playing video off

  // Word tap.
  std::shared_ptr<platform::RectShape> holdMarker_;
  double pressTime_ = 0;
  platform::TimerPtr holdTimer_;
  std::optional<std::string> lastWordRecording_;
  platform::TimerPtr recordingTimer_;
  std::weak_ptr<platform::Text> tintedWord_;
  platform::Color tintedRestColour_;
  void removeHoldMarker();
  void cancelHold();
  void makeHoldMarker(const platform::DisplayObject& word);
  void endOfWordRecording(const std::string& file, std::weak_ptr<platform::Text> word, platform::Color rest);

  // Dictionary.
  std::vector<std::string> dictionaryWords_;
  std::optional<std::string> descriptionFile_;
  std::shared_ptr<Popupwindow> popup_;
  bool popupShown_ = false;

  // Back key and system events.
  bool blockAttached_ = false;
  std::weak_ptr<platform::DisplayObject> blockTarget_;
  platform::ListenerId keyListener_ = 0, systemListener_ = 0;
  platform::AlertPtr exitQuestion_;  // the open "Exit" question, if any
  bool onKey(platform::Event& e);
  bool onSystem(platform::Event& e);
  void backAction();

  // A one-shot timer of the toolbox: cancelled with the toolbox, so none runs after it is gone.
  platform::TimerPtr later(double ms, std::function<void()> fn);
  std::unique_ptr<platform::TaskGroup> ownTimers_;
  void createTables();
  void loadSounds();
  int playOnce(const platform::SoundPtr& s, int loops);
};

}  // namespace dawnling
