// Screenshots of page 2 for people to look at (build/screens/story3shot2-*.png): zoomed in on Mila at the
// start of Read to Me, zoomed out, after the narration, and in Read Myself; a probe checks what the zoom shows.
#include "story/story3shot2.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

TEST(Page2Screens, ZoomedInZoomedOutAndReadMyself) {
  {
    StoryRun run;
    auto* p = run.enter<Story3shot2>(2, 1, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot2-zoomed-in.png"));
    run.at(7600);
    ASSERT_TRUE(run.driver().shot("story3shot2-zoomed-out.png"));
    run.at(StoryRun::wordTime(Story3shot2::pageRecord(), 35) + 1000);
    ASSERT_TRUE(run.driver().shot("story3shot2-after-narration.png"));
  }
  // Zoomed in, the spot at the lower right shows Mila close up (skin and pink); zoomed out, Pip's star sheet.
  const auto in = meanColour(screenFile("story3shot2-zoomed-in.png"), 990, 470, 30, 30);
  const auto out = meanColour(screenFile("story3shot2-zoomed-out.png"), 990, 470, 30, 30);
  EXPECT_GT(in.r, in.b + 15) << "Mila's face and nightgown fill the zoomed view";
  EXPECT_GT(out.b, out.r) << "the purple sheet, once the room is in view";
  {
    StoryRun run;
    run.rt().files().saveFile("showTutShot2.txt", "1");
    ASSERT_NE(run.enter<Story3shot2>(2, 2, 1), nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot2-read-myself.png"));
  }
}

}  // namespace
}  // namespace dawnling::test
