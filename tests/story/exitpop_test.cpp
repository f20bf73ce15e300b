// The end pop-up on a stand-in page: its three kinds and their layout, the dim layer that swallows everything
// beneath, the share through the fake social network (success, error, closed without posting, refused
// sign-in, no network, a gate closed unpassed), OK bringing the choice panel back, the two game pickers and
// Home, and a social-network answer that comes after the page is gone.
#include <gtest/gtest.h>

#include <fstream>

#include "core/loader.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "platform/native.hpp"
#include "platform/net.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "story/exitPop.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

// Boots an app, waits for the dashboard, then changes to a bare host scene whose creation builds
// the pop-up with hooks that count into this fixture. Some tests call TearDown and SetUp again on
// the same object to give each case a fresh app, so whatever a test changes here has to be
// restored by TearDown.
class ExitPopTest : public ::testing::Test {
 public:
  std::unique_ptr<ExitPop> pop;
  // The page hooks capture the fixture and bump these counters. The mode is read when the hook
  // runs, not when the pop-up is built, so a test may set it after SetUp.
  int pauses = 0, cleans = 0, arrowsHidden = 0, pageTaps = 0, mode = 1;
  std::unique_ptr<AppDriver> drv;

  void SetUp() override {
    AppDriverOptions o;
    o.setup = [this](App& app) {
      registerPickers(app, drvLog);
      registerTestScene(app, "exitPopHost", drvLog, [this](TestScene& s, platform::Group& g) {
        // Runs while the host scene is being created, so pop stays null until the scene change in
        // SetUp has got that far.
        auto bg = g.child(0);
        // Counts the taps that reach the page itself; a tap swallowed by the dim layer leaves
        // pageTaps unchanged.
        bg->addEventListener("tap", [this](platform::Event&) {
          ++pageTaps;
          return true;
        });
        pop = std::make_unique<ExitPop>(s.appRef(), ExitPop::Page{
                                                        .pauseRelease = [this] { ++pauses; },
                                                        .clean1 = [this] { ++cleans; },
                                                        .hideArrows = [this] { ++arrowsHidden; },
                                                        .readMode = [this] { return mode; },
                                                    });
      });
    };
    drv = std::make_unique<AppDriver>(o);
    ASSERT_TRUE(drv->waitForScene("dashboard", 5000));
    drv->wait(500);
    drv->app().stagehand->changeScene("exitPopHost", "fade");
    ASSERT_TRUE(drv->waitForScene("exitPopHost", 3000));
    drv->wait(500);
    ASSERT_NE(pop, nullptr);
    online(true);
  }
  // The pop-up goes before the driver because it was built on the driver's app. The counters, the
  // mode and the log start afresh for the next SetUp, which hands drvLog to the scenes it
  // registers; keeping the old log would carry earlier scene creations into later counts.
  void TearDown() override {
    pop.reset();
    drv.reset();
    pauses = cleans = arrowsHidden = pageTaps = 0;
    mode = 1;
    drvLog = std::make_shared<SceneLog>();
  }
  std::shared_ptr<SceneLog> drvLog = std::make_shared<SceneLog>();

  App& app() { return drv->app(); }
  platform::SocialNetwork& fb() { return app().services->facebook; }
  // The same answer is given whatever host and number are asked about, so no real connection
  // matters.
  void online(bool on) {
    app().net->fakeConnection = [on](const std::string&, int) { return on; };
  }
  // The settings live in the current app, so this must be called after SetUp, and again after each
  // rebuild of the app.
  void social(const std::string& loginPhase, bool dialogError, bool didComplete) {
    platform::SocialNetwork::Fake f;
    f.loginPhase = loginPhase;
    f.dialogIsError = dialogError;
    f.dialogDidComplete = didComplete;
    fb().fake = f;
    app().appId = "100000000000001";  // a made-up id: the fake network only needs one to be set
  }
  // The 150 ms wait outlasts the 100 ms during which a new share button does not answer. A test of
  // that early moment has to call exitPop itself.
  void open(int kind = 1) {
    pop->exitPop(kind);
    drv->wait(150);
  }
  // Looks at direct children of the stage; an object nested in a group is not counted.
  int stageCount(const std::string& name) {
    int n = 0;
    for (auto& c : app().display().stage().children()) n += c->name == name;
    return n;
  }
};

TEST_F(ExitPopTest, ChoicePanelLaysItsButtonsOverADimLayer) {
  open();
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(arrowsHidden, 1);
  ASSERT_NE(pop->fadeBg, nullptr);
  EXPECT_NEAR(pop->fadeBg->alpha, 0.47, 1e-9);
  EXPECT_DOUBLE_EQ(pop->fadeBg->width(), 1280);
  EXPECT_DOUBLE_EQ(pop->fadeBg->height(), 720);
  ASSERT_NE(pop->popup1bg, nullptr);
  EXPECT_DOUBLE_EQ(pop->popup1bg->x, 640);
  EXPECT_DOUBLE_EQ(pop->popup1bg->y, 360);
  // The game buttons mirror each other about the middle of the 1280-wide screen: 1280/3 + 30 is
  // about 456.7 and 1280 - 1280/3 - 30 about 823.3, both 183.3 from 640.
  struct Place {
    UiButtonPtr button;
    double x, y;
  } places[] = {{pop->FbBtn, 640, 560}, {pop->game1, 1280 / 3.0 + 30, 550},
                {pop->game2, 1280 - 1280 / 3.0 - 30, 550}, {pop->homeBtn, 825, 190}};
  for (auto& p : places) {
    ASSERT_NE(p.button, nullptr);
    EXPECT_NEAR(p.button->x, p.x, 1e-9) << p.button->name;
    EXPECT_NEAR(p.button->y, p.y, 1e-9) << p.button->name;
    EXPECT_TRUE(pop->answers(p.button)) << p.button->name;
    EXPECT_GT(p.button->contentBounds().width(), 40) << p.button->name << " has its picture";
  }
  // Opening again (a second tap on the arrow) leaves one pop-up, not two.
  open();
  // The second opening replaces the first one's objects, yet the pause hook runs on both openings,
  // hence two pauses below.
  EXPECT_EQ(stageCount("exitPopDim"), 1);
  EXPECT_EQ(stageCount("exitPopShare"), 1);
  EXPECT_EQ(pauses, 2);
  drv->shot("exitpop-choice.png");
}

TEST_F(ExitPopTest, NothingUnderTheDimLayerReacts) {
  open();
  drv->tap(120, 650);  // on the page, away from every button
  drv->tap(640, 360);  // on the panel
  drv->wait(300);
  EXPECT_EQ(pageTaps, 0);
  EXPECT_EQ(pop->shownKind(), 1);
  pop->removeExitPopObjects();
  EXPECT_EQ(pop->fadeBg, nullptr);
  drv->tap(120, 650);
  EXPECT_EQ(pageTaps, 1) << "the page answers again once the pop-up is gone";
  pop->removeExitPopObjects();  // harmless when nothing is shown
}

// Calls exitPop directly because open() would wait past the 100 ms. The tap comes at about 50 ms,
// and the 300 ms that follow would give a wrongly accepted tap time to bring up the gate.
TEST_F(ExitPopTest, ShareButtonAnswersOnlyFrom100msAfterOpening) {
  social("login", false, true);
  pop->exitPop(1);
  drv->wait(50);
  EXPECT_FALSE(pop->answers(pop->FbBtn));
  drv->tap("exitPopShare");
  drv->wait(300);
  EXPECT_TRUE(fb().calls.empty()) << "no share starts before the button answers";
  EXPECT_FALSE(app().parentGateController->isShown());
  EXPECT_TRUE(pop->answers(pop->FbBtn));
}

// Passes the parental gate by tapping its three numbers in order (the gate acts 200 ms later).
void passGate(AppDriver& drv, bool wait = true) {
  // With wait false the function returns before the gate has acted, so the caller can step through
  // what follows. A failed assertion here leaves this helper, not the calling test.
  auto& gate = *drv.app().parentGateController;
  ASSERT_TRUE(gate.isShown());
  for (int n : gate.numbers()) {
    auto o = gate.controlGroup->findByName("parentGateDigit" + std::to_string(n));
    ASSERT_NE(o, nullptr);
    auto b = o->contentBounds();
    drv.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  if (wait) drv.wait(400);
}

// Counts the log lines that hold both the event name and the share mark, so the same event logged
// without a share adds nothing. A file that cannot be opened yields no lines and gives 0.
int shareEvents(const std::string& documents, const std::string& name) {
  std::ifstream in(documents + "/" + platform::Analytics::kFileName);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    n += line.find("\"event\":\"" + name + "\"") != std::string::npos &&
         line.find("\"Facebook_share\":\"Yes\"") != std::string::npos;
  return n;
}

TEST_F(ExitPopTest, ShareOutcomes) {
  struct Case {
    const char* what;
    int mode;
    std::string loginPhase;
    bool dialogError, didComplete;
    int kindAfter;  // the panel on screen at the end
    std::vector<std::string> calls;
    int readToMe, readMyself;  // analytics share events
    bool failureSound;
  } cases[] = {
      {"a post in Read to Me", 1, "login", false, true, 2, {"login publish_stream", "dialog feed", "logout"}, 1, 0, false},
      {"a post in Read Myself", 2, "login", false, true, 2, {"login publish_stream", "dialog feed", "logout"}, 0, 1, false},
      {"the dialog reports an error", 1, "login", true, false, 3, {"login publish_stream", "dialog feed", "logout"}, 0, 0, true},
      {"the dialog closed without posting", 1, "login", false, false, 1, {"login publish_stream", "dialog feed", "logout"}, 0, 0, false},
      {"the sign-in is cancelled", 1, "loginCancelled", false, true, 1, {"login publish_stream"}, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp once, so that app is taken down before the case gets its
    // own. The mode and the social settings must follow SetUp: TearDown puts the mode back to 1,
    // and the fake belongs to the new app.
    TearDown();
    SetUp();
    mode = c.mode;
    social(c.loginPhase, c.dialogError, c.didComplete);
    open();
    drv->tap("exitPopShare");
    drv->wait(50);
    EXPECT_TRUE(pop->sharing());
    // The buttons are still there while the share runs, but none answers, so a second tap cannot
    // start another share or leave the page midway.
    for (auto& b : {pop->FbBtn, pop->game1, pop->game2, pop->homeBtn}) EXPECT_FALSE(pop->answers(b)) << b->name;
    EXPECT_TRUE(fb().calls.empty()) << "nobody signs in before the gate is passed";
    passGate(*drv);
    drv->wait(100);
    EXPECT_EQ(fb().calls, c.calls);
    EXPECT_EQ(pop->shownKind(), c.kindAfter);
    EXPECT_EQ(shareEvents(drv->documentsDir(), "Read to Me"), c.readToMe);
    EXPECT_EQ(shareEvents(drv->documentsDir(), "Read Myself"), c.readMyself);
    // Whether the loader holds the sound tells if the failure panel asked for it; that is expected
    // in the dialog error case alone.
    const std::string sound = std::string(ExitPop::kFailureSound) + app().mSndExt;
    EXPECT_EQ(app().loader->audioExists(sound), c.failureSound);
    // Closing the dialog or cancelling the sign-in is neither success nor failure: the choice
    // panel stays and its buttons answer again. A cancelled sign-in also records no logout, since
    // nobody was signed in.
    if (c.kindAfter == 1) {
      EXPECT_FALSE(pop->sharing());
      for (auto& b : {pop->FbBtn, pop->game1, pop->game2, pop->homeBtn}) EXPECT_TRUE(pop->answers(b)) << b->name;
    } else {
      EXPECT_EQ(pop->FbBtn, nullptr) << "the choice panel's objects are gone";
      ASSERT_NE(pop->okBtn, nullptr);
      EXPECT_EQ(pop->resultFrame->name, c.kindAfter == 2 ? "exitPopThanks" : "exitPopFailure");
      drv->shot(c.kindAfter == 2 ? "exitpop-thanks.png" : "exitpop-failure.png");
    }
  }
}

TEST_F(ExitPopTest, NoNetworkShowsTheAlertAndTheButtonsComeBackWhenItIsDismissed) {
  online(false);
  social("login", false, true);
  open();
  drv->tap("exitPopShare");
  drv->wait(50);
  ASSERT_TRUE(app().native->alertShown());
  EXPECT_EQ(app().native->topAlertTitle(), "Error Loading");
  EXPECT_EQ(app().native->topAlertMessage(), "No Internet Connection");
  EXPECT_EQ(app().native->topAlertButtons(), std::vector<std::string>{"OK"});
  EXPECT_FALSE(app().parentGateController->isShown());
  EXPECT_FALSE(pop->answers(pop->game1));
  drv->shot("exitpop-nonetwork.png");
  ASSERT_TRUE(app().native->pressAlertButton(1));
  drv->wait(50);
  EXPECT_EQ(pop->shownKind(), 1);
  EXPECT_TRUE(fb().calls.empty());
  // One tap on a game button then leads to one scene change.
  drv->tap("exitPopGame1");
  // This second tap comes with no wait after the first, before the delayed scene change. The
  // counts below show that it starts no second change and no second cleaning.
  drv->tap("exitPopGame1");
  drv->wait(1500);
  EXPECT_EQ(drv->scene(), "matchThemUpLevel");
  EXPECT_EQ(drvLog->count("create:matchThemUpLevel"), 1);
  EXPECT_EQ(cleans, 1);
}

TEST_F(ExitPopTest, AGateClosedWithoutPassingBringsTheButtonsBack) {
  social("login", false, true);
  open();
  drv->tap("exitPopShare");
  drv->wait(50);
  ASSERT_TRUE(app().parentGateController->isShown());
  EXPECT_FALSE(pop->answers(pop->homeBtn));
  // Closes the gate without any number tapped, which must end the share and free the buttons
  // without a sign-in.
  app().parentGateController->disposeControlGroup();
  drv->wait(50);
  EXPECT_FALSE(pop->sharing());
  EXPECT_TRUE(pop->answers(pop->homeBtn));
  EXPECT_TRUE(pop->answers(pop->FbBtn));
  EXPECT_TRUE(fb().calls.empty());
}

TEST_F(ExitPopTest, OkBringsTheChoicePanelBack200msAfterItsRelease) {
  // The second round opens kind 3 over the choice panel that the first round brought back, so the
  // single dim layer checked at the end also covers one panel replacing another.
  for (int kind : {2, 3}) {
    SCOPED_TRACE(kind);
    open(kind);
    ASSERT_NE(pop->okBtn, nullptr);
    EXPECT_NEAR(pop->okBtn->xScale, 0.8, 1e-9);
    EXPECT_DOUBLE_EQ(pop->okBtn->x, pop->resultFrame->x);
    EXPECT_LT(pop->okBtn->y, pop->resultFrame->y + pop->resultFrame->height() / 2) << "OK sits on its frame";
    drv->tap("exitPopOk");
    // The checks at about 150 and 250 ms stand on either side of the 200 ms delay.
    drv->wait(150);
    EXPECT_EQ(pop->shownKind(), kind);
    drv->wait(100);
    EXPECT_EQ(pop->shownKind(), 1);
    EXPECT_EQ(pop->okBtn, nullptr);
    EXPECT_EQ(stageCount("exitPopDim"), 1);
  }
}

TEST_F(ExitPopTest, GameButtonsAndHomeLeaveAfterTheirDelays) {
  struct Case {
    const char* button;
    const char* scene;
    double delay;
    bool objectsRemovedFirst;
  } cases[] = {{"exitPopGame1", "matchThemUpLevel", 100, true},
               {"exitPopGame2", "basketGameLevel", 100, true},
               {"exitPopHome", "dashboard", 200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    TearDown();
    SetUp();
    open();
    drv->tap(c.button);
    // The two looks straddle the delay by 30 ms: about 70 and 130 ms for a game, 170 and 230 ms
    // for Home. Before it, the host is still the scene being loaded and nothing has been cleaned.
    drv->wait(c.delay - 30);
    EXPECT_EQ(cleans, 0);
    EXPECT_EQ(app().stagehand->getSceneLoading(), "exitPopHost");
    drv->wait(60);
    EXPECT_EQ(cleans, 1);
    EXPECT_EQ(app().stagehand->getSceneLoading(), c.scene);
    // The game buttons take the pop-up's objects away before changing scene, while Home leaves the
    // dim layer up as the change starts.
    EXPECT_EQ(pop->fadeBg == nullptr, c.objectsRemovedFirst);
    drv->wait(1500);
    EXPECT_EQ(drv->scene(), c.scene);
    EXPECT_EQ(cleans, 1);
  }
}

TEST_F(ExitPopTest, AnAnswerAfterThePageIsGoneShowsNothing) {
  social("login", false, true);
  open();
  drv->tap("exitPopShare");
  drv->wait(50);
  passGate(*drv, false);
  // Steps the runtime a little at a time and stops as soon as the sign-in is recorded, so that its
  // answer is still pending. A fixed wait could let the answer through first. The limit of 100
  // steps keeps a missing sign-in from hanging the test.
  for (int i = 0; i < 100 && fb().calls.empty(); ++i) drv->runtime().step();
  ASSERT_EQ(fb().calls, std::vector<std::string>{"login publish_stream"});
  // The sign-in's answer is on its way; the page goes first.
  pop.reset();
  EXPECT_EQ(stageCount("exitPopDim"), 0);
  // Time enough for the late answer to arrive; had anything acted on it, a feed dialog would
  // follow the login in the recorded calls.
  drv->wait(200);
  EXPECT_EQ(fb().calls, std::vector<std::string>{"login publish_stream"}) << "nothing acts on the late answer";
  EXPECT_EQ(stageCount("exitPopDim"), 0);
  EXPECT_EQ(stageCount("exitPopThanks"), 0);
}

}  // namespace
}  // namespace dawnling::test
