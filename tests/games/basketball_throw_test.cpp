// The basketball game's arithmetic on its own: the aiming curve and force, the throwing area, the hoop's cycle,
// the result picture, the stored best score and the share clock.
#include <gtest/gtest.h>

#include <cmath>

#include "games/basketballThrow.hpp"

namespace dawnling::basketball {
namespace {

TEST(BasketballAim, ForceAndCurveFollowTheDragDirection) {
  const ThrowFactors f{15, 20, 13};
  const Point ball{600, 400};
  struct Case {
    double dx, dy, forceY;
    bool straight;
  };
  // Straight down by 100 pushes up by 2000; straight up by 100 pushes down by 1300 along a straight line.
  for (const Case& c : {Case{0, 100, -2000, false}, Case{0, -100, 1300, true}, Case{30, 0, 0, false},
                        Case{-40, 25, -500, false}}) {
    SCOPED_TRACE(testing::Message() << "drag " << c.dx << ", " << c.dy);
    const AimPreview a = aimPreview(ball, c.dx, c.dy, f);
    EXPECT_DOUBLE_EQ(a.forceY, c.forceY);
    EXPECT_EQ(a.straight, c.straight);
    // The curve starts a little off the ball and heads away from the finger.
    EXPECT_NEAR(a.samples.front().x, ball.x - (c.straight ? 0.01 : 0.02) * c.dx, 0.5);
    EXPECT_LE((a.end.x - ball.x) * c.dx, 0);
    EXPECT_EQ(a.end.x, a.samples.back().x);
  }
  // Below its start the preview's end lies near (ball - drag); above it, halfway there.
  EXPECT_NEAR(aimPreview(ball, 100, 50, f).end.x, ball.x - 99, 0.5);
  EXPECT_NEAR(aimPreview(ball, 100, -50, f).end.x, ball.x - 49.5, 0.5);
}

TEST(BasketballAim, FifteenDotsOnTheFirstHalfOfTheCurve) {
  int dots = 0, first = 0, last = 0;
  for (int k = 1; k <= AimPreview::kSamples; ++k)
    if (dotAt(k)) {
      ++dots;
      if (!first) first = k;
      last = k;
    }
  EXPECT_EQ(dots, 15);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(last, 48);
}

TEST(BasketballArea, LeavingTheAreaThrows) {
  const ThrowArea newer{1200, 487.1, 84, 1000, 137.5};
  const ThrowArea older{std::nullopt, 580, 100, 800, 110};
  struct Case {
    double x, y;
    bool newerThrows, olderThrows;
  };
  for (const Case& c : {Case{1201, 300, true, false}, Case{1200, 300, false, false}, Case{600, 487.1, true, false},
                        Case{600, 580, true, true}, Case{1250, 700, true, true}, Case{1000, 84, true, true},
                        Case{900, 84, false, true}, Case{137.5, 50, true, false}, Case{105, 100, false, true},
                        Case{500, 50, false, false}}) {
    SCOPED_TRACE(testing::Message() << "finger at " << c.x << ", " << c.y);
    EXPECT_EQ(newer.leaves(c.x, c.y), c.newerThrows);
    EXPECT_EQ(older.leaves(c.x, c.y), c.olderThrows);
  }
}

TEST(BasketballHoop, CycleRisesFallsAndComesHome) {
  struct Case {
    int step;
    double offset;
  };
  for (const Case& c : {Case{0, 0}, Case{1, -40}, Case{3, -120}, Case{4, -80}, Case{12, 240}, Case{13, 200},
                        Case{17, 40}, Case{18, 0}})
    EXPECT_DOUBLE_EQ(hoopOffset(c.step), c.offset) << "step " << c.step;
}

TEST(BasketballResult, PictureAndStoredBest) {
  struct Case {
    int goals, best, picture;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{0, 7, 1}, Case{9, 7, 3}, Case{3, 9, 4}, Case{1, 0, 3}, Case{5, 9, 2},
                        Case{9, 9, 2}, Case{4, 4, 4}})
    EXPECT_EQ(resultPicture(c.goals, c.best), c.picture) << c.goals << " goals against " << c.best;
  EXPECT_EQ(parseBestScore("7"), 7);
  EXPECT_EQ(parseBestScore(" 12 "), 12);
  for (const char* bad : {"", "empty", "seven", "-3", "2.5", "9x", "99999999999"})
    EXPECT_FALSE(parseBestScore(bad).has_value()) << "'" << bad << "'";
}

TEST(BasketballShare, TwelveHourClockWithoutLeadingZeros) {
  EXPECT_EQ(shareClock(12, 5, 9), "12:5:9 PM");
  EXPECT_EQ(shareClock(0, 0, 0), "12:0:0 AM");
  EXPECT_EQ(shareClock(11, 59, 59), "11:59:59 AM");
  EXPECT_EQ(shareClock(23, 10, 30), "11:10:30 PM");
  EXPECT_EQ(shareClock(13, 1, 2), "1:1:2 PM");
}

}  // namespace
}  // namespace dawnling::basketball
