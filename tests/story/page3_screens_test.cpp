// Screenshots of page 3 for people to look at (build/screens/story3shot3-*.png): zoomed in on Mila brushing at
// the start of Read to Me, zoomed out, after the narration, and in Read Myself with the water running.
#include "story/story3shot3.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

TEST(Page3Screens, ZoomedInZoomedOutAndReadMyself) {
  {
    StoryRun run;
    auto* p = run.enter<Story3shot3>(3, 1, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot3-zoomed-in.png"));
    run.at(8100);
    ASSERT_TRUE(run.driver().shot("story3shot3-zoomed-out.png"));
    run.at(StoryRun::wordTime(Story3shot3::pageRecord(), 31) + 1500);
    ASSERT_TRUE(run.driver().shot("story3shot3-after-narration.png"));
  }
  // Zoomed in, the middle of the screen is Mila's pink pyjamas; zoomed out, the same spot is the tiled wall.
  const auto in = meanColour(screenFile("story3shot3-zoomed-in.png"), 500, 480, 40, 40);
  const auto out = meanColour(screenFile("story3shot3-zoomed-out.png"), 500, 480, 40, 40);
  EXPECT_GT(in.r, in.b + 15);
  EXPECT_GT(out.b, out.r);
  {
    StoryRun run;
    auto* p = run.enter<Story3shot3>(3, 2, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    run.tapOn(p->faucet);
    run.driver().wait(600);
    ASSERT_TRUE(run.driver().shot("story3shot3-read-myself-water.png"));
  }
}

}  // namespace
}  // namespace dawnling::test
