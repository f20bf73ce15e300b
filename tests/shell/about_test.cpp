// The about and achievements screens: their pictures, the back button that leads out of each, the back key's
// 700 ms settling time on the about screen, the achievements event and the way back to the scene that opened
// the achievements screen. Saves a picture of the about screen.
#include <gtest/gtest.h>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/services.hpp"
#include "shell/RewardScreen.hpp"
#include "shell/aboutus.hpp"
#include "tests/shell/app_rig.hpp"

namespace dawnling::test {
namespace {

// Boots the whole app to its home menu for each test, drives it with simulated taps and back-key
// presses, and checks which scene it ends in. ScreenRig owns the driver and a log shared with the
// test scene "host", which serves as the opener of the achievements screen. A test changes scene
// and waits for it, reads the loaded scene object for its button, then leaves and waits for the
// scene that must follow. The raw pointers from loaded() are used only until the scene is left.
class ScreenRig {
 public:
  // `log` has its initializer and is set before this body runs, so the setup callback can hand it
  // to the scene.
  ScreenRig() { d = bootToHomeMenu([this](App& app) { registerTestScene(app, "host", log); }); }
  App& app() { return d->app(); }
  void go(const std::string& scene) { goTo(*d, scene); }
  void tapObject(const platform::ObjectPtr& o) { tapCentre(*d, o); }
  std::shared_ptr<SceneLog> log = std::make_shared<SceneLog>();
  std::unique_ptr<AppDriver> d;
};

TEST(About, ShowsItsPicturesAndAVisibleBackButtonThatLeadsHome) {
  ScreenRig rig;
  rig.go("aboutus");
  auto* about = rig.app().stagehand->loaded<Aboutus>("aboutus");
  ASSERT_TRUE(about);
  for (const auto& o : {about->background, about->aboutText}) {
    auto img = std::dynamic_pointer_cast<platform::Image>(o);
    ASSERT_TRUE(img && img->pixels);
    EXPECT_TRUE(img->inTree());
  }
  ASSERT_TRUE(about->backBtn);
  EXPECT_TRUE(about->backBtn->isVisible);
  EXPECT_TRUE(about->backBtn->defaultImage->pixels);
  EXPECT_TRUE(about->backBtn->inTree());
  // Marks the jingle as already started, so that arriving at the home menu does not start it
  // again.
  rig.app().mainSoundPlayed = true;
  rig.tapObject(about->backBtn);
  EXPECT_TRUE(rig.d->waitForScene("dashboard", 1000));
  EXPECT_FALSE(rig.app().stagehand->isLoaded("aboutus"));
}

TEST(About, TheBackKeyWaitsForTheScreenToSettleThenLeadsHome) {
  ScreenRig rig;
  rig.app().stagehand->changeScene("aboutus", "fade");
  // changeScene is called directly here, so the lock that the menu's own about button takes is set
  // by hand.
  rig.app().animblock = true;
  ASSERT_TRUE(rig.d->waitForScene("aboutus", 1000));
  rig.d->wait(50);
  rig.d->key("back");
  rig.d->wait(500);
  EXPECT_EQ(rig.d->scene(), "aboutus") << "ignored while the screen settles";
  // This press comes about 550 ms after the wait for the scene returned, and it has to count; the
  // one 500 ms earlier must not.
  rig.d->key("back");
  EXPECT_TRUE(rig.d->waitForScene("dashboard", 1000));
}

TEST(About, TheScreenAsAParentSeesIt) {
  ScreenRig rig;
  rig.go("aboutus");
  rig.d->wait(100);
  ASSERT_TRUE(rig.d->shot("about.png"));
}

TEST(Achievements, SendsItsEventAndItsBackButtonReturnsToTheOpener) {
  ScreenRig rig;
  rig.go("host");
  // Counted after "host" is up, so that events from start-up stay out of the comparison and only
  // the opening of the screen can add one.
  const int before = rig.app().services->analytics.eventsLogged();
  rig.go("RewardScreen");
  EXPECT_EQ(rig.app().services->analytics.eventsLogged(), before + 1);
  auto log = rig.app().files().readText(platform::Analytics::kFileName, platform::Dir::Documents);
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("\"Achievements\""), std::string::npos);
  EXPECT_NE(log->find("\"Achievements_click\":\"Yes\""), std::string::npos);
  auto* screen = rig.app().stagehand->loaded<RewardScreen>("RewardScreen");
  ASSERT_TRUE(screen && screen->backBtn);
  EXPECT_TRUE(screen->backBtn->isVisible);
  EXPECT_TRUE(screen->backBtn->inTree()) << "gathered into the screen's group";
  EXPECT_EQ(rig.d->loadFile("cancelTxt.txt"), "host");
  rig.tapObject(screen->backBtn);
  EXPECT_TRUE(rig.d->waitForScene("host", 1000));
}

TEST(Achievements, TheBackKeyReturnsToTheSceneItCameFrom) {
  struct Case {
    const char* prev;
    const char* then;
  };
  // A known previous scene is returned to. An empty name falls back to the home menu, and so does
  // "aboutus", although it is a real scene.
  const Case cases[] = {{"matchThemUp", "matchThemUp"}, {"story3shot7", "story3shot7"}, {"magiccolors", "magiccolors"},
                        {"dashboard", "dashboard"},     {"", "dashboard"},             {"aboutus", "dashboard"}};
  auto log = std::make_shared<SceneLog>();
  auto d = bootToHomeMenu([&](App& app) {
    for (const char* s : {"matchThemUp", "story3shot7", "magiccolors"}) registerTestScene(app, s, log);
  });
  d->app().animblock = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prev);
    goTo(*d, "RewardScreen");
    // Changing scene records a previous scene of its own, so the case's value has to be written
    // after goTo, or it would be overwritten.
    d->app().utility->SetPrevScene(c.prev);
    d->app().animblock = false;
    d->key("back");
    EXPECT_TRUE(d->waitForScene(c.then, 2000));
  }
}

}  // namespace
}  // namespace dawnling::test
