// Page 1 in Read to Me with auto-swipe on, through the whole app: the narration's start, the intro zoom, each
// word lighting on its own time, the bird, Retry, the turn to page 2, and nothing of page 1 left afterwards.
#include "tests/story/page_fixture.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;  // ms either side of a moment

// Live timers and tweens of a run settled on the stand-in page 2 (with the bar of a Read to Me page, which has
// the page strip), entered straight from the home menu.
struct Baseline {
  size_t timers, tweens;
};
Baseline settledOnPage2WithoutPage1() {
  PageRun run;
  run.app().currFeature = "Read_To_Me";
  run.app().stagehand->changeScene("story3shot2", "fade");
  run.driver().wait(3000);
  return {run.rt().timers().liveCount(), run.rt().tweens().liveCount()};
}

TEST(Page1ReadToMe, NarrationStartsAt650AndTheSceneZoomsOutFrom5000To6000) {
  PageRun run;
  auto* page = run.enter(1, 2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(run.app().currFeature, "Read_To_Me");
  EXPECT_TRUE(page->isplaying);

  // The narration starts 650 ms after entry, not before.
  run.at(650 - kEps);
  EXPECT_FALSE(run.narrationPlaying());
  run.at(650 + kEps);
  EXPECT_TRUE(run.narrationPlaying());

  // Zoomed in until the zoom-out starts at 5000 ms, at scale 1 when it has taken its 1000 ms.
  run.at(5000 - kEps);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->xScale, 2.9);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->x, -160);
  run.at(6000 + kEps);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->yScale, 1);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->x, 0);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->y, 0);
}

TEST(Page1ReadToMe, EveryWordLightsOnItsTimeAndOnlyOneAtATime) {
  PageRun run;
  ASSERT_NE(run.enter(1, 2), nullptr);
  // Word k: dark just before its time, lit just after; the word before it goes back to white then.
  for (int k = 1; k <= 26; ++k) {
    const double t = PageRun::wordTime(k);
    run.at(t - kEps);
    EXPECT_FALSE(run.lit(k)) << "word " << k << " before " << t << " ms";
    run.at(t + kEps);
    EXPECT_TRUE(run.lit(k)) << "word " << k << " at " << t << " ms";
    EXPECT_EQ(run.litCount(), 1) << "at word " << k;
  }
  // The table's first two words fall where the timing table puts them.
  EXPECT_NEAR(PageRun::wordTime(1), 5892, 1e-6);
  EXPECT_NEAR(PageRun::wordTime(2), 6206, 1e-6);
  // The last word lights for 100 ms.
  run.at(PageRun::lastWordTime() + 100 - kEps);
  EXPECT_TRUE(run.lit(26));
  run.at(PageRun::lastWordTime() + 100 + kEps);
  EXPECT_EQ(run.litCount(), 0);
  EXPECT_FALSE(run.page()->isplaying);
}

TEST(Page1ReadToMe, TheBirdFliesInWithWord15AndCirclesWithWord21) {
  PageRun run;
  auto* page = run.enter(1, 2);
  ASSERT_NE(page, nullptr);
  run.at(PageRun::wordTime(15) - kEps);
  EXPECT_FALSE(page->bird->isVisible);
  run.at(PageRun::wordTime(15) + kEps);
  EXPECT_TRUE(page->bird->isVisible);
  EXPECT_EQ(page->bird->sequence(), "anim");
  // It lands on its perch 1600 ms later.
  run.at(PageRun::wordTime(15) + 1600 + 20);
  EXPECT_NEAR(page->bird->x, 540 * 1.25, 1e-6);
  EXPECT_EQ(page->bird->sequence(), "normal");
  // Word 21 starts its circle: 145 steps of 25 ms, round and back to the perch.
  run.at(PageRun::wordTime(21) + 1000);
  EXPECT_TRUE(page->birdFlying);
  EXPECT_GT(std::fabs(page->bird->x - 675) + std::fabs(page->bird->y - 155 * 0.83984375), 50);
  run.at(PageRun::wordTime(21) + 145 * 25 + 20);
  EXPECT_FALSE(page->birdFlying);
  EXPECT_NEAR(page->bird->x, 675, 1e-6);
  EXPECT_DOUBLE_EQ(page->bird->xScale, -1);
}

TEST(Page1ReadToMe, RetryAppearsAfterTheEndDelayAndTheTurnFollowsWithPageFlipLeft) {
  PageRun run;
  auto* page = run.enter(1, 2);
  ASSERT_NE(page, nullptr);
  auto retry = run.bar()->GetRetryBtn();
  ASSERT_NE(retry, nullptr);
  const double end = PageRun::lastWordTime() + 100;  // narrationEnded
  run.at(end + 200 - kEps);
  EXPECT_FALSE(retry->isVisible);
  EXPECT_TRUE(run.bar()->GetPauseBtn()->isVisible);
  run.at(end + 200 + kEps);
  EXPECT_TRUE(retry->isVisible);
  EXPECT_FALSE(run.bar()->GetPauseBtn()->isVisible);
  // Auto-swipe on: the arrows stay hidden and the activities off.
  EXPECT_FALSE(page->rightArrow->isVisible);
  EXPECT_FALSE(page->activitiesOn());

  // The turn comes 2300 ms after the last word lit.
  run.at(PageRun::lastWordTime() + 2300 - kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot1");
  run.at(PageRun::lastWordTime() + 2300 + kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot2");
  EXPECT_TRUE(page->pageLeft());
  // "mypageflipLeft": the old page slides away to the left.
  run.driver().wait(200);
  EXPECT_LT(run.app().stagehand->layer(Stagehand::Current)->x, -100);
  run.driver().wait(1500);
  EXPECT_EQ(run.driver().scene(), "story3shot2");
  EXPECT_EQ(run.page(), nullptr) << "page 1 is released after the turn";
}

TEST(Page1ReadToMe, AfterTheTurnNothingOfPage1IsLeft) {
  const Baseline base = settledOnPage2WithoutPage1();
  PageRun run;
  ASSERT_NE(run.enter(1, 2), nullptr);
  run.at(PageRun::lastWordTime() + 2300 + 3000);
  ASSERT_EQ(run.driver().scene(), "story3shot2");
  EXPECT_EQ(run.rt().timers().liveCount(), base.timers) << "timers left running";
  EXPECT_EQ(run.rt().tweens().liveCount(), base.tweens) << "tweens left running";
  EXPECT_EQ(run.app().physics->bodyCount(), 0u);
  EXPECT_FALSE(run.app().loader->audioExists("audio/shot1/voice_01.ogg"));
  EXPECT_FALSE(run.app().loader->audioExists("audio/shot1/Sfx_Ball.ogg"));
  for (int ch = 1; ch <= platform::Audio::kChannels; ++ch)
    EXPECT_FALSE(run.app().audio->isActive(ch) && run.app().loader->ownerOf(ch).rfind("audio/shot1/", 0) == 0)
        << "channel " << ch << " still plays " << run.app().loader->ownerOf(ch);
}

TEST(Page1ReadToMe, WithoutPage2TheTurnIsAskedForAndTheLoadFailureIsShown) {
  PageRun run(PageRunOptions{.nextPage = false});
  auto* page = run.enter(1, 2);
  ASSERT_NE(page, nullptr);
  run.at(PageRun::lastWordTime() + 2300 + kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot2");
  EXPECT_EQ(run.app().native->topAlertTitle(), "Stagehand Class - ERROR");
  EXPECT_NE(run.app().native->topAlertMessage().find("story3shot2"), std::string::npos);
  EXPECT_EQ(run.driver().scene(), "story3shot1");
  EXPECT_TRUE(page->pageLeft());
  // The emptied page asks for the change once: a swipe now does nothing more.
  run.app().native->pressAlertButton(1);
  run.swipe(900, 600);
  run.driver().wait(100);
  EXPECT_FALSE(run.app().native->alertShown());
}

TEST(Page1ReadToMe, RetryCancelsThePendingTurnAndReplaysFromWord1) {
  PageRun run;
  auto* page = run.enter(1, 2);
  ASSERT_NE(page, nullptr);
  run.at(PageRun::lastWordTime() + 1000);
  ASSERT_TRUE(run.bar()->GetRetryBtn()->isVisible);
  const double pressed = run.sinceEntry();
  run.tapOn(run.bar()->GetRetryBtn());
  const double released = run.sinceEntry();
  EXPECT_TRUE(page->isplaying);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->xScale, 2.9);
  EXPECT_FALSE(run.bar()->GetRetryBtn()->isVisible);
  EXPECT_TRUE(run.bar()->GetPauseBtn()->isVisible);
  EXPECT_DOUBLE_EQ(page->textArrow->rotation, -180) << "the text panel comes back down";
  // The turn that was due 2300 ms after the last word does not come.
  run.at(PageRun::lastWordTime() + 2300 + 500);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot1");
  // Word 1 lights again, its lead-in after the Retry.
  run.at(pressed + PageRun::wordTime(1) - kEps);
  EXPECT_EQ(run.litCount(), 0);
  run.at(released + PageRun::wordTime(1) + kEps);
  EXPECT_TRUE(run.lit(1));
}

}  // namespace
}  // namespace dawnling::test
