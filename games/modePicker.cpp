// The shared steps of the two game mode pickers: entry, the choice, the way into the game and the tidy-up.
#include "games/modePicker.hpp"

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/timerManager.hpp"
#include "core/utility.hpp"
#include "games/gameStateFiles.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
constexpr double kSettleMs = 1000;     // the back key answers again after this
constexpr double kGlowAndGoMs = 690;  // from the choice to the change into the game
}  // namespace

GameModePicker::GameModePicker(App& app, Design design) : SceneModule(app), design_(std::move(design)) {}

void GameModePicker::backKey() { app.utility->leaveToHome(design_.sceneName); }

GameModePicker::~GameModePicker() { cancelOwnTimers(); }

GroupPtr GameModePicker::create(const SceneParams&) {
  auto& files = app.files();
  state::insidegame.save(files, 0);
  state::insidegamesound.save(files, 0);
  state::gameMode.save(files, 1);
  modeTaken = 0;
  chosenMode = 1;

  cancelOwnTimers();
  unblock_ = app.runtime.timers().performWithDelay(kSettleMs, [this] { app.animblock = false; });

  auto& d = app.display();
  auto group = d.newGroup();
  d.newImage(kBackground, {.parent = group.get(), .x = d.contentWidth() / 2.0, .y = d.contentHeight() / 2.0});
  const double rx = app.lRatioX(), ry = app.lRatioY();
  std::array<platform::Point, 3> at;
  for (size_t i = 0; i < at.size(); ++i) at[i] = {kChoicePoints[i].x * rx, kChoicePoints[i].y * ry};
  buildChoices(*group, at);

  if (app.utility) app.utility->playJingleIfStopped();
  if (app.loader) app.loader->loadAudio(kSelectSound);
  for (size_t i = 0; i < choices.size(); ++i) {
    labelZones[i] = d.newRect(at[i].x, kLabelY, kLabelW, kLabelH, group.get());
    labelZones[i]->alpha = 0.01;
    labelZones[i]->name = design_.sceneName + "Label" + std::to_string(i + 1);
    for (auto& target : {choices[i], labelZones[i]}) {
      if (!target) continue;
      target->addEventListener("touch", [this, i](platform::Event&) { return onChoice(static_cast<int>(i)); }, this);
    }
  }
  if (app.hudObj) app.hudObj->Init([this] { clean1(); });
  app.currFeature = "Games";
  return group;
}

// The phase is not looked at: the first touch event that reaches a choice decides.
bool GameModePicker::onChoice(int index) {
  detachChoices();
  app.mainSoundPlayed = false;
  if (modeTaken == 0) {
    chosenMode = index + 1;
    showChoice(chosenMode);
    app.services->analytics.logEvent(design_.analyticsEvent, {{"Level_name", design_.levelNames[index]}});
    doFunctionality();
  }
  return true;
}

void GameModePicker::doFunctionality() {
  state::gameMode.save(app.files(), chosenMode);
  app.audio->stopAll();
  if (app.loader) app.loader->playAudio(kSelectSound);
  committed();
  modeTaken = 1;
  const std::string scene = design_.gameScene;
  auto go = [this, scene] {
    // A back key that has already led elsewhere leaves nothing to do: the picker is being left, and clean1's
    // cancelAll would take timers of the scene that replaces it.
    if (!app.stagehand || app.stagehand->isChanging() || app.stagehand->getCurrScene() != design_.sceneName) return;
    app.animblock = true;
    clean1();
    app.stagehand->changeScene(scene, "fade");
  };
  pendingChange_ = registerTimer(kGlowAndGoMs, go);
  detachChoices();
}

void GameModePicker::clean1() {
  if (app.timers) app.timers->cancelAll();
  if (app.loader) app.loader->unloadAudio(kSelectSound);
  tidyChoices();
}

void GameModePicker::clean() { cancelOwnTimers(); }

void GameModePicker::detachChoices() {
  for (auto* list : {&choices, &labelZones})
    for (auto& c : *list)
      if (c) c->removeEventListenerKey("touch", this);
}

platform::TimerPtr GameModePicker::registerTimer(double ms, std::function<void()> fn) {
  auto t = app.timers ? app.timers->add(ms, std::move(fn)) : app.runtime.timers().performWithDelay(ms, std::move(fn));
  std::erase_if(own_, [](const platform::TimerPtr& o) { return !o->live(); });
  own_.push_back(t);
  return t;
}

void GameModePicker::cancelOwnTimers() {
  auto& timers = app.runtime.timers();
  if (unblock_) timers.cancel(unblock_);
  for (auto& t : own_) timers.cancel(t);
  own_.clear();
  unblock_ = pendingChange_ = nullptr;
}

}  // namespace dawnling
