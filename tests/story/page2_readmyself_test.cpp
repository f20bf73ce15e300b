// Page 2 in Read Myself, reached from the home menu through page 1: the long-tap hint on the red word on the
// first visit (only that word answers, and only to a hold, which opens its dictionary entry) and not on the
// second; arrows and activities live from the start.
#include "core/utility.hpp"
#include "story/story3shot1.hpp"
#include "story/story3shot2.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

platform::Point centre(const platform::ObjectPtr& o) {
  const auto b = o->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// From the page on screen to the next (right-to-left) or the previous (left-to-right) page by a swipe.
Story3shot2* swipeToPage2(StoryRun& run, bool forward) {
  if (forward)
    run.swipe(1100, 800, 640);
  else
    run.swipe(300, 700, 640);
  auto* p = run.page<Story3shot2>(2);
  if (p) run.mark(p->entryTime());
  run.driver().wait(1200);
  return p;
}

TEST(Page2ReadMyself, TheLongTapHintComesOnTheFirstVisitOnly) {
  StoryRun run;
  run.enterFromHome(2, 1);
  run.driver().wait(1500);
  ASSERT_EQ(run.driver().scene(), "story3shot1");
  auto* p = swipeToPage2(run, true);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(run.driver().scene(), "story3shot2");
  EXPECT_EQ(run.app().currFeature, "Wanna_Read");
  EXPECT_TRUE(StoryRun::shown(p->rightArrow));
  EXPECT_TRUE(StoryRun::shown(p->leftArrow));
  EXPECT_TRUE(p->activitiesOn());
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1);
  EXPECT_EQ(run.driver().loadFile("showTutShot2.txt"), "1");

  // The hint is up 500 ms after entry, under the red word 23.
  ASSERT_NE(run.bar(), nullptr);
  EXPECT_NE(run.bar()->longTapHand(), nullptr);
  auto& word23 = p->wordTexts[22];
  EXPECT_TRUE(sameRgb(word23->fillColor(), StoryPage::kRed)) << "the marked word is red in Read Myself";
  EXPECT_EQ(word23->text(), "pace,") << "the word tap knows the hint's word by this text";
  run.driver().shot("page2-readmyself-hint.png");

  // While it shows, other words and a short tap on word 23 play nothing.
  const auto w1 = centre(p->wordTexts[0]);
  run.tapAt(w1.x, w1.y);
  run.driver().wait(100);
  EXPECT_FALSE(run.playing("audio/story3read/mila.ogg"));
  const auto w23 = centre(word23);
  run.tapAt(w23.x, w23.y);
  run.driver().wait(100);
  EXPECT_FALSE(run.playing("audio/story3read/pace.ogg"));
  EXPECT_FALSE(run.app().utility->isPopupShown());
  // A hold of 700 ms opens the word's dictionary entry and takes the hint away.
  run.driver().hold(w23.x, w23.y, 800);
  EXPECT_TRUE(run.app().utility->isPopupShown());
  EXPECT_EQ(run.bar()->longTapHand(), nullptr);
  run.driver().shot("page2-readmyself-dictionary.png");
  // A touch on the picture closes it.
  run.tapAt(640, 690);
  run.driver().wait(300);
  EXPECT_FALSE(run.app().utility->isPopupShown());

  // Back to page 1 and forward again: no hint, and the words answer a short tap.
  run.swipe(300, 700, 640);
  run.driver().wait(1500);
  ASSERT_EQ(run.driver().scene(), "story3shot1");
  p = swipeToPage2(run, true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(run.bar()->longTapHand(), nullptr);
  const auto again = centre(p->wordTexts[0]);
  run.tapAt(again.x, again.y);
  run.driver().wait(60);
  EXPECT_TRUE(run.playing("audio/story3read/mila.ogg"));
}

}  // namespace
}  // namespace dawnling::test
