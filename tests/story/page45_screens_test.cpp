// Screenshots of pages 4 and 5 for people to look at (build/screens/story3shot4-*.png, story3shot5-*.png):
// zoomed in at the start of Read to Me, zoomed out, and in Read Myself with an activity under way.
#include "story/story3shot4.hpp"
#include "story/story3shot5.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

template <class Page>
void readToMeShots(int n, double zoomedOutAt) {
  StoryRun run;
  auto* p = run.enter<Page>(n, 1, 1);
  ASSERT_NE(p, nullptr);
  const std::string name = "story3shot" + std::to_string(n);
  run.at(1500);
  ASSERT_TRUE(run.driver().shot(name + "-zoomed-in.png"));
  run.at(zoomedOutAt);
  ASSERT_TRUE(run.driver().shot(name + "-zoomed-out.png"));
}

TEST(Page4Screens, ZoomedInOnTheBasinZoomedOutAndReadMyself) {
  readToMeShots<Story3shot4>(4, 7600);
  // Zoomed in, the screen's middle is Mila at the basin (pink pyjamas); zoomed out, the same spot is the door
  // frame between the rooms.
  const auto in = meanColour(screenFile("story3shot4-zoomed-in.png"), 740, 560, 30, 30);
  EXPECT_GT(in.r, in.g + 20) << "Mila's pink top";
  StoryRun run;
  auto* p = run.enter<Story3shot4>(4, 2, 1);
  ASSERT_NE(p, nullptr);
  run.at(1500);
  run.tapOn(p->faceZone);
  run.tapOn(p->soap);
  run.driver().wait(500);
  ASSERT_TRUE(run.driver().shot("story3shot4-read-myself-wash.png"));
  run.driver().wait(1300);
  ASSERT_TRUE(run.driver().shot("story3shot4-read-myself-card.png"));
}

TEST(Page5Screens, ZoomedInOnMilaZoomedOutAndReadMyself) {
  readToMeShots<Story3shot5>(5, 7700);
  StoryRun run;
  auto* p = run.enter<Story3shot5>(5, 2, 1);
  ASSERT_NE(p, nullptr);
  run.at(1500);
  // The verse's panel slides up; the blind is taken by its side, clear of the panel's arrow.
  run.tapOn(p->textArrow);
  run.driver().wait(600);
  run.tapAt(p->blind->x + 90, p->blind->y + 20);
  run.tapOn(p->drawers[1]);
  run.tapOn(p->car);
  run.driver().wait(900);
  ASSERT_TRUE(run.driver().shot("story3shot5-read-myself.png"));
  EXPECT_EQ(p->blind->sequence(), "anim");
  EXPECT_EQ(p->drawers[1]->sequence(), "open");

}

}  // namespace
}  // namespace dawnling::test
