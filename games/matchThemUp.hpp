// "matchThemUp": the memory card game with food cards. A level deals 3, 4 or 6 pairs (by mode) face down; two
// cards turned at a time stay up when they show the same food (which flies into the tiffin box) and turn back
// when they do not. A cleared level gives 1 to 3 stars by its mismatches and offers the same deal again or the
// next level; after level 33 a mode pop-up gives stars for the whole run and offers the mode again, the next
// mode or the picker. There is no clock, no score and no way to lose. The sound is on exactly while the
// control bar's mute button is hidden.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scene_module.hpp"
#include "core/transitionManager.hpp"
#include "platform/display.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class UiButton;

class MatchThemUp : public SceneModule {
 public:
  explicit MatchThemUp(App& app);
  ~MatchThemUp() override;

  GroupPtr create(const SceneParams& params) override;
  // The game's tidy-up before a scene change: the pending level end, the pop-up, the sounds, and every timer
  // and tween of the game.
  void clean1() override;
  void clean() override;
  // Closes the help.
  void hideHelp();
  // Closes the help while it shows, else tidies up and goes to "matchThemUpLevel".
  void backKey() override;
  bool showingInGameHelp = false;

  // --- What a mode deals ---
  static constexpr int kLevels = 33;
  static constexpr std::array<const char*, 12> kFoods{"biscuitsAndCookies", "boiledEgg", "burger", "cake",
                                                      "fruits",             "mufins",    "noodles", "panCake",
                                                      "pasta",              "pizza",     "sandwich", "vegSalad"};
  static int pairsOf(int mode);
  // The card places of a mode, raw content units, slot 1 first.
  static std::vector<platform::Point> cardSlots(int mode);
  // The stars of a level cleared with `wrongtap` mismatches in a mode.
  static int levelStarsFor(int mode, int wrongtap);
  // The stars of a whole run from the stars of its levels 1 to 33.
  static int modeStarsFor(const std::map<int, int>& levelStars);

  // --- Operations ---
  void startGame();
  void reset();
  void placeCards();
  void removeCard();
  void gameLevelCompleted();
  void playSameLevel();
  void playNextLevel();
  void gameModeCompleted();
  void startLevelFromOne();
  void playNextMode();
  void removePopupGroup();
  void showInGameHelp();
  // The control bar's sound toggle: the sound-on button mutes, the mute button unmutes.
  void muteGameSound();
  void unmuteGameSound();
  bool soundOn() const;

  // --- State of one visit ---
  int lGameMode = 1;
  int levelNo = 0;
  std::vector<int> usedFoods, usedSlots;  // food indices 1-12 and slot indices from 1 of the current deal
  std::optional<std::string> firstCardName;
  int matchedPairs = 0;
  int wrongtap = 0;
  std::map<int, int> levelStars;  // level number -> stars, of the current run through a mode
  int isLevelPopDisplay = 0;
  std::shared_ptr<platform::Text> levelNoText;
  platform::GroupPtr popupGroup, helpGroup;
  platform::TimerPtr hideHelpTimer;
  // Card k of the deal is child k of both layers. Each face carries the user fields "myName" (its food),
  // "isFlip" and "callerId"; each back the same "callerId".
  platform::GroupPtr cardGroup, backCardGroup;
  std::shared_ptr<platform::Sprite> tiffinBox;
  std::shared_ptr<UiButton> replayBtn;
  // The pop-up's buttons while one is open (null otherwise); the mode pop-up's middle one only in modes 1, 2.
  std::shared_ptr<UiButton> retryBtn, nextBtn, nextModeBtn, pickerBtn;
  std::array<std::shared_ptr<platform::Image>, 3> stars;

  static constexpr const char* kMusic = "audio/games/matchThemUp/BG_MatchThemUp.ogg";
  static constexpr const char* kFlip = "audio/games/matchThemUp/Sfx_Flip.ogg";
  static constexpr const char* kMatch = "audio/games/matchThemUp/Sfx_Match.ogg";
  static constexpr const char* kUnmatch = "audio/games/matchThemUp/Sfx_Unmatch.ogg";
  static constexpr const char* kLevelClear = "audio/games/matchThemUp/Sfx_LevelClear.ogg";
  static constexpr const char* kModeClear = "audio/games/matchThemUp/Sfx_ModeClear.ogg";
  static constexpr std::array<const char*, 6> kSounds{kMusic, kFlip, kMatch, kUnmatch, kLevelClear, kModeClear};

 private:
  platform::GroupPtr group_;
  std::unique_ptr<platform::TaskGroup> tasks_;  // every timer and tween of the game but the card flights
  std::vector<std::shared_ptr<TransitionManager::Record>> flights_;  // the card flights, recorded with `tm`
  std::shared_ptr<platform::Image> helpHand_;
  platform::TimerPtr levelEndClose_, levelEndPopup_, helpPulse_;
  bool modeAnswered_ = false;  // a button of the open mode pop-up has been pressed
  double rx_ = 1.25, ry_ = 0.83984375;

  platform::TimerPtr after(double ms, std::function<void()> fn, int iterations = 1);
  void cancelLevelEnd();
  void cancelTasks();
  bool onCardTap(const std::shared_ptr<platform::DisplayObject>& face);
  void resyncBacks();
  void startLevelEnd();
  void playMusic();
  void restartEffect(const char* sound);
  void raiseOverlays();
  // The level and mode pop-ups' shared parts: the dimmer, the picture, Retry and the stars.
  void openPopup(const std::string& picture, std::function<void()> onRetry, int starCount);
  std::shared_ptr<UiButton> popupButton(const std::string& name, const std::string& file, const std::string& over,
                                        double designX, std::function<void()> onRelease);
  // A full-screen rectangle that swallows taps and touches.
  std::shared_ptr<platform::RectShape> swallower(platform::Group& into, double alpha);
  // A mode pop-up button answers its first press only.
  std::function<void()> once(std::function<void()> fn);
};

}  // namespace dawnling
