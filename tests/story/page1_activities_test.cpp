// Page 1's touch activities in Read to Me with auto-swipe off: asleep during the narration, awake when it ends,
// and each tap doing what the page promises; the physics ball falls and bounces inside its walls.
#include "tests/story/page_fixture.hpp"

#include <functional>

namespace dawnling::test {
namespace {

// Scale factors from the page's own units to the positions the objects report. An x of 330 becomes
// 330 * 1.25 = 412.5 and a y of 560 becomes 560 * 0.83984375 = 470.3125. Both factors are exact in
// binary, which lets the cases below compare many resting positions with == instead of a
// tolerance.
const double kRx = 1.25, kRy = 0.83984375;

// A run that waits for the end of the first narration (activities awake, the first tips tour laid).
struct AwakePage {
  PageRun run;
  Story3shot1* page = nullptr;
  // A fatal assertion cannot be used in a constructor, so a failed enter leaves page null and each
  // test checks it before going on. The last 50 ms carry the run past the moment the activities
  // wake, which is 100 + 200 ms after the last word.
  AwakePage() {
    page = run.enter(1, 1);
    if (page) run.at(PageRun::lastWordTime() + 100 + 200 + 50);
  }
};

TEST(Page1Activities, AsleepDuringTheNarrationAwakeAfterIt) {
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  run.at(7000);
  EXPECT_FALSE(page->activitiesOn());
  // The height is taken before the taps and compared a second later, so even a slow fall would
  // show.
  const double ballY = page->ball->y;
  run.tapOn(page->ball);
  run.tapOn(page->clockCircle);
  run.at(8000);
  EXPECT_DOUBLE_EQ(page->ball->y, ballY) << "the ball does not fall during the narration";
  EXPECT_TRUE(page->clockClosed->isVisible);
  EXPECT_FALSE(page->rightArrow->isVisible);

  // The two checks 1 ms either side of this time pin the waking to it: nothing answers just
  // before, and everything is live just after.
  const double endButtons = PageRun::lastWordTime() + 100 + 200;
  run.at(endButtons - 1);
  EXPECT_FALSE(page->activitiesOn());
  run.at(endButtons + 1);
  EXPECT_TRUE(page->activitiesOn());
  EXPECT_TRUE(page->rightArrow->isVisible);
  EXPECT_TRUE(run.bar()->GetRetryBtn()->isVisible);
  EXPECT_TRUE(run.bar()->GetTipsBtn()->isVisible);
  // The first narration ever ends on the tips tour: one hand on the window, the first target.
  EXPECT_EQ(run.driver().loadFile("showTutRtm.txt"), "1");
  // Fatal, because front() on an empty list would be undefined behaviour.
  ASSERT_FALSE(run.bar()->_hands.empty());
  EXPECT_DOUBLE_EQ(run.bar()->_hands.front()->alpha, 1);
  // The room is day: sun up, day sky, darkness 0.3, lamp off.
  EXPECT_DOUBLE_EQ(page->daySky->alpha, 1);
  EXPECT_DOUBLE_EQ(page->nightSky->alpha, 0);
  EXPECT_NEAR(page->darkness->alpha, 0.3, 1e-9);
  EXPECT_NEAR(page->sun->x, 150 * kRx, 1e-6);
  EXPECT_NEAR(page->sun->y, 130 * kRy, 1e-6);
  EXPECT_FALSE(page->lampGlow->isVisible);
}

TEST(Page1Activities, EachTapDoesWhatThePagePromises) {
  AwakePage s;
  auto* page = s.page;
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->activitiesOn());
  struct Case {
    const char* what;
    std::function<platform::ObjectPtr()> target;
    double waitMs;
    std::function<bool()> expect;
  };
  // One page serves the whole table, so the order matters: each case starts from the state the one
  // before it left. A case with a null target taps nothing and only lets more time pass, to look
  // at a later stage of the same movement.
  const Case cases[] = {
      {"the window's blind comes down", [&] { return page->window; }, 900,
       [&] { return page->window->sequence() == "anim" && page->window->sheetFrame() == 5; }},
      {"a tap on the lowered blind rolls it back up, frame by frame", [&] { return page->window; }, 300,
       [&] { return page->window->sequence() == "third"; }},
      {"a tap during the roll-back does nothing", [&] { return page->window; }, 400,
       [&] { return page->window->sequence() == "first"; }},
      {"the children change beds from the upper bed", [&] { return page->upperBedArea; }, 50,
       [&] { return page->pipLower->isVisible && page->milaUpper->isVisible && !page->pipUpper->isVisible; }},
      {"and back from the lower bed", [&] { return page->lowerBedArea; }, 50,
       [&] { return page->pipUpper->isVisible && page->milaLower->isVisible && !page->milaUpper->isVisible; }},
      {"the clock's door opens", [&] { return page->clockCircle; }, 500,
       [&] { return page->clockOpen->isVisible && !page->clockClosed->isVisible; }},
      {"and closes a second later", [&] { return platform::ObjectPtr(); }, 600,
       [&] { return page->clockClosed->isVisible && !page->clockOpen->isVisible; }},
      {"the skateboard rolls to the left", [&] { return page->skateboard; }, 1050,
       [&] { return page->skateboard->x == 330 * kRx; }},
      {"its home place answers no tap while it is away", [&] { return page->skateArea; }, 1050,
       [&] { return page->skateboard->x == 330 * kRx; }},
      {"the board itself rolls back", [&] { return page->skateboard; }, 1050,
       [&] { return page->skateboard->x == 840 * kRx; }},
      {"the lamp, off after the narration, switches on", [&] { return page->lampCircle; }, 650,
       [&] {
         return page->lampGlow->isVisible && page->lampGlow->alpha == 1 && page->darkness->alpha == 0 &&
                page->lampSwitch->y == 560 * kRy;
       }},
      {"and off again", [&] { return page->lampCircle; }, 650,
       [&] {
         return !page->lampGlow->isVisible && std::fabs(page->darkness->alpha - 0.3) < 1e-9 &&
                page->lampSwitch->y == 535 * kRy;
       }},
      {"the stool jumps up turning", [&] { return page->stool; }, 700,
       [&] {
         // Caught in mid-jump. y grows downwards, so being more than 180 above the resting 520 *
         // 0.83984375 = 436.71875 means y below 256.71875, while the rotation has passed a full
         // turn.
         return page->stool->y < 520 * kRy - 180 && page->stool->rotation >= 440 && page->stool->rotation < 800 &&
                page->stoolBusy;
       }},
      {"and lands back in its place", [&] { return platform::ObjectPtr(); }, 520,
       [&] { return page->stool->y == 520 * kRy && page->stool->rotation == 0 && !page->stoolBusy; }},
      {"the carpet folds", [&] { return page->carpetAreaA; }, 350,
       [&] {
         // Folding swaps the two touch areas, which is why the next case has to tap carpetAreaB.
         return page->carpet->sequence() == "anim" && page->carpet->sheetFrame() == 3 &&
                !page->carpetAreaA->isVisible && page->carpetAreaB->isVisible;
       }},
      {"and unfolds", [&] { return page->carpetAreaB; }, 50,
       [&] { return page->carpet->sequence() == "normal" && page->carpetAreaA->isVisible; }},
      {"the rocking chair tips back", [&] { return page->chair; }, 780,
       [&] { return page->rocker.rocking && page->chair->rotation > 4.5 && page->chair->rotation <= 5; }},
      {"and rocks on its steps", [&] { return platform::ObjectPtr(); }, 800,
       [&] { return page->chair->rotation < -4.5; }},
      {"and comes to rest", [&] { return platform::ObjectPtr(); }, 2800,
       [&] { return page->chair->rotation == 0 && !page->rocker.rocking; }},
      {"the bird flies its circle", [&] { return page->birdArea; }, 1000,
       [&] { return page->birdFlying && page->bird->sequence() == "anim"; }},
      {"and sits down on its perch again", [&] { return platform::ObjectPtr(); }, 3000,
       [&] { return !page->birdFlying && page->bird->x == 540 * kRx && page->bird->sequence() == "normal"; }},
  };
  for (const auto& c : cases) {
    // The target is asked for only now, after the earlier cases have run.
    if (auto t = c.target()) s.run.tapOn(t);
    s.run.driver().wait(c.waitMs);
    EXPECT_TRUE(c.expect()) << c.what;
  }
}

TEST(Page1Activities, TheChairTappedTwiceRocksOnceAndAgainAfterTwoSeconds) {
  AwakePage s;
  auto* page = s.page;
  ASSERT_NE(page, nullptr);
  s.run.tapOn(page->chair);
  s.run.driver().wait(500);
  s.run.tapOn(page->chair);  // within 2000 ms: only the sounds stop
  // Still six steps, so the second tap queued none of its own.
  EXPECT_EQ(page->rocker.steps.size(), 6u);
  // 500 + 1700 = 2200 ms after the first tap, just past the 2000 ms during which the chair refuses
  // a new rock.
  s.run.driver().wait(1700);
  EXPECT_FALSE(page->rocker.rocking);
  s.run.tapOn(page->chair);  // a new rock while the first one's last steps still run
  EXPECT_TRUE(page->rocker.rocking);
  size_t live = 0;
  // Null handles and finished steps add nothing, so the total does not depend on whether old
  // entries are still in the list.
  for (auto& t : page->rocker.steps) live += t && t->live() ? 1 : 0;
  EXPECT_EQ(live, 6u + 3u) << "the new rock's six steps and the first rock's last three";
}

TEST(Page1Activities, TheBallFallsAndBouncesInsideItsWalls) {
  AwakePage s;
  auto* page = s.page;
  ASSERT_NE(page, nullptr);
  // The walls in scaled units: x from 312.5 to 1275, y from about 25.2 to 554.3. The checks below
  // keep the ball's position 40 inside them, with 4 to spare for overshoot within a frame.
  const double wallL = 250 * kRx, wallR = 1020 * kRx, ceiling = 30 * kRy, floor = 660 * kRy;
  s.run.tapOn(page->ball);
  double prevY = page->ball->y, prevDy = 0, minY = 1e9, maxY = -1e9, minX = 1e9, maxX = -1e9;
  int bounces = 0;
  for (int frame = 0; frame < 360; ++frame) {
    s.run.rt().step();
    const double y = page->ball->y, dy = y - prevY;
    // The first eleven frames count towards neither the extremes nor the bounces, but prevY and
    // prevDy are still kept up to date, so the first counted frame has a true speed to compare
    // with.
    if (frame > 10) {
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      minX = std::min(minX, page->ball->x);
      maxX = std::max(maxX, page->ball->x);
      // A bounce is a fall of over 0.5 in one frame followed by a rise of over 0.5 in the next,
      // below y = 474.3. A dy of 6 and then -5 at y = 510 counts; a turn at the ceiling does not.
      if (prevDy > 0.5 && dy < -0.5 && y > floor - 80) ++bounces;
    }
    prevY = y;
    prevDy = dy;
  }
  EXPECT_GE(bounces, 2) << "it comes back up off the floor";
  EXPECT_LT(minY, floor - 200) << "the push sends it up high";
  EXPECT_GE(minY, ceiling + 40 - 4);
  EXPECT_LE(maxY, floor - 40 + 4);
  EXPECT_GE(minX, wallL + 40 - 4);
  EXPECT_LE(maxX, wallR - 40 + 4);
  EXPECT_LT(page->ballVolume, 1) << "each knock is quieter than the last";
  EXPECT_GE(page->ballVolume, 0);
}

TEST(Page1Activities, AfterThirteenKnocksTheBallIsSilentUntilTappedAgain) {
  AwakePage s;
  auto* page = s.page;
  ASSERT_NE(page, nullptr);
  s.run.tapOn(page->ball);
  s.run.driver().wait(8000);
  // The volume must reach zero itself: a tiny remainder from repeated subtraction would fail this
  // comparison.
  EXPECT_DOUBLE_EQ(page->ballVolume, 0);
  s.run.tapOn(page->ball);
  // Read with no wait after the tap, so the tap itself has to restore full volume, not the next
  // knock.
  EXPECT_DOUBLE_EQ(page->ballVolume, 1);
}

}  // namespace
}  // namespace dawnling::test
