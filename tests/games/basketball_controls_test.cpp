// The basketball game's controls and roads out: pause and play with the help between them, replay, the result
// panel's three buttons, the hard-mode hoop, the first-play hint and the back key, the sound switch, the weekly
// award's extra time, and the ball that never lands.
#include <gtest/gtest.h>

#include <string>

#include "core/loader.hpp"
#include "platform/audio.hpp"
#include "shell/hud.hpp"
#include "tests/games/basketball_rig.hpp"

namespace dawnling::test {
namespace {

// Starts the clock with a tap on the court (nothing is thrown) and lets the round run out.
void playOutRound(GameRun& run, Basketballgame& g) {
  ASSERT_TRUE(run.until([&] { return g.ballState() == Ball::Ready; }, 3000));
  run.driver().tap(900, 600);
  ASSERT_TRUE(run.until([&] { return g.resultShowing; }, 62000));
}

TEST(BasketballControls, PauseFreezesClockHoopAndBallAndHelpLeavesItPaused) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.mode = 3, .muted = true});
  ASSERT_NE(g, nullptr);
  run.at(1500);
  const double bx = g->ball->x, by = g->ball->y;
  run.drag(bx, by, bx + 40, by + 35);
  run.driver().wait(1300);  // the first tick has shown 60; the ball flies
  ASSERT_EQ(g->ballState(), Ball::InFlight);
  ASSERT_TRUE(run.tap("basketPause"));
  ASSERT_TRUE(g->paused());
  const int time = g->timeLeft;
  const double ballX = g->ball->x, ballY = g->ball->y, hoopY = g->basketFront->y;
  const std::string shown = g->timeText->text();
  // The help opens and closes over the paused game; the game stays paused.
  g->helpButtonRelease();
  ASSERT_TRUE(g->showingHelp);
  run.driver().wait(500);
  run.driver().tap(640, 650);
  EXPECT_FALSE(g->showingHelp);
  run.driver().wait(3000);
  EXPECT_EQ(g->timeLeft, time);
  EXPECT_EQ(g->timeText->text(), shown);
  EXPECT_NEAR(g->ball->x, ballX, 0.01);
  EXPECT_NEAR(g->ball->y, ballY, 0.01);
  EXPECT_NEAR(g->basketFront->y, hoopY, 0.01);
  EXPECT_TRUE(g->lplay->isVisible);
  // The blocker takes the court's touches while paused.
  run.driver().tap(900, 600);
  EXPECT_EQ(g->ballState(), Ball::InFlight);
  ASSERT_TRUE(run.tap("basketPlay"));
  EXPECT_FALSE(g->paused());
  run.driver().wait(1100);
  EXPECT_LT(g->timeLeft, time) << "the clock goes on from where it stood";
  EXPECT_NE(g->basketFront->y, hoopY);
  EXPECT_TRUE(g->ball->x != ballX || g->ball->y != ballY || g->ballState() != Ball::InFlight);
}

TEST(BasketballControls, HelpDuringPlayStopsTheClockUntilItCloses) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.muted = true});
  ASSERT_NE(g, nullptr);
  run.at(1500);
  run.driver().tap(900, 600);
  run.driver().wait(2100);
  const int time = g->timeLeft;
  g->helpButtonRelease();
  run.driver().wait(4000);
  EXPECT_EQ(g->timeLeft, time);
  run.driver().tap(300, 650);
  run.driver().wait(1000);
  EXPECT_EQ(g->timeLeft, time - 1);
}

TEST(BasketballControls, HardModeHoopStandsAtItsHeightsStepByStep) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.mode = 3, .muted = true});
  ASSERT_NE(g, nullptr);
  const double start = g->layout().basketFront.y;
  auto body2 = g->sceneGroup->findByName("basketBody2");
  ASSERT_NE(body2, nullptr);
  const double bodyStart = g->layout().bodies[5].centre.y;
  struct Case {
    double at, rise;  // ms after entry, raw units above the start
  };
  // Two whole cycles: each ends where it began, so nothing drifts.
  for (const Case& c : {Case{1000, 40}, Case{3000, 120}, Case{7000, -40}, Case{12000, -240}, Case{15000, -120},
                        Case{18000, 0}, Case{21000, 120}, Case{30000, -240}, Case{36000, 0}}) {
    run.at(c.at);
    EXPECT_NEAR(g->basketFront->y, start - c.rise, 1) << c.at << " ms";
    EXPECT_NEAR(body2->y, bodyStart - c.rise, 1) << "the goal body rides with the pictures, " << c.at << " ms";
  }
}

TEST(BasketballControls, ReplayStartsAFreshRoundThatWaitsForATouch) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.mode = 2, .muted = true});
  ASSERT_NE(g, nullptr);
  run.at(1500);
  run.driver().tap(900, 600);
  run.driver().wait(5200);
  g->goalCount = 2;
  ASSERT_TRUE(run.tap("basketReplay"));
  EXPECT_EQ(g->timeText->text(), "Time: 60");
  EXPECT_EQ(g->goalText->text(), "Goal: 0");
  EXPECT_TRUE(g->clockWaiting);
  EXPECT_EQ(g->ballState(), Ball::Hidden);
  // No throw while the ball is away: a drag on the court now aims at nothing.
  run.drag(700, 400, 760, 450, 4);
  EXPECT_NE(g->ballState(), Ball::InFlight);
  run.driver().wait(300);
  ASSERT_EQ(g->ballState(), Ball::Ready);
  EXPECT_GE(g->ball->x, 500);
  EXPECT_LE(g->ball->x, 1187);
  run.driver().wait(3000);
  EXPECT_EQ(g->timeText->text(), "Time: 60") << "the clock waits for the next touch";
}

TEST(BasketballControls, ResultPanelRetryNextModeAndBackToThePicker) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.mode = 1, .muted = true});
  ASSERT_NE(g, nullptr);
  run.at(1500);
  playOutRound(run, *g);
  ASSERT_TRUE(run.tap("basketRetry"));
  EXPECT_FALSE(g->resultShowing);
  EXPECT_EQ(g->resultGroup, nullptr);
  EXPECT_TRUE(g->clockWaiting);
  EXPECT_EQ(g->gameMode, 1);
  playOutRound(run, *g);
  // Next mode: the new round starts under the panel, which goes 1000 ms later; a second tap meanwhile moves on
  // once more. The picker's file keeps its choice.
  ASSERT_TRUE(run.tap("basketNextMode"));
  EXPECT_EQ(g->gameMode, 2);
  EXPECT_TRUE(g->resultShowing);
  run.driver().wait(500);
  ASSERT_TRUE(run.tap("basketNextMode"));
  EXPECT_EQ(g->gameMode, 3);
  run.driver().wait(600);
  EXPECT_FALSE(g->resultShowing);
  EXPECT_EQ(g->resultGroup, nullptr);
  EXPECT_EQ(run.driver().loadFile("gameMode.txt"), "1");
  playOutRound(run, *g);
  EXPECT_FALSE(g->nextBtn->isVisible) << "hard mode has no next mode";
  const double hoopY = g->basketFront->y;
  run.driver().wait(3000);
  EXPECT_EQ(g->basketFront->y, hoopY) << "the hoop stays where the round left it";
  ASSERT_TRUE(run.tap("basketBackToPicker"));
  run.driver().wait(900);
  EXPECT_EQ(run.driver().scene(), "basketballgame");
  run.driver().wait(1000);
  EXPECT_EQ(run.driver().scene(), "basketGameLevel");
  EXPECT_FALSE(run.app().loader->audioExists("audio/games/basketball/BG_Basketball.ogg"));
}

TEST(BasketballControls, FirstGameHintAndTheBackKey) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.firstGame = true, .muted = true});
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->hintHand, nullptr) << "the hand shows at once";
  EXPECT_EQ(run.driver().loadFile("varivozadhelpshow.txt"), "1");
  run.at(900);
  EXPECT_FALSE(g->inGameHelp);
  const double handX = g->hintHand->x;
  run.at(1600);
  EXPECT_TRUE(g->inGameHelp);
  EXPECT_NE(g->hintHand->x, handX) << "the hand glides";
  // The first back only stops the hint; the help picture is closed by the next; the third leaves.
  run.driver().key("back");
  run.driver().wait(300);
  EXPECT_FALSE(g->inGameHelp);
  EXPECT_EQ(g->hintHand, nullptr);
  EXPECT_EQ(run.driver().scene(), "basketballgame");
  g->helpButtonRelease();
  run.driver().key("back");
  run.driver().wait(300);
  EXPECT_FALSE(g->showingHelp);
  EXPECT_EQ(run.driver().scene(), "basketballgame");
  run.driver().key("back");
  run.driver().wait(1200);
  EXPECT_EQ(run.driver().scene(), "basketGameLevel");
  EXPECT_FALSE(run.app().loader->audioExists("audio/games/basketball/Sfx_Ball.ogg"));
  // The next entry, with the file as the first one left it, shows no hand.
  run.app().stagehand->changeScene("basketballgame", "fade");
  ASSERT_TRUE(run.driver().waitForScene("basketballgame", 3000));
  auto* again = run.app().stagehand->loaded<Basketballgame>("basketballgame");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->hintHand, nullptr);
  EXPECT_FALSE(again->inGameHelp);
}

TEST(BasketballControls, TheFirstTouchEndsTheHintAndStartsTheClock) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.firstGame = true, .muted = true});
  ASSERT_NE(g, nullptr);
  run.at(2000);
  ASSERT_TRUE(g->inGameHelp);
  run.driver().tap(900, 600);
  EXPECT_FALSE(g->inGameHelp);
  EXPECT_EQ(g->hintHand, nullptr);
  EXPECT_FALSE(g->clockWaiting);
}

TEST(BasketballControls, SoundSwitchMutesEffectsAndIsIdleUnderThePanel) {
  GameRun run;
  auto* g = run.enter("basketballgame");
  ASSERT_NE(g, nullptr);
  auto& hud = *run.app().hudObj;
  const std::string music = "audio/games/basketball/BG_Basketball.ogg";
  run.at(1500);
  EXPECT_TRUE(g->soundOn());
  EXPECT_TRUE(run.app().audio->isActive(run.app().loader->channelOf(music)));
  g->soundOffRelease();
  EXPECT_FALSE(g->soundOn());
  EXPECT_TRUE(hud.getSoundOffBtn()->isVisible);
  EXPECT_FALSE(hud.getSoundOnBtn()->isVisible);
  run.driver().wait(100);
  EXPECT_FALSE(run.app().audio->isActive(run.app().loader->channelOf(music)));
  const double bx = g->ball->x, by = g->ball->y;
  run.drag(bx, by, bx + 40, by + 35);
  ASSERT_TRUE(run.until([&] { return g->goalCount == 1; }, 3000));
  EXPECT_FALSE(run.app().loader->audioExists("audio/games/basketball/1.ogg")) << "no count while muted";
  EXPECT_FALSE(g->countSoundPlaying);
  g->soundOnRelease();
  EXPECT_TRUE(g->soundOn());
  run.driver().wait(100);
  EXPECT_TRUE(run.app().audio->isActive(run.app().loader->channelOf(music)));
  ASSERT_TRUE(run.until([&] { return g->resultShowing; }, 62000));
  g->soundOffRelease();
  EXPECT_TRUE(g->soundOn()) << "the switch does nothing while the panel is up";
}

TEST(BasketballControls, AStartMutedByThePickerShowsTheMuteButton) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.muted = true});
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->soundOn());
  EXPECT_TRUE(run.app().hudObj->getSoundOffBtn()->isVisible);
  EXPECT_FALSE(run.app().hudObj->getSoundOnBtn()->isVisible);
  EXPECT_EQ(run.driver().loadFile("insidegame.txt"), "1");
}

TEST(BasketballControls, TheWeeklyAwardsExtraTimeMakesARoundOfSeventySeconds) {
  GameRun run;
  run.app().files().saveFile("extraTimeForGame.txt", "1");
  auto* g = run.enter("basketballgame", {.muted = true});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->timeLeft, 70);
  EXPECT_EQ(g->timeText->text(), "Time: 70");
  EXPECT_EQ(run.driver().loadFile("extraTimeForGame.txt"), "0");
  EXPECT_NE(g->sceneGroup->findByName("basketBonus"), nullptr);
  run.at(1600);
  EXPECT_EQ(g->sceneGroup->findByName("basketBonus"), nullptr) << "the +10 has risen and gone";
  run.driver().tap(900, 600);
  ASSERT_TRUE(run.until([&] { return g->resultShowing; }, 72000));
  ASSERT_TRUE(run.tap("basketRetry"));
  EXPECT_EQ(g->timeLeft, 60) << "the gift is for one round";
}

TEST(BasketballControls, ABallThatComesToRestAwayFromTheFloorComesBack) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.muted = true});
  ASSERT_NE(g, nullptr);
  run.at(1500);
  // Onto the ledge under the backboard, where it lies still.
  g->ball->x = 40;
  g->ball->y = 300;
  g->throwBall(0, 0);
  ASSERT_TRUE(run.until([&] { return g->ballState() == Ball::Ready; }, 9000));
  EXPECT_GE(g->ball->x, 500) << "ready again at a new place";
}

}  // namespace
}  // namespace dawnling::test
