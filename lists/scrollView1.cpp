// The vertical scroll container: touch rules, the module's velocity tracker, coasting with the 100 ms spring
// back, the scroll bar and the two teardowns.
#include "lists/scrollView1.hpp"

#include <algorithm>
#include <cmath>

#include "core/app.hpp"
#include "lists/momentumList.hpp"
#include "platform/easing.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

// --- The module ---

ScrollView1::ScrollView1(App& app)
    : contentHeight(app.display().contentHeight()), visibleWidth(app.display().contentWidth()), app_(app) {}

// Both frame listeners capture a raw this, so they must go before the module does. Containers may
// outlive it: once alive_ expires their module() returns null and their methods fall back or do
// nothing.
ScrollView1::~ScrollView1() {
  app_.runtime.removeFrameListenerKey(&trackKey_);
  app_.runtime.removeFrameListenerKey(&coastKey_);
}

std::shared_ptr<ScrollView1> ScrollView1::load(App& app) {
  if (!app.scrollView1) app.scrollView1 = std::make_shared<ScrollView1>(app);
  return app.scrollView1;
}

std::shared_ptr<ScrollView> ScrollView1::create(const ScrollViewParams& params) {
  auto view = std::make_shared<ScrollView>();
  app_.display().stage().insert(view);
  view->module_ = this;
  view->alive_ = alive_;
  view->top = params.top;
  view->bottom = params.bottom;
  view->y = params.top;
  std::weak_ptr<ScrollView> weak = view;
  std::weak_ptr<int> alive = alive_;
  // The listeners hold weak pointers, so a container does not keep itself alive through its own
  // listener. With either side gone, the touch returns false and is not consumed.
  view->touchListener_ = view->addEventListener("touch", [weak, alive](platform::Event& e) {
    auto keep = alive.lock();
    auto v = weak.lock();
    return keep && v && v->touch(e);
  });
  view->addEventListener("finalize", [weak, alive](platform::Event&) {
    auto keep = alive.lock();
    if (auto v = weak.lock(); keep && v) v->gone();
    return false;
  });
  tracked_ = view;  // the tracker follows the newest container
  return view;
}

void ScrollView1::startTracker() {
  tracking_ = true;
  app_.runtime.addFrameListener([this](double now) { trackVelocity(now); }, &trackKey_);
}

void ScrollView1::stopTracker() {
  tracking_ = false;
  app_.runtime.removeFrameListenerKey(&trackKey_);
}

// Speed is the change of y since the previous run: from 100 at 5000 ms to 108 at 5016 ms gives 8 /
// 16 = 0.5. A dt of 0 keeps the old velocity and avoids the division.
void ScrollView1::trackVelocity(double now) {
  auto view = tracked_.lock();
  if (!view || !view->inTree() || view->detached_) return;
  const double dt = now - view->prevTime;
  view->prevTime += dt;
  if (dt > 0) view->velocity = (view->y - view->prevY) / dt;
  view->prevY = view->y;
}

bool ScrollView1::isCoasting(const ScrollView& view) const {
  return std::any_of(coasting_.begin(), coasting_.end(),
                     [&](const std::weak_ptr<ScrollView>& w) { return w.lock().get() == &view; });
}

void ScrollView1::startCoasting(ScrollView& view) {
  // One entry per container; a second would run enterFrame twice in a frame.
  if (isCoasting(view)) return;
  coasting_.push_back(std::static_pointer_cast<ScrollView>(view.shared_from_this()));
  app_.runtime.addFrameListener([this](double now) { coastAll(now); }, &coastKey_);
}

void ScrollView1::stopCoasting(const ScrollView& view) {
  std::erase_if(coasting_, [&](const std::weak_ptr<ScrollView>& w) {
    auto v = w.lock();
    return !v || v.get() == &view;
  });
  if (coasting_.empty()) app_.runtime.removeFrameListenerKey(&coastKey_);
}

void ScrollView1::coastAll(double now) {
  // A copy: a step may stop its own coasting or another's.
  auto views = coasting_;
  // The copy can still name a container that an earlier step took out of coasting_, so membership
  // is checked again before each step.
  for (const auto& w : views)
    if (auto v = w.lock(); v && isCoasting(*v)) v->enterFrame(now);
  std::erase_if(coasting_, [](const std::weak_ptr<ScrollView>& w) { return w.expired(); });
  if (coasting_.empty()) app_.runtime.removeFrameListenerKey(&coastKey_);
}

// --- The container ---

ScrollView1* ScrollView::module() const { return alive_.expired() ? nullptr : module_; }

bool ScrollView::coasting() const {
  auto* m = module();
  return m && m->isCoasting(*this);
}

// With a content height of 720, children 1000 tall at scale 1 and bottom 50, the end is -330.
// Content short enough to put this end below top makes every drag run at half speed, as any y then
// passes one of touch's two end tests.
double ScrollView::lowerEnd() const {
  auto* m = module();
  const double h = m ? m->contentHeight : 720;
  return h - childrenBounds(*this).height() * std::fabs(yScale) - bottom;
}

bool ScrollView::touch(platform::Event& e) {
  auto* m = module();
  if (!m || detached_) return true;
  auto& display = m->app_.display();
  if (e.phase == Phase::began) {
    display.multitouch = false;
    startPos = e.y;
    prevPos = e.y;
    delta = 0;
    velocity = 0;
    // The spring-back and the coasting both write y, so both stop before the finger takes over.
    if (tween) m->app_.runtime.tweens().cancel(tween);
    m->stopCoasting(*this);
    prevTime = 0;
    prevY = 0;
    fadeScrollBar(1, 200);
    m->startTracker();
    display.setFocus(shared_from_this(), e.id);
    touchId_ = e.id;
    isFocus = true;
  } else if (e.phase == Phase::moved) {
    if (!isFocus) return true;
    // The end test below uses y before the move. With top 0 and tall content, a y of 0 takes a
    // delta of 8 whole and becomes 8; the next 8 adds only 4, giving 12.
    delta = e.y - prevPos;
    prevPos = e.y;
    // Past an end the container follows the finger at half speed.
    y += (y > top || y < lowerEnd()) ? delta / 2 : delta;
    moveScrollBar();
  } else if (e.phase == Phase::ended || e.phase == Phase::cancelled) {
    if (!isFocus) return true;
    // The first coasting step measures its dt from the release, so event times and frame times
    // must share one clock.
    lastTime = e.time;
    // Coasting starts even at zero velocity, because enterFrame is also what finds a container
    // released past an end and springs it back.
    m->startCoasting(*this);
    m->stopTracker();
    display.setFocus(nullptr, e.id);
    isFocus = false;
  }
  return true;
}

void ScrollView::enterFrame(double now) {
  auto* m = module();
  if (!m) return;
  if (!inTree() || detached_) {
    m->stopCoasting(*this);
    return;
  }
  const double dt = now - lastTime;
  lastTime += dt;
  const CoastFrame c = coastFrame(y, velocity, dt);
  if (c.stopping) fadeScrollBar(0, 100);
  velocity = c.velocity;
  y = c.pos;
  // The end is tested after the move and before the stop, so a fast container turns back as soon
  // as it passes an end. springBack ends the coasting itself.
  if (auto end = springTarget(y, top, lowerEnd()))
    springBack(*end);
  else if (c.stopping)
    m->stopCoasting(*this);
  moveScrollBar();
}

// Coasting stops first, or its next step would overwrite the y that the tween sets. The tween is
// kept so that a press can cancel it halfway.
void ScrollView::springBack(double end) {
  auto* m = module();
  if (!m) return;
  velocity = 0;
  m->stopCoasting(*this);
  if (tween) m->app_.runtime.tweens().cancel(tween);
  platform::TweenParams tp;
  tp.time = 100;
  tp.easing = platform::easing::outQuad;
  tp.y = end;
  tween = m->app_.runtime.tweens().to(shared_from_this(), tp);
  fadeScrollBar(0, 100);
}

void ScrollView::fadeScrollBar(double alpha, double ms) {
  auto* m = module();
  if (!m || !scrollBar) return;
  platform::TweenParams tp;
  tp.time = ms;
  tp.alpha = alpha;
  m->app_.runtime.tweens().to(scrollBar, tp);
}

void ScrollView::moveScrollBar() {
  auto* m = module();
  if (!m || !scrollBar) return;
  scrollBar->y = scrollBarY(y, yRatio, scrollBar->height(), top, bottom, m->contentHeight);
}

void ScrollView::addScrollBar(int r, int g, int b, int a) {
  auto* m = module();
  if (!m) return;
  if (scrollBar) {
    scrollBar->removeSelf();
    scrollBar.reset();
  }
  // The height is read once: content added later changes neither the bar's size nor yRatio until
  // this is called again. Empty content gives a ratio of 0 instead of a division by zero.
  const double h0 = height();
  const double h = scrollBarHeight(m->contentHeight - top - bottom, h0);
  scrollBar = m->app_.display().newRoundedRect(m->visibleWidth - 8, h / 2 + top, 5, h, 2);
  scrollBar->setFillColor(platform::rgb255(r, g, b, a));
  yRatio = h0 > 0 ? h / h0 : 0;
  fadeScrollBar(0, 400);
}

void ScrollView::removeScrollBar() {
  if (!scrollBar) return;
  scrollBar->removeSelf();
  scrollBar.reset();
}

void ScrollView::cleanUp() {
  if (auto* m = module()) {
    m->stopTracker();
    m->stopCoasting(*this);
  }
  // Zero marks the listener as removed, so a repeated call skips this. It runs even when the
  // module is gone.
  if (touchListener_) {
    removeEventListener("touch", touchListener_);
    touchListener_ = 0;
  }
  removeScrollBar();
}

void ScrollView::CLEAN() {
  cleanUp();
  detached_ = true;
  // A newer container may be the tracked one by now, and it must stay tracked.
  if (auto* m = module(); m && m->tracked_.lock().get() == this) m->tracked_.reset();
}

// Taken off the display: nothing keeps coasting, tracking or holding a touch for it.
void ScrollView::gone() {
  auto* m = module();
  if (!m) return;
  m->stopCoasting(*this);
  // The tracker is shared, so it stops only if this container holds a touch; otherwise another
  // container's drag would lose its velocity. The display's focus is cleared only while it still
  // names this container.
  if (isFocus) {
    m->stopTracker();
    auto& display = m->app_.display();
    if (display.focus(touchId_).get() == this) display.setFocus(nullptr, touchId_);
    isFocus = false;
  }
  removeScrollBar();
}

}  // namespace dawnling
