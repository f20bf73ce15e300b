// The story page engine: one scene module per page, run from the page's record. It builds the page in both
// reading modes, wires the control bar, plays the narration with the word highlighting and the word hooks, zooms
// the scenery out, ends the narration (buttons or auto-swipe), turns pages by arrow and swipe, pauses, plays and
// retries, and tidies up. Every way out of a page is safe to run twice: once a page is left nothing it started
// acts on it again (timers, tweens, listeners, sounds, bodies, the dictionary pop-up), until create() runs anew.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/physics.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"
#include "shell/hud.hpp"
#include "story/pageRecord.hpp"

namespace dawnling {

class App;

class StoryPage : public SceneModule, public StoryPageLink {
 public:
  StoryPage(App& app, PageRecord record);
  ~StoryPage() override;

  // --- The scene-module contract ---
  GroupPtr create(const SceneParams& params) override;
  void clean() override;
  void clean1() override;
  void pauseRelease() override;
  void playRelease() override;
  // Closes the page-shortcut strip or the dictionary pop-up, else tidies the page and goes home.
  void backKey() override;

  // --- Members the control bar and the pages use ---
  void nextfun();
  void prevfun();
  void replayRelease();
  virtual void TipRelease();
  // The first-visit tips tour of a page that has one (page 1).
  virtual void myTipRelease() {}

  const PageRecord& record() const { return record_; }
  int readMode = 1;  // 1 Read to Me, 2 Read Myself
  bool isPaused = false;
  platform::TimerPtr wordTimer;  // the pending step of the highlight chain
  bool readToMe() const { return readMode == 1; }
  // True from the first way out until the next create().
  bool pageLeft() const { return left_; }
  bool activitiesOn() const { return listenersOn_; }
  // The word highlighted last by the chain (0 before word 1); for tests and the hooks.
  int highlightedWord() const { return highlighted_; }
  double entryTime() const { return entryTime_; }

  // Layers; extraGroup is the page's own layer above the rest of the scenery (pages that have one).
  GroupPtr localGroup, sceneryGroup, uiGroup, textGroup, extraGroup;
  // The verse.
  std::shared_ptr<platform::Image> textPanel, textArrow;
  std::vector<std::shared_ptr<platform::Text>> wordTexts;  // word k is wordTexts[k - 1]
  std::vector<std::shared_ptr<platform::Text>> dashes;
  std::shared_ptr<platform::Image> background;
  // The zoom-out tween (trans + N).
  platform::TweenPtr trans;
  // The physics ball (pages with one) and the volume of its knocks, 0 to 1.
  std::shared_ptr<platform::Image> ball;
  double ballVolume = 1;
  // The ball's body (null before makeBall and once the page is left), for pages whose ball has its own tap.
  const platform::BodyPtr& ballBody() const { return ballBody_; }

  // Sizes and colours of the verse.
  static constexpr double kWordGap = 15;
  static constexpr double kCardStartScale = 0.1;  // a save-water card while hidden and when it pops up
  static const platform::Color kHighlight;  // (0, 191, 255)
  static const platform::Color kRed;        // (255, 0, 0)
  static const platform::Color kWhite;

  // The verse split at its blanks (each word keeps its punctuation; "//b" still in it).
  static std::vector<std::string> splitVerse(const std::string& verse);

 protected:
  // --- What each page supplies ---
  // The scenery, the tap areas, the bodies and the activities; background is set to the first picture.
  virtual void buildScenery() = 0;
  // Read to Me, at entry and on Retry, right after the intro zoom is set: the props' intro state.
  virtual void resetScene() {}
  // Read to Me, with the intro: a timeline of the page's own that starts with it (page 1's night to day).
  virtual void startTimeline() {}
  virtual void readMyselfSetup() {}
  // The page's repeating animations, started at entry in both modes (and again after Retry).
  virtual void startAmbient() {}
  // Runs when word k is highlighted, after word k - 1 went back to white and before word k lights.
  virtual void wordHook(int) {}
  // The page's own step at the end of the narration.
  virtual void narrationEndAction() {}
  // Right before the end-of-narration buttons appear (autoSwipeOff: they stay and the activities wake).
  virtual void beforeEndButtons(bool) {}
  virtual std::vector<platform::ObjectPtr> tipTargets() = 0;
  // The page's own timers and listeners that the engine's lists do not hold (cancelled on every way out).
  virtual void pageCleanUp() {}
  // clean() of the page: the plain timers of its own (page 1: the chair's steps).
  virtual void pageClean() {}

  // --- Building blocks for pages ---
  App& a() { return app; }
  double lRatioX() const;
  double lRatioY() const;
  double X(double design) const { return design * lRatioX(); }
  double Y(double design) const { return design * lRatioY(); }
  // A picture of the page's folder (or a full path under art/) at content (x, y), in `parent` (the scenery when
  // none is given).
  std::shared_ptr<platform::Image> picture(const std::string& file, double x, double y,
                                           platform::Group* parent = nullptr);
  // A tap area: a rectangle or circle of alpha 0.01 in `parent` (the scenery when none is given).
  std::shared_ptr<platform::RectShape> tapRect(double x, double y, double w, double h,
                                               platform::Group* parent = nullptr);
  std::shared_ptr<platform::Circle> tapCircle(double x, double y, double r, platform::Group* parent = nullptr);
  // A sprite over a sheet of the page's folder (or a full path under art/) cut into cols x rows, `frames` frames.
  std::shared_ptr<platform::Sprite> sprite(const std::string& file, int cols, int rows, int frames,
                                           std::vector<platform::SequenceData> sequences, double x, double y,
                                           platform::Group* parent = nullptr);
  // Runs `then` once, at the next end of the sprite's sequence; every way out forgets the wait.
  void atSequenceEnd(const std::shared_ptr<platform::Sprite>& s, std::function<void()> then);
  static void setAndPlay(const std::shared_ptr<platform::Sprite>& s, const std::string& sequence);
  // An invisible static wall of the ball's room, turned by `rotation` degrees.
  void wall(double x, double y, double w, double h, double friction = 0.3, double bounce = 0.6,
            double rotation = 0);
  // An invisible static round wall.
  void roundWall(double x, double y, double radius, double friction = 0.3, double bounce = 0.6);
  // A body of the page's own on one of its objects; the engine removes it on every way out.
  platform::BodyPtr body(const platform::ObjectPtr& object, const platform::BodyParams& params);
  // The physics ball: a static circle body of radius 40 on the picture; a tap makes it dynamic and pushes it.
  void makeBall(const std::shared_ptr<platform::Image>& ball, double bounce);
  void ballTap();
  // The ball back at its home place, static.
  void resetBall(double x, double y);

  // Activities: a tap handler (true swallows the tap) on a list of tap areas, attached by addlisteners.
  struct Activity {
    std::string name;
    std::function<bool(platform::Event&)> handler;
    std::vector<std::weak_ptr<platform::DisplayObject>> targets;
  };
  Activity& addActivity(const std::string& name, std::function<bool(platform::Event&)> handler,
                        std::vector<platform::ObjectPtr> targets);
  // Attaches or detaches one activity on one of its areas while the activities answer taps.
  void attach(Activity& activity, const platform::ObjectPtr& target);
  void detach(Activity& activity, const platform::ObjectPtr& target);
  void addlisteners();
  void removelisteners();

  // Timers and tweens by kind (every one is also kept so that the page can always cancel its own).
  // `timers` registry: not held by a pause; cancelled by Retry and on leaving.
  platform::TimerPtr registryTimer(double ms, std::function<void()> fn, int iterations = 1);
  // The pause-all package: held by a pause.
  platform::TimerPtr packageTimer(double ms, std::function<void()> fn, int iterations = 1);
  // A plain timer of the page: not held by a pause, cancelled on leaving.
  platform::TimerPtr pageTimer(double ms, std::function<void()> fn, int iterations = 1);
  // A `tm` registry tween (not held by a pause).
  platform::TweenPtr tmTween(const platform::ObjectPtr& obj, platform::TweenParams params);
  // A tween that a pause holds (the page's named tweens).
  platform::TweenPtr heldTween(const platform::ObjectPtr& obj, platform::TweenParams params);
  // Cancels a timer or tween if it is still pending; harmless on null.
  void cancel(platform::TimerPtr& t);
  void cancel(platform::TweenPtr& t);
  // The page's named one-shot timers (fields of the page, such as waterTimer): the page clean-up cancels and
  // empties them on every way out. Given once, in the page's constructor.
  void pageTimerFields(std::initializer_list<platform::TimerPtr*> fields);
  // Keeps a timer or tween among the page's own, which every way out cancels.
  platform::TimerPtr keep(platform::TimerPtr t);
  platform::TweenPtr keep(platform::TweenPtr t);

  // Sounds: the page's path without the ending.
  std::string sound(const std::string& path) const;
  void restartSound(const std::string& path);  // stop, then play
  void stopSound(const std::string& path);
  void playSound(const std::string& path);

  // A rocking chair: a tap tips it back and forth for four seconds with its creaks; a tap while it rocks only
  // stops the creak. Every step timer is kept, so each way out can cancel them all (two rocks may overlap).
  struct RockingChair {
    std::string backSound, frontSound;
    bool rocking = false;
    std::vector<platform::TimerPtr> steps;
  };
  bool rockChair(RockingChair& r, const platform::ObjectPtr& chair);
  // Cancels every pending step.
  void stopChair(RockingChair& r);

  // A water tap over a basin: a tap opens it (the stream shows, then runs) and 1.5 s later the save-water card
  // pops up while the tap closes itself; the card shrinks away 5.1 s after the tap. A tap while the water runs
  // closes it at once, without the card. The three pending steps are the page's named timers.
  struct WaterTap {
    std::string tapOn, tapOff, pop;            // sounds
    std::shared_ptr<platform::Sprite> stream;  // sequences "normal" and "anim"
    std::shared_ptr<platform::Image> card;     // the save-water card, hidden at cardStartScale
    double growMs = 300, shrinkMs = 300;       // the card's tweens when it pops up and when it goes by itself
    double offHideMs = 800;                    // from closing the tap to the stream's hiding
    platform::TimerPtr waterTimer, waterTimer1, waterTimer3;
    platform::TweenPtr cardTween;
  };
  bool runWaterTap(WaterTap& w);
  // The card hidden at its starting scale, any tween of it cancelled.
  void closeCard(WaterTap& w);
  // The card shrinks away in `ms`, then hides.
  void shrinkCard(WaterTap& w, double ms);
  void cancelWaterSteps(WaterTap& w);
  // loader.stopAndPlay: the sound stops and starts again 33 ms later.
  void stopAndPlay(const std::string& path);
  // A roller blind with the sequences "anim" (rolling down) and "first" to "fifth" (one frame each): from
  // "first" it rolls down; from "anim" (running or done) it steps back up, "fifth" at once and "fourth" to
  // "first" at 100, 250, 400 and 550 ms; while it steps back a tap does nothing. Returns true (the tap is taken).
  bool rollBlind(const std::shared_ptr<platform::Sprite>& blind, const std::string& downSound,
                 const std::string& upSound);

  // The text group's slides (state 1 up, state 2 down).
  void slideText(int state);
  double textHiddenY() const;
  void showButton(const platform::ObjectPtr& button, bool shown);

 private:
  PageRecord record_;
  bool left_ = true;
  bool turnRequested_ = false;
  bool listenersOn_ = false;
  bool built_ = false;
  // The end-of-narration controls are up with auto-swipe off: the state in which Play wakes the activities.
  bool endedForActivities_ = false;
  std::vector<platform::TimerPtr*> pageTimerFields_;
  struct SequenceWait {
    std::weak_ptr<platform::Sprite> sprite;
    platform::ListenerId id;
  };
  std::vector<SequenceWait> sequenceWaits_;
  void forgetSequenceWaits();
  int highlighted_ = 0;
  double entryTime_ = 0;
  std::vector<std::unique_ptr<Activity>> activities_;
  std::vector<platform::BodyPtr> bodies_;
  platform::BodyPtr ballBody_;
  platform::ListenerId collisionListener_ = 0;
  // The page's own timers and tweens, in one group that every way out of the page cancels; the tweens that a
  // pause holds are a group of their own, paused and resumed with the page.
  std::unique_ptr<platform::TaskGroup> ownTasks_, heldTweens_;
  platform::TimerPtr arrowPulse_, tipsPulse_, animblockTimer_, readMyselfHelpTimer_;
  int64_t swipeTouch_ = -1;
  double swipeStartX_ = 1;  // 1: no touch begun on the background

  // Entry.
  void makeArrows();
  void loadallsounds();
  void startIntro();
  void setIntroZoom();
  // Clears the paused flag and lets the pause-all package and the held tweens run on.
  void releaseHeld();
  void cameraZoomOut();
  void enableswipe();
  void wireControlBar();
  void startReadMyselfHelp();
  void startArrowPulse();
  void startTipsPulse();
  bool swipefun(platform::Event& e);
  bool closePopUpOnTouch(platform::Event& e);
  void onBallCollision(platform::Event& e);

  // Verse (pageVerse.cpp).
  void createText();
  bool textArrowTap(platform::Event& e);
  void playaudiowithtext();
  void highlightWord(int k);
  void changetextcolor1(int k);
  void changetextcolor2(int k);
  void narrationEnded();
  void endButtons();

  // Tidy-up.
  // Every way out: the steps below, once per entry; withSheets also empties the UI layer.
  void leave(bool withSheets);
  void cancelAllTimers();
  void cancelAllTweens();
  void disposeallsounds();
  void disposeallsheets();
  void removeBodies();
  void cancelOwn();
  Hud* hud() const;
  // A callback for the control bar that does nothing once this module is gone (the bar keeps some of its
  // callbacks past the scene that handed them in).
  std::function<void()> forBar(std::function<void()> fn);
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace dawnling
