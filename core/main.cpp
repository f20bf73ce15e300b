// The start-up module's three stages.
#include "core/main.hpp"

#include <exception>
#include <functional>
#include <string>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/database_db.hpp"
#include "core/loader1.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/physics.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"

namespace dawnling {

namespace {
// One step of the start-up: a failure is printed and the start-up goes on with the next step.
void step(const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    platform::print(std::string("Start-up: ") + what + " failed: " + e.what());
  } catch (...) {
    // Also takes in thrown values that do not derive from std::exception, so nothing a step throws
    // can cut the rest of its stage short.
    platform::print(std::string("Start-up: ") + what + " failed");
  }
}
}  // namespace

// Each stage stores its follow-up timer in next_, so at most one is pending and this one cancel is
// enough; from stage 3 on next_ is null.
Main::~Main() {
  if (next_) app_.runtime.timers().cancel(next_);
}

void Main::start() { stage1(); }

void Main::stage1() {
  stage_ = 1;
  auto& d = app_.display();
  app_.native->setStatusBarHidden(true);
  logo = d.newImage("art/storyLogo.png");
  logo->x = d.contentWidth() / 2.0;
  logo->y = d.contentHeight() / 2.0;

  step("the list modules", [&] {
    if (app_.hooks.loadLists) app_.hooks.loadLists(app_);
  });
  app_.lcoloredPageNo = 0;
  step("analytics", [&] { app_.startAnalytics(); });
  // Made with make_shared because the gate calls weak_from_this(): without a shared owner its
  // tile, close and timer callbacks would find nothing to lock and do nothing.
  app_.parentGateController = std::make_shared<ParentGateController>(app_);
  app_.stagehand = std::make_shared<Stagehand>(app_);
  step("the daily coin module", [&] {
    if (app_.hooks.loadCoins) app_.hooks.loadCoins(app_);
  });

  group = d.newGroup();
  group->name = "main";
  app_.FaceBookName = " ";

  // Physics is optional. It is started and configured here but left paused, so nothing is
  // simulated until it is started again.
  if (app_.physics) {
    app_.physics->start();
    app_.physics->setScale(60);
    app_.physics->setGravity(0, 20.8);
    app_.physics->pause();
  }

  step("the database", [&] {
    // A database that is already open is kept. If openChecked throws, the assignment never happens
    // and app_.db stays unset.
    if (!app_.db) app_.db = sql::openChecked(app_.files().path("DWL.db", platform::Dir::Documents));
  });
  app_.native->setIdleTimer(false);

  // The timer holds only a weak pointer, so a pending stage does not keep this object alive. Main
  // itself must be owned by a shared_ptr, or the lock fails and stage 2 never runs.
  std::weak_ptr<Main> self = weak_from_this();
  next_ = app_.runtime.timers().performWithDelay(1000, [self] {
    if (auto s = self.lock()) s->stage2();
  });
}

void Main::stage2() {
  stage_ = 2;
  auto& d = app_.display();
  // The invisible rectangle stays on the stage from here on. Nothing needs it on top: at alpha 0 without a
  // listener it is neither drawn nor hit, so reordering it would change nothing that can be seen or touched.
  frontRect = d.newRoundedRect(240, 11, 500, 20, 12);
  frontRect->setFillColor(platform::rgb255(0, 0, 0, 128));
  frontRect->alpha = 0;
  frontRect->name = "mainFrontRect";

  group->insert(app_.stagehand->stagehandView);

  // Every singleton gets a step of its own: when one constructor throws, its pointer is left
  // unassigned and the next ones are still built. That is why the uses of app_.utility further
  // down test it first.
  step("loader", [&] { app_.loader = std::make_shared<Loader>(app_, Loader::Kind::Main); });
  step("loader1", [&] { app_.loader1 = makeLoader1(app_); });
  step("ui", [&] { app_.ui = std::make_shared<Ui>(app_); });
  step("utility", [&] { app_.utility = std::make_shared<Utility>(app_); });
  step("database", [&] { app_.database = std::make_shared<Database>(app_); });
  step("tm", [&] { app_.tm = TransitionManager::create(app_); });
  step("hudObj", [&] {
    if (app_.hooks.createHud) app_.hooks.createHud(app_);
  });
  step("timers", [&] { app_.timers = std::make_shared<TimerManager>(app_); });
  step("tips", [&] {
    if (app_.hooks.createTips) app_.hooks.createTips(app_);
  });
  step("AlertObj", [&] {
    if (app_.hooks.createAlert) app_.hooks.createAlert(app_);
  });

  app_.appId = app_.settings.socialAppId;
  app_.apiKey = app_.settings.socialApiKey;
  app_.PageNumber = -1;

  seedStateFiles();

  app_.PATH = app_.files().dir(platform::Dir::Resource);
  app_.PATH2 = app_.PATH;

  step("the jingle", [&] {
    if (app_.utility) app_.utility->playJingle();
  });

  auto& f = app_.files();
  // Read only after seedStateFiles() has run, so a start value written there is what is seen here.
  // "empty" and "true" both become "false", in the app and in the file; other text is kept as
  // read.
  app_.isFirstTime = state::jingleSound.text(f);
  if (app_.isFirstTime == "empty" || app_.isFirstTime == "true") {
    app_.isFirstTime = "false";
    platform::print("firsttime " + app_.isFirstTime);
    state::jingleSound.save(f, app_.isFirstTime);
  }
  state::appInfoScreen.save(f, 0);

  std::weak_ptr<Main> self = weak_from_this();
  // The stage 1 timer has already fired when this runs, so overwriting next_ loses no pending
  // timer.
  next_ = app_.runtime.timers().performWithDelay(1000, [self] {
    if (auto s = self.lock()) s->stage3();
  });
  if (app_.utility) app_.utility->setStoryName("story");
}

void Main::seedStateFiles() {
  auto& f = app_.files();
  state::writeStartValues(f);
  // Written after the start values, so the 1 stands even if writeStartValues() stores something
  // for the same state.
  state::autoswipe.save(f, 1);
}

void Main::stage3() {
  stage_ = 3;
  // The timer that led here is spent; clearing it leaves the destructor nothing to cancel.
  next_ = nullptr;
  // The logo goes before the change of scene, so it is not among the objects that changeScene()
  // sweeps up and tags.
  if (logo) logo->removeSelf();
  logo = nullptr;
  app_.stagehand->changeScene("dashboard", "fade");
}

}  // namespace dawnling
