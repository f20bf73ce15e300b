// The colouring page.
#include "studio/outline.hpp"

#include <string>

#include "core/app.hpp"
#include "core/database_db.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {

// A full-screen black rectangle at alpha 0.5 that keeps every tap and touch from what lies below.
std::shared_ptr<platform::RectShape> blackout(platform::Display& d, platform::Group* parent) {
  auto r = d.newRect(d.contentWidth() / 2.0, d.contentHeight() / 2.0, d.contentWidth(), d.contentHeight(), parent);
  r->setFillColor(0, 0, 0);
  r->alpha = 0.5;
  r->addEventListener("tap", [](platform::Event&) { return true; });
  r->addEventListener("touch", [](platform::Event&) { return true; });
  return r;
}

}  // namespace

Outline::Outline(App& app) : SceneModule(app) {
}

// The timer callbacks and the accelerometer listener hold a bare this, so they have to be gone
// before the object is.
Outline::~Outline() {
  detachAccelerometer();
  cancelTimers();
  if (music) app.audio->dispose(music);
}

// Builds the page for the selected picture. It may run again on the same module, so each piece of
// page state is set afresh rather than left to the member initialisers.
GroupPtr Outline::create(const SceneParams&) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  // Previous and Next enter this scene again: nothing of the page before may go on.
  detachAccelerometer();
  cancelTimers();
  // Only the handles are dropped here; the objects of a help that was showing are removed by
  // helpClose, which clean1 calls before the scene changes.
  helpRect = helpText = nullptr;
  helpSprite = nullptr;
  skipBtn = nullptr;

  sceneGroup = d.newGroup();
  pictureGroup = d.newGroup(sceneGroup.get());
  completionPopup = d.newGroup();
  app.audio->stopAll();
  app.mainSoundPlayed = false;

  // The music is loaded anew on each entry, so the sound held from the page before is released
  // first.
  if (music) app.audio->dispose(music);
  music = app.audio->load(app.files().path(kMusic, platform::Dir::Resource));
  const int chosen = app.utility->getSelectedMC().value_or(0);
  // A missing selection counts as 0, and 0 or 11 both fall back to page 1. Everything below, from
  // the picture names to the pop-up's buttons, relies on n lying between 1 and kLastPage.
  n = chosen >= 1 && chosen <= kLastPage ? chosen : 1;
  if (n != chosen) platform::print("Magic colors: there is no page " + std::to_string(chosen) + "; showing page 1");
  app.loader->loadAudio(kCompleteSound, app.PATH2);
  app.loader->loadAudio(kButtonSound);

  // pictureGroup entered sceneGroup before the outline does, so the coloured picture lies beneath
  // and shows through as the outline fades.
  colourPicture = d.newImage("art/magiccolors/shots/shot" + std::to_string(n) + ".png",
                             {.parent = pictureGroup.get(), .x = W / 2, .y = H / 2});
  outlinePicture = d.newImage("art/magiccolors/shots/" + std::to_string(n) + ".png",
                              {.parent = sceneGroup.get(), .x = W / 2, .y = H / 2});
  revealLevel = 1;
  pageComplete = false;
  displayingHelp = false;

  helpBtn = app.ui->newButton({.defaultFile = "art/UI/hud_help.png",
                               .over = "art/UI/hud_help_hover.png",
                               .onRelease = [this](platform::Event&) { showShakeHelp(); },
                               .x = 50,
                               .y = 570,
                               .parent = sceneGroup.get()});
  helpBtn->name = "outlineHelp";

  // Has to follow the choice of n, which decides the places and visibility of the buttons.
  // Inserting the group after the pictures puts it above them.
  displaypopupfun();
  sceneGroup->insert(completionPopup);
  completionPopup->isVisible = false;
  // cancelTimers may have stopped a gate timer that was about to open the gate, so it is opened by
  // hand; otherwise no step would ever count on this page.
  stepGateOpen = true;

  attachAccelerometer();
  if (app.hudObj) app.hudObj->Init([this] { clean1(); });

  // The flag is stored before the help appears, so the help opens by itself once even if the child
  // leaves at once. The short timer lets create return its group first.
  if (!state::mchelpshake.flag(app.files())) {
    state::mchelpshake.save(app.files(), 1);
    startHelpTimer = app.runtime.timers().performWithDelay(10, [this] { showShakeHelp(); });
  }
  playMCsound(40);
  return sceneGroup;
}

// Repeated calls are harmless: a non-zero id means the listener is already on, so readings are not
// counted twice.
void Outline::attachAccelerometer() {
  if (accelListener_) return;
  accelListener_ = app.runtime.addEventListener("accelerometer", [this](platform::Event& e) { return onAccelerate(e); });
}

void Outline::detachAccelerometer() {
  if (!accelListener_) return;
  app.runtime.removeEventListener("accelerometer", accelListener_);
  accelListener_ = 0;
}

// Turns one reading into at most one step of fading. It ignores readings while the help shows, and
// its false result leaves the event open to other listeners.
bool Outline::onAccelerate(platform::Event& event) {
  if (displayingHelp) return false;
  const bool shake = event.extra.get<bool>("isShake", false);
  const double yInstant = event.extra.get<double>("yInstant", 0.0);
  // A shake takes precedence, so one reading is not both. A y of 0.12 or -0.12 is a tilt, exactly
  // 0.1 is not.
  const bool tilt = !shake && (yInstant > kTiltThreshold || yInstant < -kTiltThreshold);
  if (!shake && !tilt) return false;

  if (app.hudObj) app.hudObj->SlideUp();
  // Readings arrive faster than a child moves, so the gate lets one through per kStepGateMs. From
  // 1, six shakes leave 0.10 and the seventh gives -0.05, which completes the page; with tilts
  // alone it is the fifteenth, after 0.02.
  if (stepGateOpen) {
    stepGateOpen = false;
    gateTimer = app.runtime.timers().performWithDelay(kStepGateMs, [this] { stepGateOpen = true; });
    revealLevel -= shake ? kShakeStep : kTiltStep;
  }
  if (revealLevel > 0) {
    outlinePicture->alpha = revealLevel;
  } else {
    complete(shake);
  }
  return false;
}

// Reached once per run through the page, because it detaches the listener that leads here. The
// page is recorded as finished first, then sound and timers are settled, then the pop-up is shown.
void Outline::complete(bool byShake) {
  sql::exec(app.db, "UPDATE MAGICCOLORS SET STATUS='true' WHERE id = ?", {int64_t{n}}, "marking the page finished");
  app.audio->stopAll();
  // Music still waiting for its delay would otherwise start behind the pop-up.
  cancel(musicTimer);
  cancel(gateTimer);
  // The timer that would open the gate has just been cancelled. Left closed, it would block every
  // step after Retry.
  stepGateOpen = true;
  if (byShake) {
    completeSoundTimer = app.runtime.timers().performWithDelay(33, [this] { app.loader->stopAndPlay(kCompleteSound); });
  } else {
    app.loader->stopAndPlay(kCompleteSound);
  }
  completionPopup->isVisible = true;
  pageComplete = true;
  if (app.hudObj && app.hudObj->getshowOptions()) app.hudObj->callBtnAnim(true);
  completionPopup->toFront();
  // Movement means nothing while the pop-up shows; retryRelease attaches the listener again.
  detachAccelerometer();
}

// The pressed picture is the same name with a 1 added: "retrybutton" gives retrybutton.png and
// retrybutton1.png, so both files must exist.
std::shared_ptr<UiButton> Outline::popupButton(const std::string& name, const std::string& file, double x, double y,
                                               void (Outline::*action)()) {
  auto b = app.ui->newButton({.defaultFile = "art/magiccolors/UI/" + file + ".png",
                              .over = "art/magiccolors/UI/" + file + "1.png",
                              .onRelease =
                                  [this, action](platform::Event&) {
                                    app.loader->playAudio(kButtonSound);
                                    (this->*action)();
                                  },
                              .x = x,
                              .y = y,
                              .parent = completionPopup.get()});
  b->name = name;
  return b;
}

// Builds into completionPopup, which must be there already, and reads n. The backdrop goes in
// first so that it lies under the panel and the buttons.
void Outline::displaypopupfun() {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double rx = app.utility->lRatioX, ry = app.utility->lRatioY;
  blackout(d, completionPopup.get())->name = "outlinePopupBackdrop";
  d.newImage("art/UI/alert/popup_bg.png", {.parent = completionPopup.get(), .x = W / 2, .y = H / 2 - 50})->name =
      "outlinePopupPanel";
  // Page 1 has no page before it, so Retry moves up into the left place beside Next; on other
  // pages it sits in the middle below the pair. Hidden buttons are still created, so their
  // pointers are set on every page.
  const bool first = n == 1;
  retryBtn = popupButton("outlineRetry", "retrybutton", (first ? 320 : 523) * rx, (first ? 550 : 680) * ry,
                         &Outline::retryRelease);
  previousBtn = popupButton("outlinePrevious", "previousbutton", 300 * rx, 550 * ry, &Outline::previousRelease);
  previousBtn->isVisible = !first;
  nextBtn = popupButton("outlineNext", "nextbutton", (first ? 710 : 730) * rx, 550 * ry, &Outline::nextRelease);
  nextBtn->isVisible = n != kLastPage;
}

// Restarts the page in place without building the scene again. The finished mark in the database
// stays, and the listener that complete took off is put back.
void Outline::retryRelease() {
  app.audio->stopAll();
  revealLevel = 1;
  pageComplete = false;
  outlinePicture->alpha = 1;
  completionPopup->isVisible = false;
  attachAccelerometer();
  playMCsound(20);
}

// No range check is needed for these two: Previous is hidden on page 1 and Next on kLastPage.
void Outline::previousRelease() { goToPage(n - 1); }

void Outline::nextRelease() { goToPage(n + 1); }

// The selection must be stored before the scene change, because create reads the page from there
// and not from n. Tidying also comes first, while the handles still belong to the old page.
void Outline::goToPage(int page) {
  app.utility->setSelectedMC(page);
  n = app.utility->getSelectedMC().value_or(page);
  clean1();
  app.stagehand->changeScene("outline");
}

// A start already waiting is replaced, so two quick calls give one start. Callers choose the
// delay: 40 ms on entry, 20 after Retry, 720 after a pause.
void Outline::playMCsound(double delayMs) {
  cancel(musicTimer);
  musicTimer = app.runtime.timers().performWithDelay(delayMs, [this] {
    if (!music) return;
    std::weak_ptr<int> alive = alive_;
    musicChannel_ = app.audio->playAtFullVolume(
        music, {.channel = 1, .loops = -1, .onComplete = [this, alive](int channel, bool) {
                  // A completion for another channel must not clear the record of the music now
                  // playing, and one that arrives after the module has gone must not touch it.
                  if (!alive.expired() && channel == musicChannel_) musicChannel_ = 0;
                }});
  });
}

bool Outline::musicPlaying() const { return musicChannel_ != 0 && app.audio->isActive(musicChannel_); }

// Setting displayingHelp both blocks a second help and makes onAccelerate ignore movement, so
// practising the shake does not fade the page.
void Outline::showShakeHelp() {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  if (displayingHelp) return;
  displayingHelp = true;
  helpRect = blackout(d, sceneGroup.get());
  helpRect->name = "outlineHelpBackdrop";
  // A nearly invisible button in the middle, enlarged by half, takes the tap to skip. It is added
  // after the backdrop, which would otherwise swallow that tap.
  skipBtn = app.ui->newButton({.defaultFile = "art/magiccolors/tran.png",
                               .over = "art/magiccolors/tran.png",
                               .onRelease = [this](platform::Event&) { helpClose(); },
                               .x = W / 2,
                               .y = H / 2,
                               .parent = sceneGroup.get()});
  skipBtn->name = "outlineHelpSkip";
  skipBtn->alpha = 0.01;
  skipBtn->xScale = skipBtn->yScale = 1.5;
  // Without the sprite sheet the help still opens with its text and can be closed, so later code
  // has to test helpSprite.
  if (auto sheet = app.utility->SPRITESHEET("art/magiccolors/magic_color_help.png", 3, 4, 12)) {
    helpSprite = d.newSprite(sheet, {platform::sequence("anim", 1, 12, 1000, 1), platform::sequence("normal", 1, 1, 10, 1)},
                             {.parent = sceneGroup.get(), .x = W / 2, .y = H / 2});
    helpSprite->name = "outlineHelpSprite";
    helpSprite->xScale = helpSprite->yScale = 1.3;
  }
  auto text = d.newText({.text = "Tap to skip",
                         .x = W / 2,
                         .y = H - 100,
                         .font = "native.systemFont",
                         .fontSize = 45,
                         .align = platform::Align::Center,
                         .parent = sceneGroup.get()});
  text->setFillColor(125 / 255.0, 1.0, 11 / 255.0);
  helpText = text;
  cancel(startHelpTimer);
  startHelpTimer = app.runtime.timers().performWithDelay(10, [this] { helpLoop(); });
}

// Repeats itself until the help closes: the sprite is hidden after 2550 ms and the next round
// begins at 2750, a pause of 200 ms between showings.
void Outline::helpLoop() {
  if (!displayingHelp) return;
  if (helpSprite) {
    helpSprite->setSequence("normal");
    helpSprite->isVisible = true;
    helpSprite->setSequence("anim");
    helpSprite->play();
  }
  cancel(helpHideTimer);
  cancel(HelpAnimTime1);
  helpHideTimer = app.runtime.timers().performWithDelay(2550, [this] {
    if (helpSprite) helpSprite->isVisible = false;
  });
  HelpAnimTime1 = app.runtime.timers().performWithDelay(2750, [this] { helpLoop(); });
}

void Outline::backKey() {
  if (displayingHelp) {
    helpClose();
  } else {
    clean1();
    app.stagehand->changeScene("magiccolors", "fade");
  }
}

// The timers go first, so that no further round of helpLoop is due once its sprite is removed.
// Each part is tested, since the sprite may be missing.
void Outline::helpClose() {
  cancel(startHelpTimer);
  cancel(helpHideTimer);
  cancel(HelpAnimTime1);
  displayingHelp = false;
  for (platform::ObjectPtr* o : {&helpRect, &helpText}) {
    if (*o) (*o)->removeSelf();
    *o = nullptr;
  }
  if (helpSprite) helpSprite->removeSelf();
  helpSprite = nullptr;
  if (skipBtn) skipBtn->removeSelf();
  skipBtn = nullptr;
}

// The waiting start is cancelled as well as the sound, or the music would begin during the pause.
// On a finished page the listener is already off.
void Outline::pauseRelease() {
  app.audio->stopAll();
  cancel(musicTimer);
  if (!pageComplete) detachAccelerometer();
}

// A finished page stays silent and deaf to movement after a pause; Retry is what starts it again.
void Outline::playRelease() {
  app.audio->stopAll();
  if (pageComplete) return;
  playMCsound(720);
  attachAccelerometer();
}

// Takes the handle by reference and clears it, so cancelling twice, or cancelling a timer that was
// not set, does nothing.
void Outline::cancel(platform::TimerPtr& timer) {
  if (timer) app.runtime.timers().cancel(timer);
  timer = nullptr;
}

// A new timer member has to be added to this list: callbacks use a bare this and would otherwise
// outlive the page.
void Outline::cancelTimers() {
  for (platform::TimerPtr* t :
       {&startHelpTimer, &HelpAnimTime1, &helpHideTimer, &musicTimer, &gateTimer, &completeSoundTimer})
    cancel(*t);
}

// Children are removed from the end, so the remaining indexes stay valid. The groups themselves
// are kept, as is the music, which clean, create or the destructor releases.
void Outline::clean1() {
  for (const GroupPtr& g : {completionPopup, pictureGroup}) {
    if (!g) continue;
    while (g->numChildren() > 0) g->remove(g->numChildren() - 1);
  }
  detachAccelerometer();
  if (displayingHelp) helpClose();
  // The music would otherwise start after the page has gone.
  cancelTimers();
  // Sounds are stopped before they are unloaded, so that none is released while playing.
  app.audio->stopAll();
  if (app.loader) {
    app.loader->unloadAudio(kCompleteSound);
    app.loader->unloadAudio(kButtonSound);
  }
}

void Outline::clean() {
  detachAccelerometer();
  cancelTimers();
  // The next scene's own sounds have started by now: only this page's music is stopped.
  if (music) app.audio->dispose(music);
}

}  // namespace dawnling
