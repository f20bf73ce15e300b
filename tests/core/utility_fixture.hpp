// A small fixture for the toolbox, word tap, dictionary, back key and database tests: a fresh App on a virtual
// clock over temporary resource and documents folders, with the core singletons and stand-in scenes, and the
// console captured.
#pragma once

#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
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
#include "platform/native.hpp"
#include "platform/runtime.hpp"

namespace dawnling::testing {

namespace fs = std::filesystem;

// Sets up an App on a virtual clock over a temporary folder tree filled with small generated
// resources. SetUp makes the folders and starts collecting console lines; a test then calls boot,
// registers fake scenes with registerScene and brings one on stage with goTo. The fakes count the
// calls they get and clear the flag that belongs to each, so the code under test sees its request
// carried out. TearDown takes everything apart in reverse and deletes the folders.
inline void writeFile(const fs::path& p, const std::string& text) {
  // The stream does not create folders; without this the open would fail and the file would
  // silently be missing.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A mono 16-bit WAV of `ms` milliseconds (a quiet tone), whatever the file's ending says.
inline void writeWav(const fs::path& p, int ms) {
  const int rate = 44100;
  // Whole-number arithmetic: 200 ms gives 8820 frames. The product rate * ms must fit an int,
  // which limits ms to 48695.
  const uint32_t frames = static_cast<uint32_t>(rate * ms / 1000);
  std::string data;
  for (uint32_t i = 0; i < frames; ++i) {
    // 50 samples up and 50 down repeat every 100 samples, a 441 Hz square wave.
    int16_t s = static_cast<int16_t>((i % 100) < 50 ? 800 : -800);
    data.append(reinterpret_cast<const char*>(&s), 2);
  }
  // WAV fields are little-endian. These copy the bytes as they lie in memory, so they rely on a
  // little-endian machine.
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  // The first size counts everything after itself: 36 more header bytes plus the samples. For 200
  // ms that is 36 + 17640 = 17676. The byte rate is rate * 2 because a mono frame has two bytes.
  std::string wav = "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                    u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) +
                    data;
  writeFile(p, wav);
}

inline void writePng(const fs::path& p, int w, int h) {
  fs::create_directories(p.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
  IMG_SavePNG(s, p.string().c_str());
  // The surface belongs to this function; saving it does not free it.
  SDL_FreeSurface(s);
}

// Calls that stand-in scenes received, as "<scene>.<function>", in order (scenes are released during a test,
// so they report here rather than in their own fields).
inline std::vector<std::string>& sceneCalls() {
  // One list for the whole test program, so SetUp clears it to keep calls of an earlier test out.
  static std::vector<std::string> calls;
  return calls;
}

// A stand-in scene: an empty group, reporting the calls the toolbox makes.
struct FakeScene : SceneModule {
  explicit FakeScene(App& a) : SceneModule(a) { hasClean1 = true; }
  GroupPtr create(const SceneParams&) override {
    ++created;
    return app.display().newGroup();
  }
  void clean() override { sceneCalls().push_back(tag + ".clean"); }
  void clean1() override { sceneCalls().push_back(tag + ".clean1"); }
  int created = 0;
  // Filled in by registerScene after the scene is built, so it is still empty in the constructor.
  std::string tag;
};

struct FakeStory1 : FakeScene, Story3shot1Link {
  using FakeScene::FakeScene;
  void myTipRelease() override { ++tips; }
  int tips = 0;
};

// Two kinds of help are kept apart: the animated hint clears inGameHelp, the help page clears
// showingHelp. Each has its own counter, so a test can tell which one was closed.
struct FakeBasketball : FakeScene, BasketballgameLink {
  using FakeScene::FakeScene;
  void removeAnimatedHelp() override {
    inGameHelp = false;
    ++hintsRemoved;
  }
  void hideHelp() override {
    showingHelp = false;
    ++helpsHidden;
  }
  int hintsRemoved = 0, helpsHidden = 0;
};

struct FakeMatch : FakeScene, MatchThemUpLink {
  using FakeScene::FakeScene;
  void hideHelp() override {
    showingInGameHelp = false;
    ++helpsHidden;
  }
  int helpsHidden = 0;
};

struct FakeOutline : FakeScene, OutlineLink {
  using FakeScene::FakeScene;
  void helpClose() override {
    displayingHelp = false;
    ++helpsClosed;
  }
  int helpsClosed = 0;
};

struct FakeEditor : FakeScene, MygalleryviewLink {
  using FakeScene::FakeScene;
  bool helpCloseBtnRelease() override {
    showingHelpMG = false;
    ++helpsClosed;
    return true;
  }
  void closeStampPage() override {
    showingAssets = false;
    ++stampsClosed;
  }
  // Empty until a test sets page, which stands for no page being selected.
  std::optional<int> pageSelectedMG() const override { return page; }
  int helpsClosed = 0, stampsClosed = 0;
  std::optional<int> page;
};

struct FakePicker : FakeScene, PickerHelpLink {
  using FakeScene::FakeScene;
  bool helpClosebackkey() override {
    // The flag is on the App and not on the scene, so it outlives the scene and is seen by the
    // other scenes too.
    app.showHelp = false;
    ++helpsClosed;
    return true;
  }
  int helpsClosed = 0;
};

struct FakeRecording : FakeScene, RecordingLink {
  using FakeScene::FakeScene;
  bool helpClosebackkey() override {
    app.showHelp = false;
    ++helpsClosed;
    return true;
  }
  void Cancel_button() override {
    app.recordingHelp = false;
    ++cancelled;
  }
  void clean2() override {
    ++cleaned2;
    // Logged as well as counted, because the counter goes away with the scene and the log does
    // not.
    sceneCalls().push_back(tag + ".clean2");
  }
  int helpsClosed = 0, cancelled = 0, cleaned2 = 0;
};

struct FakeAvatar : FakeScene, AvatarVideoLink {
  using FakeScene::FakeScene;
};

// The control bar as the toolbox sees it.
struct FakeHud : HudLink {
  explicit FakeHud(App& app) : app(app) {}
  // Valid only as long as the App it was made for. boot makes a new bar for each new App; an older
  // one must not be called after a relaunch.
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
    // Clears the flag on the toolbox itself, so app.utility must be set before this is called;
    // boot sees to that.
    app.utility->showHelpForReadMySelf = false;
  }
  platform::ObjectPtr GetPauseBtn() override { return pause; }
  platform::ObjectPtr GetPlayBtn() override { return play; }
  platform::ObjectPtr GetRetryBtn() override { return retry; }
  int hidden = 0, helpClosed = 0, stripToggled = 0, wordHelpRemoved = 0, wordHelpS2Removed = 0;
  bool showOptions = true;
  std::vector<bool> disabledForRecording;
  // All null until a test assigns them, so by default the getters report no such object.
  platform::ObjectPtr block, pause, play, retry;
};

// boot does not make one of these; a test that needs it creates it and sets open.
struct FakeShotcuts : ShotcutsLink {
  bool open = false;
  bool getStatusOfScreenShot() override { return open; }
};

class CoreTest : public ::testing::Test {
 public:
  fs::path root, res, docs;
  std::unique_ptr<platform::Runtime> rt;
  std::unique_ptr<App> app;
  std::vector<std::string> printed;
  // The sink in use before the test, put back by TearDown.
  platform::PrintSink oldSink;
  std::shared_ptr<FakeHud> hud;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "dawnling-core-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable copy that ends in a null
    // character.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    root = mkdtemp(buf.data());
    res = root / "res";
    docs = root / "docs";
    fs::create_directories(res);
    fs::create_directories(docs);
    fs::create_directories(root / "tmp");
    // Called before any App exists, so the files are there when one starts. As this is SetUp and
    // not a constructor, an override in a derived fixture is the one that runs.
    writeResources();
    sceneCalls().clear();
    // The sink holds this, so it must be replaced before the fixture is destroyed.
    oldSink = platform::setPrintSink([this](const std::string& l) { printed.push_back(l); });
  }

  void TearDown() override {
    // The App was built on a reference to the runtime and has to go first. The sink is restored
    // after both, so lines printed while they shut down are still captured.
    app.reset();
    rt.reset();
    platform::setPrintSink(oldSink);
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Resource files the toolbox names: its three sounds, word recordings, the dictionary, the seed lists.
  virtual void writeResources() {
    writeWav(res / "audio/Button_HomeHelp.ogg", 200);
    writeWav(res / "audio/cowbell.ogg", 300);
    writeWav(res / "audio/backgroundmusic.ogg", 2000);
    writeWav(res / "audio/story3read/hello.ogg", 400);
    writeWav(res / "audio/story3read/cats.ogg", 400);
    writeWav(res / "audio/story3read/pace.ogg", 400);
    // Has a recording but is not in the dictionary below, so a test can tell the two apart.
    writeWav(res / "audio/story3read/wake.ogg", 300);
    // Words and description lines pair up by position. "hello" is listed twice with different
    // texts, first and fourth, to cover a repeated word.
    writeFile(res / "data3/popupDictionaryKeyValue.txt", "hello,cats,pace,hello\n");
    writeFile(res / "data3/popupDictionaryDescription.txt",
              "first hello\nsmall //banimals that//b purr\nto walk\nthe last hello\n");
    writeFile(res / "data/mygallerythumbs.txt", "t1.png,t2.png,t3.png\n");
    writeFile(res / "data/mygallerytemplates.txt", "p1.png,p2.png,p3.png\n");
    writeFile(res / "data/mygallerywords.txt", "sun,bed,bus\n");
    writeFile(res / "data/mygallerystamps.txt", "s1.png,s2.png\n");
    // The stamps have two entries while the other gallery lists have three, so a count taken from
    // the wrong list shows.
    writeFile(res / "data/magiccolorimage.txt", "m1.png,m2.png,m3.png,m4.png\n");
    writeFile(res / "data/magiccolorhoverimage.txt", "h1.png,h2.png,h3.png,h4.png\n");
    writeFile(res / "data/magiccolorcolorbg.txt", "c1.png,c2.png,c3.png,c4.png\n");
    writeFile(res / "data/magiccolornormalbg.txt", "n1.png,n2.png,n3.png,n4.png\n");
  }

  // A fresh runtime and App over the same folders (a relaunch keeps the documents).
  void makeApp() {
    // The old App goes before its runtime here too, and both before new ones open the same
    // folders.
    app.reset();
    rt.reset();
    platform::RuntimeConfig cfg;
    cfg.virtualClock = true;
    cfg.resourceDir = res.string();
    cfg.documentsDir = docs.string();
    cfg.tempDir = (root / "tmp").string();
    // A fixed seed makes random choices the same on every run.
    cfg.seed = 1;
    rt = std::make_unique<platform::Runtime>(cfg);
    app = std::make_unique<App>(*rt);
  }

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
      // The bar is attached after the toolbox exists. The fixture keeps its own pointer so that
      // tests can read the counts.
      app->utility->hud = hud;
    }
    // Last, so a test starts unblocked whatever the steps above did to the flag.
    app->animblock = false;
  }

  template <class T>
  void registerScene(const std::string& name) {
    // name is captured by value because the factory is kept and called after this function has
    // returned. T needs a tag, as every FakeScene has.
    app->registerScene(name, [name](App& a) -> std::unique_ptr<SceneModule> {
      auto m = std::make_unique<T>(a);
      m->tag = name;
      return m;
    });
  }

  bool called(const std::string& call) const {
    // Compares the whole string, so "x.clean" does not match "x.clean1".
    for (const auto& c : sceneCalls())
      if (c == call) return true;
    return false;
  }

  // Changes to a scene and lets the change end.
  void goTo(const std::string& name) {
    app->stagehand->changeScene(name, "");
    // No effect is named, so the change needs only the short safe delay, and 200 ms is ample.
    rt->advance(200);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(app->stagehand->getCurrScene(), name);
  }

  template <class T>
  T* scene(const std::string& name) {
    // The stage owns the scene, so the pointer must not be used once a change has released it.
    return app->stagehand->loaded<T>(name);
  }

  bool printedLine(const std::string& part) const {
    // Searches all lines since SetUp; clear printed first to look only at what a later step
    // prints.
    for (const auto& l : printed)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::string doc(const std::string& name) { return app->files().loadFile(name); }
};

}  // namespace dawnling::testing
