// Page 10's end pop-up through the whole app: opened by the right arrow (500 ms later) and by the forward
// swipe (200 ms later, the swipe staying attached), holding the Read to Me narration where it was; nothing on
// the page or the control bar answers under its dim layer; the share with the fake social network, OK back to
// the choice panel, the game pickers and Home; the turn back to a page 9 that does not exist.
#include "core/parentGateController.hpp"
#include "platform/net.hpp"
#include "platform/services.hpp"
#include "story/story3shot10.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;

int stageCount(App& app, const std::string& name) {
  int n = 0;
  for (auto& c : app.display().stage().children()) n += c->name == name;
  return n;
}

// Page 10 in Read Myself, past the fade: arrows and activities live.
struct Page10Pop {
  StoryRun run;
  Story3shot10* p = nullptr;
  explicit Page10Pop(int mode = 2) {
    p = run.enter<Story3shot10>(10, mode, 1);
    if (p && mode == 2) run.at(1500);
  }
  ExitPop& pop() { return p->endPopup(); }
};

TEST(Page10EndPop, TheRightArrowOpensItAfter500ms) {
  Page10Pop t;
  ASSERT_NE(t.p, nullptr);
  ASSERT_TRUE(StoryRun::shown(t.p->rightArrow));
  t.run.tapOn(t.p->rightArrow);
  t.run.mark(t.run.rt().now());
  t.run.tapOn(t.p->rightArrow);  // a second tap within the 500 ms
  t.run.at(500 - 30);
  EXPECT_EQ(t.pop().shownKind(), 0);
  t.run.at(500 + 30);
  EXPECT_EQ(t.pop().shownKind(), 1);
  t.run.at(1000);
  EXPECT_EQ(stageCount(t.run.app(), "exitPopDim"), 1) << "one choice panel, however many taps";
  EXPECT_FALSE(t.p->activitiesOn()) << "the page is paused";
  EXPECT_FALSE(StoryRun::shown(t.p->rightArrow));
  EXPECT_FALSE(StoryRun::shown(t.p->leftArrow));
  EXPECT_EQ(t.run.driver().scene(), "story3shot10") << "the last page does not turn";
  EXPECT_FALSE(t.run.loadFailureShown());
  t.run.driver().shot("page10-endpop.png");
}

TEST(Page10EndPop, TheForwardSwipeOpensItAfter200msAndStaysAttached) {
  Page10Pop t;
  ASSERT_NE(t.p, nullptr);
  // Exactly 150 points is not a swipe.
  t.run.swipe(800, 650, 690);
  t.run.driver().wait(400);
  EXPECT_EQ(t.pop().shownKind(), 0);
  EXPECT_TRUE(StoryRun::shown(t.p->rightArrow));
  t.run.swipe(800, 500, 690);
  t.run.mark(t.run.rt().now());
  EXPECT_FALSE(StoryRun::shown(t.p->rightArrow)) << "the arrows go at once";
  t.run.at(200 - 20);
  EXPECT_EQ(t.pop().shownKind(), 0);
  t.run.at(200 + 20);
  EXPECT_EQ(t.pop().shownKind(), 1);
  EXPECT_EQ(t.run.driver().scene(), "story3shot10");
  // The swipe still answers once the pop-up has gone.
  t.pop().removeExitPopObjects();
  t.run.swipe(800, 500, 690);
  t.run.driver().wait(300);
  EXPECT_EQ(t.pop().shownKind(), 1);
}

TEST(Page10EndPop, ASwipeDuringTheNarrationLeavesItPausedWhereItWas) {
  Page10Pop t(1);
  ASSERT_NE(t.p, nullptr);
  const auto r = Story3shot10::pageRecord();
  t.run.at(StoryRun::wordTime(r, 3) + 50);
  t.run.swipe(800, 500, 690);
  t.run.driver().wait(300);
  ASSERT_EQ(t.pop().shownKind(), 1);
  EXPECT_TRUE(t.p->isPaused);
  const int ch = t.run.app().loader->channelOf("audio/shot10/voice_10.ogg");
  ASSERT_GT(ch, 0);
  EXPECT_TRUE(t.run.app().audio->isPaused(ch));
  const int litNow = t.p->highlightedWord();
  t.run.driver().wait(5000);
  EXPECT_EQ(t.p->highlightedWord(), litNow) << "the words wait with the narration";
}

TEST(Page10EndPop, NothingUnderTheDimLayerAnswers) {
  Page10Pop t;
  ASSERT_NE(t.p, nullptr);
  t.p->exitPop(1);
  t.run.driver().wait(200);
  ASSERT_NE(t.run.bar(), nullptr);
  const auto home = t.run.bar()->GetHomeBtn();
  ASSERT_NE(home, nullptr);
  struct Probe {
    const char* what;
    platform::ObjectPtr target;
  } probes[] = {{"the bus", t.p->busArea}, {"the dog", t.p->dogBody}, {"the control bar's Home", home},
                {"the left arrow's place", t.p->leftArrow}};
  for (auto& pr : probes) {
    SCOPED_TRACE(pr.what);
    t.run.tapOn(pr.target);
    t.run.driver().wait(400);
    EXPECT_EQ(t.p->departing, 0);
    EXPECT_NE(t.p->dogFace->sequence(), "anim");
    EXPECT_EQ(t.run.driver().scene(), "story3shot10");
    EXPECT_EQ(t.run.app().stagehand->getSceneLoading(), "story3shot10");
  }
}

TEST(Page10EndPop, ShareThenOkThenAGamePicker) {
  Page10Pop t;
  ASSERT_NE(t.p, nullptr);
  auto& app = t.run.app();
  app.net->fakeConnection = [](const std::string&, int) { return true; };
  app.services->facebook.fake = platform::SocialNetwork::Fake{};
  app.appId = "100000000000001";  // a made-up id: the fake network only needs one to be set
  t.p->exitPop(1);
  t.run.driver().wait(200);
  t.run.driver().tap("exitPopShare");
  t.run.driver().wait(100);
  auto& gate = *app.parentGateController;
  ASSERT_TRUE(gate.isShown()) << "the sign-in waits for a grown-up";
  for (int n : gate.numbers()) {
    auto o = gate.controlGroup->findByName("parentGateDigit" + std::to_string(n));
    ASSERT_NE(o, nullptr);
    t.run.tapOn(o);
  }
  t.run.driver().wait(500);
  EXPECT_EQ(t.pop().shownKind(), 2) << "the thank-you panel";
  EXPECT_EQ(app.services->facebook.calls,
            (std::vector<std::string>{"login publish_stream", "dialog feed", "logout"}));
  t.run.driver().tap("exitPopOk");
  t.run.driver().wait(300);
  EXPECT_EQ(t.pop().shownKind(), 1);
  t.run.driver().tap("exitPopGame2");
  t.run.driver().wait(1500);
  EXPECT_EQ(t.run.driver().scene(), "basketGameLevel");
  EXPECT_EQ(stageCount(app, "exitPopDim"), 0);
  EXPECT_EQ(t.run.page<Story3shot10>(10), nullptr) << "the page was released";
}

TEST(Page10EndPop, HomeLeavesWithThePopUp) {
  Page10Pop t;
  ASSERT_NE(t.p, nullptr);
  t.p->exitPop(1);
  t.run.driver().wait(200);
  t.run.driver().tap("exitPopHome");
  t.run.driver().wait(1500);
  EXPECT_EQ(t.run.driver().scene(), "dashboard");
  EXPECT_EQ(stageCount(t.run.app(), "exitPopDim"), 0) << "gathered with the page and gone";
}

TEST(Page10EndPop, TurningBackReachesPage9) {
  struct Case {
    const char* what;
    bool swipe;
  } cases[] = {{"the left arrow", false}, {"the backward swipe", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page10Pop t;
    ASSERT_NE(t.p, nullptr);
    if (c.swipe)
      t.run.swipe(500, 800, 690);
    else
      t.run.tapOn(t.p->leftArrow);
    t.run.driver().wait(100);
    EXPECT_EQ(t.run.app().stagehand->getSceneLoading(), "story3shot9");
    EXPECT_EQ(t.pop().shownKind(), 0) << "turning back opens no end pop-up";
    // "mypageflipRight": the last page slides away to the right.
    t.run.driver().wait(100);
    EXPECT_GT(t.run.app().stagehand->layer(Stagehand::Current)->x, 100);
    EXPECT_TRUE(t.run.driver().waitForScene("story3shot9", 2000));
    EXPECT_NE(t.run.page<StoryPage>(9), nullptr);
    EXPECT_FALSE(t.run.loadFailureShown());
  }
}

}  // namespace
}  // namespace dawnling::test
