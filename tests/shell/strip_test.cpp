// The page-shortcut strip: Screenshots opens and closes it (one event a press), the page's arrows follow it,
// a thumbnail jumps to its page after the sound stops and the page is tidied, the catcher and the back key
// close it, the hint arrows, and the strip's life across pages and Home.
#include <gtest/gtest.h>

#include "lists/momentumList.hpp"
#include "platform/audio.hpp"
#include "tests/shell/hud_rig.hpp"

namespace dawnling::test {
namespace {

const AnalyticsEvent kScreenshots{"Read to Me", {{"Setting_button_click", "Screenshots"}}};

class Strip : public ::testing::Test {
 public:
  ShellRig r;
  void SetUp() override { r.openPage1(1); }
  Hud& bar() { return r.hud(); }
  ScreenBtnControl& strip() { return *bar().shotcuts; }
  void pressScreenshots() {
    r.tap(bar()._mainBtn);
    r.wait(1300);
    ASSERT_TRUE(bar().showOptions);
    r.tap(bar().feedbackBtn);
    r.wait(50);
  }
  std::shared_ptr<ListItem> thumbnail(int id) {
    for (const auto& c : strip().hImage->children())
      if (auto item = std::dynamic_pointer_cast<ListItem>(c); item && item->id == id) return item;
    return nullptr;
  }
};

TEST_F(Strip, EveryPageStartsWithABuiltHiddenStrip) {
  ASSERT_NE(strip().controlGroup, nullptr);
  EXPECT_FALSE(strip().getStatusOfScreenShot());
  EXPECT_FALSE(strip().catcher->isVisible);
  const auto& parts = strip().controlGroup->children();
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[0], strip().catcher);
  EXPECT_EQ(parts[2], strip().hImage);
  for (size_t i = 1; i < parts.size(); ++i) EXPECT_DOUBLE_EQ(parts[i]->alpha, 0);
  EXPECT_EQ(strip().data.size(), 10u);
  EXPECT_EQ(strip().data[9], "art/UI/story10free.png");
  // Hidden, it takes no touches: a tap where a thumbnail lies changes nothing.
  auto c = ShellRig::centre(thumbnail(2)->default_);
  r.tapAt(c.x, c.y);
  r.wait(1000);
  EXPECT_EQ(r.drv->scene(), "story3shot1");
  EXPECT_EQ(r.log->count("clean1:1"), 0);
}

TEST_F(Strip, ScreenshotsOpensAndClosesItAndTheArrowsFollow) {
  StandInPage* page = r.page(1);
  pressScreenshots();
  EXPECT_TRUE(strip().getStatusOfScreenShot());
  EXPECT_TRUE(strip().catcher->isVisible);
  EXPECT_DOUBLE_EQ(strip().hImage->alpha, 1);
  EXPECT_FALSE(page->rightArrow->isVisible);
  EXPECT_EQ(r.countEvents(kScreenshots), 1);
  r.wait(1300);
  // The strip's catcher swallows touches, so the row is opened again with its lock over.
  bar().callBtnAnim(false);
  r.wait(1300);
  r.tap(bar().feedbackBtn);
  r.wait(50);
  EXPECT_FALSE(strip().getStatusOfScreenShot());
  EXPECT_TRUE(page->rightArrow->isVisible);
  EXPECT_EQ(r.countEvents(kScreenshots), 2);
}

TEST_F(Strip, AThumbnailStopsTheSoundTidiesThePageAndJumps) {
  pressScreenshots();
  auto item = thumbnail(3);
  ASSERT_NE(item, nullptr);
  r.tap(item->default_);
  r.wait(1000);
  EXPECT_EQ(r.drv->scene(), "story3shot3");
  EXPECT_EQ(r.log->count("clean1:1"), 1);
  ASSERT_EQ(r.log->soundAtClean1.size(), 1u);
  EXPECT_FALSE(r.log->soundAtClean1[0]) << "every sound stopped before the page's tidy-up";
  // The new page has a hidden strip of its own.
  EXPECT_FALSE(strip().getStatusOfScreenShot());
  ASSERT_NE(strip().controlGroup, nullptr);
  EXPECT_FALSE(strip().catcher->isVisible);
}

TEST_F(Strip, TheCatcherClosesItWithoutAnEvent) {
  pressScreenshots();
  r.tapAt(640, 120);  // above the tab
  r.wait(50);
  EXPECT_FALSE(strip().getStatusOfScreenShot());
  EXPECT_TRUE(r.page(1)->rightArrow->isVisible);
  EXPECT_EQ(r.countEvents(kScreenshots), 1);
  EXPECT_EQ(r.drv->scene(), "story3shot1");
}

TEST_F(Strip, TheBackKeyClosesItThroughScreenshots) {
  pressScreenshots();
  r.wait(400);
  r.drv->key("back");
  r.wait(400);
  EXPECT_FALSE(strip().getStatusOfScreenShot());
  EXPECT_EQ(r.drv->scene(), "story3shot1");
  EXPECT_EQ(r.countEvents(kScreenshots), 2);
}

TEST_F(Strip, TheNarrationsEndClosesItButLeavesArrowsToAPlayingPage) {
  StandInPage* page = r.page(1);
  pressScreenshots();
  page->isplaying = true;
  bar().closeFeedbackForm();
  EXPECT_FALSE(strip().getStatusOfScreenShot());
  EXPECT_FALSE(page->rightArrow->isVisible);
  bar().closeFeedbackForm();  // nothing open: nothing happens
  EXPECT_FALSE(page->rightArrow->isVisible);
}

TEST_F(Strip, TheHintArrowsPointWhereTheRowCanGo) {
  struct Case {
    double listX;
    bool right, left;
  };
  const Case cases[] = {{0, true, false}, {20, true, false}, {-500, true, true}, {-1160, false, true},
                        {-1300, false, true}};
  pressScreenshots();
  const double lx = 1.25;
  for (const auto& c : cases) {
    strip().hImage->x = c.listX;
    strip().hint();
    r.wait(100);
    EXPECT_EQ(strip().rightArrow->isVisible, c.right) << c.listX;
    EXPECT_EQ(strip().leftArrow->isVisible, c.left) << c.listX;
    if (c.right) {
      EXPECT_GT(strip().rightArrow->x, 950 * lx) << c.listX;
    }
    if (c.left) {
      EXPECT_LT(strip().leftArrow->x, 60 * lx) << c.listX;
    }
  }
}

TEST_F(Strip, HomeDisposesItAndTheNextPageStartsClosed) {
  pressScreenshots();
  r.tap(bar()._homeBtn);
  r.wait(1200);
  EXPECT_EQ(r.drv->scene(), "dashboard");
  EXPECT_EQ(strip().controlGroup, nullptr);
  EXPECT_FALSE(strip().getStatusOfScreenShot());
  EXPECT_FALSE(r.app().utility->shotcuts->getStatusOfScreenShot());
}

}  // namespace
}  // namespace dawnling::test
