// Accelerometer readings made from a desktop person's own gestures, for machines without a motion sensor:
// a quick back-and-forth of the mouse or a finger over the window is a shake, and the arrow keys tilt the
// device (a key held down leans it that way, letting go levels it again). Pure arithmetic on positions, times
// and keys; Input feeds it and sends the readings.
#pragma once

#include <optional>

namespace platform {

// A shake from pointer movement. Along each axis separately, a stroke is a run of movement in one direction of
// at least kMinStroke points; a stroke that reverses a previous one is a shake when both took at most
// kMaxStrokeMs. Going on shaking gives a shake at every further reversal.
class PointerShake {
 public:
  static constexpr double kMinStroke = 50;
  static constexpr double kMaxStrokeMs = 350;

  // One pointer position (content points) at a clock time (ms); true when it completes a shake.
  bool move(double x, double y, double ms);
  // Forgets the movement so far (the pointer left, or another finger took over).
  void reset();

 private:
  struct Axis {
    bool started = false;
    double anchor = 0, anchorMs = 0;  // where and when the current stroke began
    int dir = 0;                      // -1, +1; 0 while no stroke has travelled far enough
    double extreme = 0, extremeMs = 0;  // the farthest point of the current stroke so far
    bool move(double p, double ms);
  };
  Axis x_, y_;
};

// The lean of the device from the arrow keys held down, as gravity in g (z points out of the screen's back).
class KeyTilt {
 public:
  static constexpr double kLean = 0.35;  // gravity along an axis while its key is held

  struct Gravity {
    double x = 0, y = 0, z = -1;
  };
  // An arrow key ("left", "right", "up", "down") went down or up; the new gravity when the lean changed.
  std::optional<Gravity> key(const char* arrow, bool down);
  Gravity gravity() const;

 private:
  bool left_ = false, right_ = false, up_ = false, down_ = false;
};

}  // namespace platform
