// The page engine with the record of pages 4 to 9, on a small page of the test's own: the left arrow and the
// hidden controls of the narration, the intro zoom in design units, the page's own layer raised above its
// scenery, the end step that runs the page's action and cancels nothing, no first-visit help and no
// "whichshot.txt", turned and round walls, the page's named timers and bodies gone on every way out, and Pause
// or Play in the end delay.
#include "core/timerManager.hpp"
#include "core/utility.hpp"
#include "platform/physics.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
constexpr int kPage = 7;
constexpr const char* kKnock = "audio/shot1/Sfx_Ball";

// A page of three words with one activity (a knock on a box in the page's own layer), a package timer of its
// own that fires after the end step, a named page timer, a ball above a turned wall and a ball above a round
// wall.
class LaterTestPage : public StoryPage {
 public:
  static PageRecord pageRecord() {
    PageRecord r = PageRecord::laterPage(kPage);
    r.artFolder = "art/shot1";
    r.narrationFile = "audio/shot1/voice_01";
    r.verse = "One two three.";
    r.lineEnds = {3, 0, 0, 0};
    r.wordTimes = {2.0, 0.5, 0.5};
    r.sounds = {kKnock};
    r.hasExtraLayer = true;
    r.introX = -100;
    r.introY = -200;
    r.introUnits = PageRecord::Units::Design;
    r.introScale = 2;
    r.zoomOutDelay = 1500;
    r.endDelay = 300;
    r.autoSwipeDelay = 2000;
    return r;
  }
  explicit LaterTestPage(App& app) : StoryPage(app, pageRecord()) { pageTimerFields({&namedTimer}); }

  std::shared_ptr<platform::RectShape> box, late;
  std::shared_ptr<platform::Image> slopeBall, domeBall;
  platform::TimerPtr namedTimer;
  int knocks = 0;
  bool endActionWhilePlaying = false;
  int endActions = 0;
  bool packageFired = false;

  void startNamedTimer() { namedTimer = pageTimer(10000, [] {}); }

 protected:
  void buildScenery() override {
    auto& display = a().display();
    background = picture("shot_01_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
    background->name = "background";
    box = tapRect(900, 400, 120, 120, extraGroup.get());
    box->name = "box";
    // Made after the page's layer: the engine still raises the layer above it.
    late = tapRect(900, 400, 60, 60);
    // A ball dropped just right of a wall turned 45 degrees, and one dropped just left of a round wall's top.
    wall(200, 500, 400, 3, 0.3, 0.3, 45);
    slopeBall = picture("art/shot1/shot_01_ball.png", 260, 300);
    roundWall(600, 500, 80);
    domeBall = picture("art/shot1/shot_01_ball.png", 590, 300);
    addActivity(
        "box",
        [this](platform::Event&) {
          ++knocks;
          restartSound(kKnock);
          return true;
        },
        {box});
  }
  void resetScene() override {
    packageTimer(StoryRun::wordTime(pageRecord(), 3) + 100 + 200, [this] { packageFired = true; });
  }
  void narrationEndAction() override {
    ++endActions;
    endActionWhilePlaying = isplaying;
  }
  std::vector<platform::ObjectPtr> tipTargets() override { return {box}; }

 public:
  // The two balls fall under the world's gravity; they are not the engine's tap ball.
  void dropBalls() {
    for (auto& b : {slopeBall, domeBall}) body(b, {.shapes = {platform::Shape::circle(20)}, .bounce = 0.1});
  }
};

struct LaterRun {
  StoryRun run;
  LaterTestPage* p = nullptr;
  explicit LaterRun(int mode, int autoswipe = 1) : run() {
    run.app().registerScene<LaterTestPage>("story3shot7");
    // A page to turn to, and one to turn back to, that build the control bar as pages do.
    for (const char* name : {"story3shot8", "story3shot6"})
      registerTestScene(run.app(), name, run.log(), [](TestScene& s, platform::Group&) {
        if (s.appRef().hudObj) s.appRef().hudObj->Init();
      });
    p = run.enter<LaterTestPage>(kPage, mode, autoswipe);
  }
  double endStep() const { return StoryRun::wordTime(LaterTestPage::pageRecord(), 3) + 100; }
};

TEST(LaterPageRecord, ReadMyselfHasTheLeftArrowNoFirstVisitHelpAndNoWhichShot) {
  LaterRun r(2);
  ASSERT_NE(r.p, nullptr);
  auto& files = r.run.rt().files();
  r.run.at(1500);
  EXPECT_TRUE(StoryRun::shown(r.p->leftArrow));
  EXPECT_TRUE(StoryRun::shown(r.p->rightArrow));
  EXPECT_EQ(files.loadFile("whichshot.txt"), "empty");
  EXPECT_FALSE(r.run.bar()->helpCardShowing()) << "the help card waits in the option row";
  EXPECT_NE(files.loadFile("readmyselfHelp.txt"), "1");
  EXPECT_TRUE(StoryRun::shown(r.run.bar()->GetTipsBtn()));
  // The page's own layer is the top of the scenery, over a tap area made after it.
  EXPECT_EQ(r.p->sceneryGroup->children().back(), r.p->extraGroup);
  r.run.tapOn(r.p->late);
  EXPECT_EQ(r.p->knocks, 1) << "the tap lands on the box of the raised layer";
}

TEST(LaterPageRecord, ReadToMeZoomsFromDesignUnitsHidesTheControlsAndEndsWithThePagesAction) {
  LaterRun r(1);
  ASSERT_NE(r.p, nullptr);
  auto* p = r.p;
  const double lx = r.run.app().utility->lRatioX, ly = r.run.app().utility->lRatioY;
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, -100 * lx);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, -200 * ly);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2);
  EXPECT_FALSE(StoryRun::shown(p->leftArrow));
  EXPECT_FALSE(StoryRun::shown(r.run.bar()->GetTipsBtn()));
  r.run.at(1500 + 1000 + kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, 0);
  r.run.at(r.endStep() - kEps);
  EXPECT_EQ(p->endActions, 0);
  r.run.at(r.endStep() + kEps);
  EXPECT_EQ(p->endActions, 1);
  EXPECT_TRUE(p->endActionWhilePlaying) << "the page's end step runs before the narration counts as over";
  EXPECT_FALSE(p->isplaying);
  r.run.at(r.endStep() + 200 + kEps);
  EXPECT_TRUE(p->packageFired) << "the end step cancels none of the page's timeline";
  r.run.at(r.endStep() + 300 + kEps);
  EXPECT_TRUE(StoryRun::shown(p->leftArrow));
  EXPECT_TRUE(p->activitiesOn());
  EXPECT_EQ(r.run.rt().files().loadFile("whichshot.txt"), "empty");
}

TEST(LaterPageRecord, PauseOrPlayInTheEndDelay) {
  struct Case {
    const char* what;
    int autoswipe;
    bool pause, play;  // pressed in the end delay
    bool activitiesAfter;
  } cases[] = {
      {"Pause there, auto-swipe off: the controls come up unpaused with the activities on", 1, true, false, true},
      {"Pause and Play there, auto-swipe on: the turn is still pending, the activities stay off", 2, true, true,
       false},
      {"Play alone there (the help card's close), auto-swipe on: nothing wakes", 2, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LaterRun r(1, c.autoswipe);
    ASSERT_NE(r.p, nullptr);
    auto* p = r.p;
    r.run.at(r.endStep() + 100);
    ASSERT_FALSE(p->isplaying);
    if (c.pause) {
      ASSERT_TRUE(StoryRun::shown(r.run.bar()->GetPauseBtn()));
      r.run.tapOn(r.run.bar()->GetPauseBtn());
      EXPECT_TRUE(p->isPaused);
    }
    if (c.play) p->playRelease();
    r.run.at(r.endStep() + 300 + 100);
    EXPECT_FALSE(p->isPaused) << "no paused page without a Play button";
    EXPECT_FALSE(StoryRun::shown(r.run.bar()->GetPlayBtn()));
    EXPECT_TRUE(p->packageFired) << "the page's timeline runs on";
    EXPECT_EQ(p->activitiesOn(), c.activitiesAfter);
    if (c.autoswipe == 2) {
      r.run.at(r.endStep() + 300 + 2000 + kEps);
      EXPECT_EQ(r.run.app().stagehand->getSceneLoading(), "story3shot8") << "the page turns by itself";
    } else {
      r.run.tapOn(p->box);
      EXPECT_EQ(p->knocks, 1);
    }
  }
}

TEST(LaterPageRecord, TurnedAndRoundWallsHoldTheirShapes) {
  LaterRun r(2);
  ASSERT_NE(r.p, nullptr);
  auto* p = r.p;
  const double slopeX = p->slopeBall->x, domeX = p->domeBall->x;
  p->dropBalls();
  r.run.driver().wait(3000);
  // The slope falls to the right (turned clockwise); the dome sheds a ball dropped left of its top to the left.
  EXPECT_GT(p->slopeBall->x, slopeX + 40);
  EXPECT_LT(p->domeBall->x, domeX - 40);
  EXPECT_GT(p->domeBall->y, 500) << "it rolled off the dome, not through it";
}

TEST(LaterPageRecord, EveryWayOutCancelsTheNamedTimersAndRemovesTheBodies) {
  struct Case {
    const char* what;
    std::function<void(LaterRun&)> leave;
  } cases[] = {
      {"Home", [](LaterRun& r) { r.run.tapOn(r.run.bar()->GetHomeBtn()); }},
      {"left arrow", [](LaterRun& r) { r.run.tapOn(r.p->leftArrow); }},
      {"back key", [](LaterRun& r) { r.run.driver().key("back"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LaterRun r(2);
    ASSERT_NE(r.p, nullptr);
    auto* p = r.p;
    r.run.at(1500);
    p->startNamedTimer();
    auto timer = p->namedTimer;
    ASSERT_TRUE(timer && timer->live());
    const size_t bodies = r.run.app().physics->bodyCount();
    ASSERT_GE(bodies, 2u);
    c.leave(r);
    // The page is released once its scene change ends: only what it handed out is looked at.
    r.run.driver().wait(1500);
    EXPECT_FALSE(timer->live());
    EXPECT_EQ(r.run.app().physics->bodyCount(), 0u);
  }
}

}  // namespace
}  // namespace dawnling::test
