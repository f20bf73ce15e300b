// The gallery picker: entry, the template shelf, the artworks listed 100 ms after entry, thumbnail taps,
// deleting an artwork, the help card and the tidy-up.
#include "studio/mygallery.hpp"

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "lists/scrollView1.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"
#include "studio/galleryFiles.hpp"

namespace dawnling {

namespace {

// Fills a three-column shelf with template thumbnails at once and with saved artworks from a later
// timer, both placed by one cell number counted from 1. A thumbnail tap stores the picture's
// TemplateName in mygallery1 and opens "mygalleryview"; a badge tap asks first, then removes the
// slot file and reloads the scene. The alive_ token ties pending timers and the alert's answer to
// one create() call, and deleteAlertOpen holds off taps while the question is open. clean1()
// cancels the registered timers, so a timer meant to outlast it must be added afterwards.
constexpr double kUnblockMs = 1500;
constexpr double kArtworksMs = 100;
constexpr double kArtworkW = 290, kArtworkH = 170;
constexpr double kRowStep = 220;
constexpr double kCardSlide = 700;  // the first-visit card starts this far above its place

const auto swallow = [](platform::Event&) { return true; };

}  // namespace

Mygallery::Mygallery(App& app) : SceneModule(app) {}

// A question still open is withdrawn, since its answer has no scene left to act on.
Mygallery::~Mygallery() {
  if (deleteAlert_ && app.native) app.native->cancelAlert(deleteAlert_);
}

// Loading, playing and unloading all take the name from here, so the three calls agree on the
// extension.
std::string Mygallery::selectSound() const { return kSelectSound + app.mSndExt; }

// Passes alive_ as a weak reference, so a pending callback does not prolong the visit and is
// skipped once create() has replaced the token.
platform::TimerPtr Mygallery::later(double ms, std::function<void()> fn) {
  return gallery::visitTimer(app, alive_, ms, std::move(fn));
}

// Cell 5 is column 1, row 1: with the fallback ratios x = 345 + 250 * 1.25 = 657.5 and y = 220 +
// 245 * 0.83984375, about 425.8. The row step and the left margin are not scaled.
platform::Point Mygallery::cell(int c) const {
  const double lx = app.utility ? app.utility->lRatioX : 1.25;
  const double ly = app.utility ? app.utility->lRatioY : 0.83984375;
  const int column = (c - 1) % 3, row = (c - 1) / 3;
  return {345 + column * 250 * lx, row * kRowStep + 245 * ly};
}

// Draws a line only for the first cell of a row (1, 4, 7 and so on), so callers can call it for
// each picture. For cell 13 with height 170 the line lies at 4 * 220 + 170 + 145 = 1195.
void Mygallery::addShelfLine(int c, double itemHeight) {
  if ((c - 1) % 3 != 0) return;
  const double lx = app.utility ? app.utility->lRatioX : 1.25;
  const int row = (c - 1) / 3;
  auto line = app.display().newImage("art/magiccolors/UI/self_line.png",
                                     {.parent = verticalScrollView.get(), .x = 520 * lx,
                                      .y = row * kRowStep + itemHeight + 145});
  line->name = "mygallery.shelf" + std::to_string(row + 1);
}

GroupPtr Mygallery::create(const SceneParams&) {
  auto& d = app.display();
  auto& files = app.files();
  const double W = d.contentWidth(), H = d.contentHeight();
  alive_ = std::make_shared<int>(0);  // a rebuild forgets what the last visit had pending
  templates.clear();
  artworks.clear();
  lImageFrame.reset();
  // An answer from an earlier visit returns before it lowers this flag, so it is lowered here;
  // left set, it would make every thumbnail and badge tap do nothing.
  deleteAlertOpen = false;

  // 1.
  unblockTimer = later(kUnblockMs, [this] { app.animblock = false; });

  // 2.
  group = d.newGroup();
  group->name = "mygallery";
  verticalScrollView = ScrollView1::load(app)->create({.top = 10, .bottom = 600});
  verticalScrollView->name = "mygallery.shelf";
  if (app.loader1) app.loader1->loadAudio(selectSound());
  app.currFeature = "MyGallery";
  // Kept for the visit, so the artworks listed 100 ms later use the same story number as the
  // templates.
  appInfoScreen = app.appInfoScreen;

  // 3.
  state::mygallery1.saveIfMissing(files, "1");

  // 4.
  auto bg = d.newImage("art/bookshelf/bookshelf_bg.png", {.parent = group.get(), .x = W / 2, .y = H / 2});
  bg->name = "mygallery.background";
  // Inserted after the background and before the frame, which puts the shelf between the two.
  group->insert(verticalScrollView);
  if (app.utility) app.utility->playJingleIfStopped();

  // 5.
  thumbTaped = false;
  pageSelectedMG.reset();
  canRemove.reset();

  // 6, 7.
  buildTemplates();
  d.newImage("art/magiccolors/UI/over_lay.png", {.parent = group.get(), .x = W / 2, .y = H / 2})->name =
      "mygallery.frame";

  // 8. Thumbnails scrolled under the top 100 or the bottom 200 points cannot be tapped there.
  for (double y : {0.0, H - 100}) {
    auto band = d.newRect(W / 2, y, W, 200, group.get());
    band->alpha = 0.01;
    band->addEventListener("tap", swallow);
  }
  blockthumb = d.newRect(W / 2, H / 2, W, H, group.get());
  blockthumb->alpha = 0.01;
  blockthumb->name = "mygallery.blockthumb";
  // The blocker lies over the shelf, so what blockthumbfun() returns decides whether a tap reaches
  // a thumbnail.
  blockthumb->addEventListener("tap", [this](platform::Event&) { return blockthumbfun(); });

  // 9.
  later(kArtworksMs, [this] { addArtworks(); });

  // 10.
  if (app.hudObj) {
    app.hudObj->Init([this] { clean1(); });
    app.hudObj->BringToFront();
    app.hudObj->showHelpButton([this] { openHelp(false); });
  }

  // 11.
  if (!state::mghelp.flag(files)) {
    // Marked as seen before the card opens, so a visit that ends first does not bring the card up
    // a second time.
    state::mghelp.save(files, 1);
    later(2, [this] { openHelp(true); });
  }

  // 12.
  if (app.utility) app.utility->resumeJingle();
  return group;
}

void Mygallery::buildTemplates() {
  auto& d = app.display();
  for (int i = 1; i <= gallery::kTemplates; ++i) {
    const platform::Point at = cell(i);
    const std::string path = gallery::thumbPath(appInfoScreen, i);
    // The shelf line goes in first so that the row stands on it; its place depends on the picture's height.
    auto thumb = d.newImage(path, {.x = at.x, .y = at.y});
    addShelfLine(i, thumb->height());
    verticalScrollView->insert(thumb);
    thumb->name = "mygallery.template" + std::to_string(i);
    thumb->user.set<int>("callerId", i);
    // The shelf shows the thumbs_ picture, but the name kept for the editor is the full template
    // path, the form that parseChoice accepts.
    thumb->user.set<std::string>("TemplateName", gallery::templatePath(appInfoScreen, i));
    // The listener is stored on the picture itself; a strong pointer in it would form a cycle and
    // keep the picture alive.
    std::weak_ptr<platform::Image> weak = thumb;
    // Registered under the key this, by which clean1() takes the listener off again.
    thumb->addEventListener("tap", [this, weak](platform::Event&) { return thumbTap(weak.lock()); }, this);
    templates.push_back(thumb);
  }
}

void Mygallery::addArtworks() {
  if (!verticalScrollView) return;
  auto& d = app.display();
  auto& files = app.files();
  const std::string documents = files.dir(platform::Dir::Documents);
  // Counting goes on from the templates: 11 of them end in column 1 of row 3, so the first artwork
  // is cell 12 and completes that row, and the second, cell 13, starts a new one.
  int c = gallery::kTemplates;
  for (int k = 1; k <= gallery::kSlots; ++k) {
    const std::string name = gallery::slotFile(appInfoScreen, k);
    // Empty slots leave no gap: with only slots 1 and 3 on disk the artworks take cells 12 and 13,
    // while their names keep the slot numbers.
    if (!files.exists(name, platform::Dir::Documents)) continue;
    // Uses c + 1 without raising c yet, so a picture that fails to load leaves its cell to the
    // next slot.
    const platform::Point at = cell(c + 1);
    auto art = d.newImageRect(name, kArtworkW, kArtworkH, {.x = at.x, .y = at.y}, documents);
    if (!art->pixels) {  // a damaged slot file: said by the display, and no cell for it
      art->removeSelf();
      continue;
    }
    ++c;
    addShelfLine(c, kArtworkH);
    verticalScrollView->insert(art);
    art->name = "mygallery.artwork" + std::to_string(k);
    // Not the cell number: slot 1 in cell 12 gets 13 and slot 2 in cell 13 gets 15. Both c and k
    // grow, so the values stay distinct and above those of the templates.
    art->user.set<int>("callerId", c + k);
    art->user.set<std::string>("TemplateName", name);
    std::weak_ptr<platform::Image> weakArt = art;
    art->addEventListener("tap", [this, weakArt](platform::Event&) { return thumbTap(weakArt.lock()); });
    artworks.push_back(art);

    // Centred on the artwork's upper right corner, 145 to the right of its middle and 85 above it.
    // It goes in after the artwork and so lies over it.
    auto badge = d.newImage("art/bookshelf/help_close.png",
                            {.parent = verticalScrollView.get(), .x = at.x + kArtworkW / 2, .y = at.y - kArtworkH / 2});
    badge->xScale = badge->yScale = 0.8;
    badge->name = "mygallery.delete" + std::to_string(k);
    badge->user.set<int>("callerId", c + k);
    badge->user.set<std::string>("TemplateName", name);
    std::weak_ptr<platform::Image> weakBadge = badge;
    badge->addEventListener("tap", [this, weakBadge](platform::Event&) { return badgeTap(weakBadge.lock()); });
    lImageFrame = badge;
  }
}

// A null thumb means the picture was gone when its weak pointer was locked; the tap is then
// swallowed without effect.
bool Mygallery::thumbTap(const platform::ObjectPtr& thumb) {
  if (!thumb || deleteAlertOpen) return true;
  app.animblock = true;
  // Otherwise the entry timer could lift the block just set, up to 1500 ms after entry. It is
  // cancelled by its handle because it is not in the registry when app.timers is null.
  if (unblockTimer) app.runtime.timers().cancel(unblockTimer);
  thumbTaped = true;
  if (app.loader1) app.loader1->playAudio(selectSound());
  if (app.audio) app.audio->stopAll();
  app.mainSoundPlayed = false;
  // The name and number are read before clean1(), which removes the template pictures.
  state::mygallery1.save(app.files(), thumb->user.get<std::string>("TemplateName"));
  pageSelectedMG = thumb->user.get<int>("callerId");
  // Also cancels a registered artwork listing that is still pending, so a quick tap does not fill
  // the shelf during the scene change.
  clean1();
  canRemove = false;
  thumbTaped = false;
  if (app.stagehand) app.stagehand->changeScene("mygalleryview", "fade");
  return true;
}

bool Mygallery::badgeTap(const platform::ObjectPtr& badge) {
  if (!badge || deleteAlertOpen || !app.native) return true;
  deleteAlertOpen = true;
  // Copied into the answer's callback, so the answer does not depend on the badge still existing.
  const std::string name = badge->user.get<std::string>("TemplateName");
  std::weak_ptr<int> alive = alive_;
  deleteAlert_ = app.native->showAlert("Alert", "Do you want to delete this art work?", {"Ok", "Cancel"},
                                       [this, alive, name](int index) {
                                         // Tested before any member is touched, because the answer
                                         // can come after the scene was rebuilt or destroyed.
                                         if (alive.expired()) return;
                                         deleteAlert_.reset();
                                         // Button numbers count from 1 in the order of the labels,
                                         // so 1 is "Ok"; any other answer only closes the
                                         // question.
                                         if (index == 1) {
                                           app.files().remove(name, platform::Dir::Documents);
                                           clean1();
                                           // Must follow clean1(), whose cancelAll would otherwise
                                           // drop this timer, and the scene would not reload to
                                           // show the shelf without the deleted artwork.
                                           later(150, [this] {
                                             if (app.audio) app.audio->stopAll();
                                             if (app.hudObj) app.hudObj->playstorebg();
                                             if (app.stagehand) app.stagehand->changeScene("mygallery", "fade");
                                           });
                                         }
                                         deleteAlertOpen = false;
                                       });
  return true;
}

// Runs from the control bar's callback, a thumbnail tap and a confirmed deletion. Clearing the
// list afterwards leaves a repeated call no templates to remove.
void Mygallery::clean1() {
  if (app.pauseAllPackage) app.pauseAllPackage->cancelAll();
  if (app.timers) app.timers->cancelAll();
  if (app.loader1) app.loader1->unloadAudio(selectSound());
  for (auto& t : templates) {
    t->removeEventListenerKey("tap", this);
    t->removeSelf();
  }
  templates.clear();
}

void Mygallery::openHelp(bool firstVisit) {
  // helpCard_ doubles as the open marker, so a second request while the card shows is ignored;
  // removeHelp() must reset it before the card can open again.
  if (helpCard_) return;
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double lx = app.utility ? app.utility->lRatioX : 1.25;
  const double ly = app.utility ? app.utility->lRatioY : 0.83984375;
  app.showHelp = true;
  helpBackdrop_ = d.newImage("art/UI/tran.png", {.parent = group.get(), .x = W / 2, .y = H / 2});
  helpBackdrop_->name = "mygallery.helpBackdrop";
  helpBackdrop_->addEventListener("touch", swallow);
  helpBackdrop_->addEventListener("tap", swallow);
  // With H = 800 the card rests at 375, and on the first visit it starts at 375 - 700 = -325.
  const double cardY = H / 2 - 25;
  helpCard_ = d.newImage("art/mygallery/infoscreen_mygallery.png",
                         {.parent = group.get(), .x = W / 2, .y = firstVisit ? cardY - kCardSlide : cardY});
  helpCard_->name = "mygallery.helpCard";
  if (app.ui) {
    helpClose_ = app.ui->newButton(ButtonParams{
        .defaultFile = "art/UI/closeExit.png",
        .over = "art/UI/closeExit1.png",
        .onRelease =
            [this](platform::Event&) {
              // Waits 100 ms, so the button is not removed inside its own release handler; the
              // removal is skipped if the visit ends first.
              later(100, [this] {
                removeHelp();
                app.showHelp = false;
              });
            },
        .x = 890 * lx,
        .y = firstVisit ? 130 * ly - kCardSlide : 90 * ly,
        .id = "mygallery.helpClose",
        .parent = group.get()});
    helpClose_->name = "mygallery.helpClose";
  }
  if (firstVisit && app.tm) {
    // Same delay and duration as the close button's tween below, so the two move in step.
    app.tm->add(helpCard_, TweenTo(500).delay(700).y(cardY));
    if (helpClose_) app.tm->add(helpClose_, TweenTo(500).delay(700).y(90 * ly));
  }
}

// Leaves app.showHelp alone; both callers lower it themselves, and without that the back key would
// go on closing a card that is gone.
void Mygallery::removeHelp() {
  for (platform::ObjectPtr* o : {static_cast<platform::ObjectPtr*>(&helpBackdrop_), &helpCard_}) {
    if (*o) (*o)->removeSelf();
    o->reset();
  }
  if (helpClose_) helpClose_->removeSelf();
  helpClose_.reset();
}

void Mygallery::backKey() {
  if (app.showHelp)
    helpClosebackkey();
  else if (app.utility)
    app.utility->leaveToHome("mygallery");
}

// Closes without the button's delay. If the button's timer is still pending it then finds empty
// handles and does nothing more.
bool Mygallery::helpClosebackkey() {
  removeHelp();
  app.showHelp = false;
  return true;
}

}  // namespace dawnling
