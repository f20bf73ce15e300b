// The test driver that boots the whole app headless.
#include "tests/support/app_driver.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "app/catalogue.hpp"
#include "core/stagehand.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/host.hpp"
#include "platform/media.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/script.hpp"

#ifndef DAWNLING_ASSETS_DIR
// Boots the app on a virtual clock behind a headless host, then forwards test verbs to a script
// runner. The constructor makes a temporary folder and build() stacks runtime, host, app and
// script runner in that order, because later ones are handed earlier ones; tearDown() drops them
// in reverse. Printed lines reach lines_ through a replaced print sink, and test scenes append to
// a shared SceneLog, so a test can check both afterwards.
#define DAWNLING_ASSETS_DIR "assets"
#endif
#ifndef DAWNLING_SCREENS_DIR
#define DAWNLING_SCREENS_DIR "screens"
#endif

namespace dawnling::test {

namespace fs = std::filesystem;

int SceneLog::count(const std::string& event) const {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

TestScene::TestScene(App& app, std::string n, std::shared_ptr<SceneLog> log, Build build, bool withPauseRelease)
    : SceneModule(app), name(std::move(n)), pausable(withPauseRelease), log_(std::move(log)), build_(std::move(build)) {}

// The scene shares ownership of the log, so this write is valid however late the scene goes. A
// null log turns logging off.
TestScene::~TestScene() {
  if (log_) log_->events.push_back("destroy:" + name);
}

// The count, the parameters and the log line are recorded before build_ runs, so a build that
// throws still leaves "create:NAME" behind.
GroupPtr TestScene::create(const SceneParams& params) {
  ++creates;
  lastParams = params;
  if (log_) log_->events.push_back("create:" + name);
  auto& d = app.display();
  group = std::make_shared<platform::Group>();
  auto bg = d.newRect(d.contentWidth() / 2.0, d.contentHeight() / 2.0, d.contentWidth(), d.contentHeight(),
                      group.get());
  bg->name = name + "Background";
  bg->setFillColor(platform::rgb255(90, 160, 220));
  if (build_) build_(*this, *group);
  return group;
}

// Logged before the throw, so a clean() that fails on purpose is counted as well.
void TestScene::clean() {
  if (log_) log_->events.push_back("clean:" + name);
  if (throwInClean) throw std::runtime_error("clean of " + name + " failed on purpose");
}

void TestScene::pauseRelease() {
  if (log_ && pausable) log_->events.push_back("pause:" + name);
}

void TestScene::playRelease() {
  if (log_ && pausable) log_->events.push_back("resume:" + name);
}

void registerTestScene(App& app, const std::string& name, std::shared_ptr<SceneLog> log, TestScene::Build build,
                       bool withPauseRelease) {
  // Captured by value, because the factory may run after the caller's arguments are gone. Each
  // call makes a fresh scene with creates at 0, but they all write to the same log.
  app.registerScene(name, [name, log, build, withPauseRelease](App& a) -> std::unique_ptr<SceneModule> {
    return std::make_unique<TestScene>(a, name, log, build, withPauseRelease);
  });
}

std::string AppDriver::assetsDir() { return DAWNLING_ASSETS_DIR; }
std::string AppDriver::screensDir() { return DAWNLING_SCREENS_DIR; }

AppDriver::AppDriver(AppDriverOptions options) : options_(std::move(options)) {
  // The last argument 0 keeps a value already in the environment, so a run can choose another
  // driver from outside. This must come before build() makes the host.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // mkdtemp() replaces the X's in place, so tmpl holds the real folder name only after the call.
  std::string tmpl = (fs::temp_directory_path() / "dawnling-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  temp_ = tmpl;
  // A failure from here on (the test's own set-up included) undoes what was done: the destructor will not run.
  try {
    build();
  } catch (...) {
    tearDown();
    throw;
  }
}

void AppDriver::build() {
  // A folder of the test's own stays; the fresh one lies inside the temporary folder and goes with it.
  documents_ = options_.documentsDir.empty() ? temp_ + "/documents" : options_.documentsDir;
  fs::create_directories(documents_);
  fs::create_directories(temp_ + "/tmp");

  // The variable only has to exist: even DAWNLING_TEST_ECHO=0 turns the echo on.
  const bool echo = options_.echo || std::getenv("DAWNLING_TEST_ECHO");
  // Set before the runtime exists, so lines printed while booting are kept too. The sink captures
  // this and must be taken out before the driver goes.
  previousSink_ = platform::setPrintSink([this, echo](const std::string& line) {
    lines_.push_back(line);
    if (echo) std::cout << line << "\n";
  });
  sinkSet_ = true;

  platform::RuntimeConfig rc;
  rc.virtualClock = true;
  rc.resourceDir = options_.assetsDir.empty() ? assetsDir() : options_.assetsDir;
  rc.documentsDir = documents_;
  rc.tempDir = temp_ + "/tmp";
  rc.seed = options_.seed;
  runtime_ = std::make_unique<platform::Runtime>(rc);
  platform::HostConfig hc;
  hc.headless = true;
  host_ = std::make_unique<platform::Host>(*runtime_, hc);
  app_ = std::make_unique<App>(*runtime_);
  // The closures below keep this raw pointer, so none of them may be called once app_ is reset.
  App* a = app_.get();
  host_->onTextInput = [a](const std::string& s) { a->native->onTextInput(s); };
  host_->onKeyName = [a](const std::string& k) { a->native->onKey(k); };
  a->media->renderer = host_->renderer();
  installModules(*app_);
  // Runs after installModules(), so the app's own dashboard wins, but before options_.setup, so a
  // scene registered there is not considered.
  if (options_.stand_in_dashboard && !app_->hasScene("dashboard")) registerTestScene(*app_, "dashboard", log_);
  if (options_.setup) options_.setup(*app_);
  script_ = std::make_unique<platform::ScriptRunner>(*runtime_, host_.get());
  script_->sceneName = [a] { return a->currentScene(); };
  script_->media = a->media.get();
  // A request made while there is no stagehand is dropped silently.
  script_->changeScene = [a](const std::string& name) {
    if (a->stagehand) a->stagehand->changeScene(name, "fade");
  };
  script_->typeText = [a](const std::string& text) { return a->native->typeIntoFocus(text); };
  script_->editKey = [a](const std::string& key) { return a->native->onKey(key); };
  // Last, so that the script's hooks are in place before the app runs.
  if (options_.start) start();
}

AppDriver::~AppDriver() { tearDown(); }

// Also runs on a half-built driver: resetting a null pointer does nothing, and host_ and sinkSet_
// are checked first.
void AppDriver::tearDown() {
  script_.reset();
  // The host outlives the app here, and its two handlers point into the app, so they are cleared
  // first.
  if (host_) {
    host_->onTextInput = nullptr;
    host_->onKeyName = nullptr;
  }
  app_.reset();
  host_.reset();
  runtime_.reset();
  // Restored after the app and runtime are gone, so lines they print while closing still land in
  // lines_.
  if (sinkSet_) platform::setPrintSink(previousSink_);
  sinkSet_ = false;
  std::error_code ec;
  // The error_code form does not throw on a failed removal, which matters because the destructor
  // comes through here.
  fs::remove_all(temp_, ec);
}

void AppDriver::start() { app_->start(); }

void AppDriver::wait(double ms) { script_->wait(ms); }
void AppDriver::tap(double x, double y) { script_->tap(x, y); }
bool AppDriver::tap(const std::string& name) { return script_->tapName(name); }
void AppDriver::touch(double x, double y, const std::string& phase, int64_t id) { script_->touch(x, y, phase, id); }
void AppDriver::drag(double x1, double y1, double x2, double y2, double ms) { script_->drag(x1, y1, x2, y2, ms); }
void AppDriver::hold(double x, double y, double ms) { script_->hold(x, y, ms); }
void AppDriver::key(const std::string& name) { script_->key(name); }
bool AppDriver::type(const std::string& text) { return script_->type(text); }
void AppDriver::tilt(double x, double y, double z) { script_->tilt(x, y, z); }
void AppDriver::shake() { script_->shake(); }

bool AppDriver::shot(const std::string& fileName) {
  std::error_code ec;
  fs::create_directories(screensDir(), ec);
  return script_->shot(screensDir() + "/" + fileName);
}

bool AppDriver::expectScene(const std::string& name) { return script_->expectScene(name); }
bool AppDriver::expectFile(const std::string& name, const std::string& value) {
  return script_->expectFile(name, value);
}

// Steps the runtime until the scene matches or the virtual time is up: from 1000 with ms = 5000 it
// stops at 6000. The final check catches a change made by the last step, and ms = 0 checks once
// without stepping.
bool AppDriver::waitForScene(const std::string& name, double ms) {
  const double until = runtime_->now() + ms;
  while (runtime_->now() < until) {
    if (scene() == name) return true;
    runtime_->step();
  }
  return scene() == name;
}

std::string AppDriver::scene() const { return app_->currentScene(); }

bool AppDriver::printed(const std::string& text) const { return countPrinted(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
int AppDriver::countPrinted(const std::string& text) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

std::string AppDriver::loadFile(const std::string& name) { return runtime_->files().loadFile(name); }

}  // namespace dawnling::test
