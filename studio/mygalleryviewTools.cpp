// The art editor's tool board: its layout, the slides out and in, the arrow, the highlight, and what each
// swatch and tool does when tapped.
#include <algorithm>
#include <map>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/easing.hpp"
#include "platform/runtime.hpp"
#include "platform/tween.hpp"
#include "shell/hud.hpp"
#include "studio/mygallery.hpp"
#include "studio/mygalleryview.hpp"

namespace dawnling {

namespace {

// Swatches use one step both across and down, while tools step 89 down their column. kRowEnd is
// the x past which a swatch row wraps.
constexpr double kSwatchStep = 79, kToolStep = 89, kRowEnd = 1180, kTop = 48, kBottomRow = 680;
constexpr double kOutX = 2240, kSlideMs = 1000;

// The order is a contract: the index into this table is cast to Tool and also picks the entry of
// kToolNames, so all three must change together.
constexpr std::array<const char*, 12> kToolPictures = {
    "art/mygallery/save.png",         "art/mygallery/eraser.png",      "art/mygallery/erase_all.png",
    "art/mygallery/camera.png",       "art/mygallery/mygallery.png",   "art/mygallery/stamp_button.png",
    "art/mygallery/words_button.png", "art/mygallery/dustbin.png",     "art/mygallery/brush_01.png",
    "art/mygallery/brush_02.png",     "art/mygallery/brush_03.png",    "art/mygallery/template.png"};

// An object without a recorded home answers with its present x, so sliding it home leaves it where
// it is.
double origPlace(const platform::DisplayObject& o) { return o.user.get<double>("origPlace", o.x); }

}  // namespace

// Needs board to exist already, since every x is measured from its left edge. Each object placed
// here records its x as "origPlace", which is how doToolTransition2 finds the way back after a
// slide.
void Mygalleryview::buildBoard() {
  auto& d = app.display();
  const double L = board->x - board->width() / 2 + 60;
  auto place = [&](const std::string& file, double x, double y, const std::string& name) {
    auto img = d.newImage(file, {.parent = group.get(), .x = x, .y = y});
    img->name = "mygalleryview." + name;
    img->user.set<double>("origPlace", x);
    return img;
  };
  highlight = place("art/mygallery/myGalleryHighlight.png", L + 237, 601, "highlight");
  highlight->xScale = highlight->yScale = 1.3;

  swatches.clear();
  double x = L, y = kTop;
  for (int i = 1; i <= static_cast<int>(kPalette.size()); ++i) {
    swatches.push_back(place("art/mygallery/color_pallette_" + std::to_string(i) + ".png", x, y,
                             "swatch" + std::to_string(i)));
    x += kSwatchStep;
    // The test follows the step, so it judges the next swatch. With L at 100, the fourteenth
    // swatch stands at 1127; the next x would be 1206, beyond 1180, so the fifteenth starts a new
    // row at L.
    if (x > kRowEnd) {
      x = L;
      y += kSwatchStep;
    }
  }

  tools.clear();
  for (size_t t = 0; t < kToolPictures.size(); ++t) {
    double tx = L + 316, ty = kTop + kToolStep * static_cast<double>(t);
    const auto tool = static_cast<Tool>(t);
    if (tool == Tool::Dustbin) ty = kBottomRow;
    // Brush1 and the tools after it leave the column for the bottom row: Brush1 stands at L, the
    // next at L + 79, the one after at L + 158.
    if (tool >= Tool::Brush1) {
      tx = L + kSwatchStep * static_cast<double>(t - static_cast<size_t>(Tool::Brush1));
      ty = kBottomRow;
    }
    tools.push_back(place(kToolPictures[t], tx, ty, kToolNames[t]));
  }
  attachToolHandlers();
}

// The order is the stacking order, lowest first, because callers raise the objects one after
// another. Swatches are left out, so each caller has to treat them separately.
std::vector<platform::ObjectPtr> Mygalleryview::boardObjects() const {
  std::vector<platform::ObjectPtr> out{board, highlight};
  for (auto& t : tools) out.push_back(t);
  if (arrow) out.push_back(arrow);
  return out;
}

// The handlers carry this as their key, which lets detachToolHandlers find them without keeping
// ids. Swatches report a number counted from 1, tools their index as a Tool.
void Mygalleryview::attachToolHandlers() {
  for (size_t i = 0; i < swatches.size(); ++i)
    swatches[i]->addEventListener("tap", [this, i](platform::Event&) {
      swatchTap(static_cast<int>(i) + 1);
      return true;
    }, this);
  for (size_t t = 0; t < tools.size(); ++t)
    tools[t]->addEventListener("tap", [this, t](platform::Event&) {
      toolTap(static_cast<Tool>(t));
      return true;
    }, this);
}

void Mygalleryview::detachToolHandlers() {
  for (auto& s : swatches) s->removeEventListenerKey("tap", this);
  for (auto& t : tools) t->removeEventListenerKey("tap", this);
}

// Also lifts app.animblock, so input held back by that flag returns together with the taps. After
// the visit has ended it does nothing.
void Mygalleryview::addColorListener() {
  if (!live()) return;
  attachToolHandlers();
  app.animblock = false;
  listenerAdded = true;
}

void Mygalleryview::removeColorListener() {
  detachToolHandlers();
  listenerAdded = false;
}

// The tween's handle is kept in boardTweens_ so that the next transition can cancel a slide still
// under way instead of having two tweens pull at one object.
void Mygalleryview::slideTo(const platform::ObjectPtr& obj, double x, std::function<void()> done) {
  platform::TweenParams p{.time = kSlideMs, .easing = platform::easing::outExpo, .x = x};
  if (done) p.onComplete = [done](platform::DisplayObject&) { done(); };
  boardTweens_.push_back(app.runtime.tweens().to(obj, p));
}

// Sends the board out. The handlers come off for the slide only once canRemove holds true, which
// this method sets itself, so a first run with canRemove unset leaves them on.
void Mygalleryview::doToolTransition1() {
  for (auto& t : boardTweens_) app.runtime.tweens().cancel(t);
  boardTweens_.clear();
  if (listenerAdded && canRemove.value_or(false)) removeColorListener();
  const double lx = app.utility ? app.utility->lRatioX : 1.25;
  // The arrow stops short of the others because it must remain available to call the board back:
  // with lRatioX at 1.25 it rests at 1245, the rest at 2240.
  for (auto& o : boardObjects()) slideTo(o, o == arrow ? 1000 * lx - 5 : kOutX);
  std::weak_ptr<int> visit = alive_;
  // All slides last equally long, so the last swatch's arrival stands for the whole board and the
  // handlers are put back once. The weak visit keeps a late arrival from touching an ended visit.
  for (size_t i = 0; i < swatches.size(); ++i)
    slideTo(swatches[i], kOutX, i + 1 < swatches.size() ? std::function<void()>{} : [this, visit] {
      if (!visit.expired() && !listenerAdded) addColorListener();
    });
  if (app.hudObj) app.hudObj->BringToFront();
  canRemove = true;
  if (auto* picker = app.stagehand ? app.stagehand->loaded<Mygallery>("mygallery") : nullptr) picker->canRemove = true;
}

// Brings the board home, the reverse of doToolTransition1, but takes the handlers off whatever
// canRemove says. They return when the last swatch arrives.
void Mygalleryview::doToolTransition2() {
  for (auto& t : boardTweens_) app.runtime.tweens().cancel(t);
  boardTweens_.clear();
  if (listenerAdded) removeColorListener();
  // Raised in this order, the highlight stays beneath the swatch or tool it marks.
  for (auto& o : boardObjects()) {
    o->toFront();
    slideTo(o, origPlace(*o));
  }
  std::weak_ptr<int> visit = alive_;
  for (size_t i = 0; i < swatches.size(); ++i) {
    swatches[i]->toFront();
    slideTo(swatches[i], origPlace(*swatches[i]), i + 1 < swatches.size() ? std::function<void()>{} : [this, visit] {
      if (!visit.expired() && !listenerAdded) addColorListener();
    });
  }
  // The control bar is raised last, since the loops above have just put every board object in
  // front of it.
  if (app.hudObj) {
    app.hudObj->BringToFront();
    app.hudObj->SlideUp();
  }
}

// The arrow's rotation is the record of the board's state: 90 means in, -90 means out. Code that
// moves the board has to turn the arrow as well.
bool Mygalleryview::boardIn() const { return arrow && arrow->rotation == 90; }

void Mygalleryview::arrowRelease() {
  if (!live() || !arrow) return;
  play(kOptionSound);
  if (arrow->rotation == -90) {
    arrow->rotation = 90;
    doToolTransition2();
    // The returning board takes the place of an open panel, so the stamps are put away with it.
    if (toolMode == Panel) {
      showingAssets = false;
      hidestamps();
    }
  } else if (arrow->rotation == 90) {
    arrow->rotation = -90;
    doToolTransition1();
  }
}

// The new x is stored as the highlight's home too; otherwise the next slide in would carry it back
// to the old mark. Call it before boardOut, while the marked object still stands in its place.
void Mygalleryview::moveHighlight(const platform::DisplayObject& onto) {
  highlight->x = onto.x;
  highlight->y = onto.y;
  highlight->user.set<double>("origPlace", onto.x);
}

void Mygalleryview::boardOut() {
  doToolTransition1();
  if (arrow) arrow->rotation = -90;
}

void Mygalleryview::raiseBoardAndBar() {
  for (auto& o : boardObjects()) o->toFront();
  for (auto& s : swatches) s->toFront();
  if (app.hudObj) app.hudObj->BringToFront();
}

void Mygalleryview::swatchTap(int i) {
  if (!live() || i < 1 || i > static_cast<int>(swatches.size())) return;
  moveHighlight(*swatches[i - 1]);
  play(kColorSound);
  boardOut();
  toolMode = Draw;
  // Palette entries are 0 to 255 and colours 0 to 1, so an entry of 51 becomes 0.2. The number i
  // counts from 1, hence i - 1.
  const auto& c = kPalette[i - 1];
  strokeColour = platform::Color{c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, 1};
  app.display().multitouch = false;
}

// Drawing tools are handled here and return early; the others go through the table of member
// functions below, which decide for themselves what happens to the board.
void Mygalleryview::toolTap(Tool tool) {
  if (!live()) return;
  moveHighlight(*tools[static_cast<size_t>(tool)]);
  play(kOptionSound);
  const bool brush = tool == Tool::Brush1 || tool == Tool::Brush2 || tool == Tool::Brush3;
  if (brush || tool == Tool::Eraser || tool == Tool::EraseAll) {
    // The drawing tools put the board away and go back to one touch at a time.
    boardOut();
    // EraseAll ends in Draw, so the first touch after clearing the canvas draws with the current
    // colour and width.
    toolMode = tool == Tool::Eraser ? Erase : Draw;
    // The distance from Brush1 is the index into brushSizes: Brush1 takes entry 0, Brush3 entry 2.
    if (brush) brushWidth = brushSizes[static_cast<size_t>(tool) - static_cast<size_t>(Tool::Brush1)];
    if (tool == Tool::EraseAll) eraseAll();
    app.display().multitouch = false;
    return;
  }
  using Action = void (Mygalleryview::*)();
  static const std::map<Tool, Action> actions = {
      {Tool::Save, &Mygalleryview::saveRelease},         {Tool::Camera, &Mygalleryview::openCamera},
      {Tool::Library, &Mygalleryview::openLibrary},      {Tool::Stamps, &Mygalleryview::openStamps},
      {Tool::Words, &Mygalleryview::openWords},          {Tool::Dustbin, &Mygalleryview::dustbin},
      {Tool::Template, &Mygalleryview::leaveByTemplate},
  };
  if (auto it = actions.find(tool); it != actions.end()) (this->*it->second)();
}

}  // namespace dawnling
