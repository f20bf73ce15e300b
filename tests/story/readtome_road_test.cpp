// The road of Read to Me with auto-swipe on, from the home menu through the whole book: each page's words light
// on their own times, each page turns at the end of its narration plus its delays onto the next page (built in
// Read to Me, the page before it released), and on the last page, which does not turn, the right arrow opens
// the end pop-up. Nowhere a load-failure alert or a fault.
#include "story/story3shot10.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
constexpr int kLastPage = 10;

// Checks every word of page n against its record and returns the moment (from its entry) at which its narration's
// end buttons come.
double readThrough(StoryRun& run, StoryPage* p, int n) {
  run.mark(p->entryTime());
  const PageRecord& r = p->record();
  const int words = r.wordCount();
  for (int k = 1; k <= words; ++k) {
    run.at(StoryRun::wordTime(r, k) - kEps);
    EXPECT_FALSE(StoryRun::lit(p, k)) << "page " << n << " word " << k;
    run.at(StoryRun::wordTime(r, k) + kEps);
    EXPECT_TRUE(StoryRun::lit(p, k)) << "page " << n << " word " << k;
  }
  return StoryRun::wordTime(r, words) + 100 + r.endDelay;
}

TEST(ReadToMeRoad, FromPage1ToTheEndPopUpWithAutoSwipe) {
  StoryRun run;
  run.enterFromHome(1, 2);
  StoryPage* p = run.page<StoryPage>(1);
  ASSERT_NE(p, nullptr);
  for (int n = 1; n < kLastPage; ++n) {
    SCOPED_TRACE("page " + std::to_string(n));
    const PageRecord& r = p->record();
    ASSERT_TRUE(r.autoSwipeDelay);
    const double turn = readThrough(run, p, n) + *r.autoSwipeDelay;
    run.at(turn - kEps);
    EXPECT_EQ(run.app().stagehand->getSceneLoading(), r.sceneName()) << "page " << n << " has not turned yet";
    run.at(turn + kEps);
    const double entry = run.entry();
    StoryPage* next = run.page<StoryPage>(n + 1);
    ASSERT_NE(next, nullptr) << "page " << n << " turned to page " << n + 1;
    EXPECT_NEAR(next->entryTime() - entry, turn, 0.5);
    EXPECT_TRUE(next->readToMe());
    EXPECT_FALSE(run.loadFailureShown());
    if (n > 1) {
      EXPECT_EQ(run.page<StoryPage>(n - 1), nullptr) << "page " << n - 1 << " was released";
    }
    p = next;
  }
  // The last page does not turn: its right arrow opens the end pop-up 500 ms after the tap.
  run.at(readThrough(run, p, kLastPage) + 50);
  ASSERT_TRUE(StoryRun::shown(p->rightArrow));
  auto* last = run.page<Story3shot10>(kLastPage);
  ASSERT_NE(last, nullptr);
  run.tapOn(p->rightArrow);
  run.driver().wait(500 - 50);
  EXPECT_EQ(last->endPopup().shownKind(), 0);
  run.driver().wait(100);
  EXPECT_NE(last->endPopup().shownKind(), 0) << "the end pop-up is open";
  EXPECT_EQ(run.driver().scene(), "story3shot10");
  EXPECT_FALSE(run.loadFailureShown());
  EXPECT_FALSE(run.driver().printed("Handling the unhandled error"));
}

}  // namespace
}  // namespace dawnling::test
