// The basketball game's arithmetic; see basketballThrow.hpp.
#include "games/basketballThrow.hpp"

#include "core/database.hpp"
#include "platform/geometry.hpp"

namespace dawnling::basketball {

// The preview runs away from the finger. With the ball at (500, 400) and a drag of dx = 100, dy =
// 60, the control point is (450, 340) and the curve heads for (400, 340); with yBelow = 20 the
// vertical force is -1200, which is upward.
AimPreview aimPreview(Point ball, double dx, double dy, const ThrowFactors& f) {
  AimPreview a;
  const Point p1{ball.x - dx / 2, ball.y - dy};
  const Point p2{ball.x - dx, ball.y - dy};
  a.straight = dy < 0;
  a.forceY = a.straight ? -dy * f.yAbove : -dy * f.yBelow;
  for (int k = 1; k <= AimPreview::kSamples; ++k) {
    const double t = (k + 1) / 100.0;
    a.samples[k - 1] = a.straight ? platform::bezierLinear(ball, p1, t) : platform::bezierQuadratic(ball, p1, p2, t);
  }
  a.end = a.samples.back();
  return a;
}

// The bottom limit counts across the whole width, the top limit only in its two corners: between
// topLeftX and topRightX a drag may go above topY.
bool ThrowArea::leaves(double x, double y) const {
  if (rightX && x > *rightX) return true;
  if (y >= bottomY) return true;
  return y <= topY && (x >= topRightX || x <= topLeftX);
}

// The steps cancel out over a cycle: -120 after step 3, 240 after step 12, 0 after step 18.
double hoopOffset(int step, double stepSize) {
  double offset = 0;
  for (int s = 1; s <= step && s <= 18; ++s) offset += (s >= 4 && s <= 12) ? stepSize : -stepSize;
  return offset;
}

// The new-best test must come first: with a best of 0, a single goal gives 3, not 4.
int resultPicture(int goals, int best) {
  if (goals > best) return 3;
  if (goals == 0) return 1;
  if (goals < 5) return 4;
  return 2;
}

std::optional<int> parseBestScore(const std::string& text) {
  const auto n = statefile::parseWholeNumber(text);
  if (!n || *n < 0 || *n > 1000000) return std::nullopt;
  return static_cast<int>(*n);
}

std::string shareClock(int hour24, int minute, int second) {
  const int h = hour24 % 12 == 0 ? 12 : hour24 % 12;
  return std::to_string(h) + ":" + std::to_string(minute) + ":" + std::to_string(second) +
         (hour24 < 12 ? " AM" : " PM");
}

}  // namespace dawnling::basketball
