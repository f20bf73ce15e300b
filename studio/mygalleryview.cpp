// The art editor: entry and its timeline, the base picture, drawing strokes as dots and segments with their
// hit shapes, erasing what lies under the finger, erase all, and the editor's answers to pause and resume.
#include "studio/mygalleryview.hpp"

#include <cmath>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/timerManager.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/media.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "shell/hud.hpp"
#include "studio/galleryFiles.hpp"
#include "studio/mygallery.hpp"

namespace dawnling {

// Runs a drawing scene from entry to the moment its canvas is saved as a picture. create resets
// the state of the visit, builds the layers and starts timers that attach the touch listener and
// move the board. Touches on the backdrop go through drawTouch to startStroke and extendStroke,
// which put visible pieces in lineGroup and wider, nearly invisible targets in canvasGroup, tied
// together by callerid. eraseTouch follows that number back to the piece, and toolMode decides
// which handler acts. clean1 must capture the canvas while it is still whole, and then replaces
// alive_ so that late callbacks find their visit over.
const std::array<std::array<int, 3>, 32> Mygalleryview::kPalette = {{
    {236, 0, 0},    {193, 0, 0},   {155, 0, 0},   {255, 102, 0}, {255, 248, 0},   {255, 204, 51},  {255, 240, 144},
    {223, 168, 0},  {160, 255, 1}, {148, 182, 14}, {113, 138, 11}, {85, 104, 9},  {15, 209, 1},    {14, 169, 1},
    {12, 137, 1},   {1, 87, 84},   {45, 174, 255}, {0, 145, 232}, {0, 126, 202},  {0, 111, 176},   {8, 0, 209},
    {0, 9, 168},    {6, 0, 136},   {5, 0, 113},   {174, 0, 255},  {123, 0, 183},  {95, 0, 140},    {72, 0, 106},
    {255, 255, 255}, {204, 204, 204}, {102, 102, 102}, {23, 23, 23},
}};

Mygalleryview::Mygalleryview(App& app) : SceneModule(app) {}

// An alert kept in alert_ may still be open when the module goes, so it is cancelled here.
Mygalleryview::~Mygalleryview() {
  if (alert_ && app.native) app.native->cancelAlert(alert_);
}

// Loading in create and playing in play both build the name here, so the two use the same string
// for a sound.
std::string Mygalleryview::sound(const char* name) const { return name + app.mSndExt; }

void Mygalleryview::play(const char* name) {
  if (app.loader1) app.loader1->stopAndPlay(sound(name));
}

platform::TimerPtr Mygalleryview::later(double ms, std::function<void()> fn) {
  // The timer gets the token held at this moment, so replacing alive_ in create or clean1 cuts off
  // timers started before.
  return gallery::visitTimer(app, alive_, ms, std::move(fn));
}

int Mygalleryview::storyNumber() {
  if (app.utility) return app.utility->storyNumber();
  return app.appInfoScreen;
}

GroupPtr Mygalleryview::create(const SceneParams&) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  alive_ = std::make_shared<int>(0);
  cleaned_ = false;
  canvasItems.clear();
  strokePieces.clear();
  strokeGroups.clear();
  hitShapes.clear();
  strokePoints.clear();
  strokeTouch_.reset();
  activeTouches.clear();
  boardTweens_.clear();
  savedSlot.clear();
  // What the picker handed on; it is still loaded while the editor is built.
  if (auto* picker = app.stagehand ? app.stagehand->loaded<Mygallery>("mygallery") : nullptr) {
    // Both values are copied, so the editor does not need the picker after this point.
    canRemove = picker->canRemove;
    pageSelected = picker->pageSelectedMG;
  }

  // 1.
  if (app.services) app.services->ads.hide();
  if (app.hudObj) app.hudObj->Init([this] { clean1(); });

  // 2.
  group = d.newGroup();
  group->name = "mygalleryview";
  // The canvas has its own group because clean1 captures this group alone. The board and the panel
  // sit beside it in group and so stay out of the saved artwork.
  canvasGroup = std::make_shared<platform::Group>();
  canvasGroup->name = "mygalleryview.canvas";
  lineGroup = std::make_shared<platform::Group>();
  lineGroup->name = "mygalleryview.lines";
  popupgroup = std::make_shared<platform::Group>();
  popupgroup->name = "mygalleryview.panel";

  // 4.
  if (app.audio) app.audio->stopAll();
  app.mainSoundPlayed = false;
  if (app.loader1) {
    app.loader1->loadAudio(sound(kColorSound));
    app.loader1->loadAudio(sound(kOptionSound));
  }

  // 5.
  strokeColour = platform::Color{0, 0, 0, 1};
  brushWidth = 10;
  toolMode = Draw;

  // 6. The backdrop reaches well past the screen, so every touch on the canvas finds it.
  auto backdrop = d.newRect(W / 2, H / 2, 2 * W, 2 * H, canvasGroup.get());
  backdrop->setFillColor(1, 1, 1);
  backdrop->name = "mygalleryview.backdrop";
  // The backdrop must be the first entry: the touch listener and the toBack calls reach it through
  // front(), and dustbin keeps the first two entries.
  canvasItems.push_back(backdrop);
  board = d.newImage("art/mygallery/wooden_bg.png", {.parent = group.get()});
  board->name = "mygalleryview.board";
  board->x = W - board->width() / 2;
  board->y = H / 2;
  // The centre lies half the board's width in from the right edge: on a screen 1280 wide, a board
  // 200 wide rests at 1180.
  board->user.set<double>("origPlace", board->x);
  // Nothing under the board is drawn on.
  board->addEventListener("touch", [](platform::Event&) { return true; });

  // 3, 7.
  placeBase();

  // 8.
  later(100, [this] {
    // Until this timer fires, a touch on the canvas draws nothing. It relies on the backdrop still
    // being first in canvasItems.
    std::weak_ptr<platform::DisplayObject> weak = canvasItems.front();
    canvasItems.front()->addEventListener("touch", [this, weak](platform::Event& e) { return drawTouch(e); }, this);
  });

  // 9.
  later(2000, [this] {
    // The arrow is made by the timer at 1000 ms, so it normally exists by now, but it stays null
    // when there is no app.ui. boardIn reads 90 degrees as the board being in.
    if (arrow) arrow->rotation = 90;
    doToolTransition2();
  });

  // 10.
  buildBoard();
  // The canvas and the panel lie above the board until the board's first slide-in raises it.
  canvasGroup->insert(lineGroup);
  group->insert(canvasGroup);
  group->insert(popupgroup);

  // 11.
  doToolTransition1();

  // 12.
  later(1000, [this] {
    // With these fallback ratios the arrow stands at x = 1000 * 1.25 - 5 = 1245 and y = 368 *
    // 0.83984375 = 309.0625, and its origPlace is 831.25.
    const double lx = app.utility ? app.utility->lRatioX : 1.25;
    const double ly = app.utility ? app.utility->lRatioY : 0.83984375;
    if (!app.ui) return;
    arrow = app.ui->newButton(ButtonParams{.defaultFile = "art/UI/hud_hudbuttons.png",
                                           .onRelease = [this](platform::Event&) { arrowRelease(); },
                                           .x = 1000 * lx - 5,
                                           .y = 368 * ly,
                                           .id = "arrow",
                                           .parent = group.get()});
    arrow->name = "mygalleryview.arrow";
    arrow->rotation = -90;
    arrow->user.set<double>("origPlace", 665 * lx);
  });

  // 13.
  if (app.hudObj) {
    // The bar now holds clean1 from both Init and here. A repeated call is harmless because clean1
    // returns once cleaned_ is set.
    app.hudObj->SetCallBack([this] { clean1(); });
    app.hudObj->showHelpButton([this] { openHelpCard(); });
  }
  listenerAdded = true;
  showingHelpMG = false;
  showingAssets = false;
  return group;
}

void Mygalleryview::placeBase() {
  auto& d = app.display();
  auto& files = app.files();
  const double W = d.contentWidth(), H = d.contentHeight();
  // The picker names its templates by the app's story number, so that number says what may be opened.
  const int story = app.appInfoScreen;
  const std::string chosen = state::mygallery1.text(files);
  std::optional<gallery::Choice> choice = gallery::parseChoice(chosen, story);
  // Only an artwork is looked up in the documents folder, since it is a file written at run time
  // that may have been deleted after it was chosen.
  if (choice && choice->artwork && !files.exists(choice->name, platform::Dir::Documents)) {
    platform::print("My Gallery: the artwork \"" + choice->name + "\" is gone; template 1 is shown instead");
    choice.reset();
  } else if (!choice) {
    platform::print("My Gallery: \"mygallery1.txt\" names no picture of the gallery (\"" + chosen.substr(0, 60) +
                    "\"); template 1 is shown instead");
  }
  // Both failures arrive here with an empty choice, so a base is still placed and canvasItems gets
  // its second entry.
  if (!choice) choice = gallery::Choice{gallery::templatePath(story, 1), false};
  std::shared_ptr<platform::Image> base;
  // An artwork is fitted to the full content size whatever its pixel size, while a template keeps
  // the size of its image.
  if (choice->artwork)
    base = d.newImageRect(choice->name, W, H, {.parent = canvasGroup.get(), .x = W / 2, .y = H / 2},
                          files.dir(platform::Dir::Documents));
  else
    base = d.newImage(choice->name, {.parent = canvasGroup.get(), .x = W / 2, .y = H / 2});
  base->name = "mygalleryview.base";
  canvasItems.push_back(base);
}

// ---- drawing ----

platform::ObjectPtr Mygalleryview::piece(const platform::ObjectPtr& obj, bool inLineGroup) {
  // The number is taken after the push, so the first piece gets 1 and sits at index 0. Erased
  // pieces stay in the vector, because taking one out would shift the numbers of all later pieces.
  strokePieces.push_back(obj);
  obj->user.set<int>("callerid", static_cast<int>(strokePieces.size()));
  // The listener belongs to the object itself, so capturing a shared pointer would make the object
  // keep itself alive.
  std::weak_ptr<platform::DisplayObject> weak = obj;
  obj->addEventListener("touch", [this, weak](platform::Event& e) { return eraseTouch(e, weak.lock()); }, this);
  if (inLineGroup) lineGroup->toFront();
  return obj;
}

// callerid is the number of the visible piece this shape stands for, not a number of its own, so a
// touch that only comes near a thin stroke can still erase it.
void Mygalleryview::hitShape(const platform::ObjectPtr& shape, size_t callerid) {
  shape->alpha = 0.01;
  shape->user.set<int>("callerid", static_cast<int>(callerid));
  std::weak_ptr<platform::DisplayObject> weak = shape;
  shape->addEventListener("touch", [this, weak](platform::Event& e) { return eraseTouch(e, weak.lock()); }, this);
  hitShapes.push_back(shape);
}

void Mygalleryview::startStroke(double x, double y, int64_t touch) {
  auto& d = app.display();
  auto stroke = d.newGroup(lineGroup.get());
  strokeGroups.push_back(stroke);
  // The dot makes a tap without movement leave a mark. Its radius is half the brush, so width 10
  // gives radius 5.
  auto dot = d.newCircle(x, y, brushWidth / 2, stroke.get());
  dot->setFillColor(strokeColour);
  piece(dot, true);
  // The old points are replaced, so the next segment starts from this dot and not from the end of
  // the previous stroke.
  strokePoints.assign(1, platform::Point{x, y});
  strokeTouch_ = touch;
}

void Mygalleryview::extendStroke(double x2, double y2) {
  // strokePoints must not be empty here; drawTouch checks that before calling.
  const platform::Point last = strokePoints.back();
  // A repeated position would only add a segment of no length and a second dot on the same spot.
  if (last.x == x2 && last.y == y2) return;
  strokePoints.push_back({x2, y2});
  auto& d = app.display();
  const double x1 = last.x, y1 = last.y;
  // a. the segment
  auto line = d.newLine(x1, y1, x2, y2, lineGroup.get());
  line->setStrokeColor(strokeColour);
  line->strokeWidth = brushWidth;
  piece(line, true);
  // The segment's number is read before the end dot is added. In a first stroke the opening dot is
  // 1, the segment 2 and the end dot 3, so the rectangle gets 2 and the circle 3.
  const size_t lineId = strokePieces.size();
  // b. its hit rectangle, turned along the segment
  const double length = std::hypot(x2 - x1, y2 - y1);
  auto rect = d.newRect(x2, y2, brushWidth + 5, length + 5, canvasGroup.get());
  rect->name = "lRect";
  // Equal x values are handled apart to avoid dividing by zero. The rectangle's long side is its
  // height, so it needs a quarter turn from the slope: from (0,0) to (30,40) the slope is about 53
  // and the rotation 143, while straight down gives 90 - 90 = 0.
  const double slope = x2 == x1 ? (y2 > y1 ? 90.0 : -90.0) : std::atan((y2 - y1) / (x2 - x1)) * 180 / M_PI;
  rect->rotation = x1 < x2 ? slope + 90 : slope - 90;
  hitShape(rect, lineId);
  // c. the dot at its end
  auto dot = d.newCircle(x2, y2, brushWidth / 2, lineGroup.get());
  dot->setFillColor(strokeColour);
  piece(dot, true);
  // d. its hit circle
  auto ring = d.newCircle(x2, y2, brushWidth / 2 + 10, canvasGroup.get());
  ring->name = "lCircle";
  // The last piece is now the end dot, so its number is the list's size.
  hitShape(ring, strokePieces.size());
  // The two hit shapes were just added on top of canvasGroup, so the strokes are raised above them
  // again.
  lineGroup->toFront();
}

bool Mygalleryview::drawTouch(platform::Event& e) {
  // The result is true in every mode, so a touch that reaches the backdrop goes no further.
  if (!live() || toolMode != Draw) return true;
  if (e.phase == "began") {
    startStroke(e.x, e.y, e.id);
    lineGroup->toFront();
  } else if (e.phase == "moved") {
    // A finger that came onto the canvas from the board, or one that is not the stroke's, starts a stroke of
    // its own rather than joining the last one.
    if (!strokeTouch_ || *strokeTouch_ != e.id || strokePoints.empty())
      startStroke(e.x, e.y, e.id);
    else
      extendStroke(e.x, e.y);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    // Another finger lifting does not end the stroke, since only the id that began it matches.
    if (strokeTouch_ == e.id) strokeTouch_.reset();
    if (app.hudObj) app.hudObj->BringToFront();
    canvasItems.front()->toBack();
  }
  return true;
}

bool Mygalleryview::eraseTouch(platform::Event&, const platform::ObjectPtr& obj) {
  // Returning false in other modes lets a touch pass through old strokes to the backdrop, so new
  // strokes can start on top of them.
  if (!live() || toolMode != Erase || !obj) return false;
  if (obj->name == "lRect" || obj->name == "lCircle") {
    // A callerid of 3 means index 2; the range is checked before the list is used.
    const int id = obj->user.get<int>("callerid");
    if (id >= 1 && static_cast<size_t>(id) <= strokePieces.size()) strokePieces[id - 1]->removeSelf();
  }
  obj->removeSelf();
  return false;  // the touch goes on to every piece beneath
}

void Mygalleryview::eraseAll() {
  lineGroup->removeAll();
  strokePieces.clear();
  strokeGroups.clear();
  // Hit shapes share canvasGroup with the base and the added pictures, so they are removed one by
  // one instead of by emptying the group.
  for (auto& s : hitShapes) s->removeSelf();
  hitShapes.clear();
  strokePoints.clear();
  // With no stroke touch set, a finger that is still down starts a new stroke on its next move
  // instead of extending an empty list.
  strokeTouch_.reset();
}

// ---- pause, resume, tidy-up ----

void Mygalleryview::backKey() {
  // One press closes one layer, the help card first; the editor is left only when neither is open.
  if (showingHelpMG)
    helpCloseBtnRelease();
  else if (showingAssets)
    closeStampPage();
  else if (app.utility)
    app.utility->leaveArtEditor(pageSelected);
}

void Mygalleryview::pauseRelease() { app.display().multitouch = false; }

void Mygalleryview::playRelease() { app.display().multitouch = false; }

void Mygalleryview::clean1() {
  if (cleaned_ || !group) return;
  // 1-3: the artwork goes into the next slot before anything is taken apart.
  auto& files = app.files();
  const int story = storyNumber();
  const std::string counterName = gallery::slotCounterFile(story);
  // counterName has to stay in scope as long as counter is used, because its characters are passed
  // by pointer.
  const state::File counter =
      story == 3 ? state::mgUnsavedImgNo3 : state::File{counterName.c_str(), state::Kind::WholeNumber, "0"};
  const int k = gallery::nextSlot(counter.text(files));
  // The counter is stored before the capture, so a failed capture moves it on as well.
  counter.save(files, k);
  const std::string slot = gallery::slotFile(story, k);
  const std::string full = files.path(slot, platform::Dir::Documents);
  if (app.media && app.media->captureObjectTo(*canvasGroup, full))
    savedSlot = slot;
  else
    platform::print("My Gallery: the artwork could not be saved as " + slot);
  // From here live() is false, so touch handlers do nothing and a picture that still arrives is
  // removed.
  cleaned_ = true;
  // 4, 5.
  cancelAllTransitions();
  if (app.loader1) app.loader1->unloadAllAudio();
  // Pictures may have switched multitouch on; the next scene starts with one touch at a time.
  app.display().multitouch = false;
  alive_ = std::make_shared<int>(0);  // late camera and library results and pending timers are dropped
}

void Mygalleryview::clean() {
  alive_ = std::make_shared<int>(0);
  // The map is keyed by raw object pointers, so its entries must not outlast the pictures.
  activeTouches.clear();
}

}  // namespace dawnling
