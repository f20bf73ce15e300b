// The basketball game played as a child plays it: a throw by drag that scores, a ball that drops onto the
// goal body, the ball's return, and whole rounds that end in the result panel and keep the best score.
#include <gtest/gtest.h>

#include <string>

#include "core/loader.hpp"
#include "platform/audio.hpp"
#include "tests/games/basketball_rig.hpp"

namespace dawnling::test {
namespace {

// Lets the ball fall into the hoop along the goal body, as a throw with no force.
void dropOnGoal(GameRun& run, Basketballgame& g) {
  // Waiting for Ready lets a second drop in the same round follow the first, once the ball has
  // come back. A failed ASSERT here leaves only this helper: the calling test runs on and fails at
  // its own next wait.
  ASSERT_TRUE(run.until([&] { return g.ballState() == Ball::Ready; }, 3000));
  g.ball->x = 110;
  g.ball->y = 150;
  // Calls the throw directly, with no touch events, so the ball falls from the spot just set.
  g.throwBall(0, 0);
}

// Gives the file name without its folder. With no panel, or no such image in it, the result is
// empty, so a comparison fails instead of crashing.
std::string resultPicture(Basketballgame& g) {
  if (!g.resultGroup) return "";
  for (auto& c : g.resultGroup->children())
    if (auto img = std::dynamic_pointer_cast<platform::Image>(c); img && img->path.find("game_popup_mode") != std::string::npos)
      return img->path.substr(img->path.find("game_popup_mode"));
  return "";
}

// Empty as well when the named object is missing or is not a text.
std::string textOf(Basketballgame& g, const std::string& name) {
  auto t = g.resultGroup ? std::dynamic_pointer_cast<platform::Text>(g.resultGroup->findByName(name)) : nullptr;
  return t ? t->text() : "";
}

TEST(BasketballPlay, AFixedDragScoresOneGoalWithItsCountAndTheNetsSwish) {
  GameRun run;
  auto* g = run.enter("basketballgame");
  ASSERT_NE(g, nullptr);
  run.at(1500);
  ASSERT_EQ(g->ballState(), Ball::Ready);
  EXPECT_TRUE(g->clockWaiting);
  // The drag is measured from wherever the ball stands. Pulling 40 right and 35 down throws it the
  // other way, up and to the left, in ten moves of 4 and 3.5 units.
  const double bx = g->ball->x, by = g->ball->y;
  run.drag(bx, by, bx + 40, by + 35);
  EXPECT_FALSE(g->clockWaiting) << "the first touch starts the clock";
  EXPECT_EQ(g->goalState, 0);
  EXPECT_EQ(g->ballState(), Ball::InFlight);
  // Polling stops at the first frame that shows the goal, so the net and the count sound are
  // checked while both still run.
  ASSERT_TRUE(run.until([&] { return g->goalCount > 0; }, 3000)) << "the throw reaches the hoop";
  const std::string count = "audio/games/basketball/1.ogg";
  EXPECT_EQ(g->net->sequence(), "anim");
  EXPECT_TRUE(g->net->isPlaying());
  EXPECT_TRUE(g->countSoundPlaying);
  ASSERT_TRUE(run.app().loader->audioExists(count));
  EXPECT_TRUE(run.app().audio->isActive(run.app().loader->channelOf(count))) << "the count is heard";
  // The ball lands, comes back at a new place of the easy range and the count is let go.
  ASSERT_TRUE(run.until([&] { return g->ballState() == Ball::Ready; }, 4000));
  EXPECT_EQ(g->goalCount, 1) << "one throw, one goal";
  EXPECT_EQ(g->net->sequence(), "normal");
  EXPECT_GE(g->ball->x, 500);
  EXPECT_LE(g->ball->x, 750);
  EXPECT_GE(g->ball->y, 294);
  EXPECT_LE(g->ball->y, 419);
  EXPECT_FALSE(run.app().loader->audioExists(count));
  EXPECT_FALSE(g->countSoundPlaying);
}

TEST(BasketballPlay, ABallDroppedOnTheGoalBodyCountsOncePerThrow) {
  GameRun run;
  auto* g = run.enter("basketballgame", {.muted = true});
  ASSERT_NE(g, nullptr);
  run.at(1500);
  dropOnGoal(run, *g);
  // Waits for the landing, not for the goal, so a second count on the way down would show.
  ASSERT_TRUE(run.until([&] { return g->ballState() == Ball::Landed; }, 4000));
  EXPECT_EQ(g->goalCount, 1);
  EXPECT_FALSE(run.app().loader->audioExists("audio/games/basketball/1.ogg")) << "no count while muted";
  dropOnGoal(run, *g);
  ASSERT_TRUE(run.until([&] { return g->ballState() == Ball::Landed; }, 4000));
  // The second throw counts again: the limit of one goal is per throw, not per round.
  EXPECT_EQ(g->goalCount, 2);
}

TEST(BasketballPlay, LiftingWithoutMovingThrowsNothing) {
  GameRun run;
  auto* g = run.enter("basketballgame");
  ASSERT_NE(g, nullptr);
  run.at(1500);
  run.driver().tap(900, 600);
  // Leaves time for a late throw to show itself.
  run.driver().wait(2000);
  EXPECT_EQ(g->ballState(), Ball::Ready);
  EXPECT_EQ(g->goalState, -1);
  EXPECT_FALSE(g->clockWaiting);
}

TEST(BasketballPlay, LeavingTheAreaThrowsDuringTheDragAndOnlyOnce) {
  GameRun run;
  auto* g = run.enter("basketballgame");
  ASSERT_NE(g, nullptr);
  run.at(1500);
  const double bx = g->ball->x, by = g->ball->y;
  auto& d = run.driver();
  d.touch(bx, by, "began", 3);
  d.wait(17);
  // Still inside the throwing area, so this move only aims.
  d.touch(bx + 50, by + 40, "moved", 3);
  d.wait(17);
  EXPECT_EQ(g->ballState(), Ball::Ready);
  EXPECT_GT(g->dotsGroup->numChildren(), 0u) << "the dotted curve shows while aiming";
  // Into the lower right corner: two of the tests hold at once.
  d.touch(1250, 700, "moved", 3);
  // Checked with no wait in between: the throw happens while the move itself is handled.
  EXPECT_EQ(g->ballState(), Ball::InFlight) << "thrown before the finger is lifted";
  EXPECT_EQ(g->dotsGroup->numChildren(), 0u);
  d.wait(17);
  d.touch(1260, 710, "moved", 3);
  d.touch(1260, 710, "ended", 3);
  // Three moves were sent. The one to (1260, 710) came after the throw and is not counted.
  EXPECT_EQ(g->moveCount, 2) << "the court heard nothing after the throw";
}

TEST(BasketballRounds, ARoundEndsWithItsResultAndKeepsTheBestScore) {
  struct Case {
    const char* stored;  // "" : no file
    int goals;
    const char* picture;
    const char* bestAfter;
  };
  // No goals gives picture 1, beating the best gives 3. Short of the best, 5 goals give 2 and 3
  // goals give 4. "seven" is no number, so 2 goals beat it and 2 is stored.
  for (const Case& c : {Case{"", 0, "game_popup_mode1.png", "0"}, Case{"7", 9, "game_popup_mode3.png", "9"},
                        Case{"9", 5, "game_popup_mode2.png", "9"}, Case{"9", 3, "game_popup_mode4.png", "9"},
                        Case{"seven", 2, "game_popup_mode3.png", "2"}}) {
    SCOPED_TRACE(testing::Message() << "best '" << c.stored << "', " << c.goals << " goals");
    GameRun run;
    auto* g = run.enter("basketballgame", {.muted = true, .bestScore = c.stored});
    ASSERT_NE(g, nullptr);
    if (!*c.stored) {
      EXPECT_EQ(run.driver().loadFile("bestScore.txt"), "0") << "a missing best is written as 0";
    }
    run.at(1500);
    // The drops below send no touch, so this tap fixes the moment the round is timed from.
    run.driver().tap(900, 600);  // the clock starts; nothing is thrown
    const double started = run.rt().now();
    for (int i = 0; i < c.goals; ++i) {
      dropOnGoal(run, *g);
      // Asks for the exact count, so a drop that scored twice would time out here.
      ASSERT_TRUE(run.until([&] { return g->goalCount == i + 1; }, 4000));
    }
    ASSERT_TRUE(run.until([&] { return g->resultShowing; }, 62000));
    // The first tick shows 60 and the last shows 0, which makes 61 ticks of a second. The 40 ms
    // allow for a frame or two of stepping.
    EXPECT_NEAR(run.rt().now() - started, 61000, 40) << "61 ticks after the first touch";
    EXPECT_EQ(g->timeText->text(), "Time: 0");
    EXPECT_EQ(resultPicture(*g), c.picture);
    EXPECT_EQ(textOf(*g, "basketScoreText"), "Score :  " + std::to_string(c.goals));
    EXPECT_EQ(textOf(*g, "basketBestText"), std::string("Best Score : ") + c.bestAfter);
    // The file must agree with the panel: after 5 goals against a best of 9 it still holds 9.
    EXPECT_EQ(run.driver().loadFile("bestScore.txt"), c.bestAfter);
  }
}

}  // namespace
}  // namespace dawnling::test
