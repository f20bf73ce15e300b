// The momentum list shared by every list module: a group of items that follows a drag along one axis, coasts
// after a release (velocity x 0.9 every frame, positions rounded down to whole points), springs back past its
// ends in a quadratic ease-out, glides by scrollTo and reports taps to the items' handlers.
//
// One module object keeps one set of state for all the lists it builds: the list it built last is its current
// list, and every touch and per-frame step of the module acts on that list. The per-frame steps run only while
// they have work; a step that finds the current list gone from the display stops, and a list that leaves the
// display stops the module's steps, drops its scroll bar and releases the touches its items hold.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/tween.hpp"

namespace platform {
class Runtime;
}

namespace dawnling {

class App;
class MomentumList;
class ListItem;

// One entry of a list's data: a picture path (horizontal lists), a row's text, or a row's table of named
// fields (rows with categories keep their category under the list's `cat` key).
struct ListEntry {
  std::string text;
  std::map<std::string, std::string> fields;
  ListEntry() = default;
  ListEntry(std::string t) : text(std::move(t)) {}  // NOLINT: a path or a text stands for its entry
  ListEntry(const char* t) : text(t) {}             // NOLINT
  ListEntry(std::string t, std::map<std::string, std::string> f) : text(std::move(t)), fields(std::move(f)) {}
  std::optional<std::string> field(const std::string& key) const;
};

// An item's handler: the touch event and the item. Its result tells the platform whether the touch was
// consumed (a handler that has nothing to say returns false).
using ItemHandler = std::function<bool(platform::Event&, ListItem&)>;

// One item (a horizontal list's picture, or a vertical list's row).
class ListItem : public platform::Group {
 public:
  int id = 0;           // index of its entry in the list's data, from 1
  ListEntry data;       // the entry
  ItemHandler onPress, onRelease, onReverseSwipe;
  double top = 0, bottom = 0;  // the list's values
  bool isFocus = false;        // a touch that began on the item lasts
  // The picture (or a row's box; `default` is a C++ keyword) and the over picture; either may be null.
  platform::ObjectPtr default_;
  platform::ObjectPtr over;
  platform::ObjectPtr hit;      // the hit rectangle or a row's grey bar, named "hit"
  platform::ObjectPtr content;  // a row's content made by the list's callback
  double boxHeight = 0;         // a row's box height before the list stretched it
  int64_t touchId = 0;          // the touch that holds the focus while isFocus
};

// A category header of a vertical list: background, shadow text and text.
class CategoryHeader : public platform::Group {
 public:
  std::string category;
  double yInit = 0;  // its y when built
  double top = 0, bottom = 0;  // the list's values
  bool isFocus = false;
  int64_t touchId = 0;
  platform::ObjectPtr background;  // the touch listener
};

// The list group that newList returns.
class ListView : public platform::Group {
 public:
  double top = 20;     // the y at creation, and the resting end at the start (left or upper end)
  double bottom = 48;  // the margin at the far end
  std::vector<std::shared_ptr<CategoryHeader>> c;
  platform::TweenPtr tween;  // the running spring-back
  double xVal = 0;           // goal of a horizontal scrollTo
  double yVal = 0;           // goal of a vertical scrollTo
  std::shared_ptr<platform::RectShape> scrollBar;
  double yRatio = 0;
  // The row (or header) built or appended last: its y and its box's height (vertical lists).
  double lastRowY = 0, lastRowHeight = 0;

  // Every child moves down by the item's height; the item goes in front of them at (x or 0, y or 0).
  void addOnTop(const std::shared_ptr<ListItem>& item, std::optional<double> x = {}, std::optional<double> y = {});
  // The item goes in front of every child, after the last one (see the module for where).
  void addOnBottom(const std::shared_ptr<ListItem>& item, std::optional<double> x = {},
                   std::optional<double> y = {});
  // Horizontal lists: move by d points at 1 point per ms. Vertical lists: glide to the y `d`. `time` is
  // accepted and ignored.
  void scrollTo(double d = 0, double time = 0);
  void addScrollBar(int r = 0, int g = 0, int b = 0, int a = 120);
  void removeScrollBar();
  void cleanUp();

  MomentumList* module() const;

 private:
  friend class MomentumList;
  MomentumList* module_ = nullptr;
  std::weak_ptr<void> alive_;  // the module's life
  bool forgotten_ = false;     // a guarded cleanUp has run
};

// The box that holds all of a group's children, in the group's own frame (what Group::localBounds gives),
// walked without trigonometry while nothing in the tree is rotated: the lists need their size every frame.
platform::Bounds childrenBounds(const platform::Group& group);

// One frame of coasting: a velocity under 0.01 points per ms has run out (it stops); what is left decays by 0.9
// and moves the content by velocity x dt, rounded down to a whole point.
struct CoastFrame {
  double pos = 0, velocity = 0;
  bool stopping = false;
};
CoastFrame coastFrame(double pos, double velocity, double dt);
// The end that content at `pos` springs back to, if it lies past one (near: the upper or left end).
std::optional<double> springTarget(double pos, double nearEnd, double farEnd);

// The scroll bar of the vertical lists and containers: its height for content `height` points tall seen through
// `visible` points, and its y for content at `contentY`, kept 5 points inside the view between top and bottom.
double scrollBarHeight(double visible, double height);
double scrollBarY(double contentY, double yRatio, double barHeight, double top, double bottom, double screenHeight);

// How one module of the family differs from the others.
struct MomentumConfig {
  enum class Axis { X, Y };
  enum class Folder { Resource, Temporary };
  std::string name;
  Axis axis = Axis::X;
  double firstX = 0;  // the first item's x
  double gap = 20;    // each next item's x = previous x + gap + own picture width
  Folder pictureFrom = Folder::Resource;
  Folder overFrom = Folder::Resource;
  bool followsFinger = true;     // a drag moves the list
  bool coasts = true;            // a release starts coasting (and so the spring back at an end)
  bool measuresVelocity = true;  // the velocity tracker runs while a finger is down
  bool guardedCleanUp = false;   // cleanUp acts only on a list on the display, and only once
  double springBackMs = 400;
};

// newList's parameters for a horizontal list.
struct ListParams {
  std::vector<std::string> data;  // one picture path per item
  std::optional<std::string> default_;  // ignored: each item's picture is its entry
  std::optional<std::string> over;      // shown on an item while it is pressed
  ItemHandler onPress;                  // at a press on an item
  ItemHandler onRelease;                // at a tap on an item
  double top = 20;
  double bottom = 48;
  std::optional<std::string> cat;  // accepted; horizontal lists have no headers
  std::vector<std::string> order;  // accepted
  std::optional<std::string> categoryBackground;  // accepted
  std::optional<platform::Color> backgroundColor;  // accepted and ignored
  std::function<void(ListItem&)> callback;        // with each new item, before it listens to touches
};

// newListItem's parameters for a horizontal list.
struct ListItemParams {
  std::string data;
  std::optional<std::string> default_;  // replaced by data
  std::optional<std::string> over;
  ItemHandler onPress, onRelease;
  double top = 20, bottom = 48;
  std::function<void(ListItem&)> callback;
  int id = 0;
};

class MomentumList {
 public:
  MomentumList(App& app, MomentumConfig config);
  virtual ~MomentumList();
  MomentumList(const MomentumList&) = delete;
  MomentumList& operator=(const MomentumList&) = delete;

  const MomentumConfig& config() const { return config_; }

  std::shared_ptr<ListView> newList(const ListParams& params);
  std::shared_ptr<ListItem> newListItem(const ListItemParams& params);

  // The touch handler of every item; acts on the current list.
  virtual bool newListItemHandler(ListItem& item, platform::Event& event);

  // The per-frame steps (each acts on the current list, `now` is the frame's time).
  virtual void onScrollTo(double now);
  void scrollList(double now);
  void trackVelocity(double now);
  void showHighlight(double now);
  void moveCat();
  void moveScrollBar();
  template <class T, class C>
  static bool in_table(const T& value, const C& list) {
    for (const auto& v : list)
      if (v == value) return true;
    return false;
  }

  // What ListView's methods do.
  virtual void addOnTop(ListView& list, const std::shared_ptr<ListItem>& item, std::optional<double> x,
                        std::optional<double> y);
  virtual void addOnBottom(ListView& list, const std::shared_ptr<ListItem>& item, std::optional<double> x,
                           std::optional<double> y);
  virtual void scrollTo(ListView& list, double d);
  void addScrollBar(ListView& list, int r, int g, int b, int a);
  void removeScrollBar(ListView& list);
  void cleanUp(ListView& list);

  // The list newList returned last (null once it is gone, or after a guarded cleanUp).
  std::shared_ptr<ListView> currentList() const { return current_.lock(); }

  // --- Module state, shared by every list of the module ---
  double velocity = 0;          // points per ms along the axis, positive to the right (or downwards)
  double stepClock = 0;         // time of the last coasting or scroll-to step
  double trackerClock = 0;      // time of the velocity tracker's last run (0 when loaded)
  std::optional<double> prevX;  // the list's position at the tracker's last run (unset until it runs)
  double prevPos = 0;           // the last finger position along the axis
  double startPos = 0;          // the finger's position along the axis at the press
  double delta = 0;             // the finger's move at the last move event
  int direction = 1;            // of the running scrollTo
  std::optional<double> sbY;    // the scroll bar's y, kept by removeScrollBar for the next addScrollBar

  enum class Step { ScrollTo, Coast, Track, Highlight, Header, Count };
  bool running(Step s) const;

 protected:
  App& app_;
  MomentumConfig config_;
  std::weak_ptr<ListView> current_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::weak_ptr<platform::DisplayObject> highlightPicture_, highlightOver_;

  platform::Runtime& rt() const;
  platform::Display& display() const;
  double& pos(platform::DisplayObject& o) const;
  double extent(const ListView& list) const;  // the list's width (or height)
  double contentExtent() const;
  double contentWidth() const;
  double contentHeight() const;
  // A picture of the resource or temporary folder at its own size, centred on (0, 0).
  std::shared_ptr<platform::Image> picture(const std::string& path, MomentumConfig::Folder from) const;

  // Makes a list group on the stage bound to this module; the caller fills it and calls adopt().
  std::shared_ptr<ListView> makeList();
  void adopt(const std::shared_ptr<ListView>& list, double top, double bottom);
  // Makes an item on the stage that listens to touches through newListItemHandler.
  void listen(const std::shared_ptr<ListItem>& item);

  void start(Step s);
  void stop(Step s);
  void stopAll();
  // The current list while it is on the display; otherwise the step stops and null comes back.
  std::shared_ptr<ListView> liveList(Step s);

  // Shared parts of the touch handling.
  void pressBegan(platform::Event& event, const platform::ObjectPtr& focusObject, const platform::ObjectPtr& picture,
                  const platform::ObjectPtr& over);
  void released(platform::Event& event);
  void restorePictures(ListItem& item);
  void springBack(ListView& list, double end);
  void fadeScrollBar(ListView& list, double alpha, double ms);
  void listGone(ListView& list);

 private:
  std::array<char, static_cast<size_t>(Step::Count)> keys_{};
  std::array<bool, static_cast<size_t>(Step::Count)> running_{};
};

// A module of the momentum family: `Self` names its configuration() and the App field that keeps it (slot()).
template <class Self>
class MomentumModule : public MomentumList {
 public:
  explicit MomentumModule(App& app) : MomentumList(app, Self::configuration()) {}
  // The module kept in the App (made on first use).
  static std::shared_ptr<Self> load(App& app) {
    std::shared_ptr<Self>& kept = Self::slot(app);
    if (!kept) kept = std::make_shared<Self>(app);
    return kept;
  }
};

}  // namespace dawnling
