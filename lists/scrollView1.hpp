// The vertical scroll container: a group that takes any content, follows a vertical drag (at half speed past
// its ends), coasts after a release (velocity x 0.9 every frame, whole points) and springs back to an end in
// 100 ms. Touches that reach it are consumed, and taps still reach the content's own tap listeners. The
// velocity tracker is the module's and follows the container made last. A container that leaves the display
// stops coasting and tracking, and drops its scroll bar.
#pragma once

#include <memory>
#include <vector>

#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/tween.hpp"

namespace dawnling {

class App;
class ScrollView1;

struct ScrollViewParams {
  double top = 0;
  double bottom = 0;
};

class ScrollView : public platform::Group {
 public:
  double top = 0;     // the y at creation and the upper end
  double bottom = 0;  // the lower margin
  double startPos = 0, prevPos = 0, delta = 0;
  double velocity = 0;  // points per ms, positive downwards
  platform::TweenPtr tween;
  double prevTime = 0, prevY = 0;  // the velocity tracker's last frame
  double lastTime = 0;             // the coasting step's clock
  bool isFocus = false;
  std::shared_ptr<platform::RectShape> scrollBar;
  double yRatio = 0;

  // The touch listener; consumes every touch.
  bool touch(platform::Event& event);
  // The coasting step.
  void enterFrame(double now);
  void moveScrollBar();
  void addScrollBar(int r = 0, int g = 0, int b = 0, int a = 120);
  void removeScrollBar();
  // Stops tracking and coasting, stops listening to touches and removes the scroll bar; the content stays.
  void cleanUp();
  // The final teardown: cleanUp, and the container no longer scrolls or coasts.
  void CLEAN();
  bool coasting() const;
  // The lower end: content height - the container's height - bottom.
  double lowerEnd() const;

 private:
  friend class ScrollView1;
  ScrollView1* module_ = nullptr;
  std::weak_ptr<void> alive_;
  platform::ListenerId touchListener_ = 0;
  int64_t touchId_ = 0;
  bool detached_ = false;
  ScrollView1* module() const;
  void springBack(double end);
  void fadeScrollBar(double alpha, double ms);
  void gone();
};

class ScrollView1 {
 public:
  explicit ScrollView1(App& app);
  ~ScrollView1();
  ScrollView1(const ScrollView1&) = delete;
  ScrollView1& operator=(const ScrollView1&) = delete;
  // The module kept in the App (made on first use).
  static std::shared_ptr<ScrollView1> load(App& app);

  // The module's new(): a container at y = top, on the stage, listening to its own touches.
  std::shared_ptr<ScrollView> create(const ScrollViewParams& params = {});

  // The velocity tracker: every frame while a finger is down, it measures the container made last.
  void trackVelocity(double now);

  const double contentHeight;  // taken when the module is loaded
  const double visibleWidth;   // the content width: the window stretches the content to fill it

  App& app() { return app_; }

 private:
  friend class ScrollView;
  App& app_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::weak_ptr<ScrollView> tracked_;
  std::vector<std::weak_ptr<ScrollView>> coasting_;
  char trackKey_ = 0, coastKey_ = 0;
  bool tracking_ = false;
  void startTracker();
  void stopTracker();
  void startCoasting(ScrollView& view);
  void stopCoasting(const ScrollView& view);
  bool isCoasting(const ScrollView& view) const;
  void coastAll(double now);
};

}  // namespace dawnling
