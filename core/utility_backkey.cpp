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
  auto* avatar = app_.stagehand ? app_.stagehand->loaded<AvatarVideoLink>("avatarVideo") : nullptr;
  if (e.type == "applicationStart") {
    app_.currOutlineCompleted = GetCompletedOutlines().value_or(0);
  } else if (e.type == "applicationSuspend") {
    if (avatar && avatar->avatartimer) app_.runtime.timers().pause(avatar->avatartimer);
  } else if (e.type == "applicationResume") {
    if (avatar && avatar->avatartimer) app_.runtime.timers().resume(avatar->avatartimer);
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

void Utility::leaveArtEditor() {
  auto* editor = app_.stagehand->loaded<MygalleryviewLink>("mygalleryview");
  // The gallery count step: only while fewer than two gallery awards have been given.
  if (app_.database && app_.database->getNoOfTimesAwardGivenInfeature("mygallery") < 2 && editor) {
    if (auto page = editor->pageSelectedMG(); page && !app_.database->checkMyGalleryPageColored(*page)) {
      app_.lcoloredPageNo += 1;
      app_.database->updateMyGalleryPageColored(*page);
    }
  }
  // The editor saves the artwork and tidies up before the picker is built: the picker then lists the new
  // artwork, and the editor's tidy-up cannot cancel the picker's fresh timers or unload its sounds.
  later(50, [this] {
    if (auto* m = app_.stagehand->module("mygalleryview"); m && m->hasClean1) m->clean1();
    app_.stagehand->changeScene("mygallery", "fade");
  });
}

void Utility::leaveStoryPage(const std::string& scene) {
  if (shotcuts && shotcuts->getStatusOfScreenShot()) {
    if (hud) hud->goToFeedbackForm();
    return;
  }
  if (isPopupShown()) {
    removePopUp(nullptr, {});
    return;
  }
  bool storyPage = false;
  for (int n = 1; n <= 10; ++n)
    if (scene == "story3shot" + std::to_string(n)) storyPage = true;
  if (storyPage) {
    if (auto* page = app_.stagehand->module(scene)) {
      if (page->hasClean1) page->clean1();
      if (page->hasClean) page->clean();
    }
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

void Utility::backAction() {
  if (!app_.stagehand || app_.stagehand->isChanging()) return;
  auto& sh = *app_.stagehand;
  const std::string scene = sh.getCurrScene();
  auto& timers = app_.runtime.timers();
  const auto clean1 = [&sh](const std::string& name) {
    if (auto* m = sh.module(name); m && m->hasClean1) m->clean1();
  };

  if (scene == "dashboard" || scene == "main") {
    if (app_.animblock) return;
    app_.animblock = true;
    later(100, [this] { app_.animblock = false; });
    if (!app_.native) return;
    // A second back press while the question is open dismisses it, as on a phone, instead of asking twice.
    if (exitQuestion_) {
      app_.native->cancelAlert(exitQuestion_);
      return;
    }
    if (hudblock) timers.pause(hudblock);
    exitQuestion_ =
        app_.native->showAlert("Exit", "Are you sure you want to exit?", {"Yes", "No"}, [this](int index) {
          exitQuestion_.reset();
          if (hudblock) app_.runtime.timers().resume(hudblock);
          if (index == 1) app_.native->requestExit();
        });
  } else if (scene == "basketballgame") {
    auto* game = sh.loaded<BasketballgameLink>(scene);
    if (game && game->inGameHelp) {
      game->removeAnimatedHelp();
    } else if (game && game->showingHelp) {
      game->hideHelp();
    } else {
      clean1(scene);
      sh.changeScene("basketGameLevel", "fade");
    }
  } else if (scene == "matchThemUp") {
    auto* game = sh.loaded<MatchThemUpLink>(scene);
    if (game && game->showingInGameHelp) {
      game->hideHelp();
    } else {
      clean1(scene);
      sh.changeScene("matchThemUpLevel", "fade");
    }
  } else if (scene == "outline") {
    auto* page = sh.loaded<OutlineLink>(scene);
    if (page && page->displayingHelp) {
      page->helpClose();
    } else {
      clean1(scene);
      sh.changeScene("magiccolors", "fade");
    }
  } else if (scene == "mygalleryview") {
    auto* editor = sh.loaded<MygalleryviewLink>(scene);
    if (editor && editor->showingHelpMG) {
      editor->helpCloseBtnRelease();
    } else if (editor && editor->showingAssets) {
      editor->closeStampPage();
    } else {
      leaveArtEditor();
    }
  } else if (scene == "mygallery" || scene == "magiccolors") {
    if (app_.showHelp) {
      if (auto* picker = sh.loaded<PickerHelpLink>(scene)) picker->helpClosebackkey();
      return;
    }
    leaveToHome(scene);
  } else if (scene == "recording") {
    auto* recorder = sh.loaded<RecordingLink>(scene);
    if (app_.showHelp) {
      if (recorder) recorder->helpClosebackkey();
    } else if (app_.recordingHelp) {
      if (recorder) recorder->Cancel_button();
    } else {
      if (hud) {
        hud->DisableForRecording(false);
        hud->setShowOptions(false);
      }
      if (recorder) recorder->clean2();
      sh.changeScene("dashboard", "fade");
      later(150, [this] { app_.showInterstitialAdd(); });
    }
  } else if (scene == "RewardScreen") {
    static const char* const kReturns[] = {"matchThemUpLevel", "basketGameLevel", "basketballgame", "matchThemUp",
                                          "mygallery", "magiccolors"};
    const std::string& prev = GetPrevScene();
    bool back = false;
    for (const char* r : kReturns) back = back || prev == r;
    for (int n = 1; n <= 10; ++n) back = back || prev == "story3shot" + std::to_string(n);
    if (back)
      sh.changeScene(prev, "fade");
    else
      leaveToHome(scene);
  } else if (scene == "avatarVideo" || scene == "matchThemUpLevel" || scene == "basketGameLevel" ||
             scene == "aboutus" || scene == "weeklyAward") {
    leaveToHome(scene);
  } else if (scene == "varivozad") {
    // The general road below does not tidy a scene up; this one's clock, hoop and contacts must stop first.
    clean1(scene);
    leaveStoryPage(scene);
  } else {
    leaveStoryPage(scene);
  }
}

}  // namespace dawnling
