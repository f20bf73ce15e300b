// The bar on the real story pages: from the home menu into page 1 in both modes, the option row, the help
// card and the strip drawn over the page (saved under the screens folder for people to look at and probed
// by pixel), the read-mode switch rebuilding the real page, and Home leaving nothing of the page running.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "lists/momentumList.hpp"
#include "tests/shell/hud_rig.hpp"

namespace dawnling::test {
namespace {

// The app with its own pages (no stand-ins), links recorded instead of opened.
class RealPages : public ::testing::Test {
 public:
  std::unique_ptr<AppDriver> drv;
  void SetUp() override {
    AppDriverOptions o;
    o.setup = [](App& app) { app.native->openUrlHook = [](const std::string&) {}; };
    drv = std::make_unique<AppDriver>(o);
    drv->wait(2700);
    ASSERT_EQ(drv->scene(), "dashboard");
    if (!drv->app().hasScene("story3shot1")) GTEST_SKIP() << "the story pages are not in this build";
  }
  Hud& bar() { return *drv->app().hudObj; }
  void tap(const platform::ObjectPtr& o) { tapCentre(*drv, o); }
  void openRow() {
    tap(bar()._mainBtn);
    drv->wait(1300);
    ASSERT_TRUE(bar().showOptions);
  }
  // The colour at a point of a saved screenshot (0-255 each).
  static std::array<int, 3> pixel(const std::string& file, int x, int y) {
    SDL_Surface* raw = IMG_Load((AppDriver::screensDir() + "/" + file).c_str());
    if (!raw) return {-1, -1, -1};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return {-1, -1, -1};
    const int sx = x * s->w / 1280, sy = y * s->h / 720;
    const auto* p = static_cast<const uint8_t*>(s->pixels) + sy * s->pitch + sx * 4;
    std::array<int, 3> c{p[0], p[1], p[2]};
    SDL_FreeSurface(s);
    return c;
  }
  static int brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }
};

TEST_F(RealPages, HomeMenuScreenshot) {
  ASSERT_TRUE(drv->shot("home_menu.png"));
  // The Read to Me button's orange and the Read Myself button's berry over the background.
  auto readToMe = pixel("home_menu.png", static_cast<int>(340 * 1.25), static_cast<int>(208 * 0.83984375 - 8));
  auto readMyself = pixel("home_menu.png", static_cast<int>(710 * 1.25), static_cast<int>(210 * 0.83984375 - 8));
  EXPECT_GT(readToMe[0], readToMe[2]) << "warm orange";
  EXPECT_NE(readToMe, readMyself);
}

TEST_F(RealPages, ReadToMePageWithTheOptionRowOpen) {
  tap(drv->app().display().stage().findByName("dashboardReadToMe"));
  drv->wait(7500);  // entered, zoomed out
  ASSERT_EQ(drv->scene(), "story3shot1");
  ASSERT_TRUE(drv->shot("page1_closed_row.png"));
  openRow();
  ASSERT_TRUE(drv->shot("page1_option_row.png"));
  // Slot 2 (the Read Myself button) now stands where the row was empty before.
  const int x = 44 + 83 * 2, y = static_cast<int>(680 * 0.83984375);
  EXPECT_NE(pixel("page1_option_row.png", x, y), pixel("page1_closed_row.png", x, y));
  EXPECT_EQ(bar().slotCount, 3);
}

TEST_F(RealPages, ReadMyselfHelpCardOverThePage) {
  tap(drv->app().display().stage().findByName("dashboardReadMySelf"));
  drv->wait(2500);
  ASSERT_EQ(drv->scene(), "story3shot1");
  ASSERT_TRUE(drv->shot("page1_read_myself.png"));
  openRow();
  tap(bar().helpBtn);
  drv->wait(6000);  // the hand holds over the long-tap picture
  ASSERT_TRUE(bar().helpCardShowing());
  ASSERT_TRUE(drv->shot("help_card.png"));
  // Outside the card the page is dimmed.
  EXPECT_LT(brightness(pixel("help_card.png", 40, 400)), brightness(pixel("page1_read_myself.png", 40, 400)));
  drv->key("back");
  drv->wait(1500);
  EXPECT_EQ(drv->scene(), "dashboard");
  EXPECT_FALSE(bar().helpCardShowing());
}

TEST_F(RealPages, ThePageStripOverThePage) {
  tap(drv->app().display().stage().findByName("dashboardReadMySelf"));
  drv->wait(2500);
  ASSERT_TRUE(drv->shot("page1_before_strip.png"));
  openRow();
  tap(bar().feedbackBtn);
  drv->wait(400);
  ASSERT_TRUE(bar().shotcuts->getStatusOfScreenShot());
  ASSERT_TRUE(drv->shot("page_strip.png"));
  const int tabY = static_cast<int>(505 * 0.83984375) + 60;
  EXPECT_NE(pixel("page_strip.png", 640, tabY), pixel("page1_before_strip.png", 640, tabY));
}

TEST_F(RealPages, AThumbnailOfTheStripJumpsToItsPage) {
  if (!drv->app().hasScene("story3shot3")) GTEST_SKIP() << "page 3 is not in this build";
  tap(drv->app().display().stage().findByName("dashboardReadMySelf"));
  drv->wait(2500);
  openRow();
  tap(bar().feedbackBtn);
  drv->wait(400);
  ASSERT_TRUE(bar().shotcuts->getStatusOfScreenShot());
  platform::ObjectPtr third;
  for (const auto& c : bar().shotcuts->hImage->children())
    if (auto item = std::dynamic_pointer_cast<ListItem>(c); item && item->id == 3) third = item->default_;
  tap(third);
  drv->wait(1500);
  EXPECT_EQ(drv->scene(), "story3shot3");
  EXPECT_FALSE(drv->app().stagehand->isLoaded("story3shot1"));
  EXPECT_FALSE(bar().shotcuts->getStatusOfScreenShot()) << "the new page's strip starts closed";
  EXPECT_FALSE(drv->printed("Handling the unhandled error"));
}

TEST_F(RealPages, TheReadModeSwitchRebuildsPageOneInTheOtherMode) {
  tap(drv->app().display().stage().findByName("dashboardReadToMe"));
  drv->wait(2000);
  ASSERT_EQ(drv->app().currFeature, "Read_To_Me");
  openRow();
  tap(bar()._readmyselfBtn);
  drv->wait(1500);
  EXPECT_EQ(drv->scene(), "story3shot1");
  EXPECT_EQ(drv->loadFile("read_readmyself.txt"), "2");
  EXPECT_EQ(drv->app().currFeature, "Wanna_Read");
  EXPECT_EQ(bar()._pauseBtn, nullptr);
  EXPECT_NE(bar().helpBtn, nullptr);
}

TEST_F(RealPages, HomeFromAPageLeavesNothingOfItRunning) {
  const size_t timersAtHome = drv->runtime().timers().liveCount();
  tap(drv->app().display().stage().findByName("dashboardReadToMe"));
  drv->wait(3000);  // the narration plays, the page's timers and tweens run
  ASSERT_EQ(drv->scene(), "story3shot1");
  ASSERT_GT(drv->runtime().timers().liveCount(), timersAtHome);
  tap(bar()._homeBtn);
  drv->wait(1500);
  EXPECT_EQ(drv->scene(), "dashboard");
  EXPECT_FALSE(drv->app().stagehand->isLoaded("story3shot1"));
  EXPECT_EQ(drv->runtime().timers().liveCount(), timersAtHome);
  EXPECT_EQ(drv->runtime().tweens().liveCount(), 0u);
  EXPECT_EQ(drv->app().display().stage().findByName("hudHomeBtn"), nullptr);
  EXPECT_FALSE(drv->printed("Handling the unhandled error"));
}

}  // namespace
}  // namespace dawnling::test
