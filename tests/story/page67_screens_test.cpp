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
    run.tapOn(p->textArrow);  // the panel up, as a child does to reach what lies beneath it
    run.driver().wait(600);
    // The drawers first: the open wardrobe's zone lies over them.
    run.tapOn(p->smallDrawers[1]);
    run.tapOn(p->curtainZone);
    run.tapOn(p->leftUpDoor);
    run.tapOn(p->ball);
    run.tapOn(p->closedWardrobeZone);
    run.driver().wait(1200);
    ASSERT_TRUE(run.driver().shot("story3shot6-read-myself-open.png"));
    // The colour strips are invisible tap zones: what the child sees on the rail is the wardrobe picture's own
    // dresses, one under each strip, in the colour that strip puts on Mila.
    struct Dress {
      std::shared_ptr<platform::RectShape> Story3shot6::*strip;
      int r, g, b;
    };
    const Dress dresses[] = {{&Story3shot6::yellowStrip, 255, 213, 74},
                             {&Story3shot6::blueStrip, 90, 169, 230},
                             {&Story3shot6::pinkStrip, 255, 143, 192},
                             {&Story3shot6::greenStrip, 124, 207, 106}};
    for (const auto& d : dresses) {
      const auto& s = p->*d.strip;
      SCOPED_TRACE(s->name);
      EXPECT_TRUE(s->isVisible);
      EXPECT_LE(s->alpha, 0.011);
      const auto b = s->contentBounds();
      const int cx = static_cast<int>((b.xMin + b.xMax) / 2), cy = static_cast<int>(b.yMin + 0.6 * (b.yMax - b.yMin));
      const auto seen = meanColour(screenFile("story3shot6-read-myself-open.png"), cx - 3, cy - 10, 6, 20);
      EXPECT_NEAR(seen.r, d.r, 30);
      EXPECT_NEAR(seen.g, d.g, 30);
      EXPECT_NEAR(seen.b, d.b, 30);
    }
    // Her open door stands where the open wardrobe's zone takes the tap that shuts it, over the drawer column.
    const auto zone = p->openWardrobeZone->contentBounds();
    const auto door = meanColour(screenFile("story3shot6-read-myself-open.png"),
                                 static_cast<int>((zone.xMin + zone.xMax) / 2) - 5,
                                 static_cast<int>((zone.yMin + zone.yMax) / 2) - 5, 10, 10);
    EXPECT_GT(door.r, 230);
    EXPECT_GT(door.b, door.g + 10) << "pink, not a cream drawer or the column's brown";
  }
  // The open wardrobe shows its yellow strip on the rail.
  const auto strip = meanColour(screenFile("story3shot6-read-myself-open.png"), 164, 260, 10, 40);
  EXPECT_GT(strip.r, 200);
  EXPECT_GT(strip.g, 170);
  EXPECT_LT(strip.b, 140);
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
    run.tapOn(p->textArrow);
    run.driver().wait(600);
    const auto b = p->blind->contentBounds();
    run.tapAt((b.xMin + b.xMax) / 2, b.yMax - 30);
    run.tapOn(p->teddy);
    run.tapAt(p->girlZone->x, p->girlZone->y);
    run.driver().wait(300);
    ASSERT_TRUE(run.driver().shot("story3shot7-read-myself-busy.png"));
  }
  // Zoomed in, the middle of the screen is Mila; zoomed out, the same spot is the wall of the room.
  const auto in = meanColour(screenFile("story3shot7-zoomed-in.png"), 960, 330, 40, 40);
  const auto out = meanColour(screenFile("story3shot7-zoomed-out.png"), 960, 330, 40, 40);
  EXPECT_LT(in.b, out.b - 30);
}

}  // namespace
}  // namespace dawnling::test
