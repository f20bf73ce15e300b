// Page 8 in Read to Me: the intro zoom, every word on its time with its hooks (Mila eats and pours, the fruits
// fly, Pip gulps and feels for his boot), silent under the narration but for the fruits; Play after the
// narration silencing every sound before the activities wake; and every way out of a busy page (Home, the back
// key, the turn to page 9) leaving nothing of it acting: no bodies, sounds, timers or tweens.
#include "core/loader.hpp"
#include "core/utility.hpp"
#include "platform/physics.hpp"
#include "story/story3shot8.hpp"
#include "story/story3shot9.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
const PageRecord kRecord = Story3shot8::pageRecord();
double word(int k) { return StoryRun::wordTime(kRecord, k); }
double endButtons() { return word(31) + 100 + 400; }
std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

TEST(Page8ReadToMe, ZoomedInOnPipUntil7000AndOutBy8000) {
  StoryRun run;
  auto* p = run.enter<Story3shot8>(8, 1, 1);
  ASSERT_NE(p, nullptr);
  const double lx = run.app().utility->lRatioX, ly = run.app().utility->lRatioY;
  run.at(7000 - kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, -900 * lx);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, -380 * ly);
  run.at(8000 + kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, 0);
}

TEST(Page8ReadToMe, WordsLightOnTimeAndTheirHooksRunSilentlyButTheFruits) {
  StoryRun run;
  auto* p = run.enter<Story3shot8>(8, 1, 1);
  ASSERT_NE(p, nullptr);
  const char* muted[] = {Story3shot8::kCrunch, Story3shot8::kGulp, Story3shot8::kPipLeg, Story3shot8::kMilkPour};
  for (int k = 1; k <= 31; ++k) {
    SCOPED_TRACE("word " + std::to_string(k));
    run.at(word(k) - kEps);
    EXPECT_FALSE(StoryRun::lit(p, k));
    run.at(word(k) + kEps);
    EXPECT_TRUE(StoryRun::lit(p, k));
    EXPECT_EQ(StoryRun::litCount(p), 1);
    for (const char* s : muted) EXPECT_FALSE(run.playing(ogg(s))) << s;
    switch (k) {
      case 4:
      case 20:
      case 22:
      case 24:
        EXPECT_EQ(p->milaHead->sequence(), "anim");
        EXPECT_TRUE(p->eatingLocked());
        break;
      case 5:
        EXPECT_EQ(p->glass->sequence(), "anim");
        break;
      case 9:
        EXPECT_GE(p->fruitsLaunched(), 2);
        EXPECT_TRUE(p->fruits[0]->isVisible);
        EXPECT_TRUE(run.playing(ogg(Story3shot8::kFruits))) << "the fruits are heard under the narration";
        break;
      case 13:
      case 26:
        EXPECT_EQ(p->pipHead->sequence(), "anim");
        break;
      case 19:
        EXPECT_EQ(p->pipLeg->sequence(), "left");
        run.at(word(19) + 400 + kEps);
        EXPECT_EQ(p->pipLeg->sequence(), "middle");
        break;
      case 21:  // 800 ms into the search of word 19
        EXPECT_EQ(p->pipLeg->sequence(), "right");
        break;
      case 23:
        EXPECT_EQ(p->pipLeg->sequence(), "left");
        break;
      case 29:
        EXPECT_EQ(p->pipHead->sequence(), "normal") << "word 28's gulp is over";
        run.at(word(29) + 500 + kEps);
        EXPECT_EQ(p->pipHead->sequence(), "anim") << "word 29 gulps 500 ms later";
        break;
      default:
        break;
    }
  }
  run.at(word(31) + 100 + kEps);
  EXPECT_FALSE(p->isplaying);
  EXPECT_EQ(StoryRun::litCount(p), 0);
}

TEST(Page8ReadToMe, PlayAfterTheNarrationSilencesEverySoundThenWakesTheActivities) {
  StoryRun run;
  auto* p = run.enter<Story3shot8>(8, 1, 1);
  ASSERT_NE(p, nullptr);
  run.at(endButtons() + 50);
  ASSERT_TRUE(p->activitiesOn());
  run.tapOn(p->stool);
  run.tapOn(p->fruitBowl);
  ASSERT_TRUE(run.playing(ogg(Story3shot8::kStool)));
  ASSERT_TRUE(run.playing(ogg(Story3shot8::kFruits)));
  // As the scene manager does on PAUSE_ALL and RESUME_ALL.
  p->pauseRelease();
  EXPECT_FALSE(p->activitiesOn());
  p->playRelease();
  for (const auto& s : kRecord.sounds) EXPECT_FALSE(run.playing(s + ".ogg")) << s;
  run.driver().wait(20);
  EXPECT_FALSE(p->activitiesOn());
  run.driver().wait(30);
  EXPECT_TRUE(p->activitiesOn());
}

struct WayOut {
  const char* what;
  std::function<void(StoryRun&, Story3shot8*)> leave;
  const char* landsOn;
};

TEST(Page8ReadToMe, EveryWayOutOfABusyPageLeavesNothingOfItActing) {
  const size_t homeTimers = [] {
    StoryRun run;
    run.driver().wait(3000);
    return run.rt().timers().liveCount();
  }();
  const WayOut ways[] = {
      {"Home", [](StoryRun& r, Story3shot8*) { r.tapOn(r.bar()->GetHomeBtn()); }, "dashboard"},
      {"the back key", [](StoryRun& r, Story3shot8*) { r.driver().key("back"); }, "dashboard"},
      {"the forward swipe", [](StoryRun& r, Story3shot8*) { r.swipe(900, 600); }, "story3shot9"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    StoryRun run;
    auto* p = run.enter<Story3shot8>(8, 1, 1);
    ASSERT_NE(p, nullptr);
    // The fruits in the air, the milk pouring, Mila munching, Pip's leg searching, the zoom-out ahead.
    run.at(word(19) + 100);
    ASSERT_GT(run.app().physics->bodyCount(), 0u);
    std::vector<platform::BodyPtr> fruits;
    for (size_t i = 0; i < 5; ++i) fruits.push_back(p->fruitBody(i));
    ASSERT_TRUE(p->legFunTimer3 && p->legFunTimer3->live());
    way.leave(run, p);
    run.driver().wait(3000);
    EXPECT_EQ(run.driver().scene(), way.landsOn);
    EXPECT_EQ(run.page<Story3shot8>(8), nullptr) << "page 8 is released";
    EXPECT_EQ(run.app().physics->bodyCount(), 0u) << "neither the fruits, the ramps, the ball nor the walls";
    for (auto& b : fruits) EXPECT_FALSE(b->valid());
    for (const char* s : {Story3shot8::kFruits, Story3shot8::kCrunch, "audio/shot8/voice_08"})
      EXPECT_FALSE(run.app().loader->audioExists(ogg(s))) << s;
    if (std::string(way.landsOn) == "dashboard") {
      EXPECT_EQ(run.rt().timers().liveCount(), homeTimers);
      EXPECT_EQ(run.rt().tweens().liveCount(), 0u);
    }
    run.driver().clearLines();
    run.at(endButtons() + 5000);
    EXPECT_EQ(run.driver().scene(), way.landsOn);
    EXPECT_FALSE(run.driver().printed("Handling the unhandled error"));
  }
}

}  // namespace
}  // namespace dawnling::test
