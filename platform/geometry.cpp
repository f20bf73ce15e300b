// Bézier curves and the pinch-zoom-rotate gesture; see geometry.hpp.
#include "platform/geometry.hpp"

#include <cmath>
#include <numbers>

namespace platform {

// Computes curve points by interpolation, and turns successive touch lists into changes of an
// object's position, scale and rotation. PinchZoomRotate::update keeps the last touch list per
// object in gestures_ and applies only the difference from it, so the first call for a set of
// touches just records them and later calls change the object.
Point bezierLinear(Point p0, Point p1, double t) {
  return {p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t};
}

Point bezierQuadratic(Point p0, Point p1, Point p2, double t) {
  double u = 1 - t;
  return {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
}

Point bezierCubic(Point p0, Point p1, Point p2, Point p3, double t) {
  double u = 1 - t;
  double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

Point bezier(std::span<const Point> points, double t) {
  if (points.empty()) return {};
  std::vector<Point> work(points.begin(), points.end());
  for (size_t n = work.size(); n > 1; --n) {
    // Going upwards, work[i + 1] still holds the previous pass's value when it is read, so one
    // buffer is enough; three points take two passes.
    for (size_t i = 0; i + 1 < n; ++i) work[i] = bezierLinear(work[i], work[i + 1], t);
  }
  return work[0];
}

namespace {

constexpr double kMinRadius = 1.0;  // points: nearer the centre, a touch's distance and angle mean nothing

// Divides by the count, so ts must not be empty; update returns early for an empty list.
Point centreOf(const std::vector<TouchPoint>& ts) {
  Point c;
  for (const TouchPoint& t : ts) {
    c.x += t.x;
    c.y += t.y;
  }
  c.x /= double(ts.size());
  c.y /= double(ts.size());
  return c;
}

// The angle step from a to b in degrees, in (-180, 180].
double angleStep(double a, double b) {
  // fmod leaves d strictly between -360 and 360, so one correction is enough: from 170 to -170
  // gives -340, then 20.
  double d = std::fmod(b - a, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

bool PinchZoomRotate::update(const ObjectPtr& obj, const std::vector<TouchPoint>& touches) {
  for (auto it = gestures_.begin(); it != gestures_.end();) {
    it = it->second.object.expired() ? gestures_.erase(it) : std::next(it);
  }
  if (!obj) return false;
  if (touches.empty()) {
    gestures_.erase(obj.get());
    return false;
  }

  std::vector<TouchPoint> now = touches;
  if (GroupPtr parent = obj->parent()) {
    Affine toParent = parent->contentTransform().inverse();
    for (TouchPoint& t : now) {
      Point p = toParent.apply({t.x, t.y});
      t.x = p.x;
      t.y = p.y;
    }
  }
  // Returning before gestures_ is touched keeps the last good touches as the base for the next
  // call.
  for (const TouchPoint& t : now) {
    if (!std::isfinite(t.x) || !std::isfinite(t.y)) return false;
  }

  Gesture& g = gestures_[obj.get()];
  // The map is keyed by raw address, so the weak pointer confirms that the entry belongs to this
  // very object.
  bool restart = g.object.lock() != obj || g.last.size() != now.size();
  std::vector<const TouchPoint*> before(now.size(), nullptr);
  for (size_t i = 0; i < now.size() && !restart; ++i) {
    // Matching by id lets the touches arrive in another order than last time.
    for (const TouchPoint& p : g.last) {
      if (p.id == now[i].id) before[i] = &p;
    }
    restart = before[i] == nullptr;
  }
  if (restart) {
    g.object = obj;
    g.last = std::move(now);
    return false;
  }

  std::vector<TouchPoint> prev;
  for (const TouchPoint* p : before) prev.push_back(*p);
  Point c0 = centreOf(prev), c1 = centreOf(now);
  obj->x += c1.x - c0.x;
  obj->y += c1.y - c0.y;

  if (now.size() >= 2) {
    double ratioSum = 0, turnSum = 0;
    int counted = 0;
    for (size_t i = 0; i < now.size(); ++i) {
      double dx0 = prev[i].x - c0.x, dy0 = prev[i].y - c0.y;
      double dx1 = now[i].x - c1.x, dy1 = now[i].y - c1.y;
      double r0 = std::hypot(dx0, dy0), r1 = std::hypot(dx1, dy1);
      if (r0 < kMinRadius || r1 < kMinRadius) continue;
      // Touches at x = 0 and 100 that go to 0 and 200 have radii 50, then 100: each ratio is 2,
      // and the centre moves by 50.
      ratioSum += r1 / r0;
      // y grows downward, so atan2 gives angles clockwise, as rotation counts them.
      constexpr double deg = 180 / std::numbers::pi;
      turnSum += angleStep(std::atan2(dy0, dx0) * deg, std::atan2(dy1, dx1) * deg);
      ++counted;
    }
    if (counted > 0) {
      double ratio = ratioSum / counted;
      obj->xScale *= ratio;
      obj->yScale *= ratio;
      obj->rotation += turnSum / counted;
    }
  }
  g.last = std::move(now);
  return true;
}

void PinchZoomRotate::forget(const DisplayObject& obj) { gestures_.erase(&obj); }

bool PinchZoomRotate::tracking(const DisplayObject& obj) const {
  auto it = gestures_.find(&obj);
  return it != gestures_.end() && it->second.object.lock().get() == &obj;
}

}  // namespace platform
