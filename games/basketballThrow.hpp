// The basketball game's arithmetic, as small pure functions: the aiming curve and the throw's force, the edges
// of the throwing area, the hoop's place in its hard-mode cycle, the result picture of a round, and the clock
// text of a share. The scenes call them; tests check them on their own.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/display.hpp"

namespace dawnling::basketball {

using platform::Point;

// How a drag becomes a throw: the force factors of the two kinds of drag.
struct ThrowFactors {
  double x = 15;           // times the shift of the preview's end between the first and the last move
  double yBelow = 20;      // times the drag's height, for a finger level with or below its start
  double yAbove = 13;      // the same for a finger above its start
};

// The preview of one move event of a drag: the curve's 98 samples (t = 0.02 .. 0.99), the end point and the
// vertical force of a throw made now.
struct AimPreview {
  static constexpr int kSamples = 98;
  std::array<Point, kSamples> samples{};
  Point end{};
  double forceY = 0;
  bool straight = false;  // the finger is above its start: a straight segment instead of a curve
};

// dx, dy: the finger's offset from where the drag began (y grows downward); ball: the ball's centre.
AimPreview aimPreview(Point ball, double dx, double dy, const ThrowFactors& f);

// Sample numbers (1-based) that carry a dot: 5 < k < 49 and k divisible by 3.
constexpr bool dotAt(int k) { return k > 5 && k < 49 && k % 3 == 0; }

// Where a drag throws at once (content units); rightX is absent where there is no right-hand test.
struct ThrowArea {
  std::optional<double> rightX;
  double bottomY = 0, topY = 0, topRightX = 0, topLeftX = 0;
  bool leaves(double x, double y) const;
};

// The hoop's offset from its round-start height after `step` steps of the hard-mode cycle (0 to 18), raw
// units, up negative: -40 per step for steps 1 to 3, +40 for 4 to 12, -40 for 13 to 18.
double hoopOffset(int step, double stepSize = 40);

// The result picture of a round: 3 a new best, 1 no goal, 4 one to four goals, 2 five or more.
int resultPicture(int goals, int best);

// The best score as stored: a whole number of zero or more, or nothing for a damaged or empty file.
std::optional<int> parseBestScore(const std::string& text);

// "H:M:S AM" in the 12-hour clock (12 at noon and at midnight), minutes and seconds without leading zeros.
std::string shareClock(int hour24, int minute, int second);

}  // namespace dawnling::basketball
