// The momentum list shared by every list module: building, touch handling, the per-frame steps (scroll-to,
// coasting, velocity tracker, highlight, headers), the spring back, the scroll bar and cleanUp.
#include "lists/momentumList.hpp"

#include <algorithm>
#include <cmath>

#include "core/app.hpp"
#include "core/utility.hpp"
#include "platform/easing.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

// Moves a module's current list through frame listeners, one for each step. A press stops coasting
// and a running spring back and starts the header step and, where configured, the velocity
// tracker; a release starts coasting, which slows down until it stops or hands over to a tween
// back to an end. Handlers and steps share velocity, stepClock and the list's margins. The steps
// that work on the list stop themselves once it has left the display, and module and list watch
// each other through weak pointers because either may go first.
std::optional<std::string> ListEntry::field(const std::string& key) const {
  auto it = fields.find(key);
  if (it == fields.end()) return std::nullopt;
  return it->second;
}

namespace {

// Adds o's drawn box, mapped by x' = tx + sx * x, y' = ty + sy * y, to b; false when something is rotated.
bool growUnrotated(const platform::DisplayObject& o, double tx, double ty, double sx, double sy, platform::Bounds& b,
                   bool& any) {
  // One rotated object at any depth ends the walk, and childrenBounds then asks the display
  // instead. Visibility is not tested, so hidden over pictures count too.
  if (o.rotation != 0) return false;
  const platform::Point ap = o.anchorPoint();
  // The object's origin lies at its position less its scaled anchor offset: x 100, scale 2 and
  // anchor 10 give 80, so a box from 0 to 50 spans 80 to 180.
  const double ox = tx + sx * (o.x - o.xScale * ap.x), oy = ty + sy * (o.y - o.yScale * ap.y);
  const double osx = sx * o.xScale, osy = sy * o.yScale;
  if (o.kind() == platform::Kind::Group) {
    for (const auto& c : static_cast<const platform::Group&>(o).children())
      if (!growUnrotated(*c, ox, oy, osx, osy, b, any)) return false;
    return true;
  }
  const platform::Bounds box = o.box();
  const double x1 = ox + osx * box.xMin, x2 = ox + osx * box.xMax;
  const double y1 = oy + osy * box.yMin, y2 = oy + osy * box.yMax;
  // A negative scale swaps the two edges, so they are put in order before they are compared.
  const double xMin = std::min(x1, x2), xMax = std::max(x1, x2), yMin = std::min(y1, y2), yMax = std::max(y1, y2);
  if (!any) {
    b = platform::Bounds{xMin, yMin, xMax, yMax};
    any = true;
  } else {
    b.xMin = std::min(b.xMin, xMin);
    b.yMin = std::min(b.yMin, yMin);
    b.xMax = std::max(b.xMax, xMax);
    b.yMax = std::max(b.yMax, yMax);
  }
  return true;
}

}  // namespace

// From 100 at 1 point per ms, a 16 ms frame gives velocity 0.9 and pos floor(114.4) = 114. The
// stop test looks at the speed before the loss; a speed of 1 takes 44 frames to fall below 0.01.
CoastFrame coastFrame(double pos, double velocity, double dt) {
  CoastFrame c;
  c.stopping = std::fabs(velocity) < 0.01;
  c.velocity = (c.stopping ? 0 : velocity) * 0.9;  // once per frame, whatever the frame's length
  c.pos = std::floor(pos + c.velocity * dt);
  return c;
}

// With ends 0 and -500, 30 gives 0, -520 gives -500 and -200 gives none. With a far end of 200
// even a list resting at 0 gets 0, so its first coasting frame ends in a spring back.
std::optional<double> springTarget(double pos, double nearEnd, double farEnd) {
  // Content that fits the view (its far end is not negative) goes back to its near end from either side.
  if (pos > nearEnd || (pos < farEnd && farEnd >= 0)) return nearEnd;
  if (pos < farEnd) return farEnd;
  return std::nullopt;
}

// With 700 visible, content of 1400 gives 700 * 1400 / 2100, about 467, and content of 700 gives
// the full 700. At 350 or less the denominator is not positive and the division is skipped.
double scrollBarHeight(double visible, double height) {
  // The bar's share of the visible height; content shorter than that gets a bar as tall as the view.
  const double denominator = 2 * height - visible;
  const double h = denominator > 0 ? visible * height / denominator : visible;
  return std::max(0.0, std::min(h, visible));
}

// The result is the bar's middle, hence the half heights. The smallest y, called lowest, is
// applied last, so it wins when a tall bar leaves no range.
double scrollBarY(double contentY, double yRatio, double barHeight, double top, double bottom, double screenHeight) {
  const double wanted = -contentY * yRatio + barHeight / 2 + top;
  const double lowest = 5 + top + barHeight / 2;
  const double highest = screenHeight - bottom - 5 - barHeight / 2;
  return std::max(lowest, std::min(wanted, highest));
}

// The result is in the group's own coordinates, without its position or scale; extent multiplies
// the list's scale back in.
platform::Bounds childrenBounds(const platform::Group& group) {
  platform::Bounds b;
  bool any = false;
  for (const auto& c : group.children())
    if (!growUnrotated(*c, 0, 0, 1, 1, b, any)) return group.localBounds();
  return b;
}

// --- ListView ---

MomentumList* ListView::module() const { return alive_.expired() ? nullptr : module_; }

// This and the other forwards do nothing once the module is destroyed, since a list can outlive
// it.
void ListView::addOnTop(const std::shared_ptr<ListItem>& item, std::optional<double> x, std::optional<double> y) {
  if (auto* m = module()) m->addOnTop(*this, item, x, y);
}

void ListView::addOnBottom(const std::shared_ptr<ListItem>& item, std::optional<double> x, std::optional<double> y) {
  if (auto* m = module()) m->addOnBottom(*this, item, x, y);
}

void ListView::scrollTo(double d, double) {
  if (auto* m = module()) m->scrollTo(*this, d);
}

void ListView::addScrollBar(int r, int g, int b, int a) {
  if (auto* m = module()) m->addScrollBar(*this, r, g, b, a);
}

void ListView::removeScrollBar() {
  if (auto* m = module()) m->removeScrollBar(*this);
}

void ListView::cleanUp() {
  if (auto* m = module()) m->cleanUp(*this);
}

// --- The module ---

MomentumList::MomentumList(App& app, MomentumConfig config) : app_(app), config_(std::move(config)) {}

// The frame listeners hold a bare this, so they must be removed before the module goes.
MomentumList::~MomentumList() { stopAll(); }

platform::Runtime& MomentumList::rt() const { return app_.runtime; }
platform::Display& MomentumList::display() const { return app_.display(); }
double MomentumList::contentWidth() const { return display().contentWidth(); }
double MomentumList::contentHeight() const { return display().contentHeight(); }

double& MomentumList::pos(platform::DisplayObject& o) const {
  return config_.axis == MomentumConfig::Axis::X ? o.x : o.y;
}

double MomentumList::extent(const ListView& list) const {
  const platform::Bounds b = childrenBounds(list);
  return config_.axis == MomentumConfig::Axis::X ? b.width() * std::fabs(list.xScale)
                                                 : b.height() * std::fabs(list.yScale);
}

double MomentumList::contentExtent() const {
  return config_.axis == MomentumConfig::Axis::X ? contentWidth() : contentHeight();
}

std::shared_ptr<platform::Image> MomentumList::picture(const std::string& path, MomentumConfig::Folder from) const {
  if (from == MomentumConfig::Folder::Temporary) {
    const std::string full = app_.files().path(path, platform::Dir::Temporary);
    // An empty path means that the name was refused; the caller still gets an image to insert and
    // measure, so the rest of the list is built.
    if (full.empty()) {
      platform::print(config_.name + ": refused picture name \"" + path + "\"");
      auto empty = std::make_shared<platform::Image>();
      display().stage().insert(empty);
      return empty;
    }
    return display().newImage(full);
  }
  // The toolbox's picture helper when it is loaded; the same picture straight from the display before that.
  if (app_.utility) return app_.utility->IMAGE(path);
  return display().newImage(path);
}

bool MomentumList::running(Step s) const { return running_[static_cast<size_t>(s)]; }

// The address of the step's own slot in keys_ names its listener, so stop can remove one step and
// leave the others running.
void MomentumList::start(Step s) {
  const auto i = static_cast<size_t>(s);
  running_[i] = true;
  rt().addFrameListener(
      [this, s](double now) {
        switch (s) {
          case Step::ScrollTo: onScrollTo(now); break;
          case Step::Coast: scrollList(now); break;
          case Step::Track: trackVelocity(now); break;
          case Step::Highlight: showHighlight(now); break;
          case Step::Header:
            if (liveList(Step::Header)) moveCat();
            break;
          case Step::Count: break;
        }
      },
      &keys_[i]);
}

void MomentumList::stop(Step s) {
  const auto i = static_cast<size_t>(s);
  running_[i] = false;
  rt().removeFrameListenerKey(&keys_[i]);
}

void MomentumList::stopAll() {
  for (size_t i = 0; i < static_cast<size_t>(Step::Count); ++i) stop(static_cast<Step>(i));
}

std::shared_ptr<ListView> MomentumList::liveList(Step s) {
  auto list = current_.lock();
  if (!list || !list->inTree()) {
    stop(s);
    return nullptr;
  }
  return list;
}

std::shared_ptr<ListView> MomentumList::makeList() {
  auto list = std::make_shared<ListView>();
  display().stage().insert(list);
  list->module_ = this;
  list->alive_ = alive_;
  // The list owns this listener and so is held weakly; alive keeps a list that outlives the module
  // from calling into it.
  std::weak_ptr<ListView> weak = list;
  std::weak_ptr<int> alive = alive_;
  list->addEventListener("finalize", [this, weak, alive](platform::Event&) {
    auto l = weak.lock();
    if (l && !alive.expired()) listGone(*l);
    return false;
  });
  return list;
}

// Makes this the list that steps and handlers move, in place of the one before. On the X axis top
// still sets y, and scrollList also takes it as the near end in x.
void MomentumList::adopt(const std::shared_ptr<ListView>& list, double top, double bottom) {
  list->y = top;
  list->top = top;
  list->bottom = bottom;
  current_ = list;
}

void MomentumList::listen(const std::shared_ptr<ListItem>& item) {
  std::weak_ptr<ListItem> weak = item;
  std::weak_ptr<int> alive = alive_;
  item->addEventListener("touch", [this, weak, alive](platform::Event& e) {
    auto keep = alive.lock();
    // The locked pointer keeps the item alive until the handler returns, even if a callback
    // removes the list.
    auto it = weak.lock();
    if (!keep || !it) return false;
    return newListItemHandler(*it, e);
  });
}

// A list that leaves the display: nothing of the module keeps working on it or holding touches for it.
void MomentumList::listGone(ListView& list) {
  if (current_.lock().get() == &list) stopAll();
  for (const auto& child : list.children()) {
    auto* item = dynamic_cast<ListItem*>(child.get());
    if (item && item->isFocus) {
      // The touch may have passed to another object, so the focus is cleared only while this item
      // holds it.
      if (display().focus(item->touchId) == child) display().setFocus(nullptr, item->touchId);
      item->isFocus = false;
      restorePictures(*item);
    }
  }
  for (const auto& header : list.c) {
    if (header->isFocus) {
      if (header->background && display().focus(header->touchId) == header->background)
        display().setFocus(nullptr, header->touchId);
      header->isFocus = false;
    }
  }
  // The bar is not a child of the list and would otherwise be left on the display.
  removeScrollBar(list);
}

std::shared_ptr<ListView> MomentumList::newList(const ListParams& params) {
  auto list = makeList();
  std::shared_ptr<ListItem> previous;
  for (size_t i = 0; i < params.data.size(); ++i) {
    ListItemParams ip;
    ip.data = params.data[i];
    ip.over = params.over;
    ip.onPress = params.onPress;
    ip.onRelease = params.onRelease;
    ip.top = params.top;
    ip.bottom = params.bottom;
    ip.callback = params.callback;
    ip.id = static_cast<int>(i) + 1;
    auto item = newListItem(ip);
    list->insert(0, item);  // behind the others: the first entry is drawn frontmost
    const double own = item->default_ ? item->default_->width() : 0;
    // Pictures 100 wide with firstX 110 and a gap of 20 land at 110, 230 and 350.
    item->x = previous ? previous->x + config_.gap + own : config_.firstX;
    item->y = 0;
    previous = item;
  }
  adopt(list, params.top, params.bottom);
  return list;
}

std::shared_ptr<ListItem> MomentumList::newListItem(const ListItemParams& params) {
  auto item = std::make_shared<ListItem>();
  display().stage().insert(item);
  auto pic = picture(params.data, config_.pictureFrom);
  item->insert(pic);
  const double w = pic->width(), h = pic->height();
  pic->x = w / 2;  // left edge on the item's origin, vertical middle at its height
  pic->y = 0;
  item->default_ = pic;
  // Centred on the picture's top-left corner: a touch in the gap left of a picture still drags the list.
  auto hit = display().newRect(0, -h / 2, w + 25, h, item.get());
  hit->setFillColor(platform::rgb255(0, 0, 0, 100));
  hit->alpha = 0.01;
  hit->name = "hit";
  item->hit = hit;
  if (params.over) {
    auto over = picture(*params.over, config_.overFrom);
    item->insert(over);
    over->x = over->width() / 2;
    over->y = 0;
    over->isVisible = false;
    item->over = over;
  }
  item->id = params.id;
  item->data = params.data;
  item->onPress = params.onPress;
  item->onRelease = params.onRelease;
  item->top = params.top;
  item->bottom = params.bottom;
  // The callback gets an item with its pictures, id and handlers set, and can still change them
  // before touches are listened for.
  if (params.callback) params.callback(*item);
  listen(item);
  return item;
}

void MomentumList::pressBegan(platform::Event& event, const platform::ObjectPtr& focusObject,
                              const platform::ObjectPtr& pictureObj, const platform::ObjectPtr& over) {
  display().setFocus(focusObject, event.id);
  delta = 0;
  velocity = 0;
  auto list = current_.lock();
  // A spring back still running would pull the list away from the finger.
  if (list && list->tween) rt().tweens().cancel(list->tween);
  stop(Step::Coast);
  // The touch handlers move the list but not its headers, so this step keeps them pinned while the
  // finger is down.
  start(Step::Header);
  if (config_.measuresVelocity) start(Step::Track);
  if (list) fadeScrollBar(*list, 1, 200);
  // The touch area differs from the picture, so a press beside the picture is not highlighted. The
  // swap waits for the next frame, and a move before then cancels it.
  if (over && pictureObj && pictureObj->contentBounds().contains(event.x, event.y)) {
    highlightPicture_ = pictureObj;
    highlightOver_ = over;
    start(Step::Highlight);
  }
}

void MomentumList::released(platform::Event& event) {
  // The first coasting frame measures its time from the release, so event.time must run on the
  // same clock as the frame time.
  stepClock = event.time;
  stop(Step::Header);
  stop(Step::Track);
  if (config_.coasts) start(Step::Coast);
}

void MomentumList::restorePictures(ListItem& item) {
  stop(Step::Highlight);
  if (item.default_) item.default_->isVisible = true;
  if (item.over) item.over->isVisible = false;
}

bool MomentumList::newListItemHandler(ListItem& item, platform::Event& e) {
  bool result = true;
  if (e.phase == Phase::began) {
    item.isFocus = true;
    item.touchId = e.id;
    startPos = e.x;
    prevPos = e.x;
    pressBegan(e, item.shared_from_this(), item.default_, item.over);
    if (item.onPress) result = item.onPress(e, item);
  } else if (e.phase == Phase::moved) {
    if (!item.isFocus) return true;
    restorePictures(item);
    if (!config_.followsFinger) return true;
    delta = e.x - prevPos;
    prevPos = e.x;
    if (auto list = current_.lock()) {
      list->x += delta;
      moveScrollBar();
    }
  } else if (e.phase == Phase::ended || e.phase == Phase::cancelled) {
    if (!item.isFocus) return true;
    released(e);
    const bool inside = item.default_ && item.default_->contentBounds().contains(e.x, e.y);
    const double moved = e.x - startPos;
    // After a press at 200, a release at 209 is a tap and one at 210 is not. Vertical movement
    // counts only through inside.
    if (inside && moved > -10 && moved < 10) {
      velocity = 0;
      if (item.onRelease) result = item.onRelease(e, item);
    }
    display().setFocus(nullptr, e.id);
    item.isFocus = false;
    restorePictures(item);
  }
  return result;
}

void MomentumList::trackVelocity(double now) {
  auto list = liveList(Step::Track);
  if (!list) return;
  const double dt = now - trackerClock;
  trackerClock += dt;
  // The first sample has no earlier position to compare with, and a dt of 0 cannot be divided by.
  // A move of 16 points in 16 ms gives 1.
  if (prevX && dt > 0) velocity = (pos(*list) - *prevX) / dt;
  prevX = pos(*list);
}

void MomentumList::scrollList(double now) {
  auto list = liveList(Step::Coast);
  if (!list) return;
  const double dt = now - stepClock;
  stepClock += dt;
  const CoastFrame c = coastFrame(pos(*list), velocity, dt);
  if (c.stopping) fadeScrollBar(*list, 0, 400);
  velocity = c.velocity;
  pos(*list) = c.pos;
  moveCat();
  moveScrollBar();
  // The far end is where the list's end meets its margin, for example 1024 - 3000 - 48 = -2024. It
  // is tested before the stop, so a list that comes to rest beyond an end is still brought back.
  if (auto end = springTarget(c.pos, list->top, contentExtent() - extent(*list) - list->bottom))
    springBack(*list, *end);
  else if (c.stopping)
    stop(Step::Coast);
}

void MomentumList::springBack(ListView& list, double end) {
  velocity = 0;
  // Coasting would overwrite the tween's positions. The header step keeps the headers pinned while
  // the tween moves the list.
  stop(Step::Coast);
  start(Step::Header);
  if (list.tween) rt().tweens().cancel(list.tween);
  platform::TweenParams tp;
  tp.time = config_.springBackMs;
  tp.easing = platform::easing::outQuad;
  if (config_.axis == MomentumConfig::Axis::X)
    tp.x = end;
  else
    tp.y = end;
  list.tween = rt().tweens().to(list.shared_from_this(), tp);
  fadeScrollBar(list, 0, 400);
}

// d is a distance from the present x. The clock is set anew here, since with an old reading the
// first frame would jump.
void MomentumList::scrollTo(ListView& list, double d) {
  direction = d < 0 ? -1 : 1;
  list.xVal = list.x + d;
  stop(Step::Coast);
  stepClock = rt().now();
  if (d == 0) {
    stop(Step::ScrollTo);  // nothing to move: ends at once
    return;
  }
  start(Step::ScrollTo);
}

void MomentumList::onScrollTo(double now) {
  auto list = liveList(Step::ScrollTo);
  if (!list) return;
  const double dt = now - stepClock;
  stepClock += dt;
  velocity = 1;
  // The frame that would reach or pass the goal lands on it instead: on the way to -100, a 16 ms
  // frame takes x from -96 to -100, not to -112.
  const bool falls_short = direction > 0 ? list->x + dt < list->xVal : list->x - dt > list->xVal;
  if (falls_short) {
    list->x = std::floor(list->x + dt * direction);
  } else {
    list->x = list->xVal;
    stop(Step::ScrollTo);
  }
  moveCat();
}

void MomentumList::showHighlight(double) {
  // One frame is enough for the swap, so the step removes itself.
  stop(Step::Highlight);
  auto pic = highlightPicture_.lock();
  auto over = highlightOver_.lock();
  if (pic) pic->isVisible = false;
  if (over) over->isVisible = true;
}

// Headers go back to their places, pin to the upper end, and push the one before them up.
void MomentumList::moveCat() {
  auto list = current_.lock();
  if (!list || !list->inTree() || list->c.empty()) return;
  const double upper = list->top;
  for (size_t i = 0; i < list->c.size(); ++i) {
    auto& header = *list->c[i];
    // A header shows at the list's y plus its own. With top 20 and yInit 300, a list at -200
    // leaves it at 300, while a list at -400 gives it 420, which shows at 20.
    if (list->y > upper - header.yInit) header.y = header.yInit;
    if (list->y < upper - header.yInit) header.y = upper - list->y;
    if (i > 0) {
      auto& before = *list->c[i - 1];
      const double h = header.height();
      // If the next header rests at 440 and is 24 high, the one pinned at 420 would overlap it and
      // is moved to 416.
      if (header.y < before.y + h) before.y = header.y - h;
    }
  }
}

void MomentumList::moveScrollBar() {
  auto list = current_.lock();
  if (!list || !list->scrollBar) return;
  auto& bar = *list->scrollBar;
  bar.y = scrollBarY(list->y, list->yRatio, bar.height(), list->top, list->bottom, contentHeight());
}

void MomentumList::fadeScrollBar(ListView& list, double alpha, double ms) {
  if (!list.scrollBar) return;
  platform::TweenParams tp;
  tp.time = ms;
  tp.alpha = alpha;
  rt().tweens().to(list.scrollBar, tp);
}

void MomentumList::addScrollBar(ListView& list, int r, int g, int b, int a) {
  // The old bar is removed directly, not through removeScrollBar, so its place is not carried over
  // to the new one.
  if (list.scrollBar) {
    list.scrollBar->removeSelf();
    list.scrollBar.reset();
  }
  const double height = list.height();
  const double h = scrollBarHeight(contentHeight() - list.top - list.bottom, height);
  auto bar = display().newRoundedRect(contentWidth() - 8, 0, 5, h, 2);
  bar->setFillColor(platform::rgb255(r, g, b, a));
  list.yRatio = height > 0 ? h / height : 0;
  // A place saved by removeScrollBar is used once, so a bar that is taken away and added again
  // reappears where it was.
  if (sbY) {
    bar->y = *sbY;
    sbY.reset();
  } else {
    bar->y = h / 2 + list.top + 5;
  }
  list.scrollBar = bar;
  fadeScrollBar(list, 0, 400);
}

void MomentumList::removeScrollBar(ListView& list) {
  if (!list.scrollBar) return;
  sbY = list.scrollBar->y;
  list.scrollBar->removeSelf();
  list.scrollBar.reset();
}

void MomentumList::cleanUp(ListView& list) {
  // A repeated call, or one for a list off the display, must not stop steps that may by now serve
  // another list.
  if (config_.guardedCleanUp && (list.forgotten_ || !list.inTree())) return;
  stopAll();
  while (list.numChildren() > 0) list.child(list.numChildren() - 1)->removeSelf();
  removeScrollBar(list);
  if (config_.guardedCleanUp) {
    list.forgotten_ = true;
    if (current_.lock().get() == &list) current_.reset();
  }
}

void MomentumList::addOnTop(ListView& list, const std::shared_ptr<ListItem>& item, std::optional<double> x,
                            std::optional<double> y) {
  if (!item) return;
  const double h = item->height();
  // The others are shifted before the insert, so the new item is not shifted by its own height.
  for (const auto& child : list.children()) child->y += h;
  list.insert(item);
  item->x = x.value_or(0);
  item->y = y.value_or(0);
}

void MomentumList::addOnBottom(ListView& list, const std::shared_ptr<ListItem>& item, std::optional<double> x,
                               std::optional<double> y) {
  if (!item) return;
  double below = 0;
  // This is measured before the insert, while the last child is still the old one: y 100 and
  // height 80 give 180. An empty list starts at 0.
  if (list.numChildren() > 0) {
    const auto& last = list.children().back();
    below = last->y + last->height();
  }
  list.insert(item);
  item->x = x.value_or(0);
  item->y = y.value_or(below);
}

}  // namespace dawnling
