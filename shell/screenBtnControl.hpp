// The page-shortcut strip `screenBtnControl` (the bar's `shotcuts`): a tab across the lower screen with a
// sideways-scrolling row of the ten page thumbnails; a tap on one runs the page's tidy-up and jumps to that
// page. Every story page builds it hidden; the bar's Screenshots button shows and hides it. While shown, a
// full-screen catcher under it swallows every touch and closes it on a tap.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utility_hooks.hpp"
#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

class App;
class ListView;
class UiButton;

class ScreenBtnControl : public ShotcutsLink, public std::enable_shared_from_this<ScreenBtnControl> {
 public:
  using Callback = std::function<void()>;

  explicit ScreenBtnControl(App& app) : app_(app) {}
  ~ScreenBtnControl() override;
  ScreenBtnControl(const ScreenBtnControl&) = delete;
  ScreenBtnControl& operator=(const ScreenBtnControl&) = delete;

  // Builds a new strip (drawn; its caller hides it at once); cb is the page's tidy-up.
  void showShotcut(Callback cb);
  void shotsVisible(bool flag);
  // The catcher's tap: hides the strip and shows the page's arrows again; returns true.
  bool shotsInVisible();
  bool getStatusOfScreenShot() override { return shown_.value_or(false); }
  // Removes the strip.
  void disposeControlGroup();
  void bringBtnInFront();

  platform::GroupPtr controlGroup;
  std::shared_ptr<platform::RectShape> catcher;
  std::shared_ptr<ListView> hImage;
  std::shared_ptr<UiButton> leftArrow, rightArrow;
  std::vector<std::string> data;

  // One tick of the hint timer: the arrows go back to their places and the ones that point where the row
  // can still go slide out. A strip whose page's display has gone is disposed instead.
  void hint();

  // The list's x at which the hint arrows change (its start, 20 after a spring back, and its far end).
  static constexpr double kFarEnd = -1160;

 private:
  App& app_;
  Callback cb_;
  std::optional<bool> shown_;
  platform::TimerPtr hintTimer_;
  platform::TweenPtr leftTween_, rightTween_;

  bool thumbnailRelease(int id);
};

}  // namespace dawnling
