// The about screen.
#include "shell/aboutus.hpp"

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

Aboutus::Aboutus(App& app) : SceneModule(app) {}

// Leaves by another path than the button: it passes this scene's name to leaveToHome and does not
// itself call clean1 or unload sounds.
void Aboutus::backKey() { app.utility->leaveToHome("aboutus"); }

Aboutus::~Aboutus() {
  // The timer's callback holds a bare `this`, so it must not outlive the object.
  if (unblock_) app.runtime.timers().cancel(unblock_);
}

GroupPtr Aboutus::create(const SceneParams&) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  // A second create within 700 ms would otherwise keep the older timer: called 500 ms after the
  // first, the screen would unblock after 200 ms, not 700.
  if (unblock_) app.runtime.timers().cancel(unblock_);
  // The back key works once the screen has settled.
  unblock_ = app.runtime.timers().performWithDelay(700, [this] { app.animblock = false; });

  auto group = d.newGroup();
  background = d.newImage("art/UI/background_bg.png", {.parent = group.get(), .x = W / 2, .y = H / 2});
  aboutText = d.newImage("art/UI/abouttext.png", {.parent = group.get(), .x = W / 2, .y = H / 2});
  // Without the utility object the fallback ratios put the button at x = 50 * 1.25 = 62.5 and y =
  // 70 * 0.84 = 58.8.
  const double rx = app.utility ? app.utility->lRatioX : 1.25, ry = app.utility ? app.utility->lRatioY : 0.84;
  // Shown, so that a device without a back key can leave the screen too.
  backBtn = app.ui->newButton({.defaultFile = "art/store/back.png",
                               .over = "art/store/back1.png",
                               .onRelease = [this](platform::Event&) {
                                 clean1();
                                 if (app.loader) app.loader->unloadAllAudio();
                                 app.mainSoundPlayed = false;
                                 if (app.stagehand) app.stagehand->changeScene("dashboard", "fade");
                               },
                               .x = 50 * rx,
                               .y = 70 * ry,
                               .parent = group.get()});
  backBtn->name = "aboutBack";
  return group;
}

// Each pointer is tested and then cleared, so a second call does nothing. The group that create
// returned is not removed here.
void Aboutus::clean1() {
  if (backBtn) backBtn->removeSelf();
  if (aboutText) aboutText->removeSelf();
  if (background) background->removeSelf();
  backBtn = nullptr;
  aboutText = nullptr;
  background = nullptr;
}

}  // namespace dawnling
