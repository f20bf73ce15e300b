// The one fixture of the core tests. CoreRig: a virtual-clock runtime over fresh scratch folders (resource,
// documents, temp), an App without the start-up, the scene manager, injected touches and captured console lines.
// CoreTest: a test on a CoreRig with the core singletons of the toolbox, stand-in scenes and a stand-in control
// bar, for the toolbox, word tap, dictionary, back key and database tests. Pictures and sounds are written by the
// test into the rig's resource folder.
#pragma once

#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/input.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace dawnling::test {

namespace fs = std::filesystem;

inline void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A mono 16-bit WAV of `ms` milliseconds of a soft tone, whatever the file's ending says.
inline void writeWav(const fs::path& p, double ms) {
  const int rate = 22050;
  const uint32_t n = static_cast<uint32_t>(rate * ms / 1000.0);
  std::string data(n * 2, '\0');
  for (uint32_t i = 0; i < n; ++i) {
    const int16_t s = static_cast<int16_t>(3000 * std::sin(i * 0.05));
    data[2 * i] = static_cast<char>(s & 0xff);
    data[2 * i + 1] = static_cast<char>((s >> 8) & 0xff);
  }
  const auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  writeFile(p, "RIFF" + u32(36 + n * 2) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
                   u16(2) + u16(16) + "data" + u32(n * 2) + data);
}

// A plain picture of w x h.
inline void writePng(const fs::path& p, int w, int h) {
  fs::create_directories(p.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
  IMG_SavePNG(s, p.string().c_str());
  SDL_FreeSurface(s);
}

class CoreRig {
 public:
  explicit CoreRig(bool withStagehand = true, bool withApp = true, uint64_t seed = 7) : seed_(seed) {
    for (const char* d : {"res/audio", "docs", "tmp", "other"}) fs::create_directories(dir.path() / d);
    console.startCapture();
    if (withApp) relaunch(withStagehand);
  }
  ~CoreRig() {
    app.reset();
    input.reset();
    rt.reset();
  }
  CoreRig(const CoreRig&) = delete;
  CoreRig& operator=(const CoreRig&) = delete;

  // A fresh runtime and App over the same folders (a relaunch keeps the documents).
  void relaunch(bool withStagehand = false) {
    app.reset();
    input.reset();
    rt.reset();
    platform::RuntimeConfig rc;
    rc.virtualClock = true;
    rc.resourceDir = root + "/res";
    rc.documentsDir = root + "/docs";
    rc.tempDir = root + "/tmp";
    rc.seed = seed_;
    rt = std::make_unique<platform::Runtime>(rc);
    input = std::make_unique<platform::Input>(*rt);
    app = std::make_unique<App>(*rt);
    if (withStagehand) app->stagehand = std::make_shared<Stagehand>(*app);
  }

  Stagehand& sh() { return *app->stagehand; }
  platform::Display& display() { return rt->display(); }
  void advance(double ms) { rt->advance(ms); }
  void touch(double x, double y, const std::string& phase, int64_t id = 0) { input->injectTouch(x, y, phase, id); }
  void tap(double x, double y, int64_t id = 0) {
    touch(x, y, "began", id);
    touch(x, y, "ended", id);
  }
  bool printed(const std::string& text) const { return console.printed(text); }
  // Steps frames until the scene manager is idle; returns the clock then (or -1 after `limit` ms).
  double runChange(double limit = 5000) {
    const double until = rt->now() + limit;
    while (rt->now() < until) {
      if (!app->stagehand->isChanging()) return rt->now();
      rt->step();
    }
    return app->stagehand->isChanging() ? -1 : rt->now();
  }

  // A sound of `ms` at `rel` under `folder` (the resource folder when empty).
  void writeWav(const std::string& rel, double ms, const std::string& folder = "") {
    test::writeWav(fs::path(folder.empty() ? root + "/res" : folder) / rel, ms);
  }
  // A picture of w x h at `rel` in the resource folder.
  void writePng(const std::string& rel, int w, int h) { test::writePng(fs::path(root) / "res" / rel, w, h); }

  platform::testing::TempDir dir{"dawnling-core"};
  const std::string root = dir.path().string();
  platform::testing::PrintCapture console;
  std::vector<std::string>& lines = console.lines;
  std::unique_ptr<platform::Runtime> rt;
  std::unique_ptr<platform::Input> input;
  std::unique_ptr<App> app;

 private:
  uint64_t seed_;
};

}  // namespace dawnling::test

namespace dawnling::testing {

namespace fs = std::filesystem;
using test::writeFile;
using test::writePng;
using test::writeWav;

// Calls that stand-in scenes received, as "<scene>.<function>", in order (scenes are released during a test,
// so they report here rather than in their own fields).
inline std::vector<std::string>& sceneCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// A stand-in scene: an empty group, reporting the calls the toolbox makes. Its back key is the default one.
struct FakeScene : SceneModule {
  using SceneModule::SceneModule;
  GroupPtr create(const SceneParams&) override {
    ++created;
    return app.display().newGroup();
  }
  void clean() override { sceneCalls().push_back(tag + ".clean"); }
  void clean1() override { sceneCalls().push_back(tag + ".clean1"); }
  int created = 0;
  std::string tag;
};

// The stand-ins below answer the back key as their scenes do, through the toolbox's steps.

// The home menu.
struct FakeHome : FakeScene {
  using FakeScene::FakeScene;
  void backKey() override { app.utility->askToExit(); }
};

// A story page.
struct FakePage : FakeScene {
  using FakeScene::FakeScene;
  void backKey() override { app.utility->leavePage(this); }
};

// Page 1: after a word's recording the first-visit tips follow, unless they have been shown.
struct FakeStory1 : FakePage {
  using FakePage::FakePage;
  void wordPlayed() override {
    if (app.utility->loadFile1("showTutS1.txt", 0) == 0) ++tips;
  }
  int tips = 0;
};

// A scene that tidies itself up before the default way home (the first basketball scene).
struct FakeTidyFirst : FakeScene {
  using FakeScene::FakeScene;
  void backKey() override {
    clean1();
    app.utility->leavePage(nullptr);
  }
};

// A screen whose back key goes straight home (pickers, about, weekly award, avatar).
struct FakeHomeward : FakeScene {
  using FakeScene::FakeScene;
  void backKey() override { app.utility->leaveToHome(app.stagehand->getCurrScene()); }
};

// A game or page with help layers: each back press closes one, then the scene tidies itself and goes to `exit`.
struct FakeLayered : FakeScene {
  using FakeScene::FakeScene;
  void leaveFor(const std::string& exit) {
    clean1();
    app.stagehand->changeScene(exit, "fade");
  }
};

struct FakeBasketball : FakeLayered {
  using FakeLayered::FakeLayered;
  void backKey() override {
    if (inGameHelp) {
      inGameHelp = false;
      ++hintsRemoved;
    } else if (showingHelp) {
      showingHelp = false;
      ++helpsHidden;
    } else {
      leaveFor("basketGameLevel");
    }
  }
  bool inGameHelp = false, showingHelp = false;
  int hintsRemoved = 0, helpsHidden = 0;
};

struct FakeMatch : FakeLayered {
  using FakeLayered::FakeLayered;
  void backKey() override {
    if (showingInGameHelp) {
      showingInGameHelp = false;
      ++helpsHidden;
    } else {
      leaveFor("matchThemUpLevel");
    }
  }
  bool showingInGameHelp = false;
  int helpsHidden = 0;
};

struct FakeOutline : FakeLayered {
  using FakeLayered::FakeLayered;
  void backKey() override {
    if (displayingHelp) {
      displayingHelp = false;
      ++helpsClosed;
    } else {
      leaveFor("magiccolors");
    }
  }
  bool displayingHelp = false;
  int helpsClosed = 0;
};

struct FakeEditor : FakeScene {
  using FakeScene::FakeScene;
  void backKey() override {
    if (showingHelpMG) {
      showingHelpMG = false;
      ++helpsClosed;
    } else if (showingAssets) {
      showingAssets = false;
      ++stampsClosed;
    } else {
      app.utility->leaveArtEditor(page);
    }
  }
  bool showingHelpMG = false, showingAssets = false;
  int helpsClosed = 0, stampsClosed = 0;
  std::optional<int> page;
};

struct FakePicker : FakeHomeward {
  using FakeHomeward::FakeHomeward;
  void backKey() override {
    if (!app.showHelp) return FakeHomeward::backKey();
    app.showHelp = false;
    ++helpsClosed;
  }
  int helpsClosed = 0;
};

struct FakeRecording : FakeScene {
  using FakeScene::FakeScene;
  void backKey() override {
    if (app.showHelp) {
      app.showHelp = false;
      ++helpsClosed;
    } else if (app.recordingHelp) {
      app.recordingHelp = false;
      ++cancelled;
    } else {
      if (auto& bar = app.utility->hud) {
        bar->DisableForRecording(false);
        bar->setShowOptions(false);
      }
      sceneCalls().push_back(tag + ".clean2");
      app.stagehand->changeScene("dashboard", "fade");
    }
  }
  int helpsClosed = 0, cancelled = 0;
};

struct FakeAvatar : FakeHomeward {
  using FakeHomeward::FakeHomeward;
  void applicationSuspend() override {
    if (avatartimer) app.runtime.timers().pause(avatartimer);
  }
  void applicationResume() override {
    if (avatartimer) app.runtime.timers().resume(avatartimer);
  }
  platform::TimerPtr avatartimer;
};

// The control bar as the toolbox sees it.
struct FakeHud : HudLink {
  explicit FakeHud(App& app) : app(app) {}
  App& app;
  void hidehud() override { ++hidden; }
  void setShowOptions(bool v) override { showOptions = v; }
  platform::ObjectPtr blockstore() override { return block; }
  void closehelp() override { ++helpClosed; }
  void goToFeedbackForm() override { ++stripToggled; }
  void DisableForRecording(bool v) override { disabledForRecording.push_back(v); }
  void removeHelpForWord() override { ++wordHelpRemoved; }
  void removeHelpForWordS2() override {
    ++wordHelpS2Removed;
    app.utility->showHelpForReadMySelf = false;
  }
  platform::ObjectPtr GetPauseBtn() override { return pause; }
  platform::ObjectPtr GetPlayBtn() override { return play; }
  platform::ObjectPtr GetRetryBtn() override { return retry; }
  int hidden = 0, helpClosed = 0, stripToggled = 0, wordHelpRemoved = 0, wordHelpS2Removed = 0;
  bool showOptions = true;
  std::vector<bool> disabledForRecording;
  platform::ObjectPtr block, pause, play, retry;
};

struct FakeShotcuts : ShotcutsLink {
  bool open = false;
  bool getStatusOfScreenShot() override { return open; }
};

class CoreTest : public ::testing::Test {
 public:
  test::CoreRig rig{false, false, 1};
  const fs::path root{rig.root}, res{root / "res"}, docs{root / "docs"};
  std::unique_ptr<platform::Runtime>& rt = rig.rt;
  std::unique_ptr<App>& app = rig.app;
  std::vector<std::string>& printed = rig.lines;
  std::shared_ptr<FakeHud> hud;

  void SetUp() override {
    writeResources();
    sceneCalls().clear();
  }

  // Resource files the toolbox names: its three sounds, word recordings, the dictionary, the seed lists.
  virtual void writeResources() {
    writeWav(res / "audio/Button_HomeHelp.ogg", 200);
    writeWav(res / "audio/cowbell.ogg", 300);
    writeWav(res / "audio/backgroundmusic.ogg", 2000);
    writeWav(res / "audio/story3read/hello.ogg", 400);
    writeWav(res / "audio/story3read/cats.ogg", 400);
    writeWav(res / "audio/story3read/pace.ogg", 400);
    writeWav(res / "audio/story3read/wake.ogg", 300);
    writeFile(res / "data3/popupDictionaryKeyValue.txt", "hello,cats,pace,hello\n");
    writeFile(res / "data3/popupDictionaryDescription.txt",
              "first hello\nsmall //banimals that//b purr\nto walk\nthe last hello\n");
    writeFile(res / "data/mygallerythumbs.txt", "t1.png,t2.png,t3.png\n");
    writeFile(res / "data/mygallerytemplates.txt", "p1.png,p2.png,p3.png\n");
    writeFile(res / "data/mygallerywords.txt", "sun,bed,bus\n");
    writeFile(res / "data/mygallerystamps.txt", "s1.png,s2.png\n");
    writeFile(res / "data/magiccolorimage.txt", "m1.png,m2.png,m3.png,m4.png\n");
    writeFile(res / "data/magiccolorhoverimage.txt", "h1.png,h2.png,h3.png,h4.png\n");
    writeFile(res / "data/magiccolorcolorbg.txt", "c1.png,c2.png,c3.png,c4.png\n");
    writeFile(res / "data/magiccolornormalbg.txt", "n1.png,n2.png,n3.png,n4.png\n");
  }

  // A fresh runtime and App over the same folders (a relaunch keeps the documents).
  void makeApp() { rig.relaunch(); }

  // The core singletons the toolbox works with, loaded in the start-up's order.
  void boot(bool withHud = true) {
    makeApp();
    app->stagehand = std::make_shared<Stagehand>(*app);
    app->loader = std::make_shared<Loader>(*app, Loader::Kind::Main);
    app->loader1 = std::make_shared<Loader>(*app, Loader::Kind::Second);
    app->utility = std::make_shared<Utility>(*app);
    app->database = std::make_shared<Database>(*app);
    app->tm = TransitionManager::create(*app);
    app->timers = std::make_shared<TimerManager>(*app);
    if (withHud) {
      hud = std::make_shared<FakeHud>(*app);
      app->utility->hud = hud;
    }
    app->animblock = false;
  }

  template <class T>
  void registerScene(const std::string& name) {
    app->registerScene(name, [name](App& a) -> std::unique_ptr<SceneModule> {
      auto m = std::make_unique<T>(a);
      m->tag = name;
      return m;
    });
  }

  bool called(const std::string& call) const {
    for (const auto& c : sceneCalls())
      if (c == call) return true;
    return false;
  }

  // Changes to a scene and lets the change end.
  void goTo(const std::string& name) {
    app->stagehand->changeScene(name, "");
    rt->advance(200);
    ASSERT_EQ(app->stagehand->getCurrScene(), name);
  }

  template <class T>
  T* scene(const std::string& name) {
    return app->stagehand->loaded<T>(name);
  }

  bool printedLine(const std::string& part) const {
    for (const auto& l : printed)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::string doc(const std::string& name) { return app->files().loadFile(name); }
};

}  // namespace dawnling::testing
