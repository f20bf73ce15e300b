// Page 6 in Read to Me: the intro zoom and the zoom-out, every word on its time with its hooks (the yellow dress
// at words 6 and 23, Pip's routine with its door sounds over the narration at word 10, the run of colours at
// word 18), the end step that leaves an open page strip open, the controls, and Retry with the wardrobe open.
#include "core/utility.hpp"
#include "shell/screenBtnControl.hpp"
#include "story/story3shot6.hpp"
#include "story/story3shot7.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
const PageRecord kRecord = Story3shot6::pageRecord();
double word(int k) { return StoryRun::wordTime(kRecord, k); }
// From the page's timing table: the last word lights 14.937 s after the entry.
constexpr double kLastWord = 14937;
constexpr double kEndStep = kLastWord + 100;
constexpr double kControls = kEndStep + 400;
std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

TEST(Page6ReadToMe, ZoomedInUntil5500AndOutBy6500) {
  StoryRun run;
  auto* p = run.enter<Story3shot6>(6, 1, 1);
  ASSERT_NE(p, nullptr);
  run.at(5500 - kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2.3);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, -10);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, -400);
  run.at(6000);
  EXPECT_LT(p->sceneryGroup->xScale, 2.3);
  EXPECT_GT(p->sceneryGroup->xScale, 1);
  run.at(6500 + kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, 0);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, 0);
}

TEST(Page6ReadToMe, WordsLightOnTimeWithTheDressAndPipsRoutine) {
  StoryRun run;
  auto* p = run.enter<Story3shot6>(6, 1, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(word(29), kLastWord, 0.5);
  EXPECT_NEAR(word(10), 6518, 0.5);
  for (int k = 1; k <= 29; ++k) {
    SCOPED_TRACE("word " + std::to_string(k));
    run.at(word(k) - kEps);
    EXPECT_FALSE(StoryRun::lit(p, k));
    if (k == 6) {
      EXPECT_EQ(p->dress->sequence(), "normal");
    }
    run.at(word(k) + kEps);
    EXPECT_TRUE(StoryRun::lit(p, k));
    EXPECT_EQ(StoryRun::litCount(p), 1);
    if (k == 6 || k == 23) {
      EXPECT_EQ(p->dress->sequence(), "yellow");
    }
    if (k == 10) {
      // The routine runs with its sounds, over the narration.
      EXPECT_TRUE(p->routineBusy);
      run.at(word(10) + 10 + kEps);
      EXPECT_EQ(p->rightDownDoor->sequence(), "open");
      EXPECT_TRUE(run.playing(ogg(Story3shot6::kBigDrawOpen)));
      EXPECT_TRUE(run.playing("audio/shot6/voice_06.ogg"));
    }
    if (k == 18) {
      EXPECT_EQ(p->dress->sequence(), "anim");
      EXPECT_TRUE(p->dress->isPlaying());
    }
  }
  // The run of colours ended on its last frame, which word 23 then showed as "yellow".
  EXPECT_EQ(p->dress->sheetFrame(), 5);
  EXPECT_EQ(p->leftUpDoor->sequence(), "close") << "the left-up door opens only by its own taps";
  run.at(kEndStep - kEps);
  EXPECT_TRUE(p->isplaying);
  EXPECT_TRUE(StoryRun::lit(p, 29)) << "the last word stays lit for 100 ms";
  run.at(kEndStep + kEps);
  EXPECT_FALSE(p->isplaying);
  EXPECT_EQ(StoryRun::litCount(p), 0);
  EXPECT_FALSE(p->activitiesOn());
  run.at(kControls + kEps);
  EXPECT_TRUE(p->activitiesOn());
  EXPECT_TRUE(StoryRun::shown(run.bar()->GetRetryBtn()));
  EXPECT_TRUE(StoryRun::shown(p->rightArrow));
  EXPECT_TRUE(StoryRun::shown(p->leftArrow));
}

// A page strip opened during the narration: page 6 leaves it open at the end step, page 7 closes it (and shows
// the arrows again, auto-swipe on or off).
struct StripCase {
  int page;
  int autoswipe;
  bool openAfterEnd;
};

class PageStripAtTheEnd : public ::testing::TestWithParam<StripCase> {};
void PrintTo(const StripCase& c, std::ostream* os) {
  *os << "page " << c.page << (c.autoswipe == 2 ? " with" : " without") << " the auto-swipe";
}

TEST_P(PageStripAtTheEnd, StaysOpenOnPage6Only) {
  const StripCase c = GetParam();
  StoryRun run;
  StoryPage* p = c.page == 6 ? static_cast<StoryPage*>(run.enter<Story3shot6>(6, 1, c.autoswipe))
                             : static_cast<StoryPage*>(run.enter<Story3shot7>(7, 1, c.autoswipe));
  ASSERT_NE(p, nullptr);
  run.at(8000);
  run.bar()->goToFeedbackForm();
  ASSERT_TRUE(run.bar()->shotcuts->getStatusOfScreenShot());
  EXPECT_FALSE(StoryRun::shown(p->rightArrow));
  const double endStep = c.page == 6 ? kEndStep : 14125;
  run.at(endStep + kEps);
  EXPECT_EQ(run.bar()->shotcuts->getStatusOfScreenShot(), c.openAfterEnd);
  EXPECT_EQ(StoryRun::shown(p->rightArrow), !c.openAfterEnd);
  run.at(endStep + 400 + kEps);
  EXPECT_EQ(run.bar()->shotcuts->getStatusOfScreenShot(), c.openAfterEnd);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageStripAtTheEnd,
                         ::testing::Values(StripCase{6, 1, true}, StripCase{6, 2, true}, StripCase{7, 1, false},
                                           StripCase{7, 2, false}));

TEST(Page6ReadToMe, RetryClosesAnOpenWardrobeAndTheNextTapOpensIt) {
  StoryRun run;
  auto* p = run.enter<Story3shot6>(6, 1, 1);
  ASSERT_NE(p, nullptr);
  run.at(kControls + 100);
  run.tapOn(p->closedWardrobeZone);
  run.rt().step();
  ASSERT_TRUE(p->wardrobeIsOpen);
  run.tapOn(p->ball);
  run.rt().step();
  run.tapOn(run.bar()->GetRetryBtn());
  run.driver().wait(50);
  EXPECT_TRUE(p->isplaying);
  EXPECT_FALSE(p->wardrobeIsOpen);
  EXPECT_EQ(p->wardrobe->sequence(), "close");
  EXPECT_FALSE(p->yellowStrip->isVisible);
  EXPECT_TRUE(p->closedWardrobeZone->isVisible);
  EXPECT_EQ(p->ballBody()->type(), platform::BodyType::Static) << "the ball is back home";
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2.3) << "the intro zoom again";
  // After this narration, the wardrobe opens on the first tap.
  run.mark(run.rt().now());
  run.at(kControls + 100);
  ASSERT_TRUE(p->activitiesOn());
  run.tapOn(p->closedWardrobeZone);
  run.rt().step();
  EXPECT_TRUE(p->wardrobeIsOpen);
  EXPECT_TRUE(p->yellowStrip->isVisible);
}

}  // namespace
}  // namespace dawnling::test
