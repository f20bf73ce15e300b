// Visits every scene of the catalogue, in both reading modes, and fails on any picture, sound or video that the
// app names but the resource folder lacks, and on any fault that reached the unhandled-error guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/stagehand.hpp"
#include "core/utility.hpp"
#include "games/basketballgame.hpp"
#include "games/matchThemUp.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "studio/recording.hpp"
#include "tests/support/app_driver.hpp"

using dawnling::test::AppDriver;
using dawnling::test::AppDriverOptions;

namespace {

void dismissAlerts(AppDriver& drv) {
  for (int i = 0; i < 5 && drv.app().native->alertShown(); ++i) {
    drv.app().native->pressAlertButton(1);
    drv.wait(50);
  }
}

// Returns whether the scene was reached.
bool visit(AppDriver& drv, const std::string& name) {
  drv.app().stagehand->changeScene(name, "fade");
  for (int i = 0; i < 100 && drv.scene() != name; ++i) drv.wait(100);
  const bool reached = drv.scene() == name;
  drv.wait(8000);  // long enough for a page's intro, narration start and zoom
  dismissAlerts(drv);
  drv.shot("visit-" + name + ".png");
  drv.app().stagehand->changeScene("dashboard", "fade");
  for (int i = 0; i < 100 && drv.scene() != "dashboard"; ++i) drv.wait(100);
  dismissAlerts(drv);
  return reached;
}

}  // namespace

TEST(MissingAssets, EverySceneFindsEveryFileItNames) {
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("read_readmyself.txt = ") + mode);
    AppDriverOptions o;
    o.stand_in_dashboard = false;
    AppDriver drv(o);
    ASSERT_TRUE(drv.waitForScene("dashboard"));
    drv.app().files().saveFile("read_readmyself.txt", mode);
    std::vector<std::string> names = drv.app().sceneNames();
    for (const char* scene : {"dashboard", "story3shot4", "story3shot5"})
      ASSERT_NE(std::find(names.begin(), names.end(), scene), names.end()) << scene;
    for (const auto& name : names) {
      if (name == "dashboard") continue;
      SCOPED_TRACE("scene " + name);
      EXPECT_TRUE(visit(drv, name));
      EXPECT_EQ(drv.scene(), "dashboard");
    }
    const auto& missing = drv.app().display().missingFiles();
    std::string all;
    for (const auto& m : missing) all += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "files the app names but the resource folder lacks:" << all;
    EXPECT_FALSE(drv.printed("Handling the unhandled error"));
  }
}

// The card game's pictures that only its pop-ups and help show: each mode's level and mode pop-ups (with their
// buttons' pressed pictures) and both help pages.
TEST(MissingAssets, TheCardGamesPopUpsAndHelpFindTheirFiles) {
  AppDriverOptions o;
  o.stand_in_dashboard = false;
  AppDriver drv(o);
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  for (const char* mode : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("mode ") + mode);
    drv.app().files().saveFile("gameMode.txt", mode);
    drv.app().files().saveFile("helpshow.txt", "0");
    drv.app().stagehand->changeScene("matchThemUp", "fade");
    ASSERT_TRUE(drv.waitForScene("matchThemUp"));
    drv.wait(600);
    ASSERT_TRUE(drv.tap("matchThemUpHelp1"));
    drv.wait(100);
    auto* game = drv.app().stagehand->loaded<dawnling::MatchThemUp>("matchThemUp");
    ASSERT_NE(game, nullptr);
    game->hideHelp();
    game->gameLevelCompleted();
    drv.wait(100);
    game->removePopupGroup();
    game->gameModeCompleted();
    drv.wait(100);
    game->clean1();
    drv.app().stagehand->changeScene("dashboard", "fade");
    ASSERT_TRUE(drv.waitForScene("dashboard"));
  }
  const auto& missing = drv.app().display().missingFiles();
  std::string all;
  for (const auto& m : missing) all += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "files the card game names but the resource folder lacks:" << all;
  EXPECT_FALSE(drv.printed("Handling the unhandled error"));
}

// The basketball scenes beyond their first screen: the first-play hint, a goal and its spoken count, the help
// picture, a round's result panel in each mode with its buttons, and the pop-ups of the first scene's hard round.
TEST(MissingAssets, BasketballScenesFindEveryFileOfTheirRounds) {
  AppDriverOptions o;
  o.stand_in_dashboard = false;
  AppDriver drv(o);
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  for (const char* scene : {"basketballgame", "varivozad"}) {
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(std::string(scene) + " mode " + std::to_string(mode));
      drv.app().files().saveFile("gameMode.txt", std::to_string(mode));
      drv.app().files().saveFile("varivozadhelpshow.txt", "0");
      drv.app().files().saveFile("insidegamesound.txt", "0");
      drv.app().stagehand->changeScene(scene, "fade");
      ASSERT_TRUE(drv.waitForScene(scene, 3000));
      auto* g = drv.app().stagehand->loaded<dawnling::Basketballgame>(scene);
      ASSERT_NE(g, nullptr);
      drv.wait(1500);
      g->ball->x = g->rects[5]->x + 31;
      g->ball->y = g->rects[5]->y - 70;
      g->throwBall(0, 0);
      drv.wait(1500);
      g->helpButtonRelease();
      drv.wait(200);
      g->hideHelp();
      for (int i = 0; i < 30 && g->ballState() != dawnling::Basketballgame::BallState::Ready; ++i) drv.wait(100);
      drv.tap(900, 600);
      drv.wait(68000);
      EXPECT_FALSE(g->clockWaiting);
      EXPECT_GT(g->goalCount, 0) << "a goal, with its count";
      drv.shot(std::string("visit-") + scene + "-end-" + std::to_string(mode) + ".png");
      dismissAlerts(drv);
      drv.app().stagehand->changeScene("dashboard", "fade");
      for (int i = 0; i < 30 && drv.scene() != "dashboard"; ++i) drv.wait(100);
    }
  }
  const auto& missing = drv.app().display().missingFiles();
  std::string all;
  for (const auto& m : missing) all += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "files the basketball rounds name but the resource folder lacks:" << all;
  EXPECT_FALSE(drv.printed("Handling the unhandled error"));
}

// The colouring scenes name a picture per page: every page, finished with its pop-up and both helps shown,
// and the first picker, find every file.
TEST(MissingAssets, EveryColouringPageWithItsHelpAndPopUp) {
  AppDriverOptions o;
  o.stand_in_dashboard = false;
  AppDriver drv(o);
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  ASSERT_TRUE(drv.tap("magiccolor_btn"));
  ASSERT_TRUE(drv.waitForScene("magiccolors", 2000));
  drv.wait(1500);  // the first-visit help card
  for (int page = 1; page <= 10; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    drv.app().utility->setSelectedMC(page);
    drv.app().stagehand->changeScene("outline", "fade");
    ASSERT_TRUE(drv.waitForScene("outline", 2000));
    drv.wait(3000);  // the first visit's shake help runs its loop
    drv.key("back");
    drv.wait(300);
    for (int i = 0; i < 7; ++i) {
      drv.shake();
      drv.wait(250);
    }
    drv.wait(300);
  }
  drv.app().stagehand->changeScene("avatar", "fade");
  ASSERT_TRUE(drv.waitForScene("avatar", 2000));
  drv.wait(300);
  const auto& missing = drv.app().display().missingFiles();
  std::string all;
  for (const auto& m : missing) all += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "files the colouring scenes name but the resource folder lacks:" << all;
  EXPECT_FALSE(drv.printed("Handling the unhandled error"));
}

// The gallery's pictures beyond its first screens: the picker's first-visit help and an artwork with its
// delete badge, and the editor's board, both panels and its help card.
TEST(MissingAssets, TheGallerysPanelsAndCardsFindTheirFiles) {
  AppDriverOptions o;
  o.stand_in_dashboard = false;
  AppDriver drv(o);
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  drv.app().files().saveFile("appInfoScreen.txt", "3");  // as the home menu's buttons do
  drv.app().stagehand->changeScene("mygallery", "fade");
  ASSERT_TRUE(drv.waitForScene("mygallery"));
  drv.wait(1500);
  drv.key("back");  // the first-visit help card
  drv.wait(300);
  drv.app().files().saveFile("mygallery1.txt", "art/story3mygallery/7.png");
  drv.app().stagehand->changeScene("mygalleryview", "fade");
  ASSERT_TRUE(drv.waitForScene("mygalleryview"));
  drv.wait(3100);
  for (const char* tool : {"mygalleryview.stamps", "mygalleryview.words"}) {
    ASSERT_TRUE(drv.tap(tool));
    drv.wait(100);
    ASSERT_TRUE(drv.tap("mygalleryview.stamp1"));
    ASSERT_TRUE(drv.tap("mygalleryview.arrow"));
    drv.wait(1100);
  }
  ASSERT_TRUE(drv.tap("hudHelpBtn"));
  drv.wait(100);
  drv.key("back");
  drv.wait(300);
  drv.key("back");  // leaves, and the picker shows the artwork with its badge
  ASSERT_TRUE(drv.waitForScene("mygallery", 3000));
  drv.wait(300);
  EXPECT_NE(drv.app().display().stage().findByName("mygallery.delete1"), nullptr);
  const auto& missing = drv.app().display().missingFiles();
  std::string all;
  for (const auto& m : missing) all += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "files the gallery names but the resource folder lacks:" << all;
  EXPECT_FALSE(drv.printed("Handling the unhandled error"));
}

// The recorder's pictures that only its states show: the help card, the record button while recording, the
// name entry, a saved row's buttons with its pause button, and the avatar video's pop-up at the video's end.
TEST(MissingAssets, TheRecordersStatesAndTheAvatarsEndFindTheirFiles) {
  AppDriverOptions o;
  o.stand_in_dashboard = false;
  AppDriver drv(o);
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  drv.app().files().saveFile("rechelp.txt", "0");
  drv.app().stagehand->changeScene("recording", "fade");
  ASSERT_TRUE(drv.waitForScene("recording"));
  drv.wait(2100);
  auto* rec = drv.app().stagehand->loaded<dawnling::Recording>("recording");
  ASSERT_NE(rec, nullptr);
  ASSERT_TRUE(drv.tap("recordingHelpClose"));
  drv.wait(200);
  ASSERT_TRUE(drv.tap("recordingPage3"));
  drv.wait(300);
  ASSERT_TRUE(drv.tap("recordingRecord"));
  drv.wait(500);
  ASSERT_TRUE(drv.tap("recordingRecord"));
  ASSERT_TRUE(drv.type("Pip"));
  ASSERT_TRUE(drv.tap("recordingSubmit"));
  drv.wait(100);
  ASSERT_TRUE(drv.tap("recordingPlay1"));
  drv.wait(100);
  drv.key();
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  drv.app().stagehand->changeScene("avatarVideo", "fade");
  ASSERT_TRUE(drv.waitForScene("avatarVideo"));
  drv.wait(7000);
  ASSERT_NE(drv.app().display().stage().findByName("close4"), nullptr);
  const auto& missing = drv.app().display().missingFiles();
  std::string all;
  for (const auto& m : missing) all += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "files the recorder or the avatar screen names but the resource folder lacks:" << all;
  EXPECT_FALSE(drv.printed("Handling the unhandled error"));
}
