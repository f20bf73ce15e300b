// Bézier curves at a parameter, and the pinch-zoom-rotate gesture that moves, scales and turns an object
// from the touches on it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/display.hpp"

namespace platform {

// The point of the Bézier curve of the given control points at t (t = 0: the first point, t = 1: the last).
Point bezierLinear(Point p0, Point p1, double t);
Point bezierQuadratic(Point p0, Point p1, Point p2, double t);
Point bezierCubic(Point p0, Point p1, Point p2, Point p3, double t);
// Any number of control points (de Casteljau); none gives (0, 0), one gives that point.
Point bezier(std::span<const Point> points, double t);

// A touch taking part in a gesture, in content coordinates.
struct TouchPoint {
  int64_t id = 0;
  double x = 0, y = 0;
};

// Pinch, zoom and rotate. Each call to update() is given an object and every touch of the gesture:
// - an empty list forgets the object's gesture;
// - a list whose size (or whose touch ids) differ from the previous call's starts a new gesture from the
//   object's present state, so adding or lifting a finger causes no jump;
// - otherwise the object moves by the movement of the centre of the touches and, with two touches or more,
//   is scaled by the mean ratio of each touch's distance from the centre to its previous distance and turned
//   by the mean change of the touches' angles about the centre (about its own anchor).
// Touches are taken in the coordinates of the object's parent, so a scaled or turned parent is honoured.
// Touches that come within a point of the centre take no part in the scale and turn of that call.
class PinchZoomRotate {
 public:
  // Returns true when the object was changed.
  bool update(const ObjectPtr& obj, const std::vector<TouchPoint>& touches);
  void forget(const DisplayObject& obj);
  bool tracking(const DisplayObject& obj) const;

 private:
  struct Gesture {
    std::weak_ptr<DisplayObject> object;
    std::vector<TouchPoint> last;  // in the parent's coordinates
  };
  std::unordered_map<const DisplayObject*, Gesture> gestures_;
};

}  // namespace platform
