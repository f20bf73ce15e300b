// The App context: platform services, settings, the scene catalogue and the order in which a run ends.
#include "core/app.hpp"

#include <sqlite3.h>

#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/main.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/media.hpp"
#include "platform/native.hpp"
#include "platform/net.hpp"
#include "platform/physics.hpp"
#include "platform/services.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

App::App(platform::Runtime& rt) : runtime(rt) {
  audio = std::make_unique<platform::Audio>(runtime);
  native = std::make_unique<platform::Native>(runtime);
  net = std::make_unique<platform::Net>(runtime);
  physics = std::make_shared<platform::Physics>(runtime);
  media = std::make_shared<platform::Media>(runtime, *native);
  // A run on the virtual clock (headless, tests) keeps its photo library beside its documents, never in the
  // user's own pictures.
  if (runtime.config().virtualClock) media->libraryDir = files().dir(platform::Dir::Documents) + "/Pictures";
  services = std::make_shared<platform::Services>(runtime, *native);
  pauseAllPackage = std::make_unique<platform::TaskGroup>(runtime);
  settings = Settings::load(files().path("settings.ini", platform::Dir::Resource));
  net->connectTimeoutMs = 2000;
  // Headless runs and tests have no microphone: the recorder hears a steady tone instead.
  if (runtime.config().virtualClock) audio->setFakeMicrophone(platform::toneMicrophone());
}

App::~App() {
  // Scenes first (they may reach every other part), then the shell objects, then the core singletons; the
  // platform services go last, with the members. Nothing the App started may fire after it is gone.
  stagehand.reset();
  AlertObj.reset();
  coins.reset();
  tips.reset();
  hudObj.reset();
  scrollVariable.reset();
  hScrollViewGlobal.reset();
  horizontalscrollRecording.reset();
  horizontalscrollWeb.reset();
  horizontalscrollWebOffline.reset();
  RView.reset();
  scrollView1.reset();
  parentGateController.reset();
  timers.reset();
  tm.reset();
  database.reset();
  utility.reset();
  ui.reset();
  loader1.reset();
  loader.reset();
  main.reset();
  runtime.timers().cancelAll();
  runtime.tweens().cancelAll();
  closeDb();
}

platform::Display& App::display() { return runtime.display(); }
platform::Files& App::files() { return runtime.files(); }

void App::closeDb() {
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

void App::startAnalytics() {
  if (services) services->analytics.start(settings.analyticsKey);
}

void App::registerScene(const std::string& name, SceneFactory factory) { catalogue_[name] = std::move(factory); }

bool App::hasScene(const std::string& name) const { return catalogue_.count(name) != 0; }

std::unique_ptr<SceneModule> App::makeScene(const std::string& name) {
  auto it = catalogue_.find(name);
  if (it == catalogue_.end() || !it->second) return nullptr;
  return it->second(*this);
}

std::vector<std::string> App::sceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, f] : catalogue_) names.push_back(name);
  return names;
}

void App::start() {
  if (main) return;
  main = std::make_shared<Main>(*this);
  main->start();
}

std::string App::currentScene() const { return stagehand ? stagehand->getCurrScene() : "main"; }

}  // namespace dawnling
