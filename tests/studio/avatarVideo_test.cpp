// The avatar video screen, headless: the video takes the screen 200 ms after entry and holds the 2000 ms timer
// while it shows, the back key waits until 1250 ms after the end, the other-stories pop-up follows the end and
// its home button returns home; the timer runs out when no video takes over, a suspend holds it, and leaving in
// the middle stops the video. A picture of a frame of the video.
#include <gtest/gtest.h>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/utility.hpp"
#include "platform/input.hpp"
#include "platform/host.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"
#include "platform/video.hpp"
#include "studio/avatarVideo.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling {
namespace {

using test::AppDriver;
using test::AppDriverOptions;

constexpr double kVideoMs = 6000;  // the generated clip

struct AvatarScene : ::testing::Test {
  AppDriver drv{AppDriverOptions{.stand_in_dashboard = false}};
  App& app = drv.app();
  AvatarVideo* scene = nullptr;

  void SetUp() override {
    ASSERT_TRUE(drv.waitForScene("dashboard"));
    drv.wait(1500);
  }
  void enter() {
    ASSERT_TRUE(drv.tap("avatar_btn"));
    ASSERT_TRUE(drv.waitForScene("avatarVideo"));
    scene = app.stagehand->loaded<AvatarVideo>("avatarVideo");
    ASSERT_NE(scene, nullptr);
  }
  platform::VideoPlayer* player() { return app.utility->player(); }
  bool playing() { return player() && player()->isPlaying(); }
};

TEST_F(AvatarScene, TheVideoPlaysThenThePopUpShowsAndItsHomeButtonLeaves) {
  enter();
  drv.wait(400);
  ASSERT_TRUE(playing());
  EXPECT_EQ(app.currFeature, "Avatar_Video");
  ASSERT_NE(scene->avatartimer, nullptr);
  EXPECT_TRUE(scene->avatartimer->paused) << "the video has the screen: the timer waits";
  drv.wait(1600);
  ASSERT_TRUE(drv.shot("avatar-video-frame.png"));
  drv.wait(1000);
  EXPECT_EQ(drv.scene(), "avatarVideo") << "more than 2000 ms after entry and still here";
  drv.key();
  drv.wait(300);
  EXPECT_EQ(drv.scene(), "avatarVideo") << "the back key waits while the video plays";
  EXPECT_TRUE(playing());

  drv.wait(kVideoMs - 2500);
  EXPECT_FALSE(playing());
  EXPECT_TRUE(scene->videoEnded);
  EXPECT_EQ(scene->avatartimer, nullptr);
  EXPECT_NE(app.display().stage().findByName("close4"), nullptr) << "the other-stories pop-up";
  EXPECT_NE(app.display().stage().findByName("avatarVideoBackground"), nullptr);
  EXPECT_FALSE(app.mainSoundPlayed);
  ASSERT_TRUE(drv.shot("avatar-popup.png"));
  drv.key();
  drv.wait(300);
  EXPECT_EQ(drv.scene(), "avatarVideo") << "the back key waits 1250 ms after the end";
  drv.wait(3000);
  EXPECT_EQ(drv.scene(), "avatarVideo") << "the cancelled timer never fires";
  ASSERT_TRUE(drv.tap("close4"));
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  EXPECT_FALSE(drv.printed("Handling the unhandled error"));
}

TEST_F(AvatarScene, AfterTheEndTheBackKeyReturnsHome) {
  enter();
  drv.wait(200 + kVideoMs + 1400);
  ASSERT_TRUE(scene->videoEnded);
  drv.key();
  ASSERT_TRUE(drv.waitForScene("dashboard"));
}

TEST_F(AvatarScene, WithoutAVideoTheTimerLeadsHomeAndASuspendHoldsIt) {
  // A player that never takes the screen (nothing is shown, nothing ends).
  app.utility->videoPlayer = [](const std::string&, std::function<void()>) {};
  enter();
  drv.wait(500);
  drv.host().input().injectSystem("applicationSuspend");
  drv.wait(3000);
  EXPECT_EQ(drv.scene(), "avatarVideo") << "suspended time does not count";
  drv.host().input().injectSystem("applicationResume");
  drv.wait(1000);
  EXPECT_EQ(drv.scene(), "avatarVideo");
  ASSERT_TRUE(drv.waitForScene("dashboard", 1500)) << "2000 ms of running time after entry";
}

TEST_F(AvatarScene, LeavingInTheMiddleStopsTheVideoAndItsEndActions) {
  enter();
  drv.wait(1000);
  ASSERT_TRUE(playing());
  app.stagehand->changeScene("dashboard", "fade");
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  drv.wait(200);
  EXPECT_FALSE(playing());
  EXPECT_FALSE(app.stagehand->isLoaded("avatarVideo"));
  EXPECT_FALSE(app.utility->IsAvatarPlaying());
  drv.wait(kVideoMs);
  EXPECT_EQ(drv.scene(), "dashboard");
  EXPECT_EQ(app.display().stage().findByName("close4"), nullptr);
  EXPECT_FALSE(drv.printed("Handling the unhandled error"));
}

}  // namespace
}  // namespace dawnling
