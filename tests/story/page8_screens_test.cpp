// Screenshots of page 8 for people to look at (build/screens/story3shot8-*.png): zoomed in on Pip at the start
// of Read to Me, zoomed out, after the narration, and in Read Myself with the fruits in the air.
#include "story/story3shot8.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

TEST(Page8Screens, ZoomedInZoomedOutAndReadMyself) {
  {
    StoryRun run;
    auto* p = run.enter<Story3shot8>(8, 1, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot8-zoomed-in.png"));
    run.at(8100);
    ASSERT_TRUE(run.driver().shot("story3shot8-zoomed-out.png"));
    run.at(StoryRun::wordTime(Story3shot8::pageRecord(), 31) + 1500);
    ASSERT_TRUE(run.driver().shot("story3shot8-after-narration.png"));
  }
  {
    StoryRun run;
    auto* p = run.enter<Story3shot8>(8, 2, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    run.tapOn(p->fruitBowl);
    run.driver().wait(250);
    ASSERT_TRUE(run.driver().shot("story3shot8-read-myself-fruits.png"));
  }
}

}  // namespace
}  // namespace dawnling::test
