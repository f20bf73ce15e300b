// Bézier curves: end points, midpoints, and the general routine agreeing with the named ones.
#include <gtest/gtest.h>

#include <vector>

#include "platform/geometry.hpp"

namespace platform {
namespace {

void expectPoint(Point got, Point want, double tol = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

TEST(Bezier, EndPointsAndMidpoints) {
  const Point a{10, 20}, b{110, -40}, c{200, 300}, d{-50, 80};
  struct Case {
    const char* name;
    Point got, want;
  };
  const Case cases[] = {
      {"linear start", bezierLinear(a, b, 0), a},
      {"linear end", bezierLinear(a, b, 1), b},
      {"linear middle", bezierLinear(a, b, 0.5), {60, -10}},
      {"quadratic start", bezierQuadratic(a, b, c, 0), a},
      {"quadratic end", bezierQuadratic(a, b, c, 1), c},
      // 1/4 a + 1/2 b + 1/4 c
      {"quadratic middle", bezierQuadratic(a, b, c, 0.5), {107.5, 60}},
      {"cubic start", bezierCubic(a, b, c, d, 0), a},
      {"cubic end", bezierCubic(a, b, c, d, 1), d},
      // (a + 3b + 3c + d) / 8
      {"cubic middle", bezierCubic(a, b, c, d, 0.5), {111.25, 110}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    expectPoint(k.got, k.want);
  }
}

TEST(Bezier, GeneralRoutineMatchesTheNamedOnes) {
  const std::vector<Point> pts = {{0, 0}, {30, -90}, {120, 40}, {200, 10}};
  for (double t : {0.0, 0.02, 0.33, 0.5, 0.99, 1.0}) {
    SCOPED_TRACE(t);
    expectPoint(bezier(std::span(pts).first(2), t), bezierLinear(pts[0], pts[1], t));
    expectPoint(bezier(std::span(pts).first(3), t), bezierQuadratic(pts[0], pts[1], pts[2], t));
    expectPoint(bezier(pts, t), bezierCubic(pts[0], pts[1], pts[2], pts[3], t));
  }
  expectPoint(bezier({}, 0.5), {0, 0});
  expectPoint(bezier(std::span(pts).first(1), 0.5), pts[0]);
}

TEST(Bezier, AimingCurveOfADragStraightDown) {
  // The throw preview: P0 the ball, P1 = P0 - (dx / 2, dy), P2 = P0 - (dx, dy) for a drag of (0, 100).
  Point ball{500, 400};
  Point p1{500, 300}, p2{500, 300};
  Point end = bezierQuadratic(ball, p1, p2, 0.99);
  EXPECT_DOUBLE_EQ(end.x, 500);
  EXPECT_NEAR(end.y, 400 - 100 * (1 - 0.01 * 0.01), 1e-9);
}

}  // namespace
}  // namespace platform
