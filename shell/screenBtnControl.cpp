// The page-shortcut strip: the catcher, the tab, the thumbnail list of the ten pages and the two hint arrows
// that slide out each second towards the side the row can still be scrolled to.
#include "shell/screenBtnControl.hpp"

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "lists/scrollClass.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
// The slide is shorter than the tick, so an arrow shows for 600 ms and is hidden for the remaining
// 400 ms of each second.
constexpr double kHintEveryMs = 1000;
constexpr double kHintSlideMs = 600;
}  // namespace

// The timer and the slides are held by the runtime and would otherwise run on after this object is
// gone.
ScreenBtnControl::~ScreenBtnControl() {
  if (hintTimer_) app_.runtime.timers().cancel(hintTimer_);
  auto& tweens = app_.runtime.tweens();
  if (leftTween_) tweens.cancel(leftTween_);
  if (rightTween_) tweens.cancel(rightTween_);
}

// Builds the strip from scratch and drops any earlier one first, so it may be called for each
// page. cb is kept for thumbnailRelease, which runs it before changing page.
void ScreenBtnControl::showShotcut(Callback cb) {
  cb_ = std::move(cb);
  disposeControlGroup();
  auto& d = app_.display();
  const double lx = app_.lRatioX();
  const double ly = app_.lRatioY();
  const double W = d.contentWidth(), H = d.contentHeight();
  controlGroup = d.newGroup();
  controlGroup->name = "screenBtnControl";
  controlGroup->toFront();

  std::weak_ptr<ScreenBtnControl> self = weak_from_this();
  // Added first, so it starts as child 0, the one that the alpha loops below leave out.
  catcher = d.newRect(W / 2, H / 2, 1280, 720, controlGroup.get());
  // Almost transparent, but still there to take touches; a tap beside the list closes the strip.
  catcher->alpha = 0.01;
  catcher->name = "shotsCatcher";
  catcher->addEventListener("touch", [](platform::Event&) { return true; });
  catcher->addEventListener("tap", [self](platform::Event&) {
    auto s = self.lock();
    return s ? s->shotsInVisible() : true;
  });

  auto tab = d.newImage("art/UI/tab.png", {.parent = controlGroup.get()});
  tab->x = 500 * lx;
  tab->y = 505 * ly;
  tab->name = "shotsTab";

  // Without this a second call would list twenty thumbnails instead of ten.
  data.clear();
  // The order matters: thumbnailRelease uses the id of the released item as the page number.
  for (int n = 1; n <= 10; ++n) data.push_back("art/UI/story" + std::to_string(n) + "free.png");
  ListParams p;
  p.data = data;
  p.onRelease = [self](platform::Event&, ListItem& item) {
    auto s = self.lock();
    return s ? s->thumbnailRelease(item.id) : true;
  };
  p.backgroundColor = platform::rgb255(255, 255, 255);
  p.callback = [](ListItem&) {};
  hImage = ScrollClass::load(app_)->newList(p);
  hImage->y = 500 * ly;
  hImage->name = "shotsList";
  controlGroup->insert(hImage);
  controlGroup->toFront();

  auto arrow = [&](const char* file, double x) {
    ButtonParams bp;
    bp.defaultFile = file;
    bp.over = file;
    bp.x = x;
    bp.y = 500 * ly;
    bp.parent = controlGroup.get();
    return app_.ui ? app_.ui->newButton(bp) : nullptr;
  };
  leftArrow = arrow("art/UI/left_button1.png", 60 * lx);
  // Hidden until hint finds the row scrolled. The right arrow is visible from the start.
  if (leftArrow) leftArrow->isVisible = false;
  rightArrow = arrow("art/UI/right_button1.png", 950 * lx);

  hintTimer_ = app_.runtime.timers().performWithDelay(
      kHintEveryMs,
      [self] {
        if (auto s = self.lock()) s->hint();
      },
      0);
}

void ScreenBtnControl::hint() {
  // The page was left without Home (the back key, the end of the story) and the strip went with its display:
  // it is let go here rather than hinted at once a second in every scene until the next page.
  if (controlGroup && !controlGroup->inTree()) {
    disposeControlGroup();
    return;
  }
  if (!hImage || !leftArrow || !rightArrow) return;
  const double lx = app_.lRatioX();
  // The last slide left the arrows displaced, so they go back to their resting places first.
  leftArrow->x = 60 * lx;
  rightArrow->x = 950 * lx;
  const double x = hImage->x;
  rightArrow->isVisible = x > kFarEnd;
  // The positions 0 and 20 both count as the start of the row, where there is nothing to scroll
  // back to.
  leftArrow->isVisible = x != 0 && x != 20;
  auto& tweens = app_.runtime.tweens();
  // A slide still running from an earlier tick would hide its arrow in the middle of this one.
  if (leftTween_) tweens.cancel(leftTween_);
  if (rightTween_) tweens.cancel(rightTween_);
  leftTween_ = rightTween_ = nullptr;
  auto slide = [&](const std::shared_ptr<UiButton>& a, double to) {
    platform::TweenParams p;
    p.time = kHintSlideMs;
    p.x = to;
    p.onComplete = [](platform::DisplayObject& o) { o.isVisible = false; };
    return tweens.to(a, p);
  };
  // At a ratio of 1.25 the right arrow moves from 1187.5 to 1237.5 and the left one from 75 to
  // 37.5. Each is hidden at the end of its slide until the next tick decides again.
  if (rightArrow->isVisible) rightTween_ = slide(rightArrow, 990 * lx);
  if (leftArrow->isVisible) leftTween_ = slide(leftArrow, 30 * lx);
}

// Sound is stopped and the page's callback has run before the scene change is requested. The
// callback is copied first, so it may replace cb_ while running.
bool ScreenBtnControl::thumbnailRelease(int id) {
  app_.audio->stopAll();
  if (cb_) {
    Callback cb = cb_;
    cb();
  }
  if (app_.stagehand) app_.stagehand->changeScene("story3shot" + std::to_string(id), "fade");
  return true;
}

void ScreenBtnControl::shotsVisible(bool flag) {
  if (!controlGroup || controlGroup->numChildren() == 0) return;
  const auto& children = controlGroup->children();
  // Counts down to index 1 and skips child 0. The catcher is switched by isVisible instead, so
  // that it stops taking touches while the strip is hidden.
  for (size_t i = children.size(); i-- > 1;) children[i]->alpha = flag ? 1 : 0;
  if (catcher) catcher->isVisible = flag;
  shown_ = flag;
}

// Hides the strip from the catcher's tap and also brings the page arrows back, which shotsVisible
// leaves to its caller. True marks the tap as handled.
bool ScreenBtnControl::shotsInVisible() {
  if (app_.hudObj) app_.hudObj->setArrowTrue();
  if (controlGroup) {
    const auto& children = controlGroup->children();
    for (size_t i = children.size(); i-- > 1;) children[i]->alpha = 0;
  }
  shown_ = false;
  if (catcher) catcher->isVisible = false;
  return true;
}

// Can be called repeatedly or with nothing built. The timer and the slides stop before the group
// is emptied, so neither works on removed arrows.
void ScreenBtnControl::disposeControlGroup() {
  if (hintTimer_) app_.runtime.timers().cancel(hintTimer_);
  hintTimer_ = nullptr;
  auto& tweens = app_.runtime.tweens();
  if (leftTween_) tweens.cancel(leftTween_);
  if (rightTween_) tweens.cancel(rightTween_);
  leftTween_ = rightTween_ = nullptr;
  if (controlGroup) controlGroup->removeAll();
  controlGroup = nullptr;
  catcher = nullptr;
  hImage = nullptr;
  leftArrow = rightArrow = nullptr;
  // Back to "not set" rather than false: a new strip has been neither shown nor hidden yet.
  shown_.reset();
}

void ScreenBtnControl::bringBtnInFront() {
  // There is no group before showShotcut or after disposeControlGroup, and the call then does
  // nothing.
  if (!controlGroup) return;
  if (catcher) catcher->toFront();
  controlGroup->toFront();
}

}  // namespace dawnling
