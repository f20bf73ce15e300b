// Page 10 in Read to Me: no zoom, the words on time, the bus leaving in silence at word 1 and coming back, the
// dog and the cat 500 and 600 ms after word 10, the waving that goes on past the narration, and the same end
// whatever auto-swipe holds: the buttons, arrows and activities 1000 ms later, and no turn.
#include "core/utility.hpp"
#include "story/story3shot10.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
const PageRecord kRecord = Story3shot10::pageRecord();
double word(int k) { return StoryRun::wordTime(kRecord, k); }

TEST(Page10ReadToMe, WordsOnTimeWithTheBusTheDogAndTheCat) {
  StoryRun run;
  auto* p = run.enter<Story3shot10>(10, 1, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(p->busGroup->x, 3 * run.app().utility->lRatioX) << "Read to Me starts with the bus at its place";
  EXPECT_DOUBLE_EQ(p->busGroup->y, 5 * run.app().utility->lRatioY);
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE("word " + std::to_string(k));
    run.at(word(k) - kEps);
    EXPECT_FALSE(StoryRun::lit(p, k));
    if (k == 1) {
      EXPECT_EQ(p->departing, 0);
    }
    run.at(word(k) + kEps);
    EXPECT_TRUE(StoryRun::lit(p, k));
    if (k == 1) {
      EXPECT_EQ(p->departing, 1) << "the bus leaves at word 1";
      EXPECT_TRUE(p->glow1->isVisible);
      run.at(word(1) + 60);
      EXPECT_FALSE(run.playing(std::string(Story3shot10::kBusDeparts) + ".ogg")) << "in silence";
    }
  }
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1) << "page 10 never zooms";
  run.at(word(10) + 500 - kEps);
  EXPECT_NE(p->dogFace->sequence(), "anim");
  run.at(word(10) + 500 + kEps);
  EXPECT_EQ(p->dogFace->sequence(), "anim");
  EXPECT_NE(p->catHead->sequence(), "anim");
  run.at(word(10) + 600 + kEps);
  EXPECT_EQ(p->catHead->sequence(), "anim");
  // The bus shrinks away towards the end of the road and comes back 700 ms after it has gone.
  const double gone = word(1) + 900 + 5000;
  run.at(gone - 20);
  EXPECT_TRUE(p->busGroup->isVisible);
  EXPECT_LT(p->busGroup->xScale, 0.05);
  run.at(gone + 20);
  EXPECT_FALSE(p->busGroup->isVisible);
  run.at(gone + 700 + 20);
  EXPECT_TRUE(p->busGroup->isVisible);
  EXPECT_DOUBLE_EQ(p->busGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(p->busGroup->x, 3 * run.app().utility->lRatioX);
  EXPECT_FALSE(p->glow1->isVisible);
  EXPECT_EQ(p->departing, 0);
}

TEST(Page10ReadToMe, TheEndIsTheSameWithAutoSwipeOnOrOff) {
  for (int autoswipe : {1, 2}) {
    SCOPED_TRACE(autoswipe);
    StoryRun run;
    auto* p = run.enter<Story3shot10>(10, 1, autoswipe);
    ASSERT_NE(p, nullptr);
    const double end = word(10) + 100;
    run.at(end + kEps);
    EXPECT_FALSE(p->isplaying);
    run.at(end + 1000 - kEps);
    EXPECT_FALSE(p->activitiesOn());
    EXPECT_FALSE(StoryRun::shown(p->rightArrow));
    run.at(end + 1000 + kEps);
    EXPECT_TRUE(p->activitiesOn());
    EXPECT_TRUE(StoryRun::shown(p->rightArrow));
    EXPECT_TRUE(StoryRun::shown(p->leftArrow));
    EXPECT_TRUE(StoryRun::shown(run.bar()->GetRetryBtn()));
    EXPECT_TRUE(StoryRun::shown(run.bar()->GetTipsBtn()));
    run.at(end + 8000);
    EXPECT_EQ(run.driver().scene(), "story3shot10") << "the last page never turns by itself";
    EXPECT_FALSE(run.loadFailureShown());
    EXPECT_EQ(p->endPopup().shownKind(), 0);
  }
}

TEST(Page10ReadToMe, TheChildrenWaveAllTheTime) {
  StoryRun run;
  auto* p = run.enter<Story3shot10>(10, 1, 1);
  ASSERT_NE(p, nullptr);
  // Each wave lasts 1000 ms and a new one starts every 600 ms, before, during and after the narration.
  for (double t : {700.0, 3000.0, word(10) + 2000, word(10) + 6000}) {
    run.at(t);
    EXPECT_EQ(p->milaHand->sequence(), "anim") << t;
    EXPECT_TRUE(p->milaHand->isPlaying()) << t;
    EXPECT_TRUE(p->pipHand->isPlaying()) << t;
  }
}

TEST(Page10ReadToMe, RetryBringsAnAwayBusBackAtOnce) {
  StoryRun run;
  auto* p = run.enter<Story3shot10>(10, 1, 1);
  ASSERT_NE(p, nullptr);
  // Once the bus is back from the trip of word 1, a tap sends it off again.
  run.at(word(1) + 900 + 5000 + 700 + 100);
  ASSERT_TRUE(p->activitiesOn());
  ASSERT_EQ(p->departing, 0);
  run.tapOn(p->busArea);
  run.driver().wait(3000);
  ASSERT_LT(p->busGroup->xScale, 1);
  run.tapOn(run.bar()->GetRetryBtn());
  EXPECT_TRUE(p->busGroup->isVisible);
  EXPECT_DOUBLE_EQ(p->busGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(p->busGroup->x, 3 * run.app().utility->lRatioX);
  EXPECT_FALSE(p->glow1->isVisible);
  EXPECT_TRUE(p->isplaying);
  // Before word 1 sends it off again, nothing of the old trip moves it.
  run.driver().wait(1000);
  EXPECT_DOUBLE_EQ(p->busGroup->xScale, 1) << "the old trip's steps were all cancelled";
  EXPECT_TRUE(p->busGroup->isVisible);
}

}  // namespace
}  // namespace dawnling::test
