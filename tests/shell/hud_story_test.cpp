// The story controls of the bar: Pause, Play and Replay, the auto-swipe switch and its one analytics event,
// the read-mode switch that rebuilds the page in the other mode, and the page arrows around the strip.
#include <gtest/gtest.h>

#include "tests/shell/hud_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kBottom = 680 * 0.83984375;

// The x of place k in the open row, in steps of 83: slot 2 is 44 + 166 = 210.
double slotX(int k) { return 44 + 83 * k; }

// Opens the option row and waits out its lock.
void openRow(ShellRig& r) {
  r.tap(r.hud()._mainBtn);
  r.wait(1300);
  ASSERT_TRUE(r.hud().showOptions);
}

TEST(HudStoryControls, PausePlayAndReplayCallThePage) {
  ShellRig r;
  r.openPage1(1);
  Hud& bar = r.hud();
  const double lx = 1.25, ly = 0.83984375;
  EXPECT_DOUBLE_EQ(bar._pauseBtn->x, 810 * lx);
  EXPECT_DOUBLE_EQ(bar._pauseBtn->y, 290 * ly);
  EXPECT_DOUBLE_EQ(bar._retryBtn->y, 280 * ly);
  EXPECT_TRUE(bar._pauseBtn->isVisible);
  r.tap(bar._pauseBtn);
  r.wait(20);
  EXPECT_EQ(r.log->count("pause:1"), 1);
  EXPECT_FALSE(bar._pauseBtn->isVisible);
  EXPECT_TRUE(bar._playBtn->isVisible);
  r.tap(bar._playBtn);
  r.wait(20);
  EXPECT_EQ(r.log->count("play:1"), 1);
  EXPECT_TRUE(bar._pauseBtn->isVisible);
  EXPECT_FALSE(bar._playBtn->isVisible);
  // At the end of the narration the page shows Replay in place of Pause.
  bar._pauseBtn->isVisible = false;
  bar._retryBtn->isVisible = true;
  r.tap(bar._retryBtn);
  r.wait(20);
  EXPECT_EQ(r.log->count("replay:1"), 1);

  // Without callbacks a press only swaps the two buttons.
  bar._retryBtn->isVisible = false;
  bar._pauseBtn->isVisible = true;
  // The first press above already counted once, so a count still at 1 shows that the empty
  // callback is skipped while the swap goes ahead.
  bar.SetPauseCallBack({});
  r.tap(bar._pauseBtn);
  r.wait(20);
  EXPECT_EQ(r.log->count("pause:1"), 1);
  EXPECT_TRUE(bar._playBtn->isVisible);
}

TEST(HudStoryControls, AutoSwipeWritesItsFileAndSendsOneEvent) {
  ShellRig r;
  r.openPage1(1);
  Hud& bar = r.hud();
  ASSERT_EQ(r.drv->loadFile("autoswipe.txt"), "1");
  EXPECT_TRUE(bar._autoSwipeDisableBtn->isVisible);
  EXPECT_FALSE(bar._autoSwipeEnableBtn->isVisible);
  EXPECT_EQ(bar._autoSwipeDisableBtn->user.get<int>("btnNo"), 3);
  openRow(r);
  r.tap(bar._autoSwipeDisableBtn);
  r.wait(20);
  EXPECT_EQ(r.drv->loadFile("autoswipe.txt"), "2");
  EXPECT_TRUE(bar._autoSwipeEnableBtn->isVisible);
  EXPECT_FALSE(bar._autoSwipeDisableBtn->isVisible);
  EXPECT_FALSE(bar.showOptions) << "the press also closed the row";
  const AnalyticsEvent autoswipe{"Read to Me", {{"Setting_button_click", "Autoswipe"}}};
  EXPECT_EQ(r.countEvents(autoswipe), 1);

  r.wait(1300);
  openRow(r);
  r.tap(bar._autoSwipeEnableBtn);
  r.wait(20);
  EXPECT_EQ(r.drv->loadFile("autoswipe.txt"), "1");
  EXPECT_EQ(r.countEvents(autoswipe), 1) << "switching off sends nothing";
  EXPECT_EQ(r.drv->scene(), "story3shot1") << "the page stays";
}

TEST(HudStoryControls, TheAutoSwipePairShowsTheFile) {
  struct Case {
    const char* file;
    bool offShown;
  };
  // Of these values "1" alone shows the disable button; the rest, unknown text included, show the
  // enable button. One of the pair is visible in each case, never both.
  const Case cases[] = {{"1", true}, {"2", false}, {"empty", false}, {"x", false}};
  ShellRig r;
  for (const auto& c : cases) {
    r.app().files().saveFile("autoswipe.txt", c.file);
    r.hud().InitAutoSwipeBtn();
    EXPECT_EQ(r.hud()._autoSwipeDisableBtn->isVisible, c.offShown) << c.file;
    EXPECT_NE(r.hud()._autoSwipeEnableBtn->isVisible, c.offShown) << c.file;
  }
}

TEST(HudStoryControls, TheReadModeSwitchRebuildsThePageInTheOtherMode) {
  ShellRig r;
  r.openPage1(1);
  // The Hud stays the same object across the rebuild, but its buttons do not: _pauseBtn becomes
  // null, for one. Read them from bar again after a switch instead of keeping them in locals.
  Hud& bar = r.hud();
  EXPECT_TRUE(bar._readmyselfBtn->isVisible);
  EXPECT_FALSE(bar._readtomeBtn->isVisible);
  openRow(r);
  EXPECT_DOUBLE_EQ(bar._readmyselfBtn->x, slotX(2));
  r.tap(bar._readmyselfBtn);
  r.wait(1000);
  EXPECT_EQ(r.drv->loadFile("read_readmyself.txt"), "2");
  EXPECT_EQ(r.drv->loadFile("readmyselfHelp.txt"), "0");
  EXPECT_EQ(r.drv->scene(), "story3shot1");
  EXPECT_EQ(r.log->events, (std::vector<std::string>{"create:1", "clean1:1", "create:1"}))
      << "the page's tidy-up runs before the same page is built again";
  EXPECT_EQ(r.app().currFeature, "Wanna_Read");
  // The event is named after the mode being left and its value is the mode chosen; the switch back
  // further down sends the mirror image.
  EXPECT_EQ(r.countEvents({"Read to Me", {{"Setting_button_click", "Read Myself"}}}), 1);
  // The rebuilt bar is the Read Myself one: no Pause, the help card's button in slot 3.
  EXPECT_EQ(bar._pauseBtn, nullptr);
  ASSERT_NE(bar.helpBtn, nullptr);
  EXPECT_EQ(bar.helpBtn->user.get<int>("btnNo"), 3);
  EXPECT_TRUE(bar._readtomeBtn->isVisible);

  r.wait(300);  // the lock of the row's last closing outlives the page it was set on
  openRow(r);
  r.tap(bar._readtomeBtn);
  r.wait(1000);
  EXPECT_EQ(r.drv->loadFile("read_readmyself.txt"), "1");
  EXPECT_EQ(r.countEvents({"Read Myself", {{"Setting_button_click", "Read to Me"}}}), 1);
  EXPECT_EQ(r.app().currFeature, "Read_To_Me");
  EXPECT_NE(bar._pauseBtn, nullptr);
}

TEST(HudStoryControls, AnUnreadableModeIsTakenAsReadMyselfAndWritten) {
  ShellRig r;
  for (const char* bad : {"empty", "two", ""}) {
    // Each pass puts a bad value in first, since the pass before left "2" in the file.
    r.app().files().saveFile("read_readmyself.txt", bad);
    r.hud().InitSwitchBtn("shot1", {});
    EXPECT_EQ(r.drv->loadFile("read_readmyself.txt"), "2") << "'" << bad << "'";
    EXPECT_TRUE(r.hud()._readtomeBtn->isVisible);
    EXPECT_FALSE(r.hud()._readmyselfBtn->isVisible);
  }
}

TEST(HudStoryControls, ArrowsFollowTheStripUnlessTheNarrationPlays) {
  ShellRig r;
  r.openPage1(1);
  r.app().stagehand->changeScene("story3shot4", "fade");
  r.wait(1000);
  StandInPage* page = r.page(4);
  ASSERT_NE(page, nullptr);
  Hud& bar = r.hud();
  // Hiding the arrows first makes the next two calls tell: setArrowTrue() leaves them hidden while
  // isplaying is set and brings them back once it is cleared.
  bar.setArrowFalse();
  EXPECT_FALSE(page->rightArrow->isVisible);
  EXPECT_FALSE(page->leftArrow->isVisible);
  page->isplaying = true;
  bar.setArrowTrue();
  EXPECT_FALSE(page->rightArrow->isVisible);
  page->isplaying = false;
  bar.setArrowTrue();
  EXPECT_TRUE(page->rightArrow->isVisible);
  EXPECT_TRUE(page->leftArrow->isVisible);
}

TEST(HudStoryControls, ArrowCallsOutsideThePagesDoNothing) {
  ShellRig r;
  r.hud().setArrowFalse();
  r.hud().setArrowTrue();
  r.hud().closeFeedbackForm();
  EXPECT_EQ(r.drv->scene(), "dashboard");
}

TEST(HudStoryControls, TheOptionButtonsWaitOffScreenOnTheBottomRow) {
  ShellRig r;
  r.openPage1(1);
  Hud& bar = r.hud();
  // The row is not opened in this test, so the buttons stay at x = -1500, left of the screen, with
  // y already at the row's 571.09375.
  for (const auto& b : {bar.feedbackBtn, bar._readmyselfBtn, bar._readtomeBtn, bar._autoSwipeEnableBtn,
                        bar._autoSwipeDisableBtn}) {
    EXPECT_DOUBLE_EQ(b->x, -1200 * 1.25) << b->name;
    EXPECT_DOUBLE_EQ(b->y, kBottom) << b->name;
  }
  EXPECT_EQ(bar.feedbackBtn->user.get<int>("btnNo"), 1);
  // Both mode buttons hold slot 2, which works because only the one for the other mode is visible.
  EXPECT_EQ(bar._readmyselfBtn->user.get<int>("btnNo"), 2);
  EXPECT_EQ(bar._readtomeBtn->user.get<int>("btnNo"), 2);
}

}  // namespace
}  // namespace dawnling::test
