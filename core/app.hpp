// The App context: everything that lives for one run of the app. It owns (by reference) the platform runtime,
// the platform services, every app-wide variable with its start value, the singletons and the scene
// catalogue. There is no other mutable global: a test makes a fresh App and throws it away.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scene_module.hpp"
#include "core/settings.hpp"
#include "platform/physics.hpp"
#include "platform/runtime.hpp"

struct sqlite3;

namespace platform {
class Audio;
class Native;
class Net;
class Services;
class Media;
class TaskGroup;
class Display;
class Files;
}  // namespace platform

namespace dawnling {

// Core singletons (core/).
class Main;
class Loader;
class Ui;
class Utility;
class Database;
class TransitionManager;
class TimerManager;
class Stagehand;
class ParentGateController;
// Shell objects (shell/), made by the shell's factories; null until the shell is there.
class Hud;
class Tips;
class Alert;
class Coins;
// List modules (lists/), held app-wide; null until the lists are there.
class ScrollClass;
class Horizontalscroll;
class HorizontalscrollRecording;
class HorizontalscrollWeb;
class HorizontalscrollWebOffline;
class RView;
class ScrollView1;

using platform::CollisionFilter;

using SceneFactory = std::function<std::unique_ptr<SceneModule>(App&)>;

class App {
 public:
  // The runtime must outlive the App. Platform services are made here; singletons are made by Main's stages.
  explicit App(platform::Runtime& runtime);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  platform::Runtime& runtime;
  platform::Display& display();
  platform::Files& files();

  // --- Platform services (made by the constructor, kept for the run) ---
  std::unique_ptr<platform::Audio> audio;
  std::unique_ptr<platform::Native> native;
  std::unique_ptr<platform::Net> net;          // also the web-request client of the other-stories list
  std::shared_ptr<platform::Physics> physics;  // scale 60, gravity (0, 20.8), paused after start-up
  std::shared_ptr<platform::Services> services;  // analytics, ads and the social network (facebook)
  std::shared_ptr<platform::Media> media;
  // The platform's manager that pauses, resumes and cancels all its timers and tweens at once.
  std::unique_ptr<platform::TaskGroup> pauseAllPackage;

  Settings settings;

  // --- App-wide variables, with their start values ---
  std::string mSndExt = ".ogg";
  std::string currFeature = "";
  std::string currPage = "";
  std::string currGame = "";
  int currOutlineCompleted = 0;
  int currNumGame = 0;
  int currLanGame = 0;
  int appInfoScreen = 3;
  bool shouldPlayVideo = true;
  bool mainSoundPlayed = true;
  bool showHelp = false;
  bool recordingHelp = false;
  bool animblock = true;
  bool shot1Tip = true;
  bool showDailyCoin = true;
  bool isItFirstAttemp = true;
  int pageNoToDisplayPopup = 0;
  int lcoloredPageNo = 0;
  std::string FaceBookName = " ";
  std::string PATH;   // the resource folder, from stage 2
  std::string PATH2;  // the same
  int PageNumber = -1;
  std::string appId;   // social-network application id (a setting)
  std::string apiKey;  // social-network API key (a setting)
  std::string isFirstTime;  // what state::jingleSound held at launch
  CollisionFilter CF1{2, 3};
  CollisionFilter CF2{4, 5};
  CollisionFilter CF3{6, 7};
  CollisionFilter CF4{8, 9};

  // --- Singletons (made in stage 2 unless noted) ---
  std::shared_ptr<Main> main;                 // the start-up module (stage 1)
  std::shared_ptr<Stagehand> stagehand;       // stage 1
  std::shared_ptr<ParentGateController> parentGateController;  // stage 1
  std::shared_ptr<Loader> loader;
  std::shared_ptr<Loader> loader1;
  std::shared_ptr<Ui> ui;
  std::shared_ptr<Utility> utility;
  std::shared_ptr<Database> database;
  std::shared_ptr<TransitionManager> tm;
  std::shared_ptr<TimerManager> timers;
  std::shared_ptr<Hud> hudObj;    // shell: may be null
  std::shared_ptr<Tips> tips;     // shell: may be null
  std::shared_ptr<Alert> AlertObj;  // shell: may be null
  std::shared_ptr<Coins> coins;     // shell: the daily coin reward module (hooks.loadCoins); may be null
  std::shared_ptr<ScrollClass> scrollVariable;         // lists: may be null
  std::shared_ptr<Horizontalscroll> hScrollViewGlobal;  // lists: may be null
  // The other list modules, loaded on first use by their load(App&) (lists/): each keeps its state here.
  std::shared_ptr<HorizontalscrollRecording> horizontalscrollRecording;
  std::shared_ptr<HorizontalscrollWeb> horizontalscrollWeb;
  std::shared_ptr<HorizontalscrollWebOffline> horizontalscrollWebOffline;
  std::shared_ptr<dawnling::RView> RView;
  std::shared_ptr<ScrollView1> scrollView1;
  sqlite3* db = nullptr;  // "DWL.db" in the documents folder, opened in stage 1; closed on exit or by ~App

  // Closes db (if open); safe to call twice.
  void closeDb();
  // Starts the analytics service with the app's key (once, at launch).
  void startAnalytics();

  // --- Hooks that other areas fill (each may be empty; start-up skips what is missing) ---
  struct Hooks {
    // Stage 1, step 3: load the list modules into scrollVariable and hScrollViewGlobal.
    std::function<void(App&)> loadLists;
    // Stage 1, step 3: the daily coin reward module's load (defines initCoins only).
    std::function<void(App&)> loadCoins;
    // Stage 2, step 3: create hudObj (the control bar's Create(); its module load makes the tap catcher and
    // the blockstore rectangle), tips and AlertObj.
    std::function<void(App&)> createHud;
    std::function<void(App&)> createTips;
    std::function<void(App&)> createAlert;
  } hooks;

  // The empty advertising hook that screens call when they return to the home menu.
  void showInterstitialAdd() {}

  // --- The scene catalogue: scene name -> factory ---
  void registerScene(const std::string& name, SceneFactory factory);
  template <class T>
  void registerScene(const std::string& name) {
    registerScene(name, [](App& a) -> std::unique_ptr<SceneModule> { return std::make_unique<T>(a); });
  }
  bool hasScene(const std::string& name) const;
  // Null when the name is not in the catalogue.
  std::unique_ptr<SceneModule> makeScene(const std::string& name);
  std::vector<std::string> sceneNames() const;

  // Runs stage 1 of the start-up (stages 2 and 3 follow on the runtime clock).
  void start();

  // The name of the scene on screen ("main" before the first change has ended).
  std::string currentScene() const;

 private:
  std::map<std::string, SceneFactory> catalogue_;
};

}  // namespace dawnling
