// The colouring picker.
#include "studio/magiccolors.hpp"

#include <string>

#include "core/app.hpp"
#include "core/database_db.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "lists/scrollView1.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
// Builds a three-column shelf on which each page has two stacked pictures, and fades the upper,
// plain one when the database marks the page finished. A tap on a thumbnail records the page, and
// a timer changes the scene 10 ms later; thumbTaped makes the full-screen blocker swallow taps in
// between. The help card lies above the shelf and shares app.showHelp with the back key. clean1()
// cancels the timers and drops the thumbnails, while clean() takes away a card that is still open.
constexpr const char* kHelpCard = "art/magiccolors/UI/infoscreen_magiccolours.png";
}  // namespace

Magiccolors::Magiccolors(App& app) : SceneModule(app) {}

void Magiccolors::backKey() {
  if (app.showHelp)
    helpClosebackkey();
  else
    app.utility->leaveToHome("magiccolors");
}

Magiccolors::~Magiccolors() {
  // The flag belongs to the whole app, so it is lowered only when this scene still holds a card.
  if (app.showHelp && helpCard) app.showHelp = false;
}

std::array<bool, Magiccolors::kPages> Magiccolors::readFinished() {
  std::array<bool, kPages> finished{};
  // By page number, whatever order the rows are stored in; pages without a row are not finished.
  auto rows = sql::query(app.db, "SELECT id, STATUS FROM MAGICCOLORS WHERE id BETWEEN 1 AND ? ORDER BY id",
                         {int64_t{kPages}}, "reading the finished colouring pages");
  // A failed query leaves every flag false, so the shelf still opens, with all pages shown as
  // unfinished.
  if (!rows) return finished;
  for (const auto& row : *rows) {
    const int64_t id = row.integer("id", 0);
    // The range test guards the array index. Only the exact text "true" counts as finished.
    if (id >= 1 && id <= kPages) finished[id - 1] = row.text("STATUS") == "true";
  }
  return finished;
}

GroupPtr Magiccolors::create(const SceneParams&) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double rx = app.utility->lRatioX;
  thumbTaped = false;
  // Handles from an earlier build are dropped, so that clean() and the destructor act only on a
  // card of this visit.
  helpBackdrop = helpCard = nullptr;
  helpCloseBtn = nullptr;

  app.timers->add(1000, [this] { app.animblock = false; });

  auto group = d.newGroup();
  app.utility->resumeJingle();
  verticalScrollView = ScrollView1::load(app)->create({.top = 350, .bottom = H - 700});
  verticalScrollView->name = "magiccolorsShelf";
  d.newImage("art/bookshelf/bookshelf_bg.png", {.parent = group.get(), .x = W / 2, .y = H / 2});
  // Inserted after the background so that the shelf lies over it; the frame, the bands and the
  // blocker follow and lie over the shelf.
  group->insert(verticalScrollView);

  app.utility->playJingleIfStopped();
  app.loader->loadAudio(kSelectSound);
  app.currFeature = "MagicColors";

  const auto finished = readFinished();
  for (int i = 1; i <= kPages; ++i) {
    // Three pages to a row, counted from 0: page 5 gives c = 1 and r = 1, so x = 405 * rx and y =
    // 75. Only x is scaled.
    const int c = (i - 1) % 3, r = (i - 1) / 3;
    const double x = (155 + 250 * c) * rx, y = 220 * r - 145;
    const std::string base = "art/magiccolors/shots/thumb" + std::to_string(i);
    auto done = d.newImage(base + "_hover.png");
    done->setAnchor(0, 0.5);
    done->x = x;
    done->y = y;
    auto plain = d.newImage(base + ".png");
    plain->setAnchor(0, 0.5);
    plain->x = x;
    plain->y = y;
    plain->name = "magiccolorsThumb" + std::to_string(i);
    plain->user.set<int>("callerId", i);
    // True for pages 1, 4, 7 and 10, the first of each row, so a row gets one shelf line. The line
    // goes in before that row's pictures and lies behind them.
    if (r * 3 + 1 == i) {
      auto line = d.newImage("art/magiccolors/UI/self_line.png");
      line->x = 530 * rx;
      line->y = done->y + done->height() - 65;
      verticalScrollView->insert(line);
    }
    verticalScrollView->insert(done);
    verticalScrollView->insert(plain);
    // Faded rather than removed, because the tap listener is on the plain picture; the finished
    // one shows through from below.
    if (finished[i - 1]) plain->alpha = 0.05;
    plain->addEventListener("tap", [this, i](platform::Event&) { return thumbTap(i); });
    thumbs[i - 1] = plain;
    finishedThumbs[i - 1] = done;
  }

  d.newImage("art/magiccolors/UI/over_lay.png", {.parent = group.get(), .x = W / 2, .y = H / 2});
  // Thumbnails scrolled under the frame's top and bottom cannot be tapped there (drags still scroll).
  for (double bandY : {0.0, H - 100}) {
    auto band = d.newRect(W / 2, bandY, W, 200, group.get());
    band->alpha = 0.01;
    band->addEventListener("tap", [](platform::Event&) { return true; });
  }
  // Covers the whole screen above the shelf. Its listener returns thumbTaped, so a tap passes on
  // to the thumbnails while that is false.
  blockthumb = d.newRect(W / 2, H / 2, W, H, group.get());
  blockthumb->alpha = 0.01;
  blockthumb->name = "magiccolorsBlocker";
  blockthumb->addEventListener("tap", [this](platform::Event& e) { return blockthumbfun(e); });

  if (app.hudObj) {
    app.hudObj->Init([this] { clean1(); });
    app.hudObj->showHelpButton([this] { showHelpCard(false); });
  }
  if (!state::mchelp.flag(app.files())) {
    // Saved before the card is shown, so leaving within the next 2 ms does not bring it up again
    // on a later visit.
    state::mchelp.save(app.files(), 1);
    app.timers->add(2, [this] { showHelpCard(true); });
  }
  return group;
}

bool Magiccolors::blockthumbfun(platform::Event&) { return thumbTaped; }

bool Magiccolors::thumbTap(int page) {
  thumbTaped = true;
  app.loader->playAudio(kSelectSound);
  app.utility->setSelectedMC(page, [this] { clean1(); });
  // Added after setSelectedMC, which is handed clean1(): a timer registered earlier would be lost
  // if clean1() and its cancelAll ran during that call.
  app.timers->add(10, [this] {
    if (app.audio) app.audio->stopAll();
    app.mainSoundPlayed = false;
    thumbTaped = false;
    app.stagehand->changeScene("outline", "fade");
  });
  return true;
}

void Magiccolors::showHelpCard(bool firstVisit) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double rx = app.utility->lRatioX, ry = app.utility->lRatioY;
  // Removes a card already showing, so repeated requests do not stack. This also lowers
  // app.showHelp, which is why the flag is raised afterwards.
  removeHelpCard();
  app.showHelp = true;
  // The card lies above the control bar, which this scene's group holds by now.
  platform::Group* parent = verticalScrollView && verticalScrollView->parentRaw() ? verticalScrollView->parentRaw() : nullptr;
  helpBackdrop = d.newImage("art/UI/tran.png", {.parent = parent, .x = W / 2, .y = H / 2});
  helpBackdrop->name = "magiccolorsHelpBackdrop";
  // Taps and touches both end here, so the shelf can be neither tapped nor dragged behind the
  // card.
  helpBackdrop->addEventListener("tap", [](platform::Event&) { return true; });
  helpBackdrop->addEventListener("touch", [](platform::Event&) { return true; });
  // The first-visit card starts 700 above its resting place: with H = 1000 it slides from -225 to
  // 475. On demand it appears at 500 without moving.
  const double cardY = firstVisit ? H / 2 - 25 - 700 : H / 2;
  helpCard = d.newImage(kHelpCard, {.parent = parent, .x = W / 2, .y = cardY});
  helpCard->name = "magiccolorsHelpCard";
  helpCloseBtn = app.ui->newButton({.defaultFile = "art/UI/closeExit.png",
                                    .over = "art/UI/closeExit1.png",
                                    .onRelease =
                                        [this](platform::Event&) {
                                          // The delay means the button is not removed from inside
                                          // its own release handler. As a registered timer it is
                                          // cancelled by clean1().
                                          app.timers->add(200, [this] { removeHelpCard(); });
                                        },
                                    .x = 890 * rx,
                                    .y = firstVisit ? 120 * ry - 700 : 120 * ry,
                                    .parent = parent});
  helpCloseBtn->name = "magiccolorsHelpClose";
  if (firstVisit) {
    // Card and button share the same delay and duration, so they arrive together.
    app.tm->add(helpCard, TweenTo(500).delay(700).y(H / 2 - 25));
    app.tm->add(helpCloseBtn, TweenTo(500).delay(700).y(90 * ry));
  }
}

// Works with any of the parts missing and can be called twice, since each handle is nulled after
// removal.
void Magiccolors::removeHelpCard() {
  for (platform::ObjectPtr* o : {&helpBackdrop, &helpCard}) {
    if (*o) (*o)->removeSelf();
    *o = nullptr;
  }
  if (helpCloseBtn) helpCloseBtn->removeSelf();
  helpCloseBtn = nullptr;
  app.showHelp = false;
}

bool Magiccolors::helpClosebackkey() {
  removeHelpCard();
  return true;
}

// Emptied slots are skipped, so a second call finds no thumbnails to remove. The help card is left
// to clean().
void Magiccolors::clean1() {
  if (app.loader) app.loader->unloadAudio(kSelectSound);
  if (app.timers) app.timers->cancelAll();
  if (app.pauseAllPackage) app.pauseAllPackage->cancelAll();
  for (auto* list : {&thumbs, &finishedThumbs}) {
    for (auto& t : *list) {
      if (t) t->removeSelf();
      t = nullptr;
    }
  }
}

void Magiccolors::clean() {
  // A card left open must not hold the back key on the next scene.
  if (helpCard) removeHelpCard();
}

}  // namespace dawnling
