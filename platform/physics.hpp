// A Box2D world bound to display objects: bodies follow their objects' parents' coordinates, objects follow
// their bodies after each fixed step, and collision events are delivered after the step, never inside it.
//
// Coordinates: a body lives in the local coordinates of its object's parent group (points, y down, rotation in
// degrees clockwise), so a zoomed group zooms its physics. All bodies share one world: bodies that are meant to
// touch must have the same parent (or parents with the same transform), as every scene here arranges.
// Lengths are points (60 per metre by default); velocities are points per second; angular velocities are
// degrees per second; forces are newtons and impulses newton-seconds (mass in kg from density in kg/m^2).
//
// Each frame (runtime step FramePhase::Physics): bodies whose objects left the display tree (or died) are removed;
// while running, objects moved by code (their x, y or rotation differ from what the world last wrote) carry
// their bodies with them, the world takes one step of 1/60 s, objects are set from their bodies; then the
// collisions recorded meanwhile are delivered as "collision" events with phase "began" or "ended": to the first
// object (target = it, other = the second), to the second (target = it, other = the first) and to the
// runtime's "collision" listeners (target = the first, other = the second). Every listener is called; none
// stops the others. Bodies may be added, removed or changed from inside any listener.
//
// Input that the world cannot take (a polygon that is not one, a non-finite number, a negative friction) is
// refused with one console line; the rest of the body is made as asked.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/display.hpp"
#include "platform/event.hpp"

class b2World;
class b2Body;

namespace platform {

class Runtime;
class Physics;

enum class BodyType { Static, Dynamic, Kinematic };

// "static", "dynamic", "kinematic"; empty for any other name.
std::optional<BodyType> bodyTypeFromName(std::string_view name);
const char* bodyTypeName(BodyType type);

// Two shapes collide when each one's mask has a bit of the other's category, unless they share a group index:
// a positive shared group always collides, a negative one never does.
struct CollisionFilter {
  uint16_t categoryBits = 0x0001;
  uint16_t maskBits = 0xFFFF;
  int16_t groupIndex = 0;
};

// One shape of a body, in the body's frame (points, relative to the object's position, unrotated).
struct Shape {
  enum class Kind { ObjectBox, Box, Circle, Polygon, Chain };
  Kind kind = Kind::ObjectBox;
  double width = 0, height = 0;       // Box
  double radius = 0;                  // Circle
  double offsetX = 0, offsetY = 0;    // Box and Circle: centre relative to the body's origin
  double angle = 0;                   // Box: degrees clockwise
  std::vector<Point> points{};        // Polygon: convex, 3 to 8 corners; Chain: 2 or more points
  bool loop = false;                  // Chain: joins the last point to the first

  // The object's drawn rectangle (its size times its scale, centred where the object is drawn).
  static Shape objectBox() { return Shape{}; }
  static Shape box(double w, double h, double ox = 0, double oy = 0, double angleDeg = 0);
  static Shape circle(double r, double ox = 0, double oy = 0);
  static Shape polygon(std::vector<Point> pts);
  // Two-sided edges between consecutive points (an "edge" is a chain of two points).
  static Shape chain(std::vector<Point> pts, bool loop = false);
};

struct BodyParams {
  BodyType type = BodyType::Dynamic;
  std::vector<Shape> shapes{};  // none: one Shape::objectBox()
  double density = 1;         // kg per square metre
  double friction = 0.3;
  double bounce = 0;          // restitution
  CollisionFilter filter{};
  bool isSensor = false;      // reports collisions, pushes nothing
};

// A handle on one body. It stays valid until the body is removed (by removeBody, by its object leaving the
// display tree or dying, or by the world ending); afterwards every call does nothing and getters return zeros.
class Body {
 public:
  Body() = default;
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  bool valid() const { return body_ != nullptr; }
  ObjectPtr object() const { return object_.lock(); }

  BodyType type() const;
  void setType(BodyType type);
  // By name; an unknown name prints a line and keeps the type.
  void setType(std::string_view name);

  // At the body's centre of mass, or at a point of the body's space (points).
  void applyLinearImpulse(double ix, double iy);
  void applyLinearImpulse(double ix, double iy, double px, double py);
  void applyForce(double fx, double fy);
  void applyForce(double fx, double fy, double px, double py);
  void applyTorque(double torque);

  Point getLinearVelocity() const;  // points per second
  void setLinearVelocity(double vx, double vy);
  double angularVelocity() const;   // degrees per second, clockwise
  void setAngularVelocity(double degPerSecond);
  double linearDamping() const;
  void setLinearDamping(double d);
  double angularDamping() const;
  void setAngularDamping(double d);
  double gravityScale() const;
  void setGravityScale(double s);

  bool isBullet() const;            // continuous collision against other moving bodies
  void setBullet(bool on);
  bool isFixedRotation() const;
  void setFixedRotation(bool on);
  bool isAwake() const;
  void setAwake(bool on);
  bool isSensor() const;            // true when every shape is a sensor
  void setSensor(bool on);
  bool isSleepingAllowed() const;
  void setSleepingAllowed(bool on);
  void setFilter(const CollisionFilter& f);

  // Where the world holds the body (the object's position and rotation after each step).
  Point position() const;           // points, in the body's space
  double rotation() const;          // degrees clockwise
  double mass() const;              // kg; 0 for static and kinematic bodies

 private:
  friend class Physics;
  Physics* physics_ = nullptr;
  b2Body* body_ = nullptr;
  std::weak_ptr<DisplayObject> object_;
  DisplayObject* objectRaw_ = nullptr;  // the same object, to be read only while object_ has not expired
  // What the world last wrote into the object (or read from it): a difference means code moved the object.
  double lastX_ = 0, lastY_ = 0, lastRotation_ = 0;
  // Where the world held the body when it last matched the object: an unmoved body leaves the object's exact
  // values alone (the world keeps floats).
  float syncedX_ = 0, syncedY_ = 0, syncedAngle_ = 0;
  bool seenInTree_ = false;
  bool badTransformReported_ = false;
};

using BodyPtr = std::shared_ptr<Body>;

class Physics {
 public:
  explicit Physics(Runtime& rt);
  // Must be destroyed before its runtime. Every body handle becomes invalid.
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void start();
  void pause();
  bool isRunning() const { return running_; }

  // Points per metre. Refused (with a line) while the world has bodies, whose shapes were made at the old scale.
  bool setScale(double pointsPerMetre);
  double scale() const { return scale_; }
  // Metres per second squared, y down.
  void setGravity(double gx, double gy);
  Point gravity() const { return gravity_; }

  // Makes a body for obj at obj's position and rotation. An object that already has a body keeps it (a line
  // says so) and that body is returned. A null object gives an invalid handle. Never returns null.
  BodyPtr addBody(const ObjectPtr& obj, const BodyParams& params = {});
  BodyPtr addBody(DisplayObject& obj, const BodyParams& params = {});
  // The body of obj, or null.
  BodyPtr bodyOf(const DisplayObject& obj) const;
  bool removeBody(const DisplayObject& obj);
  bool removeBody(const BodyPtr& body);
  size_t bodyCount() const { return bodies_.size(); }

  // One frame's work (the runtime hook calls it; tests may too). Steps the world only while running.
  void frame();

 private:
  friend class Body;
  struct ContactRecorder;
  struct Pending {
    bool began;
    std::weak_ptr<DisplayObject> a, b;
    int shapeA, shapeB;
  };

  void record(bool began, b2Body* a, b2Body* b, int shapeA, int shapeB);
  void destroy(Body& body);
  void removeDeparted();
  bool inTreeSharingWalks(const DisplayObject& obj);
  void pullMovedObjects();
  void pushBodiesToObjects();
  void wakeAround(b2Body& moved);
  void deliver();
  bool makeShapes(Body& body, DisplayObject& obj, const BodyParams& params);
  double toM(double points) const { return points / scale_; }
  double toPt(double metres) const { return metres * scale_; }

  Runtime& rt_;
  std::unique_ptr<ContactRecorder> recorder_;
  std::unique_ptr<b2World> world_;
  uint64_t hook_ = 0;
  bool running_ = false;
  double scale_ = 60;
  Point gravity_{0, 20.8};
  std::vector<BodyPtr> bodies_;  // in the order they were made
  std::unordered_map<const DisplayObject*, BodyPtr> byObject_;
  std::vector<Pending> pending_;
  // The groups from an object up to the top of the tree, found by this frame's last full walk, and whether
  // that top is a root; and the walk under way.
  std::vector<const Group*> walked_, walking_;
  bool walkedInTree_ = false;
  bool delivering_ = false;
};

}  // namespace platform
