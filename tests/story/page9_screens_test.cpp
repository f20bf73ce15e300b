// Screenshots of page 9 for people to look at (build/screens/story3shot9-*.png): zoomed in while Pip runs to
// the bus, zoomed out with Pip aboard, and in Read Myself with Mila turned to the cat and a cloud drifting.
#include "story/story3shot9.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

TEST(Page9Screens, ZoomedInZoomedOutAndReadMyself) {
  {
    StoryRun run;
    auto* p = run.enter<Story3shot9>(9, 1, 1);
    ASSERT_NE(p, nullptr);
    run.at(StoryRun::wordTime(Story3shot9::pageRecord(), 1) + 500);
    ASSERT_TRUE(run.driver().shot("story3shot9-zoomed-in.png"));
    run.at(7100);
    ASSERT_TRUE(run.driver().shot("story3shot9-zoomed-out.png"));
  }
  {
    StoryRun run;
    auto* p = run.enter<Story3shot9>(9, 2, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    run.tapOn(p->milaRect);
    run.driver().wait(100);
    run.tapOn(p->clouds[0]);
    run.driver().wait(1500);
    run.tapOn(p->milaRect);
    run.driver().wait(200);
    ASSERT_TRUE(run.driver().shot("story3shot9-read-myself.png"));
  }
}

}  // namespace
}  // namespace dawnling::test
