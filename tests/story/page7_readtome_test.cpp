// Page 7 in Read to Me: the intro zoom in design units and the zoom-out, every word on its time with its hooks
// (the sheet smoothed at words 5 and 16, plain again at word 14, the smoothing started over at word 18; Pip
// thudding at words 12, 20 and 22), all silent under the narration; Retry during the auto-swipe wait; and the
// road with auto-swipe on from page 6 through page 7 on to page 8.
#include "core/stagehand.hpp"
#include "core/utility.hpp"
#include "story/story3shot6.hpp"
#include "story/story3shot7.hpp"
#include "story/story3shot8.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
const PageRecord kRecord = Story3shot7::pageRecord();
double word(int k) { return StoryRun::wordTime(kRecord, k); }
// From the page's timing table: the last word lights 14.025 s after the entry.
constexpr double kLastWord = 14025;
constexpr double kControls = kLastWord + 100 + 400;
std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

TEST(Page7ReadToMe, ZoomedInOnMilaUntil6000AndOutBy7000) {
  StoryRun run;
  auto* p = run.enter<Story3shot7>(7, 1, 1);
  ASSERT_NE(p, nullptr);
  const auto& u = *run.app().utility;
  run.at(6000 - kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2.3);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, -1250 * u.lRatioX);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, -700 * u.lRatioY);
  run.at(7000 + kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, 0);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, 0);
}

TEST(Page7ReadToMe, WordsLightOnTimeWithTheSmoothingAndTheThuddingSilent) {
  StoryRun run;
  auto* p = run.enter<Story3shot7>(7, 1, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(word(25), kLastWord, 0.5);
  EXPECT_NEAR(word(5), 4763, 0.5);
  EXPECT_NEAR(word(18), 10701, 0.5);
  // The moments at which the sheet must show what, from the page's story of the narration.
  struct Sheet {
    double at;
    const char* sequence;
  };
  // (Sprite runs end on a frame of the clock: 20 ms either side.)
  const Sheet sheet[] = {{4763 + kEps, "normal"}, {5763 - 20, "normal"},  {5763 + 20, "clean"},
                         {9096 - kEps, "clean"},  {9096 + kEps, "normal"}, {10924 + 20, "normal"},
                         {11701 - 20, "normal"},  {11701 + 20, "clean"}};
  size_t next = 0;
  for (int k = 1; k <= 25; ++k) {
    SCOPED_TRACE("word " + std::to_string(k));
    while (next < std::size(sheet) && sheet[next].at < word(k) - kEps) {
      run.at(sheet[next].at);
      EXPECT_EQ(p->bedsheet->sequence(), sheet[next].sequence) << "at " << sheet[next].at;
      ++next;
    }
    run.at(word(k) - kEps);
    EXPECT_FALSE(StoryRun::lit(p, k));
    run.at(word(k) + kEps);
    EXPECT_TRUE(StoryRun::lit(p, k));
    EXPECT_EQ(StoryRun::litCount(p), 1);
    if (k == 5 || k == 16 || k == 18) {
      EXPECT_EQ(p->girlHead->sequence(), "anim");
      EXPECT_TRUE(p->girlHead->isPlaying());
    }
    if (k == 12 || k == 20 || k == 22) {
      EXPECT_EQ(p->boyHead->sequence(), "anim");
      EXPECT_TRUE(p->boyHand->isPlaying());
    }
    EXPECT_FALSE(run.playing(ogg(Story3shot7::kMilaThudding)));
    EXPECT_FALSE(run.playing(ogg(Story3shot7::kPipThudding)));
  }
  run.at(kLastWord + 100 + kEps);
  EXPECT_FALSE(p->isplaying);
  EXPECT_EQ(StoryRun::litCount(p), 0);
  run.at(kControls + kEps);
  EXPECT_TRUE(p->activitiesOn());
  EXPECT_TRUE(StoryRun::shown(run.bar()->GetRetryBtn()));
}

TEST(Page7ReadToMe, RetryDuringTheAutoSwipeWaitCancelsTheTurn) {
  StoryRun run;
  auto* p = run.enter<Story3shot7>(7, 1, 2);
  ASSERT_NE(p, nullptr);
  run.at(kControls + 1500);
  EXPECT_FALSE(p->activitiesOn());
  EXPECT_FALSE(StoryRun::shown(p->rightArrow)) << "with auto-swipe on the arrows stay hidden";
  ASSERT_TRUE(StoryRun::shown(run.bar()->GetRetryBtn()));
  run.tapOn(run.bar()->GetRetryBtn());
  run.mark(run.rt().now());
  EXPECT_TRUE(p->isplaying);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2.3);
  run.at(3000 + 500);
  EXPECT_EQ(run.driver().scene(), "story3shot7") << "the pending turn went with Retry";
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot7");
  run.at(word(1) + kEps);
  EXPECT_TRUE(StoryRun::lit(p, 1)) << "the narration starts again from word 1";
  // The new run turns the page at its own time.
  run.at(kControls + 3000 - kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot7");
  run.at(kControls + 3000 + kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot8");
}

TEST(Page7ReadToMe, TheRoadFromPage6ThroughPage7OnToPage8WithAutoSwipe) {
  StoryRun run;
  auto* p6 = run.enter<Story3shot6>(6, 1, 2);
  ASSERT_NE(p6, nullptr);
  // Page 6 turns the end delay and the auto-swipe delay after its end step.
  const double turn6 = 14937 + 100 + 400 + 3000;
  run.at(turn6 - kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot6");
  EXPECT_FALSE(StoryRun::shown(p6->rightArrow));
  run.at(turn6 + kEps);
  auto* p7 = run.page<Story3shot7>(7);
  ASSERT_NE(p7, nullptr) << "page 6 turned to page 7";
  EXPECT_TRUE(p7->readToMe());
  run.mark(p7->entryTime());
  for (int k = 1; k <= 25; ++k) {
    run.at(word(k) + kEps);
    EXPECT_TRUE(StoryRun::lit(p7, k)) << "word " << k;
  }
  EXPECT_EQ(run.page<Story3shot6>(6), nullptr) << "page 6 was released";
  run.at(kControls + 3000 - kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot7");
  run.at(kControls + 3000 + kEps);
  auto* p8 = run.page<Story3shot8>(8);
  ASSERT_NE(p8, nullptr) << "page 7 turned to page 8";
  EXPECT_NEAR(p8->entryTime() - p7->entryTime(), kControls + 3000, 17);
  EXPECT_TRUE(p8->readToMe());
  EXPECT_FALSE(run.loadFailureShown());
}

}  // namespace
}  // namespace dawnling::test
