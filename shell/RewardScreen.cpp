// The achievements screen.
#include "shell/RewardScreen.hpp"

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"

namespace dawnling {

RewardScreen::RewardScreen(App& app) : SceneModule(app) {}

void RewardScreen::backKey() {
  // Back to the game, picker or page the screen was opened from; anything else goes home.
  static const char* const kReturns[] = {"matchThemUpLevel", "basketGameLevel", "basketballgame", "matchThemUp",
                                        "mygallery", "magiccolors"};
  const std::string& prev = app.utility->GetPrevScene();
  bool back = false;
  for (const char* r : kReturns) back = back || prev == r;
  for (int n = 1; n <= 10; ++n) back = back || prev == "story3shot" + std::to_string(n);
  if (back)
    app.stagehand->changeScene(prev, "fade");
  else
    app.utility->leaveToHome("RewardScreen");
}

RewardScreen::~RewardScreen() {
  if (unblock_) app.runtime.timers().cancel(unblock_);
}

GroupPtr RewardScreen::create(const SceneParams&) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  if (unblock_) app.runtime.timers().cancel(unblock_);
  unblock_ = app.runtime.timers().performWithDelay(700, [this] { app.animblock = false; });
  if (app.services) app.services->analytics.logEvent("Achievements", {{"Achievements_click", "Yes"}});

  auto group = d.newGroup();
  background = d.newImage("art/rewardImages/Bg.png", {.parent = group.get(), .x = W / 2, .y = H / 2});
  if (app.utility) app.utility->playJingleIfStopped();
  // Loose on the stage: the scene manager gathers it into this scene's group. Shown, so that a device without
  // a back key can leave the screen too.
  backBtn = app.ui->newButton({.defaultFile = "art/store/back.png",
                               .over = "art/store/back1.png",
                               .onRelease = [this](platform::Event&) {
                                 if (app.database) app.database->goBackFromStore();
                               },
                               .x = 80,
                               .y = 80});
  backBtn->name = "rewardBack";
  return group;
}

}  // namespace dawnling
