// The Box2D world bound to display objects; see physics.hpp for the promises.
#include "platform/physics.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime.hpp"

namespace platform {

namespace {

// A Box2D world is stepped once per frame by a fixed time and kept in line with the display
// objects its bodies are bound to. Each frame first drops bodies whose objects died or left the
// tree, then copies moves made by code into Box2D, steps, copies the results back, and finally
// delivers the contacts recorded meanwhile. The last two stored transforms, in points and in
// metres, tell moves made by code from moves made by the simulation. Pausing skips the copying and
// the step, while removal and delivery go on. Body handles may outlive their Box2D body; their
// pointer is then null and calls on them do nothing or return defaults.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Boxes thinner than this (metres, half of each side) are thickened: Box2D asserts on the mass of a box with
// next to no area once its body turns dynamic.
constexpr float kMinHalfExtent = 0.001f;
// Polygons smaller than this (square metres) are refused: Box2D asserts on them.
constexpr double kMinPolygonArea = 1e-6;
// About 57.2958. Angles are degrees on the display side and radians in Box2D: divide going in,
// multiply coming out.
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Also checks the value as a float, because Box2D stores floats: 1e39 is finite as a double but
// becomes infinity when narrowed.
bool finite(double v) { return std::isfinite(v) && std::isfinite(static_cast<float>(v)); }
bool finite(double a, double b) { return finite(a) && finite(b); }

std::string describe(const DisplayObject& obj) {
  return obj.name.empty() ? std::string("an object") : "\"" + obj.name + "\"";
}

b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

BodyType fromB2(b2BodyType t) {
  switch (t) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    case b2_dynamicBody: break;
  }
  return BodyType::Dynamic;
}

// Positive when o, a, b turn left with y pointing up: (0,0), (1,0), (1,1) gives 1*1 - 0*1 = 1.
// Zero means the three lie on one line.
double cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
  return static_cast<double>(a.x - o.x) * (b.y - o.y) - static_cast<double>(a.y - o.y) * (b.x - o.x);
}

// The convex hull of pts (points closer than Box2D's slop merged, collinear points dropped), or fewer than 3
// points when there is none.
std::vector<b2Vec2> convexHull(std::vector<b2Vec2> pts) {
  // The monotone chain method needs points ordered by x, then y; the first and last are then
  // certain to be hull corners.
  std::sort(pts.begin(), pts.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<b2Vec2> unique;
  for (b2Vec2 p : pts) {
    bool near = std::any_of(unique.begin(), unique.end(),
                            [&](b2Vec2 q) { return b2DistanceSquared(p, q) < b2_linearSlop * b2_linearSlop; });
    if (!near) unique.push_back(p);
  }
  if (unique.size() < 3) return unique;
  std::vector<b2Vec2> hull(2 * unique.size());
  size_t k = 0;
  constexpr double eps = 1e-9;
  // Builds the lower side. A middle point that turns right or lies on the line is popped: (0.5,0)
  // between (0,0) and (1,0) has cross 0 and goes.
  for (size_t i = 0; i < unique.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], unique[i]) <= eps) --k;
    hull[k++] = unique[i];
  }
  // Walks back for the upper side. The bound t keeps this pass from popping corners of the
  // finished lower side.
  for (size_t i = unique.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], unique[i - 1]) <= eps) --k;
    hull[k++] = unique[i - 1];
  }
  // The walk back ends on the starting point again, so the repeated last entry is cut off. A unit
  // square leaves k at 5 and 4 corners.
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

// Shoelace sum over the edges, the modulo closing the last corner to the first. The unit square
// sums to 2 and gives 1; the absolute value makes the winding direction irrelevant.
double polygonArea(const std::vector<b2Vec2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const b2Vec2& u = p[i];
    const b2Vec2& v = p[(i + 1) % p.size()];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return std::abs(a) / 2;
}

}  // namespace

// Names must match exactly, so "Dynamic" is unknown. The empty result lets Body::setType keep the
// current type.
std::optional<BodyType> bodyTypeFromName(std::string_view name) {
  if (name == "static") return BodyType::Static;
  if (name == "dynamic") return BodyType::Dynamic;
  if (name == "kinematic") return BodyType::Kinematic;
  return std::nullopt;
}

const char* bodyTypeName(BodyType type) {
  switch (type) {
    case BodyType::Static: return "static";
    case BodyType::Kinematic: return "kinematic";
    case BodyType::Dynamic: break;
  }
  return "dynamic";
}

// The factories only store what they are given, in points and degrees; sizes and numbers are
// checked in makeShapes, where a bad shape can be named together with its object.
Shape Shape::box(double w, double h, double ox, double oy, double angleDeg) {
  Shape s;
  s.kind = Kind::Box;
  s.width = w;
  s.height = h;
  s.offsetX = ox;
  s.offsetY = oy;
  s.angle = angleDeg;
  return s;
}

Shape Shape::circle(double r, double ox, double oy) {
  Shape s;
  s.kind = Kind::Circle;
  s.radius = r;
  s.offsetX = ox;
  s.offsetY = oy;
  return s;
}

Shape Shape::polygon(std::vector<Point> pts) {
  Shape s;
  s.kind = Kind::Polygon;
  s.points = std::move(pts);
  return s;
}

Shape Shape::chain(std::vector<Point> pts, bool loop) {
  Shape s;
  s.kind = Kind::Chain;
  s.points = std::move(pts);
  s.loop = loop;
  return s;
}

// Records contacts while the world steps (or destroys bodies); nothing is delivered from here, since Box2D
// forbids changing the world inside these calls.
struct Physics::ContactRecorder : b2ContactListener {
  explicit ContactRecorder(Physics& p) : physics(p) {}
  void BeginContact(b2Contact* c) override { note(true, c); }
  void EndContact(b2Contact* c) override { note(false, c); }
  // Relies on two user data values set when the body was made: the fixture's holds the index of
  // its shape, and the body's holds the Body pointer that record() reads back.
  void note(bool began, b2Contact* c) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    physics.record(began, fa->GetBody(), fb->GetBody(), static_cast<int>(fa->GetUserData().pointer),
                   static_cast<int>(fb->GetUserData().pointer));
  }
  Physics& physics;
};

// ---- Body ----

BodyType Body::type() const { return body_ ? fromB2(body_->GetType()) : BodyType::Static; }

// The null test here recurs throughout Body: body_ is null for a handle that never got a Box2D
// body and for one whose body was destroyed, so a handle kept by the app can still be called.
void Body::setType(BodyType t) {
  if (!body_ || body_->GetType() == toB2(t)) return;
  body_->SetType(toB2(t));
}

void Body::setType(std::string_view name) {
  if (auto t = bodyTypeFromName(name)) {
    setType(*t);
  } else {
    print("physics: unknown body type \"" + std::string(name) + "\" (kept " + bodyTypeName(type()) + ")");
  }
}

namespace {
// One bad value rejects the whole call, so no half-applied vector reaches Box2D, where a NaN would
// spread through the simulation.
bool checkNumbers(const char* what, std::initializer_list<double> values) {
  for (double v : values) {
    if (!finite(v)) {
      print(std::string("physics: ") + what + " ignored: not a finite number");
      return false;
    }
  }
  return true;
}
}  // namespace

// The impulse goes to Box2D in its own units, without conversion by the scale. The final true
// wakes a sleeping body, which would otherwise ignore it.
void Body::applyLinearImpulse(double ix, double iy) {
  if (!body_ || !checkNumbers("impulse", {ix, iy})) return;
  body_->ApplyLinearImpulseToCenter(b2Vec2(float(ix), float(iy)), true);
}

// The point is a world position in points and is converted to metres. Away from the centre of mass
// the impulse also spins the body.
void Body::applyLinearImpulse(double ix, double iy, double px, double py) {
  if (!body_ || !checkNumbers("impulse", {ix, iy, px, py})) return;
  body_->ApplyLinearImpulse(b2Vec2(float(ix), float(iy)),
                            b2Vec2(float(physics_->toM(px)), float(physics_->toM(py))), true);
}

// Unlike an impulse, a force is gathered by Box2D and acts over the next step, so a lasting push
// has to be applied again each frame.
void Body::applyForce(double fx, double fy) {
  if (!body_ || !checkNumbers("force", {fx, fy})) return;
  body_->ApplyForceToCenter(b2Vec2(float(fx), float(fy)), true);
}

void Body::applyForce(double fx, double fy, double px, double py) {
  if (!body_ || !checkNumbers("force", {fx, fy, px, py})) return;
  body_->ApplyForce(b2Vec2(float(fx), float(fy)), b2Vec2(float(physics_->toM(px)), float(physics_->toM(py))),
                    true);
}

void Body::applyTorque(double torque) {
  if (!body_ || !checkNumbers("torque", {torque})) return;
  body_->ApplyTorque(float(torque), true);
}

Point Body::getLinearVelocity() const {
  if (!body_) return {};
  b2Vec2 v = body_->GetLinearVelocity();
  return {physics_->toPt(v.x), physics_->toPt(v.y)};
}

// Points per second, converted like a distance: with 30 points per metre, 60 becomes 2 m/s.
void Body::setLinearVelocity(double vx, double vy) {
  if (!body_ || !checkNumbers("velocity", {vx, vy})) return;
  body_->SetLinearVelocity(b2Vec2(float(physics_->toM(vx)), float(physics_->toM(vy))));
}

double Body::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kDegPerRad : 0; }

// Degrees per second: 180 becomes about 3.14 radians per second.
void Body::setAngularVelocity(double degPerSecond) {
  if (!body_ || !checkNumbers("angular velocity", {degPerSecond})) return;
  body_->SetAngularVelocity(float(degPerSecond / kDegPerRad));
}

double Body::linearDamping() const { return body_ ? body_->GetLinearDamping() : 0; }
// Negative damping would speed the body up, so it is raised to 0.
void Body::setLinearDamping(double d) {
  if (!body_ || !checkNumbers("linear damping", {d})) return;
  body_->SetLinearDamping(float(std::max(0.0, d)));
}

double Body::angularDamping() const { return body_ ? body_->GetAngularDamping() : 0; }
void Body::setAngularDamping(double d) {
  if (!body_ || !checkNumbers("angular damping", {d})) return;
  body_->SetAngularDamping(float(std::max(0.0, d)));
}

double Body::gravityScale() const { return body_ ? body_->GetGravityScale() : 0; }
void Body::setGravityScale(double s) {
  if (!body_ || !checkNumbers("gravity scale", {s})) return;
  body_->SetGravityScale(float(s));
}

bool Body::isBullet() const { return body_ && body_->IsBullet(); }
void Body::setBullet(bool on) {
  if (body_) body_->SetBullet(on);
}

bool Body::isFixedRotation() const { return body_ && body_->IsFixedRotation(); }
void Body::setFixedRotation(bool on) {
  if (body_) body_->SetFixedRotation(on);
}

bool Body::isAwake() const { return body_ && body_->IsAwake(); }
void Body::setAwake(bool on) {
  if (body_) body_->SetAwake(on);
}

// True when each fixture is a sensor; a body with a mix, or with no fixtures at all, answers
// false.
bool Body::isSensor() const {
  if (!body_ || !body_->GetFixtureList()) return false;
  for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    if (!f->IsSensor()) return false;
  }
  return true;
}

void Body::setSensor(bool on) {
  if (!body_) return;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(on);
}

bool Body::isSleepingAllowed() const { return body_ && body_->IsSleepingAllowed(); }
void Body::setSleepingAllowed(bool on) {
  if (body_) body_->SetSleepingAllowed(on);
}

// Replaces the filter on each fixture the body has, since Box2D keeps filters per fixture, not per
// body.
void Body::setFilter(const CollisionFilter& f) {
  if (!body_) return;
  b2Filter filter;
  filter.categoryBits = f.categoryBits;
  filter.maskBits = f.maskBits;
  filter.groupIndex = f.groupIndex;
  for (b2Fixture* fx = body_->GetFixtureList(); fx; fx = fx->GetNext()) fx->SetFilterData(filter);
}

Point Body::position() const {
  if (!body_) return {};
  b2Vec2 p = body_->GetPosition();
  return {physics_->toPt(p.x), physics_->toPt(p.y)};
}

double Body::rotation() const { return body_ ? body_->GetAngle() * kDegPerRad : 0; }
double Body::mass() const { return body_ ? body_->GetMass() : 0; }

// ---- Physics ----

Physics::Physics(Runtime& rt)
    : rt_(rt),
      recorder_(std::make_unique<ContactRecorder>(*this)),
      world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
  world_->SetGravity(b2Vec2(float(gravity_.x), float(gravity_.y)));  // members after world_ are set by now
  // The world keeps a plain pointer to the recorder, so the recorder must live as long as the
  // listener is set; the destructor takes it off first.
  world_->SetContactListener(recorder_.get());
  hook_ = rt_.addHook(FramePhase::Physics, [this](double) { frame(); });
}

Physics::~Physics() {
  rt_.removeHook(hook_);
  world_->SetContactListener(nullptr);
  // The app may still hold BodyPtrs. Clearing their pointers before the world goes turns them into
  // empty handles instead of leaving them pointing into freed memory.
  for (auto& b : bodies_) {
    b->body_ = nullptr;
    b->physics_ = nullptr;
  }
  bodies_.clear();
  byObject_.clear();
  world_.reset();
}

void Physics::start() { running_ = true; }
void Physics::pause() { running_ = false; }

bool Physics::setScale(double pointsPerMetre) {
  if (!finite(pointsPerMetre) || pointsPerMetre <= 0) {
    print("physics: scale must be a positive number of points per metre");
    return false;
  }
  // Positions and shapes were stored in metres with the old scale. A body placed at 60 points with
  // scale 30 sits at 2 m and would read back as 120 points with scale 60.
  if (!bodies_.empty()) {
    print("physics: the scale cannot change while the world has bodies");
    return false;
  }
  scale_ = pointsPerMetre;
  return true;
}

// Gravity is in metres per second squared and is not converted by the scale.
void Physics::setGravity(double gx, double gy) {
  if (!checkNumbers("gravity", {gx, gy})) return;
  gravity_ = {gx, gy};
  world_->SetGravity(b2Vec2(float(gx), float(gy)));
}

// The object must already be owned by a shared_ptr, or shared_from_this throws.
BodyPtr Physics::addBody(DisplayObject& obj, const BodyParams& params) {
  return addBody(obj.shared_from_this(), params);
}

// The result is never null: without an object the caller gets an empty Body whose calls have no
// effect.
BodyPtr Physics::addBody(const ObjectPtr& obj, const BodyParams& params) {
  auto body = std::make_shared<Body>();
  if (!obj) {
    print("physics: no object to make a body for");
    return body;
  }
  // The map is keyed by plain address, so a hit alone proves nothing; the weak pointer shows
  // whether it is still the same object. If so, the existing body is returned and the new params
  // are ignored.
  if (auto it = byObject_.find(obj.get()); it != byObject_.end()) {
    if (it->second->object_.lock() == obj) {
      print("physics: " + describe(*obj) + " already has a body");
      return it->second;
    }
    destroy(*it->second);  // a dead object's body whose address was reused
  }

  double x = obj->x, y = obj->y, rot = obj->rotation;
  if (!finite(x, y) || !finite(rot)) {
    print("physics: " + describe(*obj) + " has no finite position; its body starts at (0, 0)");
    x = finite(x) ? x : 0;
    y = finite(y) ? y : 0;
    rot = finite(rot) ? rot : 0;
  }
  b2BodyDef def;
  def.type = toB2(params.type);
  def.position.Set(float(toM(x)), float(toM(y)));
  def.angle = float(rot / kDegPerRad);
  // An object not yet in the tree gets a disabled body, which takes no part in the simulation
  // until removeDeparted finds the object in the tree.
  def.enabled = obj->inTree();
  // Box2D hands this pointer back in contact callbacks. It stays valid because bodies_ owns the
  // Body until destroy() has ended its contacts.
  def.userData.pointer = reinterpret_cast<uintptr_t>(body.get());
  body->physics_ = this;
  body->body_ = world_->CreateBody(&def);
  body->object_ = obj;
  body->objectRaw_ = obj.get();
  // The last values are the object's own doubles in points; the synced ones are the exact floats
  // given to Box2D. Each pair is later compared in its own units, so rounding is not mistaken for
  // movement.
  body->lastX_ = obj->x;
  body->lastY_ = obj->y;
  body->lastRotation_ = obj->rotation;
  body->syncedX_ = def.position.x;
  body->syncedY_ = def.position.y;
  body->syncedAngle_ = def.angle;
  body->seenInTree_ = def.enabled;
  makeShapes(*body, *obj, params);
  // bodies_ and byObject_ must hold the same bodies; destroy() takes a body out of both.
  bodies_.push_back(body);
  byObject_[obj.get()] = body;
  return body;
}

// Shapes are judged one at a time: a refused one is reported and skipped while the others are
// still added. The result is true when at least one fixture was made.
bool Physics::makeShapes(Body& body, DisplayObject& obj, const BodyParams& params) {
  auto material = [&](double v, double fallback, const char* what) {
    if (finite(v) && v >= 0) return v;
    print("physics: " + describe(obj) + ": " + what + " must be a number of 0 or more; using " +
          std::to_string(fallback));
    return fallback;
  };
  b2FixtureDef fd;
  fd.density = float(material(params.density, BodyParams{}.density, "density"));
  fd.friction = float(material(params.friction, BodyParams{}.friction, "friction"));
  fd.restitution = float(material(params.bounce, BodyParams{}.bounce, "bounce"));
  fd.isSensor = params.isSensor;
  fd.filter.categoryBits = params.filter.categoryBits;
  fd.filter.maskBits = params.filter.maskBits;
  fd.filter.groupIndex = params.filter.groupIndex;

  std::vector<Shape> shapes = params.shapes;
  // Params without shapes mean the object's own box.
  if (shapes.empty()) shapes.push_back(Shape::objectBox());
  auto refuse = [&](size_t i, const std::string& why) {
    print("physics: shape " + std::to_string(i + 1) + " of " + describe(obj) + " ignored: " + why);
  };
  auto m = [&](Point p) { return b2Vec2(float(toM(p.x)), float(toM(p.y))); };
  bool any = false;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    // The index counts from 0 and comes back as "shape" in collision events, whereas the messages
    // above count from 1.
    fd.userData.pointer = i;
    switch (s.kind) {
      case Shape::Kind::ObjectBox:
      case Shape::Kind::Box: {
        double w = s.width, h = s.height, cx = s.offsetX, cy = s.offsetY, angle = s.angle;
        // The object's local bounds are measured from its anchor and scaled. With bounds 0 to 40,
        // anchor 0 and xScale -1, the width stays 40 while the centre moves from 20 to -20.
        // Rotation is left out because the body carries it. The other shapes are used as given,
        // without the object's scale.
        if (s.kind == Shape::Kind::ObjectBox) {
          Bounds lb = obj.box();
          Point anchor = obj.anchorPoint();
          w = lb.width() * std::abs(obj.xScale);
          h = lb.height() * std::abs(obj.yScale);
          cx = ((lb.xMin + lb.xMax) / 2 - anchor.x) * obj.xScale;
          cy = ((lb.yMin + lb.yMax) / 2 - anchor.y) * obj.yScale;
          angle = 0;
        }
        if (!finite(w, h) || !finite(cx, cy) || !finite(angle) || w <= 0 || h <= 0) {
          refuse(i, "a box needs a positive finite width and height");
          continue;
        }
        b2PolygonShape box;
        // SetAsBox takes half sizes, hence the division by 2. CreateFixture copies the shape, so
        // the local variable may go out of scope afterwards.
        box.SetAsBox(std::max(kMinHalfExtent, float(toM(w / 2))), std::max(kMinHalfExtent, float(toM(h / 2))),
                     m({cx, cy}), float(angle / kDegPerRad));
        fd.shape = &box;
        body.body_->CreateFixture(&fd);
        any = true;
        break;
      }
      case Shape::Kind::Circle: {
        if (!finite(s.radius) || s.radius <= 0 || !finite(s.offsetX, s.offsetY)) {
          refuse(i, "a circle needs a positive finite radius");
          continue;
        }
        b2CircleShape circle;
        circle.m_radius = float(toM(s.radius));
        circle.m_p = m({s.offsetX, s.offsetY});
        fd.shape = &circle;
        body.body_->CreateFixture(&fd);
        any = true;
        break;
      }
      case Shape::Kind::Polygon: {
        std::vector<b2Vec2> pts;
        bool ok = true;
        for (Point p : s.points) {
          ok = ok && finite(p.x, p.y);
          pts.push_back(m(p));
        }
        if (!ok) {
          refuse(i, "a corner is not a finite number");
          continue;
        }
        // Box2D accepts only convex polygons, so corners pass through the hull. The corner limit
        // is checked on the result: a list that is too long may still pass once repeated or
        // collinear points are gone.
        std::vector<b2Vec2> hull = convexHull(pts);
        if (hull.size() < 3 || polygonArea(hull) < kMinPolygonArea) {
          refuse(i, "a polygon needs three corners that enclose an area");
          continue;
        }
        if (hull.size() > size_t(b2_maxPolygonVertices)) {
          refuse(i, "a polygon may have at most " + std::to_string(b2_maxPolygonVertices) + " corners");
          continue;
        }
        if (hull.size() != pts.size()) {
          print("physics: shape " + std::to_string(i + 1) + " of " + describe(obj) +
                " is not convex or repeats corners; its convex hull is used");
        }
        b2PolygonShape poly;
        poly.Set(hull.data(), int32(hull.size()));
        fd.shape = &poly;
        body.body_->CreateFixture(&fd);
        any = true;
        break;
      }
      case Shape::Kind::Chain: {
        std::vector<b2Vec2> pts;
        bool ok = true;
        for (Point p : s.points) {
          ok = ok && finite(p.x, p.y);
          b2Vec2 v = m(p);
          // Box2D needs edges longer than its slop.
          if (pts.empty() || b2DistanceSquared(pts.back(), v) > b2_linearSlop * b2_linearSlop) pts.push_back(v);
        }
        // A list that repeats its first point at the end would otherwise give a closing edge of
        // almost no length, since a loop adds that edge itself.
        if (s.loop && pts.size() > 2 && b2DistanceSquared(pts.back(), pts.front()) <= b2_linearSlop * b2_linearSlop)
          pts.pop_back();
        if (!ok || pts.size() < 2) {
          refuse(i, "an edge chain needs two or more distinct finite points");
          continue;
        }
        // Four points make 4 edges as a loop, the last from point 3 back to point 0, and 3 when
        // open. Two points make one edge either way, so it is not laid twice.
        size_t edges = (s.loop && pts.size() > 2) ? pts.size() : pts.size() - 1;
        for (size_t e = 0; e < edges; ++e) {
          // Separate two-sided edges collide from both sides, whatever order the points are in.
          // They share one shape index, so events report the chain as a single shape.
          b2EdgeShape edge;
          edge.SetTwoSided(pts[e], pts[(e + 1) % pts.size()]);
          fd.shape = &edge;
          body.body_->CreateFixture(&fd);
        }
        any = true;
        break;
      }
    }
  }
  return any;
}

// Comparing the locked pointer keeps a new object that landed on a dead one's address from being
// given the old body.
BodyPtr Physics::bodyOf(const DisplayObject& obj) const {
  auto it = byObject_.find(&obj);
  if (it == byObject_.end() || it->second->object_.lock().get() != &obj) return nullptr;
  return it->second;
}

bool Physics::removeBody(const DisplayObject& obj) {
  BodyPtr b = bodyOf(obj);
  if (!b) return false;
  destroy(*b);
  return true;
}

// Checks the owner as well, so a body from another Physics or one already removed gives false.
bool Physics::removeBody(const BodyPtr& body) {
  if (!body || body->physics_ != this || !body->body_) return false;
  destroy(*body);
  return true;
}

void Physics::destroy(Body& body) {
  if (!body.body_) return;
  // Box2D ends the body's touching contacts here: those "ended" events are recorded and delivered.
  world_->DestroyBody(body.body_);
  // Cleared after DestroyBody, because the contact callbacks it triggers still read this Body
  // through the user data.
  body.body_ = nullptr;
  body.physics_ = nullptr;
  // Searched by body rather than by object, which may already be dead.
  for (auto it = byObject_.begin(); it != byObject_.end(); ++it) {
    if (it->second.get() == &body) {
      byObject_.erase(it);
      break;
    }
  }
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const BodyPtr& b) { return b.get() == &body; });
  if (it != bodies_.end()) bodies_.erase(it);  // may free body: touch nothing after this
}

// Runs inside Step or DestroyBody, so it only appends. The objects are held weakly: a waiting
// event does not keep them alive, and deliver() drops it if either is gone.
void Physics::record(bool began, b2Body* a, b2Body* b, int shapeA, int shapeB) {
  auto* ba = reinterpret_cast<Body*>(a->GetUserData().pointer);
  auto* bb = reinterpret_cast<Body*>(b->GetUserData().pointer);
  if (!ba || !bb) return;
  pending_.push_back(Pending{began, ba->object_, bb->object_, shapeA, shapeB});
}

// Whether obj is in the display tree, as obj.inTree() says. Every group on one walk up has the same answer (its
// top is a root or it is not), so a walk stops at a group the frame's last full walk went through: bodies of one
// group, or of groups in one group, walk up once between them.
bool Physics::inTreeSharingWalks(const DisplayObject& obj) {
  walking_.clear();
  for (const Group* p = obj.parentRaw(); p; p = p->parentRaw()) {
    // With A and B both in group G under root R, A's walk stores G and R, and B stops at G with
    // the stored answer.
    if (std::find(walked_.begin(), walked_.end(), p) != walked_.end()) return walkedInTree_;
    walking_.push_back(p);
  }
  // Without a parent the object itself is the top, so it is in the tree only if it is a root.
  if (walking_.empty()) return obj.isRoot();
  walkedInTree_ = walking_.back()->isRoot();
  // Swapping keeps the storage of both lists for later walks instead of allocating again.
  std::swap(walked_, walking_);
  return walkedInTree_;
}

void Physics::removeDeparted() {
  walked_.clear();  // the tree may have changed since the last frame
  // destroy() erases from bodies_, which would invalidate the loop, so bodies to remove are
  // gathered first.
  std::vector<BodyPtr> gone;
  for (const BodyPtr& b : bodies_) {
    const bool alive = !b->object_.expired();
    // The plain pointer is followed only after the weak pointer has shown the object to be alive.
    const bool inTree = alive && inTreeSharingWalks(*b->objectRaw_);
    // Three cases: a body that has waited for its object is enabled when the object first enters
    // the tree; one seen there before is destroyed once the object leaves; a live object that
    // never entered keeps its disabled body waiting.
    if (inTree && !b->seenInTree_) {
      b->seenInTree_ = true;
      b->body_->SetEnabled(true);
    } else if (!inTree && (b->seenInTree_ || !alive)) {
      gone.push_back(b);
    }
  }
  for (const BodyPtr& b : gone) destroy(*b);
}

// After removeDeparted, and with no app code run since, a body is enabled only while its object is alive and in
// the tree: the object is read through its plain pointer.
void Physics::pullMovedObjects() {
  for (const BodyPtr& b : bodies_) {
    if (!b->body_->IsEnabled()) continue;
    DisplayObject* obj = b->objectRaw_;
    // Exact comparison is intended: the last values are copies of these same fields, so any
    // difference means code wrote to the object since the last sync.
    if (obj->x == b->lastX_ && obj->y == b->lastY_ && obj->rotation == b->lastRotation_) continue;
    if (!finite(obj->x, obj->y) || !finite(obj->rotation)) {
      // Reported once per body, since the bad value would otherwise print a line every frame.
      if (!b->badTransformReported_) {
        print("physics: " + describe(*obj) + " was moved to a position that is not a finite number; its body stays");
        b->badTransformReported_ = true;
      }
      continue;
    }
    b2Vec2 p(float(toM(obj->x)), float(toM(obj->y)));
    float angle = float(obj->rotation / kDegPerRad);
    // A teleport: the body jumps without sweeping through what lies between, and keeps its
    // velocity.
    b->body_->SetTransform(p, angle);
    if (b->body_->GetType() == b2_staticBody) {
      wakeAround(*b->body_);
    } else {
      b->body_->SetAwake(true);
    }
    // Recorded so that the same move is not applied again next frame, and so that
    // pushBodiesToObjects can tell whether the step changed anything.
    b->lastX_ = obj->x;
    b->lastY_ = obj->y;
    b->lastRotation_ = obj->rotation;
    b->syncedX_ = p.x;
    b->syncedY_ = p.y;
    b->syncedAngle_ = angle;
  }
}

// Box2D never updates contacts between a static body and a sleeping one, so a static body moved by code
// wakes the bodies it now overlaps (and those it touched before).
void Physics::wakeAround(b2Body& moved) {
  struct Waker : b2QueryCallback {
    const b2Body* self;
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetBody() != self) f->GetBody()->SetAwake(true);
      // Returning true continues the query; false would stop it at the first fixture found.
      return true;
    }
  } waker;
  waker.self = &moved;
  for (b2Fixture* f = moved.GetFixtureList(); f; f = f->GetNext()) {
    for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      b2AABB box;
      // Computed from the new transform, so the query covers where the body is now. The contact
      // list below still holds the contacts from before the move.
      f->GetShape()->ComputeAABB(&box, moved.GetTransform(), child);
      world_->QueryAABB(&waker, box);
    }
  }
  for (b2ContactEdge* ce = moved.GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
}

void Physics::pushBodiesToObjects() {
  for (const BodyPtr& b : bodies_) {
    if (!b->body_->IsEnabled()) continue;
    DisplayObject* obj = b->objectRaw_;  // alive: see pullMovedObjects
    b2Vec2 p = b->body_->GetPosition();
    float angle = b->body_->GetAngle();
    // Only what moved is written, so a value that code set exactly stays exact.
    if (p.x != b->syncedX_) obj->x = toPt(p.x);
    if (p.y != b->syncedY_) obj->y = toPt(p.y);
    if (angle != b->syncedAngle_) obj->rotation = angle * kDegPerRad;
    // Stored after the writes, so the next pullMovedObjects doesn't take the simulation's own
    // result for a move made by code.
    b->lastX_ = obj->x;
    b->lastY_ = obj->y;
    b->lastRotation_ = obj->rotation;
    b->syncedX_ = p.x;
    b->syncedY_ = p.y;
    b->syncedAngle_ = angle;
  }
}

void Physics::deliver() {
  // A listener that leads back here returns at once; what it caused is picked up by the outer
  // loop.
  if (delivering_) return;
  delivering_ = true;
  // Listeners may remove bodies, which ends their contacts and records more events: those follow in this
  // same delivery. A bounded number of rounds keeps a listener that keeps changing bodies from looping.
  for (int round = 0; round < 64 && !pending_.empty(); ++round) {
    std::vector<Pending> batch;
    // Events are taken out before listeners run, because new ones are appended to pending_ and
    // would invalidate a loop over it. Any left after the last round wait for the next frame.
    batch.swap(pending_);
    for (const Pending& p : batch) {
      // Both objects stay locked through the three dispatches, so a listener that drops one cannot
      // free it midway.
      ObjectPtr a = p.a.lock();
      ObjectPtr b = p.b.lock();
      if (!a || !b) continue;
      const Phase phase = p.began ? Phase::began : Phase::ended;
      // Builds a fresh event for each dispatch, so changes by one listener don't reach the next.
      // The second call swaps the roles: each object sees itself as target and its own shape index
      // first.
      auto make = [&](const ObjectPtr& target, const ObjectPtr& other, int shape, int otherShape) {
        Event e;
        e.name = "collision";
        e.phase = phase;
        e.time = rt_.now();
        e.target = target;
        e.other = other;
        e.extra.set("shape", shape);
        e.extra.set("otherShape", otherShape);
        return e;
      };
      rt_.guard([&] {
        Event e = make(a, b, p.shapeA, p.shapeB);
        a->dispatchEvent(e);
      });
      rt_.guard([&] {
        Event e = make(b, a, p.shapeB, p.shapeA);
        b->dispatchEvent(e);
      });
      rt_.guard([&] {
        Event e = make(a, b, p.shapeA, p.shapeB);
        rt_.dispatchEvent(e);
      });
    }
  }
  delivering_ = false;
}

// The order is binding: removal comes first because the two copying steps use plain object
// pointers, and delivery comes last because listeners may change the world, which Box2D forbids
// during a step. The step length is fixed, so simulated time follows the number of frames, not the
// clock.
void Physics::frame() {
  removeDeparted();
  if (running_) {
    pullMovedObjects();
    world_->Step(kStep, kVelocityIterations, kPositionIterations);
    pushBodiesToObjects();
  }
  deliver();
}

}  // namespace platform
