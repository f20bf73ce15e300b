// The start-up: its three stages, the state files of a first and a later launch, the logo, the back key
// during the logo, the objects that stay above every scene, the settings.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/main.hpp"
#include "core/settings.hpp"
#include "core/stagehand.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/physics.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {
namespace {

namespace fs = std::filesystem;

// Start-up is complete only once the dashboard is showing, so the files are read after that wait.
// The values are the defaults a launch without earlier state writes, and the next test relies on
// them to tell a kept value from a reset one.
TEST(MainTest, FirstLaunchSeedsTheStateFiles) {
  AppDriver drv;
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  const std::pair<const char*, const char*> files[] = {
      {"rewardstatus.txt", "0"}, {"read_readmyself.txt", "1"}, {"WhichStory.txt", "story"},
      {"LogFile.txt", "empty"},  {"autoswipe.txt", "1"},       {"jingleSound.txt", "false"},
      {"appInfoScreen.txt", "0"},
  };
  for (const auto& [name, value] : files) EXPECT_EQ(drv.loadFile(name), value) << name;
  EXPECT_TRUE(fs::exists(drv.documentsDir() + "/LogFile.txt"));
  EXPECT_TRUE(drv.printed("firsttime false"));
  EXPECT_TRUE(fs::exists(drv.documentsDir() + "/DWL.db"));
}

// Values that differ from the defaults make the outcome visible: reading mode 2 and reward status
// 4 survive, while auto-swipe goes from 2 back to 1 and appInfoScreen from 3 back to 0.
// LogFile.txt is not laid down beforehand, yet must read as "empty" afterwards.
TEST(MainTest, LaterLaunchKeepsTheReadingModeButResetsAutoSwipeAndStory) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  std::string docs = (fs::temp_directory_path() / ("dawnling-later-" + std::to_string(::getpid()))).string();
  fs::create_directories(docs);
  const std::pair<const char*, const char*> before[] = {
      {"read_readmyself.txt", "2"}, {"autoswipe.txt", "2"}, {"appInfoScreen.txt", "3"},
      {"jingleSound.txt", "false"}, {"rewardstatus.txt", "4"}, {"WhichStory.txt", "story"},
  };
  // Each temporary stream is closed at the end of its statement, so the contents are on disk
  // before the driver starts.
  for (const auto& [name, value] : before) std::ofstream(docs + "/" + name) << value;
  {
    // The inner block ends the driver's life before the folder is removed, so the app is not still
    // using it then.
    AppDriverOptions o;
    o.documentsDir = docs;
    AppDriver drv(o);
    ASSERT_TRUE(drv.waitForScene("dashboard"));
    const std::pair<const char*, const char*> after[] = {
        {"read_readmyself.txt", "2"}, {"autoswipe.txt", "1"},    {"appInfoScreen.txt", "0"},
        {"jingleSound.txt", "false"}, {"rewardstatus.txt", "4"}, {"LogFile.txt", "empty"},
    };
    for (const auto& [name, value] : after) EXPECT_EQ(drv.loadFile(name), value) << name;
    EXPECT_FALSE(drv.printed("firsttime"));
    // The flag is a string, so it has to be compared with "false" and not tested as a bool.
    EXPECT_EQ(drv.app().isFirstTime, "false");
  }
  fs::remove_all(docs);
}

// Walks the start-up along the clock: stage 1 exists as soon as the driver is built, stage 2 is
// there after 1010 ms, stage 3 after 2010 ms, and the dashboard is current by 2710 ms. The checks
// between the waits fix which objects may be used at which stage.
TEST(MainTest, StagesRunOnTheClock) {
  AppDriver drv;
  App& app = drv.app();
  ASSERT_NE(app.main, nullptr);
  ASSERT_NE(app.main->logo, nullptr);
  EXPECT_DOUBLE_EQ(app.main->logo->x, 640);
  EXPECT_DOUBLE_EQ(app.main->logo->y, 360);
  EXPECT_TRUE(app.native->statusBarHidden());
  EXPECT_FALSE(app.native->idleTimer());
  EXPECT_EQ(app.main->stage(), 1);
  EXPECT_NE(app.stagehand, nullptr);
  EXPECT_NE(app.parentGateController, nullptr);
  EXPECT_EQ(app.loader, nullptr) << "the singletons come in stage 2";
  ASSERT_NE(app.db, nullptr);
  ASSERT_NE(app.physics, nullptr);
  EXPECT_FALSE(app.physics->isRunning());
  EXPECT_DOUBLE_EQ(app.physics->scale(), 60);
  EXPECT_DOUBLE_EQ(app.physics->gravity().y, 20.8);
  EXPECT_EQ(app.CF1.categoryBits, 2);
  // The masks are sets of bits: 3 is 1 + 2, so CF1's mask includes its own category 2, while CF4's
  // 9 is 1 + 8.
  EXPECT_EQ(app.CF1.maskBits, 3);
  EXPECT_EQ(app.CF4.maskBits, 9);

  drv.wait(1010);  // whole frames: the first one past 1000 ms
  EXPECT_EQ(app.main->stage(), 2);
  // Only whether each pointer is set goes into the list, which lets objects of different types
  // share one loop.
  for (bool made : {app.loader != nullptr, app.loader1 != nullptr, app.ui != nullptr, app.utility != nullptr,
                    app.database != nullptr, app.tm != nullptr, app.timers != nullptr})
    EXPECT_TRUE(made);
  EXPECT_NE(app.loader, app.loader1);
  EXPECT_EQ(app.PATH, DAWNLING_ASSETS_DIR);
  EXPECT_EQ(app.PATH2, app.PATH);
  EXPECT_EQ(app.PageNumber, -1);
  EXPECT_EQ(app.stagehand->stagehandView->parent(), app.main->group);
  EXPECT_EQ(drv.scene(), "main");
  // The logo outlives stage 2 and is dropped only with stage 3, when the first scene change
  // begins.
  EXPECT_TRUE(app.main->logo->inTree());

  drv.wait(1000);
  EXPECT_EQ(app.main->stage(), 3);
  EXPECT_EQ(app.main->logo, nullptr);
  EXPECT_EQ(drv.scene(), "main") << "until the first change has ended";
  EXPECT_TRUE(app.stagehand->isChanging());
  // The scene name switches at the end of the change, so this wait has to cover the whole
  // transition.
  drv.wait(700);
  EXPECT_EQ(drv.scene(), "dashboard");
}

TEST(MainTest, StartUpObjectsStayAboveEveryScene) {
  // The options are built by a lambda called on the spot, because the extra scene must be
  // registered through setup, which runs while the driver is being constructed.
  AppDriver drv([] {
    AppDriverOptions o;
    o.setup = [](App& app) { registerTestScene(app, "other", nullptr); };
    return o;
  }());
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  auto& stage = drv.app().display().stage();
  drv.app().stagehand->changeScene("other", "fade");
  drv.wait(700);
  ASSERT_EQ(drv.scene(), "other");
  // Both are cast to their common base, since the elements of a braced list in a loop must have
  // one type.
  for (const auto& o : {std::static_pointer_cast<platform::DisplayObject>(drv.app().main->group),
                        std::static_pointer_cast<platform::DisplayObject>(drv.app().main->frontRect)}) {
    // A direct child of the stage does not belong to any scene's view, so replacing a scene cannot
    // take it away.
    EXPECT_EQ(o->parent().get(), &stage);
    EXPECT_EQ(o->user.get<std::string>("stagehandId"), "main");
  }
  // Among the stage's children frontRect must come after the group; swapping the order in which
  // they are inserted would break this.
  EXPECT_LT(stage.indexOf(drv.app().main->group.get()), stage.indexOf(drv.app().main->frontRect.get()));
  // At rest the rectangle is fully transparent, so it can stay in place without hiding the scene.
  EXPECT_DOUBLE_EQ(drv.app().main->frontRect->alpha, 0);
  EXPECT_EQ(drv.app().main->frontRect->width(), 500);
}

// A test whose set-up throws must not leave the driver's console sink or its folders behind.
TEST(MainTest, ADriverWhoseSetUpThrowsLeavesNothingBehind) {
  std::vector<std::string> kept;
  // Installing a sink returns the one before it. The test puts its own in first, so it can tell
  // whether the driver gives it back.
  auto previous = platform::setPrintSink([&](const std::string& l) { kept.push_back(l); });
  std::string documents;
  AppDriverOptions o;
  o.setup = [&](App& app) {
    // The path is noted during set-up, because a driver whose constructor throws is never
    // available to be asked for it.
    documents = app.files().dir(platform::Dir::Documents);
    throw std::runtime_error("set-up failed on purpose");
  };
  EXPECT_THROW(AppDriver{o}, std::runtime_error);
  // If the driver's sink were still installed, this line would not arrive in kept.
  platform::print("after the driver");
  platform::setPrintSink(previous);
  // Calling back() on an empty vector is undefined, so this has to stop the test first.
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), "after the driver") << "the sink from before the driver is back";
  // Without this, an unset path would pass the next check for the wrong reason, as no such folder
  // exists.
  ASSERT_FALSE(documents.empty());
  EXPECT_FALSE(fs::exists(documents));
}

TEST(MainTest, BackKeyDuringTheLogoDoesNothing) {
  AppDriver drv;
  EXPECT_TRUE(drv.app().animblock);
  // The waits add up, so the key is pressed at 300, 1000 and 1700 ms, and the scene is checked at
  // 2000 ms.
  for (double at : {300.0, 700.0, 700.0}) {
    drv.wait(at);
    drv.key("back");
  }
  drv.wait(300);
  EXPECT_EQ(drv.scene(), "main");
  EXPECT_FALSE(drv.app().native->exitRequested());
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  // Looks again after the logo, in case a key press was held back and acted on once the dashboard
  // came up.
  EXPECT_FALSE(drv.app().native->alertShown());
  EXPECT_FALSE(drv.app().native->exitRequested());
}

TEST(MainTest, AFaultInATouchHandlerEndsOnlyThatHandler) {
  int after = 0;
  AppDriverOptions o;
  o.setup = [&after](App& app) {
    // Start-up leads to the scene named "dashboard", so registering a test scene under that name
    // puts the faulty handler where the driver will arrive.
    app.registerScene("dashboard", [&after](App& a) -> std::unique_ptr<SceneModule> {
      return std::make_unique<TestScene>(a, "dashboard", nullptr, [&after](TestScene&, platform::Group& g) {
        g.child(0)->addEventListener("touch", [&after](platform::Event& e) -> bool {
          // The counter goes up before the throw. The first tap finds 0, makes it 1 and throws;
          // the second finds 1, makes it 2 and returns normally. The final 2 therefore shows that
          // the listener was still attached after the fault.
          if (e.phase == "began" && after++ == 0) throw std::runtime_error("a fault in a handler");
          return true;
        });
      }, false);
    });
  };
  AppDriver drv(o);
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  drv.tap(640, 400);
  EXPECT_TRUE(drv.printed("Handling the unhandled error"));
  EXPECT_TRUE(drv.printed("a fault in a handler"));
  drv.tap(640, 400);
  EXPECT_EQ(after, 2);
}

TEST(MainTest, SettingsReachTheServicesAndAreNeverPrinted) {
  // The variables must be set before the driver is built, as the app takes its settings during
  // start-up.
  setenv("DAWNLING_ANALYTICS_KEY", "QWERTY1234ASDFG56789", 1);
  setenv("DAWNLING_SOCIAL_APP_ID", "123456789012345", 1);
  {
    AppDriver drv;
    ASSERT_TRUE(drv.waitForScene("dashboard"));
    EXPECT_EQ(drv.app().settings.analyticsKey, "QWERTY1234ASDFG56789");
    EXPECT_TRUE(drv.app().services->analytics.started());
    EXPECT_EQ(drv.app().appId, "123456789012345");
    for (const auto& line : drv.lines()) {
      // Searching for just the first ten characters also catches a key printed in shortened form.
      EXPECT_EQ(line.find("QWERTY1234"), std::string::npos) << line;
      EXPECT_EQ(line.find("123456789012345"), std::string::npos) << line;
    }
  }
  // The environment belongs to the whole process, so variables left set would reach later tests.
  unsetenv("DAWNLING_ANALYTICS_KEY");
  unsetenv("DAWNLING_SOCIAL_APP_ID");
}

TEST(SettingsTest, ParsesKeysCommentsAndReportsOnlyLineNumbers) {
  std::vector<std::string> lines;
  auto prev = platform::setPrintSink([&](const std::string& l) { lines.push_back(l); });
  Settings s = Settings::parse(
      "# comment\n[dawnling]\nanalytics_key = ABC\nstore_url=\"https://example.org/app\"\n; another\n"
      "social_page =\nnot a pair\nsecret_thing = hush\n  connection_test_host = example.net  \n");
  platform::setPrintSink(prev);
  EXPECT_EQ(s.analyticsKey, "ABC");
  EXPECT_EQ(s.storeUrl, "https://example.org/app");
  EXPECT_EQ(s.socialPage, "");
  EXPECT_EQ(s.connectionTestHost, "example.net");
  // A key that is absent gives the same empty string as one written with no value, so the two
  // cannot be told apart afterwards.
  EXPECT_EQ(s.socialAppId, "");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("line 7"), std::string::npos);
  // For an unknown key the report names the key but must leave out its value, which might be
  // private.
  EXPECT_NE(lines[1].find("secret_thing"), std::string::npos);
  for (const auto& l : lines) EXPECT_EQ(l.find("hush"), std::string::npos);

  setenv("DAWNLING_STORE_URL", "https://override.example", 1);
  // The environment is applied after the text and wins over it, but only for the setting whose
  // variable is present.
  s.applyEnvironment();
  unsetenv("DAWNLING_STORE_URL");
  EXPECT_EQ(s.storeUrl, "https://override.example");
  EXPECT_EQ(s.analyticsKey, "ABC");
}

}  // namespace
}  // namespace dawnling::test
