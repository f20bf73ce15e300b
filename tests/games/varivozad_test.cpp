// The first basketball scene: the time bonus of a scoring run, the hard-mode round that ends in a pop-up and
// leaves the best score alone, the best score's own default, and the share from the result panel.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "core/parentGateController.hpp"
#include "games/varivozad.hpp"
#include "platform/native.hpp"
#include "platform/net.hpp"
#include "platform/services.hpp"
#include "shell/alert.hpp"
#include "tests/games/basketball_rig.hpp"

namespace dawnling::test {
namespace {

// One throw without force: into the hoop along the goal body, or straight down where the ball stands.
void dropBall(GameRun& run, Varivozad& g, bool intoTheHoop) {
  // A throw is made only from the ready state, and after an earlier throw the ball needs time to
  // get there. A failed ASSERT leaves only this helper, not the test that called it, which goes on
  // with its own checks.
  ASSERT_TRUE(run.until([&] { return g.ballState() == Ball::Ready; }, 3000));
  if (intoTheHoop) {
    // With no force the ball just falls, so its starting place decides the result: from here it
    // drops through the hoop.
    g.ball->x = 100;
    g.ball->y = 260;
  }
  // The count is taken before the throw, so the helper works at any point of a run.
  const int goals = g.goalCount;
  g.throwBall(0, 0);
  ASSERT_TRUE(run.until([&] { return g.ballState() == Ball::Landed; }, 4000));
  EXPECT_EQ(g.goalCount, goals + (intoTheHoop ? 1 : 0));
}

TEST(Varivozad, EveryThirdGoalOfARunAddsFiveSecondsAndAMissStartsTheRunAgain) {
  GameRun run;
  auto* g = run.enter<Varivozad>("varivozad", {.muted = true});
  ASSERT_NE(g, nullptr);
  run.at(1000);
  // The clock waits for a touch of the court, so only the bonus changes the time.
  const std::vector<bool> throws = {true, true, true, true, true, true, true, true, false, true, true, true};
  // Goals 3 and 6 bring the time to 65 and 70. Throws 7 and 8 score too, but the miss at 9
  // discards them, so the next bonus comes at throw 12. Without that reset, throw 10 would be the
  // ninth goal and give 75 two throws early.
  const std::vector<int> times = {60, 60, 65, 65, 65, 70, 70, 70, 70, 70, 70, 75};
  for (size_t i = 0; i < throws.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "throw " << i + 1);
    dropBall(run, *g, throws[i]);
    EXPECT_EQ(g->timeLeft, times[i]);
  }
  // The bonus does not set the streak back to zero; it still holds the three goals since the miss.
  EXPECT_EQ(g->goalStreak, 3);
}

TEST(Varivozad, AMissingBestScoreReadsFifteen) {
  GameRun run;
  auto* g = run.enter<Varivozad>("varivozad", {.muted = true});
  ASSERT_NE(g, nullptr);
  // The default is written to the file on entry, not just used in memory.
  EXPECT_EQ(run.driver().loadFile("bestScore.txt"), "15");
}

TEST(Varivozad, AHardRoundEndsInAPopUpAndNeverTouchesTheBestScore) {
  // The round can end in either of two pop-ups, so several seeds are played and both kinds are
  // accepted.
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    GameRun run(seed);
    // The best score of 2 is lower than the three goals made below, so a round that did record its
    // result would change the file.
    auto* g = run.enter<Varivozad>("varivozad", {.mode = 3, .muted = true, .bestScore = "2"});
    ASSERT_NE(g, nullptr);
    run.at(1000);
    for (int i = 0; i < 3; ++i) dropBall(run, *g, true);
    ASSERT_TRUE(run.until([&] { return g->ballState() == Ball::Ready; }, 3000));
    // The first touch of the court starts the clock. Until then clockWaiting holds the time still,
    // however long the throws take.
    run.driver().tap(900, 600);
    EXPECT_FALSE(g->clockWaiting);
    // Three goals in a row gave five seconds more.
    ASSERT_TRUE(run.until([&] { return run.app().AlertObj->kindShown() != ""; }, 67000));
    // The limit of 67000 ms above leaves two seconds beyond the 60 + 5 on the clock.
    const std::string kind = run.app().AlertObj->kindShown();
    EXPECT_TRUE(kind == "popup2" || kind == "popup4") << kind;
    // The pop-up takes the place of the result panel; the two must not show together.
    EXPECT_FALSE(g->resultShowing);
    EXPECT_TRUE(g->paused()) << "the pop-up paused the scene";
    EXPECT_EQ(run.driver().loadFile("bestScore.txt"), "2");
  }
}

TEST(Varivozad, ShareWithoutANetworkOnlySaysSo) {
  GameRun run;
  auto* g = run.enter<Varivozad>("varivozad", {.muted = true});
  ASSERT_NE(g, nullptr);
  auto& app = run.app();
  // The answer is the same for whatever host and port the game asks about.
  app.net->fakeConnection = [](const std::string&, int) { return false; };
  app.services->facebook.fake = platform::SocialNetwork::Fake{};
  run.at(1000);
  run.driver().tap(900, 600);
  // The round has no goals and so no bonus: 60 s on the clock and two to spare.
  ASSERT_TRUE(run.until([&] { return g->resultShowing; }, 62000));
  ASSERT_TRUE(run.tap("basketShare"));
  ASSERT_TRUE(app.native->alertShown());
  EXPECT_EQ(app.native->topAlertTitle(), "Error Loading");
  EXPECT_EQ(app.native->topAlertMessage(), "No Internet Connection");
  // The connection is checked before the gate, so a grown-up is not asked to solve it for a share
  // that cannot happen.
  EXPECT_FALSE(app.parentGateController->isShown());
  EXPECT_TRUE(app.services->facebook.calls.empty());
}

TEST(Varivozad, ShareGoesThroughTheGateShowsThePostAndSignsOut) {
  GameRun run;
  auto* g = run.enter<Varivozad>("varivozad", {.muted = true});
  ASSERT_NE(g, nullptr);
  auto& app = run.app();
  app.net->fakeConnection = [](const std::string&, int) { return true; };
  app.services->facebook.fake = platform::SocialNetwork::Fake{};
  app.appId = "100000000000001";  // a made-up id: the fake network only needs one to be set
  run.at(1000);
  dropBall(run, *g, true);
  ASSERT_TRUE(run.until([&] { return g->ballState() == Ball::Ready; }, 3000));
  run.driver().tap(900, 600);
  ASSERT_TRUE(run.until([&] { return g->resultShowing; }, 62000));
  ASSERT_TRUE(run.tap("basketShare"));
  auto& gate = *app.parentGateController;
  ASSERT_TRUE(gate.isShown()) << "the sign-in waits for a grown-up";
  // Reaching the gate must not have touched the network yet.
  EXPECT_TRUE(app.services->facebook.calls.empty());
  // The gate names the digits it wants, and they are pressed in that order.
  for (int n : gate.numbers()) ASSERT_TRUE(run.tap("parentGateDigit" + std::to_string(n)));
  run.driver().wait(500);
  // The whole list is compared, so the order counts as well: sign in, show the post, then sign out
  // so that no session stays open on the device.
  EXPECT_EQ(app.services->facebook.calls,
            (std::vector<std::string>{"login public_profile", "dialog feed", "logout"}));
  EXPECT_EQ(app.AlertObj->kindShown(), "fb");
  EXPECT_EQ(app.AlertObj->_fb, 1) << "the thank-you panel";
}

TEST(Varivozad, TheSharedMessageNamesTheGoalsAndTheTime) {
  // The arguments are goals, hour, minute and second. Minutes and seconds get no leading zero
  // (12:5:9), and hour 12 counts as PM.
  EXPECT_EQ(Varivozad::shareMessage(7, 12, 5, 9),
            "You did 7 goals in Variv \u2018oz AD, a ball game in Dawnling.     Time @12:5:9 PM");
  EXPECT_EQ(Varivozad::shareMessage(0, 9, 30, 0),
            "You did 0 goals in Variv \u2018oz AD, a ball game in Dawnling.     Time @9:30:0 AM");
}

TEST(Varivozad, TheBackKeyTidiesUpBeforeItLeavesForHome) {
  GameRun run;
  // Mode 3 is used because its hoop moves, and the tap below starts the clock, so there are two
  // timers to stop.
  auto* g = run.enter<Varivozad>("varivozad", {.mode = 3, .muted = true});
  ASSERT_NE(g, nullptr);
  run.at(1500);
  run.driver().tap(900, 600);
  run.driver().key("back");
  // After 200 ms the scene is still loaded and its timers can be read through g. After the further
  // wait it may be gone, so only the current scene's name is checked.
  run.driver().wait(200);
  EXPECT_EQ(g->gameTimer, nullptr) << "the clock has stopped";
  EXPECT_EQ(g->basketAnimTimer, nullptr) << "the hoop has stopped";
  run.driver().wait(1000);
  EXPECT_EQ(run.driver().scene(), "dashboard");
}

}  // namespace
}  // namespace dawnling::test
