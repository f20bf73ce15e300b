// Every way out of pages 6 and 7 with their activities under way (Pip's routine, the dog's run for the ball, the
// stool's jump, the blind's and the curtain's steps; the double thud, the teddy's wobble, the smoothing): Home
// leaves only the home menu running, and the read-mode switch builds a page on which none of the old steps acts.
#include "core/stagehand.hpp"
#include "platform/physics.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"
#include "story/story3shot6.hpp"
#include "story/story3shot7.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

void busyPage6(StoryRun& run, Story3shot6* p) {
  run.tapOn(p->curtainZone);
  run.tapOn(p->headZone);
  run.tapOn(p->ball);
  run.tapOn(p->stool);
  run.tapOn(p->dogBodyZone);
  run.driver().wait(300);
  run.tapOn(p->curtainBand);
}

void busyPage7(StoryRun& run, Story3shot7* p) {
  run.tapOn(p->boyZone);
  run.tapOn(p->teddy);
  run.tapOn(p->girlZone);
  const auto b = p->blind->contentBounds();
  run.tapAt((b.xMin + b.xMax) / 2, b.yMax - 30);
  run.tapAt(p->ball->x, p->ball->y + 35);
  run.driver().wait(100);
}

// The timers that run on the home menu by itself, once it has settled.
size_t homeTimers() {
  StoryRun run;
  run.driver().wait(3000);
  return run.rt().timers().liveCount();
}

struct HomeCase {
  int page, mode;
};
class Pages67Home : public ::testing::TestWithParam<HomeCase> {};
void PrintTo(const HomeCase& c, std::ostream* os) {
  *os << "page " << c.page << (c.mode == 1 ? " in Read to Me" : " in Read Myself");
}

TEST_P(Pages67Home, LeavesOnlyTheHomeMenuRunning) {
  const HomeCase c = GetParam();
  const size_t home = homeTimers();
  StoryRun run;
  if (c.page == 6) {
    auto* p = run.enter<Story3shot6>(6, c.mode, 1);
    ASSERT_NE(p, nullptr);
    run.at(c.mode == 1 ? 15600 : 1500);
    if (c.mode == 2) {
      run.tapOn(p->textArrow);
      run.driver().wait(600);
    }
    busyPage6(run, p);
  } else {
    auto* p = run.enter<Story3shot7>(7, c.mode, 1);
    ASSERT_NE(p, nullptr);
    run.at(c.mode == 1 ? 14700 : 1500);
    if (c.mode == 2) {
      run.tapOn(p->textArrow);
      run.driver().wait(600);
    }
    busyPage7(run, p);
  }
  ASSERT_TRUE(run.driver().tap("hudHomeBtn"));
  run.driver().wait(3000);
  ASSERT_EQ(run.driver().scene(), "dashboard");
  EXPECT_EQ(run.rt().timers().liveCount(), home);
  EXPECT_EQ(run.rt().tweens().liveCount(), 0u);
  EXPECT_EQ(run.app().physics->bodyCount(), 0u);
  EXPECT_FALSE(run.driver().printed("Handling the unhandled error"));
}

INSTANTIATE_TEST_SUITE_P(PagesAndModes, Pages67Home,
                         ::testing::Values(HomeCase{6, 1}, HomeCase{6, 2}, HomeCase{7, 1}, HomeCase{7, 2}));

// The switch's way: the option row, then the other mode's button (clean1, then the same page built again). The
// story number is the home menu's, which these runs skip.
void switchToReadToMe(StoryRun& run) {
  run.rt().files().saveFile("appInfoScreen.txt", "3");
  ASSERT_TRUE(run.driver().tap("hudMainBtn"));
  run.driver().wait(1300);
  ASSERT_TRUE(run.driver().tap("hudReadtomeBtn"));
}

TEST(Page6WaysOut, TheReadModeSwitchLeavesNoOldStepToActOnTheNewPage) {
  StoryRun run;
  auto* p = run.enter<Story3shot6>(6, 2, 1);
  ASSERT_NE(p, nullptr);
  run.at(1500);
  run.tapOn(p->textArrow);
  run.driver().wait(600);
  run.tapOn(p->headZone);  // the routine's doors are due at 500 and 1200 ms, their closing at 2500
  run.tapOn(p->ball);      // the dog's run is due at 500 ms
  run.tapOn(p->stool);
  switchToReadToMe(run);
  ASSERT_EQ(run.page<Story3shot6>(6), p) << "the module stays loaded";
  ASSERT_TRUE(p->isplaying);
  // Until word 10, which starts a routine of its own: no door, bark or jump of the old run.
  for (int i = 0; i < 180; ++i) {
    run.rt().step();
    for (const char* s : {Story3shot6::kBigDrawOpen, Story3shot6::kBigDrawClose, Story3shot6::kDogBark})
      EXPECT_FALSE(run.playing(ogg(s))) << s << " over the new narration";
  }
  for (const auto& d : {p->rightDownDoor, p->leftDownDoor, p->rightUpDoor}) EXPECT_EQ(d->sequence(), "close");
  EXPECT_EQ(p->boy->sequence(), "normal");
  EXPECT_FALSE(p->routineBusy);
  EXPECT_DOUBLE_EQ(p->dogGroup()->x, 0);
  EXPECT_FALSE(p->dogAway);
  EXPECT_FALSE(p->stoolBusy);
  EXPECT_DOUBLE_EQ(p->stool->rotation, 0);
}

TEST(Page7WaysOut, TheReadModeSwitchLeavesNoOldStepToActOnTheNewPage) {
  StoryRun run;
  auto* p = run.enter<Story3shot7>(7, 2, 1);
  ASSERT_NE(p, nullptr);
  run.at(1500);
  run.tapOn(p->textArrow);
  run.driver().wait(600);
  run.tapOn(p->boyZone);  // its second thud is due at 600 ms
  run.tapOn(p->teddy);
  switchToReadToMe(run);
  ASSERT_EQ(run.page<Story3shot7>(7), p);
  for (int i = 0; i < 90; ++i) {
    run.rt().step();
    EXPECT_FALSE(run.playing(ogg(Story3shot7::kPipThudding))) << "no thud over the new narration";
    EXPECT_FALSE(run.playing(ogg(Story3shot7::kTeddyBear)));
  }
  EXPECT_DOUBLE_EQ(p->teddy->rotation, 0);
  EXPECT_FALSE(p->teddyBusy);
  EXPECT_EQ(p->boyHead->sequence(), "normal");
}

}  // namespace
}  // namespace dawnling::test
