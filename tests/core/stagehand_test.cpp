// The scene manager: changes, dropped changes, rebuilds, releases, loose objects, failures and the error alert,
// app events, the pop-up layer and book mode.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "core/stagehand.hpp"
#include "lists/scrollView1.hpp"
#include "platform/native.hpp"
#include "tests/core/core_fixture.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {
namespace {

// The test scenes write their create, clean, destroy, pause and resume events into one shared log.
// The log outlives the scenes, so a test can still read what a released scene did.
class StagehandTest : public ::testing::Test {
 protected:
  CoreRig rig;
  std::shared_ptr<SceneLog> log = std::make_shared<SceneLog>();

  // The build function runs while the scene is being created, after its group exists. withPause
  // decides whether the scene takes part in pausing at all.
  void scene(const std::string& name, TestScene::Build build = {}, bool withPause = false) {
    registerTestScene(*rig.app, name, log, std::move(build), withPause);
  }
  // Changes scene without an effect and waits for the end of the change.
  void go(const std::string& name, const std::string& effect = "") {
    // A failed assertion in a void helper leaves only the helper, not the test that called it, so
    // the caller goes on after a change that did not start.
    ASSERT_TRUE(rig.sh().changeScene(name, effect));
    ASSERT_GT(rig.runChange(), 0);
  }
  // Gives null when no such scene is loaded, which is how the tests check for a release.
  TestScene* loaded(const std::string& name) { return rig.sh().loaded<TestScene>(name); }
  // A horizontal swipe across the middle of the screen, and the turn (or snap back) it starts.
  void swipe(double fromX, double toX) {
    rig.touch(fromX, 360, Phase::began);
    rig.touch(toX, 360, Phase::moved);
    rig.touch(toX, 360, Phase::ended);
    rig.runChange();
  }
  // Both texts must match exactly, so a test passes only the part after the common beginning.
  bool alertShown(const std::string& message) {
    return rig.app->native->alertShown() && rig.app->native->topAlertTitle() == "Stagehand Class - ERROR" &&
           rig.app->native->topAlertMessage() == "Stagehand ERROR: " + message;
  }
  // The manager is idle and can still change scene.
  void expectStillWorks() {
    EXPECT_FALSE(rig.sh().isChanging());
    EXPECT_FALSE(rig.sh().touchBlocker->isVisible);
    const std::string before = rig.sh().getCurrScene();
    // The target has to differ from the current scene, since changing to the same one is a rebuild
    // and would prove less.
    const std::string target = before == "ok" ? "ok2" : "ok";
    // The helper may run twice in one test, and a scene registered the first time is not
    // registered again.
    if (!rig.app->hasScene(target)) scene(target);
    go(target);
    EXPECT_EQ(rig.sh().getCurrScene(), target);
  }
};

TEST_F(StagehandTest, StartsWithMainAndSixLayersInOrder) {
  EXPECT_EQ(rig.sh().getCurrScene(), "main");
  EXPECT_EQ(rig.sh().getSceneLoading(), "main");
  EXPECT_EQ(rig.sh().getNextScene(), "main");
  EXPECT_EQ(rig.sh().getPrevScene(), "main");
  EXPECT_TRUE(rig.printed(std::string(47, '-')));
  auto& view = *rig.sh().stagehandView;
  ASSERT_GE(view.numChildren(), 6u);
  // The enumerators serve as child positions, so the order of the layers in the enum is also their
  // drawing order.
  for (int l = 0; l < Stagehand::kLayerCount; ++l)
    EXPECT_EQ(view.child(l), rig.sh().layer(static_cast<Stagehand::Layer>(l))) << "layer " << l;
  // The neighbouring layers wait one screen width of 1280 to the left and right. The blocker below
  // measures twice the screen each way.
  EXPECT_EQ(rig.sh().layer(Stagehand::Previous)->x, -1280);
  EXPECT_EQ(rig.sh().layer(Stagehand::Next)->x, 1280);
  auto& blocker = *rig.sh().touchBlocker;
  EXPECT_FALSE(blocker.isVisible);
  EXPECT_DOUBLE_EQ(blocker.alpha, 0.01);
  EXPECT_DOUBLE_EQ(blocker.width(), 2560);
  EXPECT_DOUBLE_EQ(blocker.height(), 1440);
}

// The new scene is built inside the changeScene call, while the old one still counts as current.
// The names change over when the effect ends: current goes from "main" to "a", and next goes from
// "a" back to "main".
TEST_F(StagehandTest, ChangeShowsNewSceneAndNamesOldOneUntilTheEnd) {
  std::string currInside, loadingInside;
  scene("a", [&](TestScene&, platform::Group&) {
    currInside = rig.sh().getCurrScene();
    loadingInside = rig.sh().getSceneLoading();
  });
  ASSERT_TRUE(rig.sh().changeScene("a", "fade"));
  EXPECT_EQ(currInside, "main");
  EXPECT_EQ(loadingInside, "a");
  EXPECT_TRUE(rig.sh().isChanging());
  EXPECT_TRUE(rig.sh().touchBlocker->isVisible);
  EXPECT_EQ(rig.sh().getNextScene(), "a");
  EXPECT_EQ(rig.sh().getCurrScene(), "main");
  EXPECT_TRUE(rig.printed(std::string(36, '-')));
  ASSERT_GT(rig.runChange(), 0);
  EXPECT_EQ(rig.sh().getCurrScene(), "a");
  EXPECT_EQ(rig.sh().getNextScene(), "main");
  EXPECT_FALSE(rig.sh().touchBlocker->isVisible);
  ASSERT_NE(loaded("a"), nullptr);
  EXPECT_EQ(rig.sh().currentGroup(), loaded("a")->group);
  EXPECT_EQ(rig.sh().currentGroup()->parent(), rig.sh().layer(Stagehand::Current));
  EXPECT_EQ(rig.sh().layer(Stagehand::Next)->x, 1280);
}

TEST_F(StagehandTest, ChangeDuringChangeIsDroppedNotQueued) {
  scene("a");
  scene("b");
  ASSERT_TRUE(rig.sh().changeScene("a", "fade"));
  rig.advance(100);
  // The answer is true although the request is dropped, and getSceneLoading already names "b".
  // Neither tells a caller that the change will happen; here only the log and the current scene
  // do.
  EXPECT_TRUE(rig.sh().changeScene("b", "fade"));
  EXPECT_EQ(rig.sh().getSceneLoading(), "b");
  EXPECT_EQ(rig.sh().getCurrScene(), "main");
  ASSERT_GT(rig.runChange(), 0);
  // Extra time after the change, so that a request kept for later would have a chance to run.
  rig.advance(2000);
  EXPECT_EQ(rig.sh().getCurrScene(), "a");
  EXPECT_EQ(log->count("create:b"), 0);
}

TEST_F(StagehandTest, SameSceneRebuildsWithoutCleanOrRelease) {
  scene("a");
  go("a");
  TestScene* first = loaded("a");
  ASSERT_NE(first, nullptr);
  // Held here so the old group can be examined after the rebuild has replaced it in the module.
  platform::GroupPtr oldGroup = first->group;
  go("a", "crossfade");
  EXPECT_EQ(loaded("a"), first);
  // create runs again on the same module object, so what the module keeps in its members survives
  // from the first run.
  EXPECT_EQ(first->creates, 2);
  EXPECT_EQ(log->count("clean:a"), 0);
  EXPECT_EQ(log->count("destroy:a"), 0);
  EXPECT_FALSE(oldGroup->inTree());
  EXPECT_TRUE(first->group->inTree());
  EXPECT_NE(first->group, oldGroup);
}

TEST_F(StagehandTest, LeavingCleansThenReleasesAndNextVisitLoadsAfresh) {
  scene("a");
  scene("b");
  go("a");
  go("b", "moveFromRight");
  EXPECT_EQ(loaded("a"), nullptr);
  // The new scene is created before the old one is cleaned, so both exist for a while. Code in a
  // clean function must not undo anything the new scene has just set up.
  ASSERT_EQ(log->events, (std::vector<std::string>{"create:a", "create:b", "clean:a", "destroy:a"}));
  go("a");
  ASSERT_NE(loaded("a"), nullptr);
  EXPECT_EQ(loaded("a")->creates, 1);
}

// Putting the layers back in order is no removal: what the scene on screen and the scene being entered hold is
// told it has gone ("finalize") only when its layer is really cleaned.
TEST_F(StagehandTest, ReorderingTheLayersRemovesNothingFromTheScenes) {
  std::map<std::string, int> finalized;
  std::shared_ptr<ScrollView> view;
  const auto build = [&](TestScene& s, platform::Group& g) {
    auto marker = rig.display().newRect(10, 10, 5, 5, &g);
    // The name is copied into the listener, so it does not depend on the scene object when the
    // marker is finally removed.
    marker->addEventListener("finalize", [&, name = s.name](platform::Event&) {
      ++finalized[name];
      return false;
    });
    // Only "a" gets the scroll view. Its bar serves as a second witness: it would be gone if the
    // view had been told it was removed.
    if (s.name == "a") {
      view = ScrollView1::load(*rig.app)->create({.top = 0, .bottom = 0});
      rig.display().newRect(640, 600, 400, 1200, view.get());
      view->addScrollBar();
      g.insert(view);
    }
  };
  scene("a", build);
  scene("b", build);
  go("a", "fade");
  EXPECT_EQ(finalized["a"], 0) << "entering a scene does not tell its objects they have gone";
  EXPECT_TRUE(view->scrollBar) << "so a scroll bar made with the scene stays";
  ASSERT_TRUE(rig.sh().openPopUp("b"));
  ASSERT_TRUE(rig.sh().closePopUp());
  EXPECT_EQ(finalized["a"], 0) << "a pop-up above the scene leaves it alone";
  EXPECT_EQ(finalized["b"], 1) << "the pop-up itself has gone";
  go("b", "moveFromRight");
  EXPECT_EQ(finalized["a"], 1) << "the scene left has gone, once";
  // Still 1 from the closed pop-up: entering "b" as a scene builds a new marker, and that one has
  // not gone.
  EXPECT_EQ(finalized["b"], 1);
}

TEST_F(StagehandTest, ModuleWithoutCleanIsReleasedWithoutIt) {
  // Overrides create alone, so the default clean is used. The destructor writes the event that
  // shows the release.
  struct Bare : SceneModule {
    Bare(App& a, std::shared_ptr<SceneLog> log) : SceneModule(a), log(std::move(log)) {}
    ~Bare() override { log->events.push_back("destroy:a"); }
    GroupPtr create(const SceneParams&) override { return std::make_shared<platform::Group>(); }
    std::shared_ptr<SceneLog> log;
  };
  // A factory is needed because Bare's constructor also takes the log, which the plain
  // registration by type cannot pass.
  rig.app->registerScene("a", [l = log](App& a) -> std::unique_ptr<SceneModule> { return std::make_unique<Bare>(a, l); });
  scene("b");
  go("a");
  go("b");
  EXPECT_EQ(log->count("clean:a"), 0);
  EXPECT_EQ(log->count("destroy:a"), 1);
}

TEST_F(StagehandTest, LooseObjectsAreGatheredIntoTheirSceneAndDestroyedWithIt) {
  std::vector<std::weak_ptr<platform::DisplayObject>> madeInCreate;
  scene("a", [&](TestScene&, platform::Group&) {
    for (const char* n : {"loose1", "loose2"}) {
      // An object made without a parent lands on the stage, so the manager has to find it there
      // and move it into the scene.
      auto r = rig.display().newRect(10, 10, 5, 5);  // on the stage, not in the scene's group
      r->name = n;
      madeInCreate.push_back(r);
    }
  });
  scene("b");
  go("a");
  auto group = loaded("a")->group;
  // Gathered at once, on top of the scene's own children, the one made first on top.
  ASSERT_EQ(group->numChildren(), 3u);
  EXPECT_EQ(group->child(1)->name, "loose2");
  EXPECT_EQ(group->child(2)->name, "loose1");

  auto later = rig.display().newRect(20, 20, 5, 5);  // made while "a" is shown
  // Only a weak pointer is kept, because a strong one would hold the object alive and hide whether
  // leaving the scene lets it go.
  std::weak_ptr<platform::DisplayObject> weakLater = later;
  later.reset();
  EXPECT_TRUE(weakLater.lock()->inTree());
  go("b");
  for (auto& w : madeInCreate) {
    auto o = w.lock();
    // Freed and merely taken off the tree both count as gone.
    EXPECT_TRUE(!o || !o->inTree());
  }
  auto l = weakLater.lock();
  EXPECT_TRUE(!l || !l->inTree()) << "an object made during scene a leaves with scene a";
}

TEST_F(StagehandTest, ObjectsMadeBeforeTheFirstChangeStayAboveEveryScene) {
  auto early = rig.display().newRect(1, 1, 4, 4);
  early->name = "early";
  scene("a", [&](TestScene&, platform::Group&) { rig.display().newRect(5, 5, 5, 5)->name = "fromA"; });
  scene("b");
  go("a", "fade");
  go("b", "flip");
  go("a", "mypageflipLeft");
  auto& stage = rig.display().stage();
  EXPECT_EQ(early->parent().get(), &stage);
  // The tag names the scene that was current when the object was made. One tagged "main" belongs
  // to no later scene, so it is never gathered or destroyed with one.
  EXPECT_EQ(early->user.get<std::string>("stagehandId"), "main");
  // Three effects have run by now, and each must leave the manager's view below the early object.
  EXPECT_GT(stage.indexOf(early.get()), stage.indexOf(rig.sh().stagehandView.get()));
  EXPECT_EQ(rig.sh().stagehandView->parent().get(), &stage);
}

TEST_F(StagehandTest, UnknownSceneShowsTheErrorAlertAndTheManagerStillWorks) {
  scene("a");
  go("a");
  EXPECT_FALSE(rig.sh().changeScene("nowhere", "fade"));
  EXPECT_TRUE(alertShown("Failed to load module 'nowhere' - Please check if the file exists and it is correct."));
  EXPECT_EQ(rig.sh().getCurrScene(), "a");
  EXPECT_TRUE(loaded("a")->group->inTree()) << "the old scene stays on screen";
  // Cleared so that the lines checked below can only come from pressing the button: with the alert
  // in use, the error is handled once it is answered.
  rig.lines.clear();
  ASSERT_TRUE(rig.app->native->pressAlertButton(1));
  rig.advance(50);
  EXPECT_TRUE(rig.printed("Handling the unhandled error"));
  EXPECT_TRUE(rig.printed(std::string(23, '-')));
  expectStillWorks();
}

// One way for a scene to fail. With nullGroup set, the build is not used and a module that returns
// no group is registered instead.
struct LoadFailure {
  const char* what;
  TestScene::Build build;
  bool nullGroup;
  const char* message;
};

TEST_F(StagehandTest, FailedLoadsReportAndLeaveTheManagerFree) {
  const LoadFailure cases[] = {
      {"create throws", [](TestScene&, platform::Group&) { throw std::runtime_error("boom"); }, false,
       "Failed to execute new( params ) function on 'bad'."},
      {"create returns no group", {}, true, "Module bad must return a display group."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A rig of its own for each case, so a failure in one cannot leave anything behind for the
    // next.
    CoreRig r;
    auto lg = std::make_shared<SceneLog>();
    registerTestScene(*r.app, "ok", lg);
    if (c.nullGroup) {
      struct NoGroup : SceneModule {
        using SceneModule::SceneModule;
        GroupPtr create(const SceneParams&) override { return nullptr; }
      };
      r.app->registerScene<NoGroup>("bad");
    } else {
      registerTestScene(*r.app, "bad", lg, [&r, build = c.build](TestScene& s, platform::Group& g) {
        // Made before the build throws, so it is already on the stage when the failure strikes and
        // the manager has to clear it.
        r.display().newRect(1, 1, 1, 1)->name = "leftover";
        build(s, g);
      });
    }
    // With debugging off no button is awaited: the message is printed and the error handled during
    // the call itself.
    r.app->stagehand->showDebug = false;
    EXPECT_FALSE(r.sh().changeScene("bad", "fade"));
    EXPECT_TRUE(r.printed("Stagehand ERROR: " + std::string(c.message)));
    EXPECT_TRUE(r.printed("Handling the unhandled error"));
    EXPECT_FALSE(r.sh().isChanging());
    EXPECT_FALSE(r.sh().touchBlocker->isVisible);
    EXPECT_EQ(r.display().stage().findByName("leftover"), nullptr) << "loose objects of a failed build go";
    ASSERT_TRUE(r.sh().changeScene("ok"));
    EXPECT_GT(r.runChange(), 0);
    EXPECT_EQ(r.sh().getCurrScene(), "ok");
  }
}

TEST_F(StagehandTest, RefusedChangesLeaveTheManagerFree) {
  scene("a");
  scene("pop");
  go("a");
  // Answered with true although nothing changes, since "main" is the name for no scene and cannot
  // be gone to.
  EXPECT_TRUE(rig.sh().changeScene("main"));
  EXPECT_EQ(rig.sh().getCurrScene(), "a");
  expectStillWorks();

  ASSERT_TRUE(rig.sh().openPopUp("pop"));
  EXPECT_FALSE(rig.sh().changeScene("a", "fade"));
  EXPECT_TRUE(alertShown("Could not change scene inside a popup."));
  EXPECT_FALSE(rig.sh().isChanging());
  // The pop-up must be closed first, because changes are refused while it is open.
  ASSERT_TRUE(rig.sh().closePopUp());
  expectStillWorks();
}

TEST_F(StagehandTest, FailingModuleCleanKeepsItLoadedButCompletesTheChange) {
  scene("a", [](TestScene& s, platform::Group&) { s.throwInClean = true; });
  scene("b");
  go("a");
  go("b");
  EXPECT_EQ(rig.sh().getCurrScene(), "b");
  EXPECT_TRUE(alertShown("Failed to clean module 'a' - Please verify the clean() function."));
  // The failed clean keeps the old module loaded, yet the new scene is already current. A later
  // visit to "a" may therefore meet the old module.
  EXPECT_NE(loaded("a"), nullptr);
}

// These functions live in the group's user fields, not in the module. initVars runs once on
// entering, and clean once on leaving, which is why cleaned is checked only after the change to
// "b".
TEST_F(StagehandTest, GroupFieldsInitVarsAndCleanAreCalled) {
  int initVars = 0, cleaned = 0;
  scene("a", [&](TestScene&, platform::Group& g) {
    g.user.set<std::function<void()>>("initVars", [&] { ++initVars; });
    g.user.set<std::function<void()>>("clean", [&] { ++cleaned; });
  });
  scene("b");
  go("a");
  EXPECT_EQ(initVars, 1);
  go("b");
  EXPECT_EQ(cleaned, 1);
}

TEST_F(StagehandTest, ParamsReachCreate) {
  scene("a");
  ASSERT_TRUE(rig.sh().changeScene(SceneParams{{"page", 4}}, "a", "fade"));
  rig.runChange();
  // any_cast throws if the value was stored as another type, so the type in the params is checked
  // as well.
  EXPECT_EQ(std::any_cast<int>(loaded("a")->lastParams.at("page")), 4);
}

TEST_F(StagehandTest, PauseAndResumeGoToTheModuleLoadedLastIfItHasThem) {
  scene("plain");
  scene("pausable", {}, true);
  go("plain");
  rig.rt->dispatchEvent("PAUSE_ALL");
  EXPECT_EQ(log->count("pause:plain"), 0);
  go("pausable");
  rig.rt->dispatchEvent("PAUSE_ALL");
  rig.rt->dispatchEvent("RESUME_ALL");
  EXPECT_EQ(log->count("pause:pausable"), 1);
  EXPECT_EQ(log->count("resume:pausable"), 1);
}

// An exception from pausing or resuming is caught and reported, naming the module and the
// function. The exception's own text is printed once the alert is answered, so each alert is
// pressed away before the next step.
TEST_F(StagehandTest, AFailingPauseOrResumeShowsTheErrorAlert) {
  struct Failing : SceneModule {
    using SceneModule::SceneModule;
    GroupPtr create(const SceneParams&) override { return std::make_shared<platform::Group>(); }
    void pauseRelease() override { throw std::runtime_error("pause failed"); }
    void playRelease() override { throw std::runtime_error("resume failed"); }
  };
  rig.app->registerScene<Failing>("failing");
  go("failing");
  rig.rt->dispatchEvent("PAUSE_ALL");
  EXPECT_TRUE(alertShown("Failed to CALL FN IN  'failing' - Please verify the pauseRelease() function."));
  rig.app->native->pressAlertButton(1);
  EXPECT_TRUE(rig.printed("pause failed"));
  rig.rt->dispatchEvent("RESUME_ALL");
  EXPECT_TRUE(alertShown("Failed to CALL FN IN  'failing' - Please verify the playRelease() function."));
  rig.app->native->pressAlertButton(1);
  EXPECT_TRUE(rig.printed("resume failed"));
  expectStillWorks();
}

TEST_F(StagehandTest, TouchBlockerHoldsTouchesOffScenesDuringAChange) {
  int taps = 0;
  scene("a", [&](TestScene& s, platform::Group&) {
    s.group->child(0)->addEventListener("touch", [&](platform::Event& e) {
      // Counting only the beginning makes one tap count once, although it sends an end as well.
      if (e.phase == Phase::began) ++taps;
      return true;
    });
  });
  scene("b");
  go("a");
  rig.tap(640, 360);
  EXPECT_EQ(taps, 1);
  ASSERT_TRUE(rig.sh().changeScene("b", "fade"));
  // Early in the fade the old scene still stands under the same spot, so without the blocker this
  // tap would reach it.
  rig.advance(100);
  rig.tap(640, 360);
  EXPECT_EQ(taps, 1);
}

TEST_F(StagehandTest, PopUpLayer) {
  scene("a");
  scene("pop");
  scene("pop2");
  go("a");
  EXPECT_FALSE(rig.sh().openPopUp("a")) << "the current scene cannot be a pop-up";
  EXPECT_FALSE(rig.sh().openPopUp("main"));
  int closed = 0;
  ASSERT_TRUE(rig.sh().openPopUp("pop", [&] { ++closed; }));
  EXPECT_EQ(rig.sh().getPopUpScene(), "pop");
  EXPECT_TRUE(rig.sh().touchBlocker->isVisible);
  EXPECT_EQ(loaded("pop")->group->parent(), rig.sh().layer(Stagehand::PopUp));
  EXPECT_FALSE(rig.sh().openPopUp("pop2"));
  EXPECT_TRUE(alertShown("Could not load more then 1 popup."));
  EXPECT_TRUE(rig.sh().closePopUp());
  EXPECT_EQ(closed, 1);
  // "main" here means that no pop-up is open.
  EXPECT_EQ(rig.sh().getPopUpScene(), "main");
  EXPECT_FALSE(rig.sh().touchBlocker->isVisible);
  // Closing with nothing open succeeds, but the callback belonged to the first close and must not
  // run again.
  EXPECT_TRUE(rig.sh().closePopUp());
  EXPECT_EQ(closed, 1);
}

// Three layers hold the current page and its neighbours, loaded ahead of time, and "main" stands
// for a missing neighbour. A turn shifts the pages by one layer, releases the one that falls out
// and loads the new neighbour.
TEST_F(StagehandTest, BookModeTurnsPagesByCallAndBySwipe) {
  int starts = 0;
  for (const char* p : {"p1", "p2", "p3"})
    scene(p, [&](TestScene&, platform::Group& g) { g.user.set<std::function<void()>>("start", [&] { ++starts; }); });
  scene("a");
  rig.sh().turnToBook();
  EXPECT_TRUE(rig.sh().isBook());
  EXPECT_TRUE(rig.sh().changeScene("a")) << "changes are ignored in book mode";
  EXPECT_FALSE(rig.sh().isChanging()) << "and do not lock the manager";
  rig.sh().newBookPages({{"p1", {}}, {"p2", {}}, {"p3", {}}}, false);
  EXPECT_EQ(rig.sh().getBookPageCount(), 3);
  EXPECT_EQ(rig.sh().getCurrBookPageNum(), 1);
  EXPECT_EQ(rig.sh().getCurrScene(), "p1");
  EXPECT_EQ(rig.sh().getNextScene(), "p2");
  EXPECT_EQ(starts, 1);

  EXPECT_TRUE(rig.sh().changeBookPage(2, "next"));
  // The call is refused and not kept, so page 3 is not shown after the turn to page 2 ends.
  EXPECT_FALSE(rig.sh().changeBookPage(3, "next")) << "guarded while a turn runs";
  rig.runChange();
  EXPECT_EQ(rig.sh().getCurrScene(), "p2");
  EXPECT_EQ(rig.sh().getPrevScene(), "p1");
  EXPECT_EQ(rig.sh().getNextScene(), "p3");
  EXPECT_EQ(rig.sh().layer(Stagehand::Current)->x, 0);
  EXPECT_EQ(starts, 2);

  // A swipe of more than a fifth of the width to the left turns forward; a short one snaps back.
  swipe(900, 800);
  EXPECT_EQ(rig.sh().getCurrScene(), "p2");
  EXPECT_EQ(rig.sh().layer(Stagehand::Current)->x, 0);
  swipe(1000, 500);
  EXPECT_EQ(rig.sh().getCurrScene(), "p3");
  EXPECT_EQ(rig.sh().getNextScene(), "main");
  // With page 3 current, the layers need pages 2 and 3 only.
  EXPECT_EQ(loaded("p1"), nullptr) << "a page that left every layer is released";

  // Turning back: the page after goes, and the page before comes into the free layer.
  EXPECT_TRUE(rig.sh().changeBookPage(2, "prev"));
  rig.runChange();
  EXPECT_EQ(rig.sh().getCurrScene(), "p2");
  EXPECT_EQ(rig.sh().getPrevScene(), "p1");
  EXPECT_EQ(rig.sh().getNextScene(), "p3");
  EXPECT_EQ(rig.sh().getCurrBookPageNum(), 2);
  EXPECT_EQ(rig.sh().layer(Stagehand::Previous)->x, -1280);
  EXPECT_EQ(rig.sh().layer(Stagehand::Next)->x, 1280);
  swipe(300, 800);
  EXPECT_EQ(rig.sh().getCurrScene(), "p1");
  EXPECT_EQ(rig.sh().getPrevScene(), "main");
  EXPECT_EQ(rig.sh().getNextScene(), "p2");
  EXPECT_EQ(loaded("p3"), nullptr);
  // One start for each page shown: p1, p2, p3, p2 and p1 again. Loading a neighbour and snapping
  // back do not count, so start is the place for what should begin when the page is seen.
  EXPECT_EQ(starts, 5);

  EXPECT_FALSE(rig.sh().goToPage(0));
  EXPECT_TRUE(alertShown("Cannot change to page lower then 1. page = 0"));
  // Page 1 is already current, so the call succeeds without a turn.
  EXPECT_TRUE(rig.sh().goToPage(1));
  EXPECT_EQ(rig.sh().getCurrScene(), "p1");
  EXPECT_EQ(rig.sh().getCurrBookPage(), "p1");

  rig.sh().turnToScenes();
  EXPECT_FALSE(rig.sh().isBook());
  // Leaving book mode releases the waiting neighbours but not the page on screen, so an ordinary
  // change can go on from it.
  EXPECT_EQ(rig.sh().getNextScene(), "main");
  EXPECT_EQ(loaded("p2"), nullptr);
  EXPECT_NE(loaded("p1"), nullptr) << "the current page stays";
  go("a");
  EXPECT_EQ(rig.sh().getCurrScene(), "a");
}

// The file cancelTxt.txt holds the name of the scene to return to. Going to RewardScreen leaves
// "dashboard" in it, and the change to "other" replaces it, so the reward screen never names
// itself as the way back.
TEST(StagehandAppTest, EveryChangeButOneToTheRewardScreenIsRecordedAsTheReturnScene) {
  AppDriverOptions o;
  // Registered through the driver's setup, so that both scenes are known to the app before the
  // test asks for them.
  o.setup = [](App& app) {
    registerTestScene(app, "RewardScreen", nullptr);
    registerTestScene(app, "other", nullptr);
  };
  AppDriver drv(o);
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  EXPECT_EQ(drv.loadFile("cancelTxt.txt"), "dashboard");
  auto& sh = *drv.app().stagehand;
  ASSERT_TRUE(sh.changeScene("RewardScreen", "fade"));
  ASSERT_TRUE(drv.waitForScene("RewardScreen"));
  EXPECT_EQ(drv.loadFile("cancelTxt.txt"), "dashboard");
  ASSERT_TRUE(sh.changeScene("other"));
  ASSERT_TRUE(drv.waitForScene("other"));
  EXPECT_EQ(drv.loadFile("cancelTxt.txt"), "other");
}

}  // namespace
}  // namespace dawnling::test
