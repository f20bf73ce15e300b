// The display tree: ownership and order of children, transforms (anchor, scale, mirroring, rotation) and
// bounds, listeners, hit-testing from the topmost object down, touch focus and taps.
#include "platform/display.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime.hpp"

namespace platform {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The flag marks whether b holds a point yet. Without it, whatever b started with would be counted
// as part of the box.
void growBounds(Bounds& b, bool& any, Point p) {
  if (!any) {
    b = Bounds{p.x, p.y, p.x, p.y};
    any = true;
    return;
  }
  b.xMin = std::min(b.xMin, p.x);
  b.yMin = std::min(b.yMin, p.y);
  b.xMax = std::max(b.xMax, p.x);
  b.yMax = std::max(b.yMax, p.y);
}

// Adds the drawn boxes of o and its descendants, mapped by toTarget (o's parent frame -> target frame).
void accumulate(const DisplayObject& o, const Affine& toTarget, Bounds& b, bool& any) {
  // The parent's mapping goes on the left because the rightmost transform is applied first. A
  // group adds no box of its own, so an empty one leaves any unchanged.
  const Affine m = toTarget * o.localTransform();
  if (o.kind() == Kind::Group) {
    for (const auto& c : static_cast<const Group&>(o).children()) accumulate(*c, m, b, any);
    return;
  }
  const Bounds box = o.box();
  // All four corners are mapped, as rotation can make any of them the outermost. A 10 by 10 box
  // turned by 45 degrees spans about 14.1 each way.
  growBounds(b, any, m.apply({box.xMin, box.yMin}));
  growBounds(b, any, m.apply({box.xMax, box.yMin}));
  growBounds(b, any, m.apply({box.xMin, box.yMax}));
  growBounds(b, any, m.apply({box.xMax, box.yMax}));
}

double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // t is how far along the segment the nearest point lies, and clamping it keeps that point
  // between the ends. From (0,0) to (10,0), the point (13,4) gives t = 1.3, cut to 1, and a
  // distance of 5. A segment of no length is treated as its point a.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
  return std::sqrt(qx * qx + qy * qy);
}
}  // namespace

// Affine

Affine Affine::operator*(const Affine& o) const {
  // The product applies o first and then this transform, so a chain reads from the outermost
  // parent on the left to the object on the right.
  return Affine{a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverse() const {
  const double det = a * d - b * c;
  // The zero matrix avoids dividing by almost nothing, but its result is not a real position.
  // Callers that need to tell the difference test the determinant themselves, as hitTest() does.
  if (std::fabs(det) < 1e-12) return Affine{0, 0, 0, 0, 0, 0};  // a collapsed object maps everything to 0
  const double id = 1.0 / det;
  return Affine{d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

// DisplayObject

void DisplayObject::setWidth(double w) {
  width_ = std::max(0.0, w);
  touchContent();
}

void DisplayObject::setHeight(double h) {
  height_ = std::max(0.0, h);
  touchContent();
}

double DisplayObject::get(Prop p) const {
  switch (p) {
    case Prop::X: return x;
    case Prop::Y: return y;
    case Prop::XScale: return xScale;
    case Prop::YScale: return yScale;
    case Prop::Rotation: return rotation;
    case Prop::Alpha: return alpha;
    case Prop::Width: return width();
    case Prop::Height: return height();
  }
  return 0;
}

void DisplayObject::set(Prop p, double v) {
  switch (p) {
    case Prop::X: x = v; break;
    case Prop::Y: y = v; break;
    case Prop::XScale: xScale = v; break;
    case Prop::YScale: yScale = v; break;
    case Prop::Rotation: rotation = v; break;
    // Alpha is limited here, but the field itself is public to direct writes elsewhere in this
    // class's users, so only this path guarantees the range 0 to 1.
    case Prop::Alpha: alpha = std::clamp(v, 0.0, 1.0); break;
    case Prop::Width: setWidth(v); break;
    case Prop::Height: setHeight(v); break;
  }
}

// Having a parent is not enough: a child of a detached group climbs to a top that is not a root,
// and the answer is false.
bool DisplayObject::inTree() const {
  const DisplayObject* o = this;
  while (o->parentRaw_) o = o->parentRaw_;
  return o->isRoot_;
}

// Descendants are told before the group itself, depth first. The copied list also holds the
// children alive while their listeners run.
void DisplayObject::sendFinalize() {
  if (kind_ == Kind::Group) {
    // A copy: a listener may change the children.
    auto kids = static_cast<Group*>(this)->children_;
    for (const auto& c : kids) c->sendFinalize();
  }
  if (hasListener("finalize")) {
    Event e;
    e.name = "finalize";
    dispatchEvent(e);
  }
}

void DisplayObject::removeSelf() {
  Group* p = parentRaw_;
  if (!p || isRoot_) return;
  // The parent's list may hold the last owner, so this reference keeps the object alive until its
  // finalize listeners are done.
  ObjectPtr self = shared_from_this();
  const int i = p->indexOf(this);
  if (i >= 0) p->children_.erase(p->children_.begin() + i);
  // The links are cleared before the event goes out. Listeners then see the object as detached,
  // and a second removeSelf() from one of them returns early instead of sending finalize again.
  parentRaw_ = nullptr;
  parent_.reset();
  sendFinalize();
}

void DisplayObject::toFront() {
  Group* p = parentRaw_;
  if (!p) return;
  const int i = p->indexOf(this);
  if (i < 0) return;
  auto& v = p->children_;
  // Later children are on top. With A, B, C, D and i = 1, the rotation gives A, C, D, B, and the
  // others keep their order.
  std::rotate(v.begin() + i, v.begin() + i + 1, v.end());
}

void DisplayObject::toBack() {
  Group* p = parentRaw_;
  if (!p) return;
  const int i = p->indexOf(this);
  if (i < 0) return;
  auto& v = p->children_;
  // With A, B, C, D and i = 2 this gives C, A, B, D.
  std::rotate(v.begin(), v.begin() + i, v.begin() + i + 1);
}

Affine DisplayObject::localTransform() const {
  const double r = rotation * kDegToRad;
  // Most objects are upright: sin and cos of 0 are exact (r keeps the sign of a negative zero, as sin does).
  const double cs = r == 0 ? 1.0 : std::cos(r), sn = r == 0 ? r : std::sin(r);
  const Point ap = anchorPoint();
  // Scale is applied before rotation, and the translation is then corrected so that both act about
  // the anchor. With scale 2, anchor (10,5) and position (100,50), the translation becomes
  // (80,40), and the anchor lands on 2 * 10 + 80 = 100 and 2 * 5 + 40 = 50.
  Affine m{cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
  // Move the anchor point of the local frame onto (x, y).
  m.tx -= m.a * ap.x + m.c * ap.y;
  m.ty -= m.b * ap.x + m.d * ap.y;
  return m;
}

Affine DisplayObject::contentTransform() const {
  Affine m = localTransform();
  // Each parent is multiplied on the left while climbing, as it acts on the result of everything
  // below it.
  for (const DisplayObject* p = parentRaw_; p; p = p->parentRaw_) m = p->localTransform() * m;
  return m;
}

Point DisplayObject::localToContent(double lx, double ly) const {
  const Point ap = anchorPoint();
  // Callers measure local points from the anchor, while the transforms work in the frame of box(),
  // so the anchor is added here and taken off again in contentToLocal().
  return contentTransform().apply({lx + ap.x, ly + ap.y});
}

Point DisplayObject::contentToLocal(double cx, double cy) const {
  const Point ap = anchorPoint();
  // For an object scaled to nothing the inverse maps every point to (0,0), so the answer is the
  // negated anchor wherever the content point was.
  const Point p = contentTransform().inverse().apply({cx, cy});
  return {p.x - ap.x, p.y - ap.y};
}

Bounds DisplayObject::localBounds() const {
  const Bounds b = box();
  const Point ap = anchorPoint();
  return Bounds{b.xMin - ap.x, b.yMin - ap.y, b.xMax - ap.x, b.yMax - ap.y};
}

Bounds DisplayObject::contentBounds() const {
  Affine toContent;
  // Only the parents are gathered here, because accumulate() applies this object's own transform.
  // Starting from contentTransform() would apply it twice.
  for (const DisplayObject* p = parentRaw_; p; p = p->parentRaw_) toContent = p->localTransform() * toContent;
  Bounds b;
  bool any = false;
  accumulate(*this, toContent, b, any);
  if (!any) {
    // A group with nothing drawn in it reports a box of no size at its own position, which is
    // given in the parent's frame.
    const Point o = toContent.apply({x, y});
    b = Bounds{o.x, o.y, o.x, o.y};
  }
  return b;
}

bool DisplayObject::hitTest(double cx, double cy) const {
  const Affine m = contentTransform();
  // A collapsed object covers no area. Without this test its zero inverse would send every point
  // to (0,0), which may well count as inside.
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12) return false;
  return containsLocal(m.inverse().apply({cx, cy}));
}

ListenerId DisplayObject::addEventListener(const std::string& name, Listener fn, const void* key) {
  return listeners_[name].add(std::move(fn), key);
}

bool DisplayObject::removeEventListener(const std::string& name, ListenerId id) {
  // find() is used instead of the index operator, so asking about or removing a listener does not
  // leave an empty list behind for that name.
  auto it = listeners_.find(name);
  return it != listeners_.end() && it->second.remove(id);
}

bool DisplayObject::removeEventListenerKey(const std::string& name, const void* key) {
  auto it = listeners_.find(name);
  return it != listeners_.end() && it->second.removeKey(key);
}

bool DisplayObject::hasListener(const std::string& name) const {
  auto it = listeners_.find(name);
  return it != listeners_.end() && !it->second.empty();
}

bool DisplayObject::dispatchEvent(Event& e) {
  auto it = listeners_.find(e.name);
  if (it == listeners_.end()) return false;
  // The list being walked belongs to this object, so the object must outlive the dispatch.
  ObjectPtr self = weak_from_this().lock();  // a listener may drop the last other owner
  e.target = self;
  return it->second.dispatch(e);
}

// Group

Group::~Group() {
  // Children held elsewhere can outlive the group, and their raw parent pointer would then dangle.
  // The test leaves alone a child whose parent is by now another group.
  for (const auto& c : children_)
    if (c->parentRaw_ == this) c->parentRaw_ = nullptr;
}

void Group::insert(const ObjectPtr& child) { insert(children_.size(), child); }

void Group::insert(size_t index, const ObjectPtr& child) {
  if (!child) return;
  if (child->isRoot_) {
    print("Display: a root group cannot be inserted into another group");
    return;
  }
  // The climb from this group through its parents finds the child if it is the group itself or one
  // of its ancestors. Such a loop would make every walk up the parents endless.
  for (const DisplayObject* p = this; p; p = p->parentRaw_) {
    if (p == child.get()) {
      print("Display: a group cannot be inserted into itself or into one of its children");
      return;
    }
  }
  // child may refer to the very slot of the old parent's list that is erased next, so only this
  // copy is used from here on.
  ObjectPtr keep = child;
  // Moving between groups unlinks the child directly, not through removeSelf(), so no finalize
  // event is sent.
  if (Group* old = child->parentRaw_) {
    const int i = old->indexOf(child.get());
    if (i >= 0) old->children_.erase(old->children_.begin() + i);
  }
  // The index is limited after the child has left its old place, since a move within one group
  // shortens the list. In a group of three, moving child 0 to index 3 finds two left and puts it
  // at 2, the top.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->parentRaw_ = this;
  // shared_from_this() requires that the group is already owned by a shared pointer, which the
  // factories ensure with make_shared.
  keep->parent_ = std::static_pointer_cast<Group>(shared_from_this());
}

bool Group::remove(const ObjectPtr& child) {
  if (!child || child->parentRaw_ != this) return false;
  child->removeSelf();
  return true;
}

ObjectPtr Group::remove(size_t index) {
  if (index >= children_.size()) return nullptr;
  // The copy keeps the object alive past its removal, so it can be returned to the caller.
  ObjectPtr c = children_[index];
  c->removeSelf();
  return c;
}

// The search runs from the bottom child up and goes through a group's whole subtree before its
// next sibling. The first match wins when names repeat.
ObjectPtr Group::findByName(const std::string& name) const {
  for (const auto& c : children_) {
    if (c->name == name) return c;
    if (c->kind() == Kind::Group)
      if (auto found = static_cast<const Group&>(*c).findByName(name)) return found;
  }
  return nullptr;
}

int Group::indexOf(const DisplayObject* o) const {
  // From the top down: the newest children are the ones most often moved or removed, and a group emptied
  // from its end then costs one step a child.
  for (size_t i = children_.size(); i-- > 0;)
    if (children_[i].get() == o) return static_cast<int>(i);
  return -1;
}

// The list is read again on each step because finalize listeners may add or remove children
// meanwhile.
void Group::removeAll() {
  while (!children_.empty()) children_.back()->removeSelf();
}

Bounds Group::localBounds() const {
  Bounds b;
  bool any = false;
  // The children's parent frame is the target here, so the group's own position, scale and
  // rotation play no part.
  for (const auto& c : children_) accumulate(*c, Affine{}, b, any);
  return b;
}

Bounds Group::contentBounds() const { return DisplayObject::contentBounds(); }

// Size is measured along the group's own axes: its scale counts, its rotation does not. The
// absolute value keeps a flipped group's size positive.
double Group::width() const { return localBounds().width() * std::fabs(xScale); }
double Group::height() const { return localBounds().height() * std::fabs(yScale); }

void Group::setWidth(double w) {
  const double lw = localBounds().width();
  // An empty or flat group has no extent to scale, and dividing by it would spoil xScale, so the
  // call changes nothing.
  if (lw <= 0) return;
  // The size is reached by scaling, and a flip is kept. Children spanning 50 with a width of 100
  // asked for give xScale 2, or -2 if it was negative.
  xScale = (xScale < 0 ? -1 : 1) * std::max(0.0, w) / lw;
}

void Group::setHeight(double h) {
  const double lh = localBounds().height();
  if (lh <= 0) return;
  yScale = (yScale < 0 ? -1 : 1) * std::max(0.0, h) / lh;
}

// Shapes

bool Circle::containsLocal(Point p) const {
  const double r = radius();
  if (r <= 0) return false;
  // The local frame starts at the corner of the circle's box, which puts the centre at (r, r).
  // Points exactly on the edge count as inside.
  const double dx = p.x - r, dy = p.y - r;
  return dx * dx + dy * dy <= r * r;
}

void Line::append(double px, double py) {
  // Points are stored relative to the line's start: a line from (10,10) to (30,15) stores (20,5).
  // The size is then taken anew from all points.
  points.push_back(Point{px - origin.x, py - origin.y});
  const Bounds b = localBounds();
  width_ = b.width();
  height_ = b.height();
  touchContent();
}

Bounds Line::localBounds() const {
  Bounds b;
  bool any = false;
  // The starting point is not in the list, so it is added here as (0,0).
  growBounds(b, any, Point{0, 0});
  for (const Point& p : points) growBounds(b, any, p);
  return b;
}

bool Line::containsLocal(Point p) const {
  // Half the stroke lies on either side of the path, with at least 2 units so that thin lines can
  // still be hit: a stroke of 1 gives 2, one of 10 gives 5.
  const double tolerance = std::max(strokeWidth / 2, 2.0);
  Point prev{0, 0};
  for (const Point& q : points) {
    if (distanceToSegment(p, prev, q) <= tolerance) return true;
    prev = q;
  }
  return false;
}

// Display: shape factories, hit-testing and touches (the roots, pictures and text are in display_*.cpp)

int Display::contentWidth() const { return rt_.config().contentWidth; }
int Display::contentHeight() const { return rt_.config().contentHeight; }

void Display::attach(const ObjectPtr& obj, Group* parent) {
  Group* g = parent ? parent : stage_.get();
  g->insert(obj);
}

GroupPtr Display::newGroup(Group* parent) {
  auto g = std::make_shared<Group>();
  attach(g, parent);
  return g;
}

std::shared_ptr<RectShape> Display::newRect(double x, double y, double w, double h, Group* parent) {
  auto r = std::make_shared<RectShape>(Kind::Rect);
  r->x = x;
  r->y = y;
  r->setSize(w, h);
  attach(r, parent);
  return r;
}

std::shared_ptr<RectShape> Display::newRoundedRect(double x, double y, double w, double h, double radius,
                                                   Group* parent) {
  auto r = std::make_shared<RectShape>(Kind::RoundedRect);
  r->x = x;
  r->y = y;
  r->setSize(w, h);
  // The size must be set first, as the limit is half the shorter side. A 100 by 40 rectangle with
  // radius 30 gets 20.
  r->cornerRadius = std::clamp(radius, 0.0, std::min(r->width(), r->height()) / 2);
  attach(r, parent);
  return r;
}

std::shared_ptr<Circle> Display::newCircle(double x, double y, double radius, Group* parent) {
  auto c = std::make_shared<Circle>();
  c->x = x;
  c->y = y;
  c->setRadius(std::max(0.0, radius));
  attach(c, parent);
  return c;
}

std::shared_ptr<Line> Display::newLine(double x1, double y1, double x2, double y2, Group* parent) {
  auto l = std::make_shared<Line>();
  l->x = x1;
  l->y = y1;
  // append() subtracts the origin, so it has to be in place before the first point is added.
  l->origin = Point{x1, y1};
  l->append(x2, y2);
  attach(l, parent);
  return l;
}

void Display::setFocus(const ObjectPtr& obj, int64_t touchId) {
  if (obj)
    focus_[touchId] = obj;
  else
    focus_.erase(touchId);
}

ObjectPtr Display::focus(int64_t touchId) const {
  auto it = focus_.find(touchId);
  // Focus is held weakly and does not keep an object alive; one that is gone reads as no focus.
  return it == focus_.end() ? nullptr : it->second.lock();
}

namespace {

// Depth-first from the top: children before their group; returns whether anything in o was hit.
bool collectHits(const ObjectPtr& o, const Affine& parentM, double parentAlpha, bool forced, Point p,
                 std::vector<ObjectPtr>& out) {
  // Hiding an object takes its whole subtree out of the test.
  if (!o->isVisible) return false;
  const double a = parentAlpha * o->alpha;
  // A group marked hit-testable passes this on to all its descendants, so they can be hit even
  // when fully transparent.
  const bool hitTestable = forced || o->isHitTestable;
  const Affine m = parentM * o->localTransform();
  if (o->kind() == Kind::Group) {
    const auto& kids = static_cast<const Group&>(*o).children();
    bool any = false;
    for (size_t i = kids.size(); i-- > 0;)
      if (collectHits(kids[i], m, a, hitTestable, p, out)) any = true;
    // A group counts as hit only through its children and comes after them, so an event reaches
    // the object first and then climbs to its groups.
    if (any) out.push_back(o);
    return any;
  }
  // Alpha is the product down the tree, so a group at 0 hides its children from touches unless the
  // flag is set on them or above them.
  if (!(a > 0) && !hitTestable) return false;
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12) return false;
  if (!o->containsLocal(m.inverse().apply(p))) return false;
  out.push_back(o);
  return true;
}

// Still in the tree and shown, as when the hit list was made (a listener may have hidden or removed it).
bool stillShown(const DisplayObject& o) {
  const DisplayObject* p = &o;
  for (; p; p = p->parentRaw()) {
    if (!p->isVisible) return false;
    if (p->isRoot()) return true;
  }
  return false;
}

}  // namespace

std::vector<ObjectPtr> Display::hitList(double cx, double cy) const {
  std::vector<ObjectPtr> out;
  // The overlay is tested first, so its objects are offered an event before those of the stage.
  collectHits(overlay_, Affine{}, 1, false, {cx, cy}, out);
  collectHits(stage_, Affine{}, 1, false, {cx, cy}, out);
  // The roots themselves are not objects of the app.
  std::erase_if(out, [&](const ObjectPtr& o) { return o == stage_ || o == overlay_; });
  return out;
}

void Display::dispatchAt(Event& e, const std::string& name) {
  e.name = name;
  bool stopped = false;
  // The list is made once, before any listener runs, and its pointers keep the objects alive
  // through the loop. What a listener changes is caught by the check on the next line.
  for (const ObjectPtr& o : hitList(e.x, e.y)) {
    if (!o->hasListener(name) || !stillShown(*o)) continue;
    if (o->dispatchEvent(e)) {
      stopped = true;
      break;
    }
  }
  e.target = nullptr;
  // The runtime's own listeners come last and get the event only if no object returned true for
  // it.
  if (!stopped) rt_.dispatchEvent(e);
}

void Display::dispatchTouch(Event e) {
  const bool begins = e.phase == Phase::began;
  const bool ends = e.phase == Phase::ended || e.phase == Phase::cancelled;
  if (!multitouch) {
    auto ignored = std::find(ignoredTouches_.begin(), ignoredTouches_.end(), e.id);
    if (ignored != ignoredTouches_.end()) {
      if (ends) ignoredTouches_.erase(ignored);
      return;  // the rest of a touch that began while another was down
    }
    // A second touch is remembered so that it stays ignored after the first is lifted. With touch
    // 1 down, 2 begins and is listed; when 1 ends, no touch is live, and only the list keeps the
    // moves of 2 from being delivered.
    if (liveTouch_ >= 0 && e.id != liveTouch_) {
      if (begins) ignoredTouches_.push_back(e.id);
      return;
    }
    if (begins) liveTouch_ = e.id;
  }
  if (e.time == 0) e.time = rt_.now();
  if (begins) {
    touchStarts_[e.id] = TouchStart{e.x, e.y, e.time};
    e.xStart = e.x;
    e.yStart = e.y;
  } else if (auto it = touchStarts_.find(e.id); it != touchStarts_.end()) {
    e.xStart = it->second.x;
    e.yStart = it->second.y;
  }
  double beganAt = e.time;
  // The start time is read before the entry is erased below, as the tap test needs it. A touch
  // with no recorded start counts as having begun now.
  if (auto it = touchStarts_.find(e.id); it != touchStarts_.end()) beganAt = it->second.time;
  if (ends) {
    touchStarts_.erase(e.id);
    if (e.id == liveTouch_) liveTouch_ = -1;
  }

  e.name = "touch";
  auto fit = focus_.find(e.id);
  if (fit != focus_.end()) {
    ObjectPtr f = fit->second.lock();
    // The entry is dropped before the listeners run and once more after them, in case one sets the
    // focus again during the last phase. The strong pointer f keeps the object alive meanwhile.
    if (ends) focus_.erase(e.id);
    // The focused object takes every later phase; if it has left the tree the touch goes to nobody.
    bool stopped = false;
    if (f && f->inTree()) stopped = f->dispatchEvent(e);
    e.target = nullptr;
    // Hit-testing is skipped for a focused touch: when the object does not take the event, it goes
    // straight to the runtime and not to what lies under the finger.
    if (!stopped) rt_.dispatchEvent(e);
    if (ends) focus_.erase(e.id);
  } else {
    dispatchAt(e, "touch");
    if (ends) focus_.erase(e.id);  // focus set while the touch ended does not outlive it
  }

  // A cancelled touch never makes a tap.
  if (e.phase != Phase::ended) return;
  const double dx = e.x - e.xStart, dy = e.y - e.yStart;
  // Only the start and end points are compared, as squared distances to avoid a root. Values
  // exactly at a limit still count as a tap.
  if (dx * dx + dy * dy > kTapSlop * kTapSlop || e.time - beganAt > kTapMaxMs) return;
  const double tx = e.x - lastTap_.x, ty = e.y - lastTap_.y;
  // Each tap is compared with the one just before it, so three quick taps in place count 1, 2, 3.
  // A late or distant one starts again at 1.
  if (e.time - lastTap_.time <= kMultiTapMs && tx * tx + ty * ty <= kMultiTapSlop * kMultiTapSlop)
    ++lastTap_.count;
  else
    lastTap_.count = 1;
  lastTap_.x = e.x;
  lastTap_.y = e.y;
  lastTap_.time = e.time;
  Event tap;
  tap.phase = Phase::ended;
  tap.x = e.x;
  tap.y = e.y;
  tap.xStart = e.xStart;
  tap.yStart = e.yStart;
  tap.time = e.time;
  tap.id = e.id;
  tap.numTaps = lastTap_.count;
  // The tap follows the touch's last phase and is hit-tested afresh, so it sees any change the
  // touch listeners made and does not follow the focus.
  dispatchAt(tap, "tap");
}

}  // namespace platform
