// The art editor's pictures: the camera and the photo library, the stamps and words panel, adding a picture
// to the canvas, moving, pinching and turning added pictures, and the dustbin that removes them all.
#include <algorithm>

#include "core/app.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/media.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "shell/hud.hpp"
#include "studio/mygalleryview.hpp"

namespace dawnling {

namespace {

// Brings extra images onto the canvas and lets fingers arrange them. Camera, library and panel
// taps all end in addPicture, which switches the editor to Arrange and attaches pictureTouch; that
// handler collects the touches on each picture and passes them to gesture_. Camera and library
// answer later, so their callbacks carry a weak token of the visit and drop the image once it has
// expired. The panel is rebuilt in the shared popupgroup each time it is shown, so hidestamps has
// to empty the group first.
struct PanelLayout {
  const char* list;  // in the story's data folder
  double firstX, firstY, stepX, rowStep, scale;
};
// The index is kind - 1: the first row serves stamps (kind 1), the second words (kind 2).
constexpr PanelLayout kPanels[2] = {
    {"/mygallerystamps.txt", 220, 150, 200, 135, 1},
    {"/mygallerywords.txt", 238, 175, 200, 115, 0.8},
};
// The limit applies to an entry's centre. Stamps stand at 220, 420, 620, 820 and 1020; the next
// would be 1220, so a row holds five. Words, starting at 238, also fit five.
constexpr double kRowEnd = 1100;
constexpr double kPictureX = 350;

}  // namespace

void Mygalleryview::openCamera() {
  if (app.services) app.services->analytics.logEvent("My Gallery", {{"Camera_click", "Yes"}});
  if (!app.media) return;
  if (!app.media->hasCamera()) {
    if (app.native)
      alert_ = app.native->showAlert("Dawnling", "This version of device does not support camera.", {"OK"});
    return;
  }
  // The token is a member, so it expires when the visit ends and also when the module is
  // destroyed. The callback must test it before it uses this.
  std::weak_ptr<int> visit = alive_;
  app.media->capturePhoto([this, visit](std::shared_ptr<platform::Image> picture) {
    if (visit.expired()) {  // the editor was left before the photo came
      if (picture) picture->removeSelf();
      return;
    }
    addPicture(picture);
  });
}

void Mygalleryview::openLibrary() {
  // Unlike the camera, a device without a photo library gets no alert; the tap simply has no
  // effect.
  if (!app.media || !app.media->hasPhotoLibrary()) return;
  std::weak_ptr<int> visit = alive_;
  app.media->selectPhoto([this, visit](std::shared_ptr<platform::Image> picture) {
    // As with the camera, the token is tested before any member is used.
    if (visit.expired()) {
      if (picture) picture->removeSelf();
      return;
    }
    addPicture(picture);
  });
}

void Mygalleryview::addPicture(const std::shared_ptr<platform::Image>& picture) {
  if (!picture) return;  // cancelled: nothing changes
  if (!live()) {
    picture->removeSelf();
    return;
  }
  app.display().multitouch = true;
  // drawTouch and eraseTouch test toolMode, so from here fingers move pictures and neither draw
  // nor erase.
  toolMode = Arrange;
  canvasItems.push_back(picture);
  canvasGroup->insert(picture);
  picture->x = kPictureX;
  picture->y = app.display().contentHeight() / 2.0;
  // The backdrop and the base take the first two places, so the first added picture makes the size
  // 3 and is named picture1. After dustbin the count starts at 1 again.
  picture->name = "mygalleryview.picture" + std::to_string(canvasItems.size() - 2);
  std::weak_ptr<platform::Image> weak = picture;
  picture->addEventListener("touch", [this, weak](platform::Event& e) { return pictureTouch(e, weak.lock()); }, this);
  activeTouches.clear();
}

bool Mygalleryview::pictureTouch(platform::Event& e, const platform::ObjectPtr& picture) {
  if (!live() || toolMode != Arrange || !picture) return false;
  auto& d = app.display();
  picture->toFront();
  d.setFocus(picture, e.id);
  // Each picture keeps the touches that are down on it, so a finger on another picture is its own gesture.
  auto& touches = activeTouches[picture.get()];
  // Each finger has one entry, found by its id; a move updates that entry instead of adding
  // another.
  auto entry = std::find_if(touches.begin(), touches.end(), [&](const platform::TouchPoint& t) { return t.id == e.id; });
  const platform::TouchPoint now{e.id, e.x, e.y};
  if (e.phase == "began" || e.phase == "moved") {
    // A new finger changes the set, so the gesture's state for this picture is dropped before the
    // update. A plain move keeps it, since it continues the same gesture.
    if (e.phase == "began") gesture_.forget(*picture);
    if (entry != touches.end())
      *entry = now;
    else
      touches.push_back(now);
    gesture_.update(picture, touches);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    gesture_.forget(*picture);
    if (entry != touches.end()) touches.erase(entry);
    // The fingers still down carry on as a new gesture, because the state was forgotten just
    // before.
    gesture_.update(picture, touches);
    // touches refers to the value inside the map, so the entry may go only after its last use.
    if (touches.empty()) activeTouches.erase(picture.get());
    canvasItems.front()->toBack();
    d.setFocus(nullptr, e.id);
    raiseBoardAndBar();
  }
  // The topmost picture under the finger takes the touch, so overlapping pictures do not all move.
  return true;
}

void Mygalleryview::dustbin() {
  // Two entries mean that only the backdrop and the base are there, and both must stay.
  if (canvasItems.size() <= 2) return;
  for (size_t i = 2; i < canvasItems.size(); ++i) {
    gesture_.forget(*canvasItems[i]);
    canvasItems[i]->removeSelf();
  }
  canvasItems.resize(2);
  activeTouches.clear();
}

void Mygalleryview::openPanel(int kind, const char* analyticsKey) {
  if (app.services) app.services->analytics.logEvent("My Gallery", {{analyticsKey, "Yes"}});
  boardOut();
  hidestamps();
  // Stamps are built 33 ms later through a visit timer, so leaving in between cancels the panel;
  // words are built at once.
  if (kind == 1)
    later(33, [this] { showstamps(1); });
  else
    showstamps(2);
}

void Mygalleryview::showstamps(int kind) {
  if (!live() || kind < 1 || kind > 2) return;
  // This is set before the list is read, so backKey treats the panel as open even if the list
  // turns out empty.
  showingAssets = true;
  hidestamps();
  toolMode = Panel;
  const PanelLayout& layout = kPanels[kind - 1];
  const int story = storyNumber();
  // For story 3 and stamps this gives "data3/mygallerystamps.txt".
  const std::string list = "data" + std::to_string(story) + layout.list;
  const auto line = app.files().line(list, platform::Dir::Resource, 1);
  if (!line || line->empty()) {
    platform::print("My Gallery: \"" + list + "\" lists nothing; the panel stays empty");
    return;
  }
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  auto back = d.newRoundedRect(W / 2, H / 2, W - 250, H - 150, 50, popupgroup.get());
  back->setFillColor(1, 1, 1, 0.8);
  back->setStrokeColor(platform::rgb255(180, 180, 180));
  back->strokeWidth = 5;
  back->name = "mygalleryview.panelBackground";

  double x = layout.firstX, y = layout.firstY;
  int itemNo = 0;
  for (const std::string& entry : platform::Files::split(*line, ',')) {
    // Empty parts, such as one after a trailing comma, take neither a number nor a place in the
    // grid.
    if (entry.empty()) continue;
    const std::string path = "art/story" + std::to_string(story) + entry;
    auto pic = d.newImage(path, {.parent = popupgroup.get(), .x = x, .y = y});
    pic->xScale = pic->yScale = layout.scale;
    pic->name = "mygalleryview.stamp" + std::to_string(++itemNo);
    // Here callerid is a text, the image path that tapstamp loads again; on stroke pieces the same
    // key holds a number.
    pic->user.set<std::string>("callerid", path);
    pic->user.set<int>("itemNo", itemNo);
    pic->addEventListener("tap", [this](platform::Event& e) { return tapstamp(e); }, this);
    x += layout.stepX;
    // The wrap is tested after each step, so the sixth stamp goes back to x = 220 with y = 150 +
    // 135 = 285.
    if (x > kRowEnd) {
      x = layout.firstX;
      y += layout.rowStep;
    }
  }
  auto close = d.newImage("art/mygallery/help_close.png", {.parent = popupgroup.get(), .x = 1115, .y = 110});
  close->xScale = close->yScale = 1.1;
  close->name = "mygalleryview.panelClose";
  close->addEventListener("tap", [this](platform::Event&) {
    play(kOptionSound);
    showingAssets = false;
    hidestamps();
    return true;
  }, this);
  popupgroup->toFront();
  if (app.hudObj) app.hudObj->BringToFront();
}

void Mygalleryview::hidestamps() {
  if (!popupgroup) return;
  while (popupgroup->numChildren() > 0) popupgroup->remove(popupgroup->numChildren() - 1);
}

void Mygalleryview::closeStampPage() {
  showingAssets = false;
  hidestamps();
}

bool Mygalleryview::tapstamp(platform::Event& e) {
  if (!live() || !e.target) return true;
  // The path is copied first, because closing the panel removes the tapped picture from its group.
  const std::string path = e.target->user.get<std::string>("callerid");
  closeStampPage();
  play(kOptionSound);
  // A fresh image is loaded, so a word shown at 0.8 in the panel joins the canvas without that
  // scale.
  auto picture = app.display().newImage(path);
  addPicture(picture);
  return true;
}

}  // namespace dawnling
