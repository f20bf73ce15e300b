// Screenshots of page 10 for people to look at (build/screens/story3shot10-*.png): the bus setting off at
// the start of Read to Me, the street once it has gone, the end of the narration and Read Myself.
#include "story/story3shot10.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

TEST(Page10Screens, TheBusLeavesAndComesBack) {
  {
    StoryRun run;
    auto* p = run.enter<Story3shot10>(10, 1, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot10-start.png"));
    run.at(1221 + 900 + 5000 + 300);
    ASSERT_TRUE(run.driver().shot("story3shot10-bus-gone.png"));
    run.at(1221 + 900 + 5000 + 700 + 1500);
    ASSERT_TRUE(run.driver().shot("story3shot10-after-narration.png"));
  }
  // The bus's yellow side where the road is once it has gone.
  const auto bus = meanColour(screenFile("story3shot10-start.png"), 620, 300, 40, 20);
  const auto gone = meanColour(screenFile("story3shot10-bus-gone.png"), 620, 300, 40, 20);
  EXPECT_GT(bus.r, bus.b + 80) << "the yellow bus";
  EXPECT_LT(gone.r, gone.b + 40) << "sky and hills behind it";
  {
    StoryRun run;
    ASSERT_NE(run.enter<Story3shot10>(10, 2, 1), nullptr);
    run.at(1500);
    ASSERT_TRUE(run.driver().shot("story3shot10-read-myself.png"));
  }
}

}  // namespace
}  // namespace dawnling::test
