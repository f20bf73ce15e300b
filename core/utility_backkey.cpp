// The app-wide "key" and "system" listeners. Every key event arms a 310 ms touch block; the back key's "down"
// phase is consumed and, unless a button is held or the daily reward is up, leads 150 ms later to the back action
// of the scene on screen. While a scene change runs the back action does nothing, so a page being entered is
// never torn down.
#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/utility.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

void Utility::addblocklis() {
  if (blockAttached_ || !hud) return;
  auto block = hud->blockstore();
  if (!block) return;
  const auto swallow = [](platform::Event&) { return true; };
  block->addEventListener("tap", swallow, this);
  block->addEventListener("touch", swallow, this);
  blockTarget_ = block;
  blockAttached_ = true;
}

void Utility::removeblocklis() {
  if (!blockAttached_) return;
  if (auto block = blockTarget_.lock()) {
    block->removeEventListenerKey("tap", this);
    block->removeEventListenerKey("touch", this);
  }
  blockTarget_.reset();
  blockAttached_ = false;
}

bool Utility::onKey(platform::Event& e) {
  auto& timers = app_.runtime.timers();
  addblocklis();
  if (hudblock) timers.cancel(hudblock);
  hudblock = later(310, [this] { removeblocklis(); });
  if (e.keyName != "back" || e.phase != "down") return false;
  if (hud) hud->hidehud();
  if (!app_.animblock && !isRewardScreen) later(150, [this] { backAction(); });
  return true;
}

bool Utility::onSystem(platform::Event& e) {
  if (e.type == "applicationStart") {
    app_.currOutlineCompleted = GetCompletedOutlines().value_or(0);
  } else if (e.type == "applicationSuspend") {
    if (app_.stagehand) app_.stagehand->eachModule([](SceneModule& m) { m.applicationSuspend(); });
  } else if (e.type == "applicationResume") {
    if (app_.stagehand) app_.stagehand->eachModule([](SceneModule& m) { m.applicationResume(); });
  } else if (e.type == "applicationExit") {
    if (app_.db) app_.closeDb();
  }
  return false;
}

void Utility::leaveToHome(const std::string& sceneLeft) {
  if (app_.loader) app_.loader->unloadAllAudio();
  app_.mainSoundPlayed = false;
  if (hud) hud->setShowOptions(false);
  app_.stagehand->changeScene("dashboard", "fade");
  if (sceneLeft != "aboutus" && sceneLeft != "RewardScreen")
    later(100, [this] { app_.showInterstitialAdd(); });
}

void Utility::leaveArtEditor(std::optional<int> pageSelectedMG) {
  // The gallery count step: only while fewer than two gallery awards have been given.
  if (app_.database && app_.database->getNoOfTimesAwardGivenInfeature("mygallery") < 2 && pageSelectedMG) {
    if (!app_.database->checkMyGalleryPageColored(*pageSelectedMG)) {
      app_.lcoloredPageNo += 1;
      app_.database->updateMyGalleryPageColored(*pageSelectedMG);
    }
  }
  // The editor saves the artwork and tidies up before the picker is built: the picker then lists the new
  // artwork, and the editor's tidy-up cannot cancel the picker's fresh timers or unload its sounds.
  later(50, [this] {
    if (auto* m = app_.stagehand->module("mygalleryview"); m) m->clean1();
    app_.stagehand->changeScene("mygallery", "fade");
  });
}

void Utility::leavePage(SceneModule* page) {
  if (shotcuts && shotcuts->getStatusOfScreenShot()) {
    if (hud) hud->goToFeedbackForm();
    return;
  }
  if (isPopupShown()) {
    removePopUp(nullptr, {});
    return;
  }
  if (page) {
    page->clean1();
    page->clean();
    if (app_.currFeature == "Wanna_Read") {
      if (hud) hud->closehelp();
      removePopUp(nullptr, {});
    }
  }
  if (app_.loader) app_.loader->unloadAllAudio();
  if (hud) hud->setShowOptions(false);
  app_.stagehand->changeScene("dashboard", "fade");
  later(100, [this] { app_.showInterstitialAdd(); });
}

void Utility::askToExit() {
  if (app_.animblock) return;
  app_.animblock = true;
  later(100, [this] { app_.animblock = false; });
  if (!app_.native) return;
  // A second back press while the question is open dismisses it, as on a phone, instead of asking twice.
  if (exitQuestion_) {
    app_.native->cancelAlert(exitQuestion_);
    return;
  }
  auto& timers = app_.runtime.timers();
  if (hudblock) timers.pause(hudblock);
  exitQuestion_ = app_.native->showAlert("Exit", "Are you sure you want to exit?", {"Yes", "No"}, [this](int index) {
    exitQuestion_.reset();
    if (hudblock) app_.runtime.timers().resume(hudblock);
    if (index == 1) app_.native->requestExit();
  });
}

void Utility::backAction() {
  if (!app_.stagehand || app_.stagehand->isChanging()) return;
  const std::string scene = app_.stagehand->getCurrScene();
  // Before the first change (the logo) no scene module is in front: the back key asks, as on the home menu.
  if (scene == "main") {
    askToExit();
  } else if (SceneModule* front = app_.stagehand->module(scene)) {
    front->backKey();
  } else {
    leavePage(nullptr);
  }
}

}  // namespace dawnling
