// The home menu: start-up reaches it with everything in place, each feature button starts its change with
// its analytics and state files, the tap lock, the jingle, the pinned award counters, and the outside links
// that open only behind the parental gate.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/database.hpp"
#include "core/parentGateController.hpp"
#include "platform/audio.hpp"
#include "shell/dashboard.hpp"
#include "tests/shell/hud_rig.hpp"

namespace dawnling::test {
namespace {

// Exercises the home menu in the booted app: its layout, the scene change and records that follow
// each button, its locks, and the links behind the parental gate. Most tests tap a button by name
// through ShellRig, let a stated time pass and then read the scene manager, the state files, the
// events or the audio. The waits belong to the checks: a short one looks just after the tap, a
// longer one at the outcome. The locks involved are the app-wide `animblock` and the menu's own
// `tapLock` and `featureChosen`, so the order of taps matters.
constexpr double kLx = 1.25, kLy = 0.83984375;

TEST(HomeMenu, StartUpReachesItWithEveryPartInPlace) {
  AppDriver drv;
  drv.wait(2700);
  ASSERT_TRUE(drv.expectScene("dashboard"));
  EXPECT_TRUE(drv.app().display().missingFiles().empty())
      << "missing: " << (drv.app().display().missingFiles().empty() ? "" : drv.app().display().missingFiles()[0]);
  EXPECT_FALSE(drv.printed("Stagehand ERROR"));
  auto* menu = drv.app().stagehand->loaded<Dashboard>("dashboard");
  ASSERT_NE(menu, nullptr);
  const auto& parts = menu->group->children();
  const std::vector<std::string> order = {"dashboard_bg",     "recording_btn", "mygallery_btn", "magiccolor_btn",
                                          "games_btn",        "games_btn1",    "dashboardReadMySelf",
                                          "dashboardReadToMe", "avatar_btn",   "facebooklike",  "googlerateup",
                                          "aboutus",          "web1",          "web2",          "web3",
                                          "web4"};
  // Has to stop the test on a mismatch, because the loop below indexes both lists up to the
  // expected size.
  ASSERT_EQ(parts.size(), order.size());
  // The position counts as well as the name, since later children of a group lie over earlier
  // ones.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(parts[i]->name, order[i]) << i;

  struct Place {
    const char* name;
    double x, y;
  };
  // Places are given in layout units, scaled and then shifted: "recording_btn" comes to 815 * 1.25
  // = 1018.75 and 430 * 0.83984375 - 8 = 353.1328125. The row of web pictures is not scaled.
  const Place places[] = {{"recording_btn", 815 * kLx, 430 * kLy - 8},   {"dashboardReadToMe", 340 * kLx, 208 * kLy - 8},
                          {"avatar_btn", 945 * kLx, 340 * kLy - 8},      {"aboutus", 40 * kLx, 555 * kLy - 10},
                          {"googlerateup", 110 * kLx, 555 * kLy - 10},  {"facebooklike", 265 * kLy, 555 * kLy - 10},
                          {"web1", 300, 565},                           {"web2", 300 + 100 + 120, 565}};
  for (const auto& p : places) {
    auto o = menu->group->findByName(p.name);
    ASSERT_NE(o, nullptr) << p.name;
    EXPECT_NEAR(o->x, p.x, 1e-9) << p.name;
    EXPECT_NEAR(o->y, p.y, 1e-9) << p.name;
  }
  EXPECT_DOUBLE_EQ(menu->group->findByName("facebooklike")->xScale, 0.64);
  EXPECT_EQ(drv.app().hudObj->_homeBtn, nullptr) << "the home menu has no control bar";
}

// The background shows nothing white (its clouds) where a button stands: with every button hidden, no cloud
// lies inside a button's bounds, where its edges would peek out from behind the button.
TEST(HomeMenu, NoCloudHidesBehindAButton) {
  AppDriver drv;
  drv.wait(2700);
  ASSERT_TRUE(drv.expectScene("dashboard"));
  auto* menu = drv.app().stagehand->loaded<Dashboard>("dashboard");
  ASSERT_NE(menu, nullptr);
  std::vector<std::pair<std::string, platform::Bounds>> buttons;
  for (const auto& o : menu->group->children()) {
    if (o->name == "dashboard_bg") continue;
    // The bounds are stored before the button is hidden, as the picture is taken without it.
    buttons.emplace_back(o->name, o->contentBounds());
    o->isVisible = false;
  }
  ASSERT_TRUE(drv.shot("home-menu-background.png"));
  SDL_Surface* raw = IMG_Load((AppDriver::screensDir() + "/home-menu-background.png").c_str());
  ASSERT_NE(raw, nullptr);
  // Converting gives every pixel 32 bits with red in bits 16 to 23, green in 8 to 15 and blue in 0
  // to 7, whatever format the file was loaded in. The shifts below depend on this.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  for (const auto& [name, b] : buttons) {
    // Clamped to the picture, so that a button reaching over its edge causes no read outside the
    // pixel data. The bounds serve directly as pixel positions, which requires the picture to have
    // the size of the content area.
    const int x0 = std::max(0, static_cast<int>(b.xMin)), x1 = std::min(s->w, static_cast<int>(b.xMax));
    const int y0 = std::max(0, static_cast<int>(b.yMin)), y1 = std::min(s->h, static_cast<int>(b.yMax));
    int white = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // `pitch` is the length of a row in bytes and may include padding, so the row step comes
        // from it and not from the width. With a pitch of 5120 a row is 1280 pixels, and pixel
        // (10, 2) has index 2570.
        const uint32_t px = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
        // All three channels must exceed 240: (241, 250, 255) counts as white, (240, 255, 255)
        // does not.
        if (((px >> 16) & 255) > 240 && ((px >> 8) & 255) > 240 && (px & 255) > 240) ++white;
      }
    EXPECT_EQ(white, 0) << name << ": cloud pixels behind the button";
  }
  SDL_FreeSurface(s);
}

TEST(HomeMenu, EveryVisitPinsTheAwardCounters) {
  ShellRig r;
  auto& db = *r.app().database;
  // Changed after the first visit has already taken place, so the values checked at the end can
  // only come from the return to the menu.
  db.updateNoOfTimesAwardGivenInfeature("readtome", 1);
  r.app().files().saveFile("rewardCount.txt", "3");
  r.openPage1(1);
  r.tap(r.hud()._homeBtn);
  r.wait(1200);
  ASSERT_EQ(r.drv->scene(), "dashboard");
  // "readtome" was set to 1 above and must come back to 5 like the others.
  for (const char* f : kFeatureNames) EXPECT_EQ(db.getNoOfTimesAwardGivenInfeature(f), 5) << f;
  EXPECT_EQ(r.drv->loadFile("rewardCount.txt"), "1");
  EXPECT_EQ(r.drv->loadFile("rewardCountrms.txt"), "1");
}

struct FeatureCase {
  const char* button;
  const char* scene;
  const char* category;
  // Compared exactly, so the leading blank in " Recording" and " My Gallery" is part of the
  // expected value.
  const char* feature;
  const char* readMode;  // what "read_readmyself.txt" holds after the tap ("" when untouched)
  bool stopsSound;
};
// GoogleTest finds this by argument type and prints the button's name for a failed row; otherwise
// it would print the struct's raw bytes.
void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.button; }

class HomeMenuFeatures : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(HomeMenuFeatures, EachButtonStartsItsChange) {
  const FeatureCase& c = GetParam();
  ShellRig r;
  const int jingle = r.app().utility->jingleChannel();
  // The jingle must be playing before the tap, or the check that a button stops it would prove
  // nothing.
  ASSERT_TRUE(r.app().audio->isActive(jingle));
  r.tap(r.named(c.button));
  r.wait(20);
  // The lock stays on only when the scene can be loaded. For an unknown scene it is released
  // again, so that the menu does not stay dead.
  EXPECT_EQ(r.app().animblock, r.app().hasScene(c.scene));
  EXPECT_EQ(r.app().stagehand->getSceneLoading(), c.scene);
  EXPECT_EQ(r.drv->loadFile("appInfoScreen.txt"), "3");
  EXPECT_EQ(r.countEvents({"Dashboard", {{"Category", c.category}, {"Feature", c.feature}}}), 1);
  // The page may already have started its narration on the channel the jingle left.
  const bool jingleGoesOn = r.app().audio->isActive(jingle) && r.app().loader->channelOf(kNarration) != jingle;
  EXPECT_EQ(jingleGoesOn, !c.stopsSound);
  // Buttons that stop the jingle also clear this flag, which makes the next visit to the menu
  // start it again.
  EXPECT_EQ(r.app().mainSoundPlayed, !c.stopsSound);
  EXPECT_FALSE(r.app().utility->dictionaryWords().empty()) << "the dictionary points at this story";
  if (*c.readMode) {
    EXPECT_EQ(r.drv->loadFile("read_readmyself.txt"), c.readMode);
    EXPECT_EQ(r.drv->loadFile("GotStars.txt"), "0");
    EXPECT_EQ(r.drv->loadFile("prevValue.txt"), "0");
  }
  r.wait(1000);
  // Rows whose scene is not registered take the other branch, so the same table works whichever
  // scenes the app has.
  if (r.app().hasScene(c.scene)) {
    EXPECT_EQ(r.drv->scene(), c.scene);
  } else {
    // A scene that cannot be loaded yet gives the scene manager's load-failure alert.
    EXPECT_EQ(r.app().native->topAlertTitle(), "Stagehand Class - ERROR");
    EXPECT_NE(r.app().native->topAlertMessage().find(c.scene), std::string::npos);
    EXPECT_EQ(r.drv->scene(), "dashboard");
    // Once the alert is answered the menu works again.
    ASSERT_TRUE(r.app().native->pressAlertButton(1));
    r.wait(100);
    r.tap(r.named("dashboardReadToMe"));
    r.wait(1000);
    EXPECT_EQ(r.drv->scene(), "story3shot1");
  }
}

// The last argument turns button names into test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, HomeMenuFeatures,
    ::testing::Values(FeatureCase{"recording_btn", "recording", "Media", " Recording", "", true},
                      FeatureCase{"mygallery_btn", "mygallery", "Paint", " My Gallery", "", false},
                      FeatureCase{"magiccolor_btn", "magiccolors", "Paint", "Magic colors", "", false},
                      FeatureCase{"games_btn", "matchThemUpLevel", "Games", "Match 'em Up", "", false},
                      FeatureCase{"games_btn1", "basketGameLevel", "Games", "Basketball hoops", "", false},
                      FeatureCase{"dashboardReadMySelf", "story3shot1", "Story", "Read Myself", "2", true},
                      FeatureCase{"dashboardReadToMe", "story3shot1", "Story", "Read to Me", "1", true},
                      FeatureCase{"avatar_btn", "avatarVideo", "Media", "Avatar", "", true}),
    [](const auto& info) { return std::string(info.param.button); });

// A documents folder that cannot take the story number ("appInfoScreen.txt" is a folder, as a full or read-only
// disk would refuse it too): both story buttons still open the first page of the story.
TEST(HomeMenu, TheStoryButtonsOpenTheStoryWhenTheStoryNumberCannotBeSaved) {
  for (const char* button : {"dashboardReadToMe", "dashboardReadMySelf"}) {
    // A fresh app for each button, since the first tap leaves the menu. The file is blocked only
    // after start-up has finished.
    ShellRig r;
    const std::filesystem::path blocked = std::filesystem::path(r.drv->documentsDir()) / "appInfoScreen.txt";
    std::filesystem::remove_all(blocked);
    // The inner folder keeps the blocking one from being empty, so a plain delete of the path
    // fails too.
    std::filesystem::create_directories(blocked / "in-the-way");
    r.tap(r.named(button));
    r.wait(1000);
    EXPECT_EQ(r.drv->scene(), "story3shot1") << button;
    EXPECT_FALSE(r.app().native->alertShown()) << button << ": " << r.app().native->topAlertMessage();
    EXPECT_TRUE(r.drv->printed("appInfoScreen.txt")) << button << ": the failed write is reported";
  }
}

TEST(HomeMenu, TwoQuickFeatureTapsGiveOneChange) {
  ShellRig r;
  r.tap(r.named("dashboardReadToMe"));
  // No time passes between the taps, so this one arrives while the first one's change holds the
  // lock. A "2" in the file below would mean that it got through.
  r.tap(r.named("dashboardReadMySelf"));
  r.wait(1000);
  EXPECT_EQ(r.drv->scene(), "story3shot1");
  EXPECT_EQ(r.drv->loadFile("read_readmyself.txt"), "1");
  EXPECT_EQ(r.log->count("create:1"), 1);
  EXPECT_EQ(r.countEvents({"Dashboard", {{"Category", "Story"}, {"Feature", "Read Myself"}}}), 0);
}

TEST(HomeMenu, AMenuGameSceneIsOpenedAndTheMenuGoes) {
  // Registers the game's scene so that the change can finish; in an app without it the menu would
  // stay and show an alert.
  ShellRig r([](App& app) { registerTestScene(app, "matchThemUpLevel", std::make_shared<SceneLog>()); });
  r.tap(r.named("games_btn"));
  r.wait(1000);
  EXPECT_EQ(r.drv->scene(), "matchThemUpLevel");
  EXPECT_EQ(r.app().stagehand->loaded<Dashboard>("dashboard"), nullptr);
  EXPECT_EQ(r.app().utility->GetPrevScene(), "dashboard");
}

TEST(HomeMenu, APressShowsThePressedPictureAndAReleaseOutsideDoesNothing) {
  ShellRig r;
  auto b = std::static_pointer_cast<UiButton>(r.named("games_btn"));
  auto c = ShellRig::centre(b);
  r.drv->touch(c.x, c.y, Phase::began);
  r.wait(20);
  EXPECT_TRUE(b->overImage->isVisible);
  EXPECT_NE(b->overImage->path.find("art/dashboard/games_btnHover.png"), std::string::npos);
  EXPECT_NE(b->overImage->pixels, nullptr);
  // The lock is already on while the finger is down, before any release.
  EXPECT_TRUE(r.app().animblock);
  // Moving 200 to the right takes the finger off the button before it is lifted.
  r.drv->touch(c.x + 200, c.y, Phase::moved);
  r.drv->touch(c.x + 200, c.y, Phase::ended);
  r.wait(20);
  EXPECT_EQ(r.app().stagehand->getSceneLoading(), "dashboard") << "released outside: no change";
}

// Passes the parental gate once it has opened.
void passGate(ShellRig& r) {
  // Gives the gate time to open, because the shared helper fails at once when it is not shown.
  r.wait(300);
  test::passGate(*r.drv, 300);
}

TEST(HomeMenuLinks, TheLikePageOpensOnlyBehindTheGate) {
  ShellRig r;
  auto& native = *r.app().native;
  r.tap(r.named("facebooklike"));
  r.wait(450);
  // The link acts about half a second after the tap: at 450 ms there is neither event nor gate, at
  // 550 ms there are both.
  EXPECT_EQ(r.countEvents({"Dashboard", {{"Category", "Social Integration"}, {"Feature", "Like Us"}}}), 0);
  EXPECT_FALSE(r.app().parentGateController->isShown());
  r.wait(100);
  EXPECT_EQ(r.countEvents({"Dashboard", {{"Category", "Social Integration"}, {"Feature", "Like Us"}}}), 1);
  EXPECT_TRUE(r.app().parentGateController->isShown());
  EXPECT_TRUE(native.openedUrls.empty());
  // Closed without passing: nothing opens, ever.
  r.app().parentGateController->disposeControlGroup();
  // Long enough for an opening that was merely delayed to show up.
  r.wait(2000);
  EXPECT_TRUE(native.openedUrls.empty());

  // A gate closed without passing must leave the button usable, so the same link is tried again.
  r.tap(r.named("facebooklike"));
  r.wait(550);
  passGate(r);
  EXPECT_EQ(native.openedUrls, std::vector<std::string>{"https://social.example/dawnling"});
}

TEST(HomeMenuLinks, RateAndTheBookshelfPictureAlsoPassTheGate) {
  ShellRig r;
  auto& native = *r.app().native;
  r.tap(r.named("googlerateup"));
  r.wait(550);
  EXPECT_EQ(r.countEvents({"Dashboard", {{"Category", "Social Integration"}, {"Feature", "Rate Us"}}}), 1);
  EXPECT_TRUE(native.openedUrls.empty());
  passGate(r);
  EXPECT_EQ(native.openedUrls, std::vector<std::string>{"https://store.example/bookshelf"});

  r.wait(1000);
  r.tap(r.named("web1"));
  r.wait(20);
  EXPECT_TRUE(r.app().parentGateController->isShown()) << "at once, without waiting";
  // Still the one address from the rating button: the gate is up, but nothing new has opened.
  EXPECT_EQ(native.openedUrls.size(), 1u);
  passGate(r);
  EXPECT_EQ(native.openedUrls.size(), 2u);
  EXPECT_FALSE(r.app().parentGateController->isShown());
  r.tap(r.named("web2"));
  r.wait(20);
  EXPECT_FALSE(r.app().parentGateController->isShown()) << "the other pictures do nothing";
}

TEST(HomeMenuLinks, AFeatureTapInsideTheLinkLockIsSwallowedAndDisablesTheLinks) {
  ShellRig r;
  auto* menu = r.app().stagehand->loaded<Dashboard>("dashboard");
  r.tap(r.named("googlerateup"));
  r.wait(100);
  EXPECT_TRUE(menu->tapLock);
  // This tap falls inside the link's lock. It changes no scene, but it still sets `featureChosen`
  // and `animblock`.
  r.tap(r.named("dashboardReadToMe"));
  r.wait(50);
  EXPECT_EQ(r.app().stagehand->getSceneLoading(), "dashboard") << "swallowed";
  EXPECT_TRUE(menu->featureChosen);
  EXPECT_TRUE(r.app().animblock);
  r.wait(500);  // the rating's gate comes up; the child walks away from it
  ASSERT_TRUE(r.app().parentGateController->isShown());
  r.app().parentGateController->disposeControlGroup();
  // Leaves time for `tapLock` to be released, so that the next check depends on `featureChosen`
  // alone.
  r.wait(500);
  EXPECT_FALSE(menu->tapLock);
  r.tap(r.named("facebooklike"));
  r.wait(600);
  // `tapLock` is off by now, so it is the earlier feature tap that keeps the link from acting.
  EXPECT_FALSE(r.app().parentGateController->isShown()) << "the like button does nothing after a feature tap";
  EXPECT_EQ(r.countEvents({"Dashboard", {{"Category", "Social Integration"}, {"Feature", "Like Us"}}}), 0);
}

TEST(HomeMenuLinks, TwoQuickLikeTapsSendTwoEvents) {
  ShellRig r;
  r.tap(r.named("facebooklike"));
  r.wait(100);
  // Comes 100 ms after the first tap, while `tapLock` is on; link taps are not held back by it, so
  // both send their event.
  r.tap(r.named("facebooklike"));
  r.wait(600);
  EXPECT_EQ(r.countEvents({"Dashboard", {{"Category", "Social Integration"}, {"Feature", "Like Us"}}}), 2);
}

TEST(HomeMenu, AboutIgnoresTheLocks) {
  ShellRig r;
  auto* menu = r.app().stagehand->loaded<Dashboard>("dashboard");
  // Both are set by hand to the state in which feature taps and links are refused; the about
  // button must act all the same.
  menu->tapLock = true;
  menu->featureChosen = true;
  r.tap(r.named("aboutus"));
  r.wait(20);
  EXPECT_EQ(r.app().stagehand->getSceneLoading(), "aboutus");
  EXPECT_TRUE(r.app().animblock);
}

TEST(HomeMenu, TheJingleRestartsOnlyWhenItWasNotPlaying) {
  ShellRig r;
  auto& audio = *r.app().audio;
  const int jingle = r.app().utility->jingleChannel();
  // The position before the visit; a larger one afterwards shows that the jingle went on and was
  // not started anew.
  const double played = audio.elapsedMs(jingle);
  ASSERT_GT(played, 0);
  // A visit that starts with the jingle playing leaves it alone.
  r.app().stagehand->changeScene("dashboard", "fade");
  r.wait(800);
  EXPECT_GT(audio.elapsedMs(r.app().utility->jingleChannel()), played);
  // One that starts with it stopped starts it from the beginning.
  r.app().mainSoundPlayed = false;
  r.app().stagehand->changeScene("dashboard", "fade");
  r.wait(800);
  EXPECT_TRUE(r.app().mainSoundPlayed);
  // A jingle left running would be beyond 800 ms after the two waits, so a position within the
  // last wait means that it began again.
  EXPECT_LE(audio.elapsedMs(r.app().utility->jingleChannel()), 800);
}

}  // namespace
}  // namespace dawnling::test
