// Page 2 in Read to Me: the intro zoom (which a pause does not hold), every word on its time with its hooks
// (Mila jumps seven times and ends jumping, Pip yawns on his words, all in silence), and the end of the
// narration with auto-swipe on (the turn to page 3 on time) and off (arrows and activities wake).
#include "story/story3shot2.hpp"
#include "story/story3shot3.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
const PageRecord kRecord = Story3shot2::pageRecord();
double word(int k) { return StoryRun::wordTime(kRecord, k); }
double lastWord() { return word(35); }

TEST(Page2ReadToMe, ZoomsOutAt6400EvenWhenPaused) {
  StoryRun run;
  auto* p = run.enter<Story3shot2>(2, 1, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isplaying);
  EXPECT_FALSE(StoryRun::shown(p->rightArrow));
  EXPECT_FALSE(StoryRun::shown(p->leftArrow));
  run.at(3000);
  ASSERT_NE(run.bar(), nullptr);
  run.tapOn(run.bar()->GetPauseBtn());
  EXPECT_TRUE(p->isPaused);
  run.at(6400 - kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, -10);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, -200);
  run.at(7400 + kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, 0);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, 0);
  EXPECT_EQ(StoryRun::litCount(p), 0) << "the words wait for Play";
}

TEST(Page2ReadToMe, WordsLightOnTimeAndTheirHooksRunSilently) {
  StoryRun run;
  auto* p = run.enter<Story3shot2>(2, 1, 1);
  ASSERT_NE(p, nullptr);
  // Mila after each word that makes her jump: she jumps, then sits and jumps three times.
  const std::map<int, bool> jumping = {{11, true}, {24, false}, {25, true}, {26, false},
                                       {27, true}, {28, false}, {29, true}};
  for (int k = 1; k <= 35; ++k) {
    SCOPED_TRACE("word " + std::to_string(k));
    run.at(word(k) - kEps);
    EXPECT_FALSE(StoryRun::lit(p, k));
    run.at(word(k) + kEps);
    EXPECT_TRUE(StoryRun::lit(p, k));
    EXPECT_EQ(StoryRun::litCount(p), 1);
    if (auto it = jumping.find(k); it != jumping.end()) {
      EXPECT_EQ(p->milaJumping->isVisible, it->second);
      EXPECT_EQ(p->milaSitting->isVisible, !it->second);
    }
    if (k == 18 || k == 30 || k == 33) {
      EXPECT_TRUE(p->pipFaceYawning->isVisible);
      EXPECT_TRUE(p->pipHandsUp->isVisible);
      EXPECT_FALSE(p->pipFaceSad->isVisible);
    }
  }
  // The narration stays the only sound: the hooks play neither the yeah nor the yawn.
  run.at(word(29) + 100);
  EXPECT_FALSE(run.playing(std::string(Story3shot2::kYeah) + ".ogg"));
  EXPECT_FALSE(run.playing(std::string(Story3shot2::kYawn) + ".ogg"));
  EXPECT_TRUE(run.playing("audio/shot2/voice_02.ogg"));
  // A word yawn lasts 2000 ms.
  run.at(word(33) + 2000 - kEps);
  EXPECT_TRUE(p->pipFaceYawning->isVisible);
  run.at(word(33) + 2000 + kEps);
  EXPECT_TRUE(p->pipFaceSad->isVisible);
  EXPECT_FALSE(p->pipFaceYawning->isVisible);
  run.at(lastWord() + 100 + kEps);
  EXPECT_EQ(StoryRun::litCount(p), 0);
  EXPECT_FALSE(p->isplaying);
  EXPECT_TRUE(p->milaJumping->isVisible) << "she ends the narration jumping";
}

TEST(Page2ReadToMe, AutoSwipeTurnsToPage3After3000ms) {
  StoryRun run;
  auto* p = run.enter<Story3shot2>(2, 1, 2);
  ASSERT_NE(p, nullptr);
  const double buttons = lastWord() + 100 + 200;
  run.at(buttons - kEps);
  EXPECT_FALSE(StoryRun::shown(run.bar()->GetRetryBtn()));
  run.at(buttons + kEps);
  EXPECT_TRUE(StoryRun::shown(run.bar()->GetRetryBtn()));
  EXPECT_FALSE(StoryRun::shown(p->rightArrow));
  EXPECT_FALSE(p->activitiesOn());
  run.at(buttons + 3000 - kEps);
  EXPECT_EQ(run.page<Story3shot3>(3), nullptr);
  run.at(buttons + 3000 + kEps);
  auto* next = run.page<Story3shot3>(3);
  ASSERT_NE(next, nullptr) << "page 3 is built at the turn";
  EXPECT_NEAR(next->entryTime() - run.entry(), buttons + 3000, 0.5);
  run.driver().wait(1500);
  EXPECT_EQ(run.driver().scene(), "story3shot3");
}

TEST(Page2ReadToMe, WithAutoSwipeOffTheActivitiesWakeAndThePageStays) {
  StoryRun run;
  auto* p = run.enter<Story3shot2>(2, 1, 1);
  ASSERT_NE(p, nullptr);
  const double buttons = lastWord() + 100 + 200;
  run.at(buttons - kEps);
  EXPECT_FALSE(p->activitiesOn());
  run.at(buttons + kEps);
  EXPECT_TRUE(p->activitiesOn());
  EXPECT_TRUE(StoryRun::shown(p->rightArrow));
  EXPECT_TRUE(StoryRun::shown(p->leftArrow));
  EXPECT_TRUE(StoryRun::shown(run.bar()->GetTipsBtn()));
  run.at(buttons + 5000);
  EXPECT_EQ(run.driver().scene(), "story3shot2");
}

}  // namespace
}  // namespace dawnling::test
