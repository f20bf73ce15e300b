// Screenshots of the basketball scenes for people to look at (build/screens/basketball-*.png): the court in each
// mode, aiming with the dotted curve, a ball in flight, the result panel, the help picture and the first scene.
#include <gtest/gtest.h>

#include "games/varivozad.hpp"
#include "tests/games/basketball_rig.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

TEST(BasketballScreens, CourtInEachModeAimingFlightPanelAndHelp) {
  for (int mode : {1, 2, 3}) {
    GameRun run;
    auto* g = run.enter("basketballgame", {.mode = mode, .firstGame = mode == 1});
    ASSERT_NE(g, nullptr);
    run.at(1800);
    const std::string name = "basketball-mode" + std::to_string(mode) + ".png";
    ASSERT_TRUE(run.driver().shot(name));
    // The orange ball stands where the round starts it.
    const auto ball = meanColour(screenFile(name), 615, 326, 20, 20);
    EXPECT_GT(ball.r, ball.b + 90) << "the ball";
  }
  GameRun run;
  auto* g = run.enter("basketballgame", {.muted = true});
  ASSERT_NE(g, nullptr);
  run.at(1500);
  const double bx = g->ball->x, by = g->ball->y;
  auto& d = run.driver();
  d.touch(bx, by, "began", 4);
  d.wait(17);
  d.touch(bx + 150, by + 110, "moved", 4);
  d.wait(17);
  ASSERT_TRUE(d.shot("basketball-aiming.png"));
  // A long pull shows a long curve; moving back to the scoring pull before letting go throws into the hoop.
  d.touch(bx + 40, by + 35, "moved", 4);
  d.wait(17);
  d.touch(bx + 40, by + 35, "ended", 4);
  d.wait(400);
  ASSERT_TRUE(d.shot("basketball-flight.png"));
  // The dot of t = 0.31 lies 46 left of the ball and 58 above it: a white square on the light wall.
  const int dotX = static_cast<int>(bx) - 50, dotY = static_cast<int>(by) - 62;
  const auto dots = meanColour(screenFile("basketball-aiming.png"), dotX, dotY, 8, 8);
  const auto wall = meanColour(screenFile("basketball-flight.png"), dotX, dotY, 8, 8);
  EXPECT_GT(dots.r + dots.g + dots.b, wall.r + wall.g + wall.b) << "the dotted curve is drawn while aiming";
  g->helpButtonRelease();
  d.wait(100);
  ASSERT_TRUE(d.shot("basketball-help.png"));
  d.tap(640, 650);
  d.wait(61500);
  ASSERT_TRUE(g->resultShowing);
  ASSERT_TRUE(d.shot("basketball-result.png"));
}

TEST(BasketballScreens, FirstSceneCourtAndPanel) {
  GameRun run;
  auto* g = run.enter<Varivozad>("varivozad", {.mode = 1, .firstGame = true, .muted = true});
  ASSERT_NE(g, nullptr);
  run.at(2200);
  ASSERT_TRUE(run.driver().shot("basketball-varivozad.png"));
  run.driver().tap(900, 600);
  run.driver().wait(61500);
  ASSERT_TRUE(g->resultShowing);
  ASSERT_TRUE(run.driver().shot("basketball-varivozad-result.png"));
}

}  // namespace
}  // namespace dawnling::test
