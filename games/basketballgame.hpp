// The basketball game "basketballgame": drag on the court to aim (a dotted curve shows the throw), let go to
// throw the ball at the hoop, and score as many goals as you can in a 60-second round whose clock starts at the
// first touch. In hard mode the hoop rides up and down. A result panel shows the score and the best score
// (state::bestScore) and leads to the same mode, the next mode or the mode picker. The first game ever shows a
// gliding hand; the control bar holds the sound switch and the help picture; the game has its own pause, play
// and replay buttons.
//
// The play field stands in the scene group, in drawing order: background (which owns the drag), basket back,
// ball, basket front, net, the eight edge and basket rectangles, the texts, the pause blocker, the buttons;
// above them the dots, the hint, and whatever panel is opened last. Every timer, listener, tween and sound the
// scene starts ends when it is left by any road.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scene_module.hpp"
#include "core/ui.hpp"
#include "games/basketballLayout.hpp"
#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/physics.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

class Basketballgame : public SceneModule {
 public:
  explicit Basketballgame(App& app);
  ~Basketballgame() override;

  // --- The scene-module contract ---
  GroupPtr create(const SceneParams& params) override;
  void clean() override;
  void clean1() override;
  void pauseRelease() override;
  void playRelease() override;
  // Removes the first-play hint, else hides the help picture, else tidies up and goes to "basketGameLevel".
  void backKey() override;

  // --- Rounds, clock, result panel ---
  void reset();
  void startGame() { reset(); }
  void playGameTimer();
  void gameModeCompleted();
  void playSameMode();
  void playNextMode();
  void backToPickerRelease();
  void replayButtonRelease();

  // --- Help picture, first-play hint, sound switch ---
  void helpButtonRelease();
  void showHelpPopUp();
  void hideHelp();
  void removeAnimatedHelp();
  bool inGameHelp = false;   // the first-play throw hint runs
  bool showingHelp = false;  // the help picture is shown
  void soundOffRelease();
  void soundOnRelease();

  // --- The play field ---
  bool onBackgroundTouch(platform::Event& event);
  void onCollision(platform::Event& event);
  void resetBall();
  void resetBasketPosition();
  void moveHoop();
  void playCountSound(const std::string& name);
  // The throw: the ball's body turns dynamic (a bullet, with its damping) and takes the force for one step.
  void throwBall(double fx, double fy);

  // Game sound is on while the control bar's mute button is not shown.
  bool soundOn() const;
  bool paused() const { return paused_; }
  // The ball's state, read from what the scene did to it (not from tweened values).
  enum class BallState { Ready, InFlight, Landed, Frozen, Hidden };
  BallState ballState() const { return ballState_; }
  const basketball::Layout& layout() const { return layout_; }

  // --- Scene state ---
  int gameMode = 1;
  int goalCount = 0;
  int goalState = -1;
  double dragStartX = 0, dragStartY = 0;
  int moveCount = 0;
  std::vector<double> previewEndX, previewEndY;  // entry i (from 0) belongs to move i + 1
  double throwForceY = 0;
  bool countSoundPlaying = false;
  int hoopStep = 0;
  bool firstBallShown = false;
  int timeLeft = 60;
  bool clockWaiting = true;
  bool resultShowing = false;
  std::string bestScore;
  platform::GroupPtr sceneGroup, dotsGroup, resultGroup, helpGroup, hintGroup;
  std::shared_ptr<platform::Image> background, basketBack, basketFront, ball, hintHand;
  std::shared_ptr<platform::Sprite> net;
  std::vector<std::shared_ptr<platform::RectShape>> rects;  // the eight edge and basket rectangles
  std::shared_ptr<platform::Text> timeText, goalText;
  std::shared_ptr<platform::RectShape> pseudoBg, bkbg;
  UiButtonPtr lpause, lplay, replayBtn, retryBtn, nextBtn, backBtn;
  platform::TimerPtr resetBallTimer, ballShowTimer, basketAnimTimer, gameTimer, hintStartTimer, hintPauseTimer;

  // File names under the layout's folders.
  std::string art(const std::string& file) const { return layout_.art + file; }
  std::string sound(const std::string& name) const { return layout_.sounds + name + layout_.soundExt; }

 protected:
  Basketballgame(App& app, basketball::Layout layout);

  // What the first scene does differently, at the points where it differs.
  virtual void goalScored() {}
  virtual void floorContact() {}
  // The end of a round after the clock's last tick: by default the result panel.
  virtual void roundEnded() { gameModeCompleted(); }
  // More of the result panel (its share button).
  virtual void addPanelExtras(platform::Group&) {}
  // The next-mode button's removal of the panel: 1000 ms later by default.
  virtual void removePanelAfterNextMode(const platform::GroupPtr& panel);
  // The end of each round start: by default the weekly award's extra time (state::extraTimeForGame).
  virtual void roundStarting() { extraTime(); }

  void removePanel(const platform::GroupPtr& panel);
  // A one-shot timer of the scene: cancelled with the scene.
  platform::TimerPtr after(double ms, std::function<void()> fn);
  platform::TimerPtr every(double ms, std::function<void()> fn);
  void cancel(platform::TimerPtr& t);
  // A button of the scene: resting and pressed pictures (full paths), placed in `parent`, named for tests.
  UiButtonPtr button(platform::Group& parent, const std::string& file, const std::string& over, basketball::Point at,
                     std::function<void()> action, const std::string& name);
  void playEffect(const std::string& name);
  void restartMusic();
  void showTexts();
  void extraTime();
  bool left() const { return left_; }
  // A full-screen black rectangle that swallows every touch (and tap, unless the caller listens for taps).
  std::shared_ptr<platform::RectShape> blocker(platform::Group& parent, double alpha, bool swallowTaps = true);

 private:
  basketball::Layout layout_;
  BallState ballState_ = BallState::Hidden;
  bool paused_ = false;
  bool left_ = true;
  bool dragging_ = false;
  int64_t dragTouch_ = 0;
  bool dragAttached_ = false;
  platform::ListenerId collisionListener_ = 0;
  platform::BodyPtr ballBody_;
  std::vector<platform::BodyPtr> basketBodies_;
  std::vector<std::pair<platform::ObjectPtr, double>> basketStart_;  // the hoop's objects and their start y
  std::vector<platform::TweenPtr> hoopTweens_;
  struct Frozen {
    platform::Point velocity;
    double spin = 0;
  };
  std::optional<Frozen> frozen_;
  platform::TimerPtr flightWatch_, countTimer_;
  std::string countSound_;
  std::vector<platform::TimerPtr> own_;
  std::shared_ptr<platform::RectShape> extraBlocker_;
  std::shared_ptr<platform::Text> extraText_;
  // The hint.
  bool hintLive_ = false;
  int hintFrame_ = 0;
  size_t hintPass_ = 0;
  uint64_t hintFrameListener_ = 0;
  std::vector<platform::ObjectPtr> hintSquares_;
  bool helpTapArmed_ = false;

  void buildField();
  void makeRect(const basketball::EdgeBody& spec);
  void buildButtons();
  void setupHint();
  void hintStep();
  void nextHintPass();
  void attachDrag();
  void detachDrag();
  void clearDots();
  void startClock();
  void freezeBall();
  void thawBall();
  void watchFlight();
  void buildPanel(int k);
  void stopEverything();
  void unloadSounds();
};

}  // namespace dawnling
