// The vertical momentum list: rows, category headers, the vertical touch rules (half speed past an end, taps
// and reverse swipes), the downward scroll-to and appending rows at the bottom.
#include "lists/RView.hpp"

#include <algorithm>
#include <cmath>

#include "core/app.hpp"
#include "core/utility.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// Lays a list out by moving a cursor, the last object's y and height, down the entries, and then
// lets the finger drag the result. Touches on rows and on header bands both pass through pressed
// and dragged here and released in the base, so they share startPos, prevPos, delta and velocity;
// after a release the base's coasting step takes over. The list that moves is the one last handed
// to adopt, held weakly, so a drag after it has gone moves nothing.
const char* const kBoldFont = "native.systemFontBold";
constexpr double kHeaderFontSize = 16;
}  // namespace

// Axis Y makes the base measure and coast along y; its touch handler and scroll-to work on x, so
// this class replaces them.
MomentumConfig RView::configuration() {
  return {.name = "RView", .axis = MomentumConfig::Axis::Y, .springBackMs = 400};
}

std::shared_ptr<RView>& RView::slot(App& app) { return app.RView; }

double RView::lRatioX() const { return app_.lRatioX(); }

platform::ObjectPtr RView::defaultContent(const ListEntry& entry, int) {
  platform::TextOptions o;
  o.text = entry.text;
  o.font = kBoldFont;
  o.fontSize = kHeaderFontSize;
  auto text = display().newText(o);
  text->setFillColor(platform::rgb255(255, 255, 255));
  // The text is placed by its middle, so this leaves its left edge at about 20; newListItem later
  // lifts y from 24 to -11.
  text->x = std::floor(text->width() / 2) + 20;
  text->y = 24;
  return text;
}

std::shared_ptr<CategoryHeader> RView::newHeader(const std::string& name, const RViewParams& params) {
  auto header = std::make_shared<CategoryHeader>();
  display().stage().insert(header);
  header->category = name;
  header->top = params.top;
  header->bottom = params.bottom;
  platform::ObjectPtr background;
  if (params.categoryBackground) {
    auto pic = picture(*params.categoryBackground, MomentumConfig::Folder::Resource);
    header->insert(pic);
    pic->setAnchor(0, 0);
    pic->x = 0;
    pic->y = 0;
    background = pic;
  } else {
    const double band = 1.5 * kHeaderFontSize;
    auto rect = display().newRect(contentWidth() / 2, band / 2, contentWidth(), band, header.get());
    rect->setFillColor(platform::rgb255(0, 0, 0, 100));
    background = rect;
  }
  auto label = [&](double left, double middle, platform::Color colour) {
    platform::TextOptions o;
    o.text = name;
    o.font = kBoldFont;
    o.fontSize = kHeaderFontSize;
    o.parent = header.get();
    auto text = display().newText(o);
    text->setFillColor(colour);
    text->anchorX = 0;
    text->x = left + hiddenWidth / 2;
    text->y = middle;
  };
  // The dark copy lies one point right and down and is made first, so the white text is drawn over
  // its shadow.
  label(13, 13.8, platform::rgb255(0, 0, 0, 128));
  label(12, 12.8, platform::rgb255(255, 255, 255));
  header->background = background;
  // The header owns the background and the background owns this listener, so a strong pointer here
  // would keep the header alive for good.
  std::weak_ptr<CategoryHeader> weak = header;
  std::weak_ptr<int> alive = alive_;
  background->addEventListener("touch", [this, weak, alive](platform::Event& e) {
    auto keep = alive.lock();
    auto h = weak.lock();
    if (!keep || !h) return false;
    return headerHandler(*h, e);
  });
  return header;
}

std::shared_ptr<ListView> RView::newList(const RViewParams& params) {
  auto list = makeList();
  std::vector<std::string> order = params.order;
  if (params.cat) {
    // Every entry whose category differs from the one before it names a category; the first always does.
    std::vector<std::string> collected;
    // An entry without a category also counts as a change, so A, none, A collects A twice; the
    // membership test below keeps the repeat out of the order.
    std::optional<std::string> previous;
    bool first = true;
    for (const auto& entry : params.data) {
      auto category = entry.field(*params.cat);
      if ((first || category != previous) && category) collected.push_back(*category);
      previous = category;
      first = false;
    }
    // Names that no entry uses are dropped, so no header stands without rows. Entries A, B, A with
    // the order B, X give the headers B, A.
    std::erase_if(order, [&](const std::string& name) { return !in_table(name, collected); });
    for (const auto& name : collected)
      if (!in_table(name, order)) order.push_back(name);
  }

  // Starting at y 0 with height startY puts a first header at startY and a first row at startY +
  // vItemSpace, 60 by default.
  double lastY = 0, lastHeight = params.startY;
  auto buildRows = [&](const std::optional<std::string>& name) {
    for (size_t i = 0; i < params.data.size(); ++i) {
      const auto& entry = params.data[i];
      const auto category = params.cat ? entry.field(*params.cat) : std::nullopt;
      const bool match = name ? (params.cat && category == *name) : !category;
      if (!match) continue;
      RViewItemParams ip;
      ip.data = entry;
      ip.default_ = params.default_;
      ip.over = params.over;
      ip.onPress = params.onPress;
      ip.onRelease = params.onRelease;
      ip.onReverseSwipe = params.onReverseSwipe;
      ip.top = params.top;
      ip.bottom = params.bottom;
      ip.callback = params.callback;
      ip.id = static_cast<int>(i) + 1;
      auto row = newListItem(ip);
      list->insert(0, row);  // behind the others: the first row is drawn frontmost
      row->x = hiddenWidth / 2;
      row->y = lastY + lastHeight + params.vItemSpace;
      // The box is stretched about its middle, so that a touch a little above or below the bar still counts.
      if (row->default_) row->default_->setHeight(row->default_->height() * 1.2);
      lastY = row->y;
      // boxHeight was stored before the stretch, so 50-point bars with 60 between them stay 110
      // apart although their boxes are now 60 high.
      lastHeight = row->boxHeight;
    }
  };
  if (order.empty()) {
    buildRows(std::nullopt);
  } else {
    for (const auto& name : order) {
      auto header = newHeader(name, params);
      // Headers go in at the front and rows at index 0, so a pinned header covers the rows that
      // slide beneath it.
      list->insert(header);
      header->x = 0;
      header->y = lastY + lastHeight;
      header->yInit = header->y;
      lastY = header->y;
      lastHeight = header->height();
      list->c.push_back(header);
      buildRows(name);
    }
  }
  list->lastRowY = lastY;
  list->lastRowHeight = lastHeight;
  adopt(list, params.top, params.bottom);
  return list;
}

std::shared_ptr<ListItem> RView::newListItem(const RViewItemParams& params) {
  auto row = std::make_shared<ListItem>();
  display().stage().insert(row);
  if (params.default_) {
    if (params.default_->empty()) {
      const double ht = params.ht.value_or(50);
      const double w = contentWidth() - 400;
      // This leaves 200 points free on either side: for a content width of 1024, w is 624 and its
      // middle 512.
      const double cx = w / 2 + 200 - hiddenWidth;
      auto box = display().newRect(cx, -50, w, ht, row.get());
      box->alpha = 0;
      box->strokeWidth = 2;
      box->setStrokeColor(platform::rgb255(0, 255, 0));
      box->setFillColor(platform::rgb255(0, 0, 0, 1));
      auto bar = display().newRoundedRect(cx, -50, w, ht, 15, row.get());
      bar->name = "hit";
      bar->strokeWidth = 3;
      bar->setStrokeColor(platform::rgb(0.125, 0.125, 0.125));
      bar->setFillColor(platform::rgb(0.502, 0.502, 0.502, 1));
      row->default_ = box;
      row->hit = bar;
      row->boxHeight = ht;
    } else {
      auto pic = picture(*params.default_, MomentumConfig::Folder::Resource);
      row->insert(pic);
      pic->x = -hiddenWidth + pic->width() / 2;
      pic->y = 0;
      // The touch area reaches 30 points above and below the picture, while boxHeight keeps the
      // picture's own height for the spacing.
      auto hit = display().newRect(pic->x, 0, pic->width(), pic->height() + 60, row.get());
      hit->setFillColor(platform::rgb255(0, 0, 0, 100));
      hit->alpha = 0.01;
      hit->name = "hit";
      row->default_ = pic;
      row->hit = hit;
      row->boxHeight = pic->height();
    }
  }
  if (params.over) {
    auto over = picture(*params.over, MomentumConfig::Folder::Resource);
    row->insert(over);
    over->x = -hiddenWidth + over->width() / 2;
    over->y = 0;
    over->isVisible = false;
    row->over = over;
  }
  auto content = params.callback ? params.callback(params.data, params.id) : defaultContent(params.data, params.id);
  if (content) {
    row->insert(content);
    content->y -= 35;
    row->content = content;
  }
  row->id = params.id;
  row->data = params.data;
  row->onPress = params.onPress;
  row->onRelease = params.onRelease;
  row->onReverseSwipe = params.onReverseSwipe;
  row->top = params.top;
  row->bottom = params.bottom;
  listen(row);
  return row;
}

void RView::pressed(platform::Event& e, const platform::ObjectPtr& focusObject, const platform::ObjectPtr& box,
                    const platform::ObjectPtr& over) {
  startPos = e.y;
  prevPos = e.y;
  swipeStart = e.x;
  pressBegan(e, focusObject, box, over);
}

void RView::dragged(platform::Event& e, double top, double bottom) {
  delta = e.y - prevPos;
  prevPos = e.y;
  auto list = current_.lock();
  if (!list) return;
  // This is the y at which the list's end meets the bottom margin, for example 768 - 2000 - 48 =
  // -1280. For a list shorter than the view it is greater than top, so one of the tests below
  // holds at each position and the drag runs at half speed throughout.
  const double lower = contentHeight() - extent(*list) - bottom;
  // Past an end the list follows the finger at half speed.
  list->y += (list->y > top || list->y < lower) ? delta / 2 : delta;
  moveScrollBar();
}

bool RView::newListItemHandler(ListItem& row, platform::Event& e) {
  bool result = true;
  if (e.phase == Phase::began) {
    row.isFocus = true;
    row.touchId = e.id;
    pressed(e, row.shared_from_this(), row.default_, row.over);
  } else if (e.phase == Phase::moved) {
    if (!row.isFocus) return true;
    dragged(e, row.top, row.bottom);
    restorePictures(row);
  } else if (e.phase == Phase::ended || e.phase == Phase::cancelled) {
    if (!row.isFocus) return true;
    // Coasting starts before the callbacks run; a tap then sets the velocity to 0, so the first
    // coasting frame stops it or springs back from beyond an end.
    released(e);
    const bool inside = row.default_ && row.default_->contentBounds().contains(e.x, e.y);
    const double down = e.y - startPos;
    const double left = swipeStart - e.x;
    // After a press at (600, 400), a release inside the box at (590, 405) is a tap and one at
    // (480, 405) a reverse swipe; from 20 to 100 points to the left it is neither.
    if (row.onRelease && inside && down > -10 && down < 10 && left < 20) {
      velocity = 0;
      result = row.onRelease(e, row);
      if (row.onPress) row.onPress(e, row);
    } else if (row.onReverseSwipe && inside && left > 100) {
      result = row.onReverseSwipe(e, row);
    }
    display().setFocus(nullptr, e.id);
    row.isFocus = false;
    restorePictures(row);
  }
  return result;
}

bool RView::headerHandler(CategoryHeader& header, platform::Event& e) {
  if (e.phase == Phase::began) {
    header.isFocus = true;
    header.touchId = e.id;
    // The null box and picture mean that no highlight starts.
    pressed(e, header.background, nullptr, nullptr);
  } else if (e.phase == Phase::moved) {
    if (header.isFocus) dragged(e, header.top, header.bottom);
  } else if (e.phase == Phase::ended || e.phase == Phase::cancelled) {
    if (!header.isFocus) return true;
    released(e);
    display().setFocus(nullptr, e.id);
    header.isFocus = false;
  }
  return true;
}

// The goal is the y to end at, not a distance as in the base. The clock is set anew so that the
// first frame measures its time from this call.
void RView::scrollTo(ListView& list, double goal) {
  list.yVal = goal;
  stop(Step::Coast);
  stepClock = rt().now();
  start(Step::ScrollTo);
}

// Downwards at 2 points per ms; once past the goal (or when it lay above the list), onto the goal.
void RView::onScrollTo(double now) {
  auto list = liveList(Step::ScrollTo);
  if (!list) return;
  const double dt = now - stepClock;
  stepClock += dt;
  velocity = 2;
  // The goal may be passed for one frame: from -300 to -200 with 16 ms frames, y runs -268, -236,
  // -204, -172 and then lands on -200.
  if (list->y <= list->yVal) {
    list->y = std::floor(list->y + 2 * dt);
    moveCat();
  } else {
    list->y = list->yVal;
    moveCat();
    stop(Step::ScrollTo);
  }
}

void RView::addOnBottom(ListView& list, const std::shared_ptr<ListItem>& row, std::optional<double> x,
                        std::optional<double> y) {
  if (!row) return;
  list.insert(row);
  row->x = x.value_or(0);
  // newList puts rows into the group in reverse, so the last child is not the lowest row and the
  // stored one is used. A last row at 500, 50 high, with a ratio of 1 puts the new one at 555.
  row->y = y ? *y : list.lastRowY + list.lastRowHeight + 5 * lRatioX();
  list.lastRowY = row->y;
  list.lastRowHeight = row->boxHeight;
}

}  // namespace dawnling
