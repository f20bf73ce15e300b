// The test driver: boots the whole app headless (virtual clock, dummy drivers) on a fresh temporary documents
// folder with the generated assets, offers the script verbs, captures console lines, and tears it all down.
// Also a small configurable scene module for tests that need scenes of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/scene_module.hpp"

namespace platform {
class Host;
class ScriptRunner;
}  // namespace platform

namespace dawnling::test {

// What test scenes did, in order: "create:NAME", "clean:NAME", "destroy:NAME", "pause:NAME", "resume:NAME".
struct SceneLog {
  std::vector<std::string> events;
  int count(const std::string& event) const;
};

// A scene for tests: create() makes a group with a full-screen rectangle named NAME + "Background"; `build`
// may add more (or throw). Set `throwInClean` to make clean() fail; `pausable` logs the pause and resume.
class TestScene : public SceneModule {
 public:
  using Build = std::function<void(TestScene&, platform::Group&)>;
  TestScene(App& app, std::string name, std::shared_ptr<SceneLog> log, Build build, bool withPauseRelease);
  ~TestScene() override;
  GroupPtr create(const SceneParams& params) override;
  void clean() override;
  void pauseRelease() override;
  void playRelease() override;

  std::string name;
  GroupPtr group;
  SceneParams lastParams;
  bool pausable = false;  // pauseRelease() and playRelease() are logged
  int creates = 0;
  bool throwInClean = false;
  App& appRef() { return app; }

 private:
  std::shared_ptr<SceneLog> log_;
  Build build_;
};

// Registers a TestScene under `name` in the app's catalogue.
void registerTestScene(App& app, const std::string& name, std::shared_ptr<SceneLog> log,
                       TestScene::Build build = {}, bool withPauseRelease = false);

struct AppDriverOptions {
  uint64_t seed = 1;
  // Runs after the app's own modules are registered and before the start-up (register test scenes here).
  std::function<void(App&)> setup;
  bool start = true;            // run the start-up at once
  std::string documentsDir;     // empty: a fresh temporary folder, removed afterwards
  std::string assetsDir;        // empty: the generated resource folder
  bool stand_in_dashboard = true;  // register a test scene as "dashboard" unless the app has one
  bool echo = false;            // also print console lines (or set DAWNLING_TEST_ECHO)
};

class AppDriver {
 public:
  explicit AppDriver(AppDriverOptions options = {});
  ~AppDriver();
  AppDriver(const AppDriver&) = delete;
  AppDriver& operator=(const AppDriver&) = delete;

  App& app() { return *app_; }
  platform::Runtime& runtime() { return *runtime_; }
  platform::Host& host() { return *host_; }
  platform::ScriptRunner& script() { return *script_; }
  std::shared_ptr<SceneLog> log() { return log_; }

  void start();  // the start-up, when options.start was false

  // The script verbs, on the virtual clock.
  void wait(double ms);
  void tap(double x, double y);
  bool tap(const std::string& name);
  void touch(double x, double y, const std::string& phase, int64_t id = 0);
  void drag(double x1, double y1, double x2, double y2, double ms);
  void hold(double x, double y, double ms);
  void key(const std::string& name = "back");  // also "return" and "backspace" for the focused text field
  bool type(const std::string& text);          // into the focused text field
  void tilt(double x, double y, double z);
  void shake();
  bool shot(const std::string& fileName);  // into the screens folder
  bool expectScene(const std::string& name);
  bool expectFile(const std::string& name, const std::string& value);
  // Runs the start-up until the first scene change has ended (at most `ms`).
  bool waitForScene(const std::string& name, double ms = 5000);

  std::string scene() const;
  const std::vector<std::string>& lines() const { return lines_; }
  // True when a captured line contains `text`.
  bool printed(const std::string& text) const;
  int countPrinted(const std::string& text) const;
  void clearLines() { lines_.clear(); }
  const std::string& documentsDir() const { return documents_; }
  std::string loadFile(const std::string& name);
  static std::string assetsDir();
  static std::string screensDir();

 private:
  AppDriverOptions options_;
  std::string documents_, temp_;
  std::vector<std::string> lines_;
  std::function<void(const std::string&)> previousSink_;
  std::shared_ptr<SceneLog> log_ = std::make_shared<SceneLog>();
  std::unique_ptr<platform::Runtime> runtime_;
  std::unique_ptr<platform::Host> host_;
  std::unique_ptr<App> app_;
  std::unique_ptr<platform::ScriptRunner> script_;
  bool sinkSet_ = false;
  void build();
  void tearDown();
};

}  // namespace dawnling::test
