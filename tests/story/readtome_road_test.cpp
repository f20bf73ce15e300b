// The road of Read to Me with auto-swipe on, from the home menu through pages 1 to 5: each page's words light
// on their own times, each page turns at the end of its narration plus its delays, and page 5's turn reaches
// page 6.
#include "story/story3shot1.hpp"
#include "story/story3shot2.hpp"
#include "story/story3shot3.hpp"
#include "story/story3shot4.hpp"
#include "story/story3shot5.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;

// Checks every word of the page on screen against its record, then steps to the moment of its turn.
template <class Page>
Page* readThrough(StoryRun& run, int n, double& turnAt) {
  auto* p = run.page<Page>(n);
  EXPECT_NE(p, nullptr) << "page " << n;
  if (!p) return nullptr;
  run.mark(p->entryTime());
  const auto r = Page::pageRecord();
  const int words = r.wordCount();
  for (int k = 1; k <= words; ++k) {
    run.at(StoryRun::wordTime(r, k) - kEps);
    EXPECT_FALSE(StoryRun::lit(p, k)) << "page " << n << " word " << k;
    run.at(StoryRun::wordTime(r, k) + kEps);
    EXPECT_TRUE(StoryRun::lit(p, k)) << "page " << n << " word " << k;
  }
  turnAt = StoryRun::wordTime(r, words) + 100 + r.endDelay + *r.autoSwipeDelay;
  run.at(turnAt - kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), r.sceneName()) << "page " << n << " has not turned yet";
  run.at(turnAt + kEps);
  return p;
}

TEST(ReadToMeRoad, FromPage1ToPage5WithAutoSwipe) {
  StoryRun run;
  run.enterFromHome(1, 2);
  double turn = 0;
  auto* p1 = readThrough<Story3shot1>(run, 1, turn);
  ASSERT_NE(p1, nullptr);
  const double page1Entry = run.entry();
  auto* p2 = run.page<Story3shot2>(2);
  ASSERT_NE(p2, nullptr) << "page 1 turned to page 2";
  EXPECT_NEAR(p2->entryTime() - page1Entry, turn, 0.5);
  EXPECT_TRUE(p2->readToMe());
  ASSERT_NE(readThrough<Story3shot2>(run, 2, turn), nullptr);
  const double page2Entry = run.entry();
  auto* p3 = run.page<Story3shot3>(3);
  ASSERT_NE(p3, nullptr) << "page 2 turned to page 3";
  EXPECT_NEAR(p3->entryTime() - page2Entry, turn, 0.5);
  EXPECT_EQ(run.page<Story3shot1>(1), nullptr) << "page 1 was released";
  ASSERT_NE(readThrough<Story3shot3>(run, 3, turn), nullptr);
  const double page3Entry = run.entry();
  auto* p4 = run.page<Story3shot4>(4);
  ASSERT_NE(p4, nullptr) << "page 3 turned to page 4";
  EXPECT_NEAR(p4->entryTime() - page3Entry, turn, 0.5);
  EXPECT_TRUE(p4->readToMe());
  ASSERT_NE(readThrough<Story3shot4>(run, 4, turn), nullptr);
  const double page4Entry = run.entry();
  auto* p5 = run.page<Story3shot5>(5);
  ASSERT_NE(p5, nullptr) << "page 4 turned to page 5";
  EXPECT_NEAR(p5->entryTime() - page4Entry, turn, 0.5);
  ASSERT_NE(readThrough<Story3shot5>(run, 5, turn), nullptr);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot6");
  run.driver().wait(1500);
  EXPECT_EQ(run.driver().scene(), "story3shot6");
  EXPECT_FALSE(run.loadFailureShown());
}

}  // namespace
}  // namespace dawnling::test
