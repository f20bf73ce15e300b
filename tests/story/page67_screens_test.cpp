// Screenshots of pages 6 and 7 for people to look at (build/screens/story3shot6-*.png, story3shot7-*.png): zoomed
// in at the start of Read to Me, zoomed out, and in Read Myself with the activities running.
#include "story/story3shot6.hpp"
#include "story/story3shot7.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

TEST(Page6Screens, ZoomedInZoomedOutAndReadMyself) {
  {
    StoryRun run;
    auto* p = run.enter<Story3shot6>(6, 1, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot6-zoomed-in.png"));
    run.at(6700);
    ASSERT_TRUE(run.driver().shot("story3shot6-zoomed-out.png"));
  }
  {
    StoryRun run;
    auto* p = run.enter<Story3shot6>(6, 2, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot6-read-myself.png"));
    run.tapOn(p->closedWardrobeZone);
    run.tapOn(p->curtainZone);
    run.tapOn(p->leftUpDoor);
    run.tapOn(p->smallDrawers[1]);
    run.tapOn(p->ball);
    run.driver().wait(1200);
    ASSERT_TRUE(run.driver().shot("story3shot6-read-myself-open.png"));
  }
}

TEST(Page7Screens, ZoomedInZoomedOutAndReadMyself) {
  {
    StoryRun run;
    auto* p = run.enter<Story3shot7>(7, 1, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot7-zoomed-in.png"));
    run.at(7200);
    ASSERT_TRUE(run.driver().shot("story3shot7-zoomed-out.png"));
  }
  {
    StoryRun run;
    auto* p = run.enter<Story3shot7>(7, 2, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot7-read-myself.png"));
    run.tapOn(p->blind);
    run.tapOn(p->teddy);
    run.tapAt(p->girlZone->x, p->girlZone->y);
    run.driver().wait(300);
    ASSERT_TRUE(run.driver().shot("story3shot7-read-myself-busy.png"));
  }
}

}  // namespace
}  // namespace dawnling::test
