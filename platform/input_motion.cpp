// Shakes from pointer movement and tilts from the arrow keys.
#include "platform/input_motion.hpp"

#include <cmath>
#include <cstring>

namespace platform {

bool PointerShake::Axis::move(double p, double ms) {
  if (!started) {
    started = true;
    // The first position only sets the starting point; there is nothing to measure yet.
    anchor = extreme = p;
    anchorMs = extremeMs = ms;
    return false;
  }
  if (dir == 0) {
    if (std::abs(p - anchor) >= kMinStroke) {
      dir = p > anchor ? 1 : -1;
      extreme = p;
      extremeMs = ms;
    } else if (ms - anchorMs > kMaxStrokeMs) {
      // Drifting slowly: start measuring again from here.
      anchor = p;
      anchorMs = ms;
    }
    return false;
  }
  // Multiplying by dir makes "farther along the stroke" positive in both directions.
  if ((p - extreme) * dir > 0) {
    extreme = p;
    extremeMs = ms;
    return false;
  }
  // With dir 1 and extreme 200, going back to 160 is only 40 points and is ignored; 150 reaches
  // the 50 needed.
  if ((extreme - p) * dir < kMinStroke) return false;
  // A reversal: the stroke back has travelled far enough.
  const bool shake = extremeMs - anchorMs <= kMaxStrokeMs && ms - extremeMs <= kMaxStrokeMs;
  // The turning point becomes the start of the new stroke even when this reversal was too slow, so
  // the next one is judged on fresh times.
  dir = -dir;
  anchor = extreme;
  anchorMs = extremeMs;
  extreme = p;
  extremeMs = ms;
  return shake;
}

bool PointerShake::move(double x, double y, double ms) {
  // Both axes are updated before the results are combined; a short-circuiting || on the calls
  // would leave y behind whenever x completes a shake.
  const bool sx = x_.move(x, ms);
  const bool sy = y_.move(y, ms);
  return sx || sy;
}

void PointerShake::reset() {
  x_ = Axis{};
  y_ = Axis{};
}

std::optional<KeyTilt::Gravity> KeyTilt::key(const char* arrow, bool down) {
  bool* held = std::strcmp(arrow, "left") == 0    ? &left_
               : std::strcmp(arrow, "right") == 0 ? &right_
               : std::strcmp(arrow, "up") == 0    ? &up_
               : std::strcmp(arrow, "down") == 0  ? &down_
                                                  : nullptr;
  if (!held || *held == down) return std::nullopt;
  const Gravity before = gravity();
  *held = down;
  const Gravity after = gravity();
  if (after.x == before.x && after.y == before.y) return std::nullopt;
  return after;
}

KeyTilt::Gravity KeyTilt::gravity() const {
  Gravity g;
  g.x = (right_ ? kLean : 0) - (left_ ? kLean : 0);
  g.y = (down_ ? kLean : 0) - (up_ ? kLean : 0);
  // Keeps the vector at length 1: one key gives z = -sqrt(1 - 0.1225), about -0.94, and a key on
  // each axis about -0.87. Opposite keys cancel to 0.
  g.z = -std::sqrt(1 - g.x * g.x - g.y * g.y);
  return g;
}

}  // namespace platform
