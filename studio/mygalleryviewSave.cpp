// The art editor's saving and leaving: the save tool and its alert, the help card, the template button and
// the tidy-up that takes the scene apart.
#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/timerManager.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/media.hpp"
#include "platform/runtime.hpp"
#include "platform/tween.hpp"
#include "studio/mygalleryview.hpp"

namespace dawnling {

void Mygalleryview::saveRelease() {
  if (!live()) return;
  removeColorListener();
  const std::string saved = app.media ? app.media->captureObjectToLibrary(*canvasGroup) : "";
  // A picture that did not reach the library is never reported as saved.
  const std::string message = saved.empty() ? "Your Image could not be saved. Please try again." : "Your Image is saved";
  std::weak_ptr<int> visit = alive_;
  if (app.native)
    alert_ = app.native->showAlert("Alert", message, {"OK"}, [this, visit](int) {
      alert_.reset();
      if (!visit.expired()) applysavelistner();
    });
  else
    applysavelistner();
  app.display().multitouch = false;
}

void Mygalleryview::applysavelistner() { addColorListener(); }

void Mygalleryview::openHelpCard() {
  if (!live() || showingHelpMG) return;
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double lx = app.utility ? app.utility->lRatioX : 1.25;
  const double ly = app.utility ? app.utility->lRatioY : 0.83984375;
  showingHelpMG = true;
  if (helpCloseTimer_) app.runtime.timers().cancel(helpCloseTimer_);
  // On the stage itself, above the scene and its control bar; a scene change gathers them into the scene.
  backBg = d.newImage("art/UI/tran.png", {.x = W / 2, .y = H / 2});
  backBg->name = "mygalleryview.helpBackdrop";
  const auto swallow = [](platform::Event&) { return true; };
  backBg->addEventListener("touch", swallow);
  backBg->addEventListener("tap", swallow);
  helpImage = d.newImage("art/mygallery/infoscreen_mygallery.png", {.x = W / 2, .y = H / 2 - 25});
  helpImage->name = "mygalleryview.helpCard";
  if (app.ui) {
    helpCloseBtn = app.ui->newButton(ButtonParams{.defaultFile = "art/UI/closeExit.png",
                                                  .over = "art/UI/closeExit.png",
                                                  .onRelease = [this](platform::Event&) { helpCloseBtnRelease(); },
                                                  .x = 870 * lx,
                                                  .y = 110 * ly,
                                                  .id = "helpClose"});
    helpCloseBtn->name = "mygalleryview.helpClose";
  }
}

bool Mygalleryview::helpCloseBtnRelease() {
  showingHelpMG = false;
  std::weak_ptr<int> visit = alive_;
  helpCloseTimer_ = app.runtime.timers().performWithDelay(50, [this, visit] {
    if (visit.expired()) return;
    if (backBg) backBg->removeSelf();
    if (helpCloseBtn) helpCloseBtn->removeSelf();
    if (helpImage) helpImage->removeSelf();
    backBg.reset();
    helpCloseBtn.reset();
    helpImage.reset();
  });
  return true;
}

void Mygalleryview::leaveByTemplate() {
  // The artwork is saved and the scene tidied before the picker is built, so the picker lists the new
  // artwork and keeps its own fresh timers and sounds.
  later(100, [this] {
    clean1();
    if (app.stagehand) app.stagehand->changeScene("mygallery");
  });
}

void Mygalleryview::cancelAllTransitions() {
  if (app.timers) app.timers->cancelAll();
  for (auto& t : boardTweens_) app.runtime.tweens().cancel(t);
  boardTweens_.clear();
  for (auto& g : strokeGroups) g->removeSelf();
  strokeGroups.clear();
  for (auto& p : strokePieces) p->removeSelf();
  strokePieces.clear();
  for (auto& o : canvasItems) o->removeSelf();
  canvasItems.clear();
  if (canvasGroup) canvasGroup->removeAll();
  activeTouches.clear();
  for (auto& s : swatches) s->removeSelf();
  for (auto& s : hitShapes) s->removeSelf();
  hitShapes.clear();
  removeColorListener();
  for (auto& o : boardObjects()) o->removeSelf();
  swatches.clear();
  tools.clear();
}

}  // namespace dawnling
