// Page 3 in Read to Me: the intro zoom, every word on its time with its hooks (brushing, the sheet over Pip
// with his head going down, the rising z's), all silent under the narration; Retry closing an open save-water
// card; the turns forward to page 4 (by auto-swipe) and back to page 2.
#include "story/story3shot2.hpp"
#include "story/story3shot3.hpp"
#include "story/story3shot4.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
const PageRecord kRecord = Story3shot3::pageRecord();
double word(int k) { return StoryRun::wordTime(kRecord, k); }
double endButtons() { return word(31) + 100 + 500; }

int zCount(App& app) {
  int n = 0;
  for (auto& c : app.display().stage().children()) n += c->name == "zPicture";
  return n;
}

TEST(Page3ReadToMe, ZoomedInUntil6900AndOutBy7900) {
  StoryRun run;
  auto* p = run.enter<Story3shot3>(3, 1, 1);
  ASSERT_NE(p, nullptr);
  run.at(6900 - kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2.3);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, -10);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, -100);
  run.at(7900 + kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, 0);
}

TEST(Page3ReadToMe, WordsLightOnTimeAndTheirHooksRunSilently) {
  StoryRun run;
  auto* p = run.enter<Story3shot3>(3, 1, 1);
  ASSERT_NE(p, nullptr);
  const std::string brush = std::string(Story3shot3::kBrush) + ".ogg";
  for (int k = 1; k <= 31; ++k) {
    SCOPED_TRACE("word " + std::to_string(k));
    run.at(word(k) - kEps);
    EXPECT_FALSE(StoryRun::lit(p, k));
    run.at(word(k) + kEps);
    EXPECT_TRUE(StoryRun::lit(p, k));
    EXPECT_EQ(StoryRun::litCount(p), 1);
    if (k == 11 || (k >= 20 && k <= 24)) {
      EXPECT_EQ(p->brushingHand->sequence(), "anim");
      EXPECT_TRUE(p->brushingHand->isPlaying());
    }
    if (k == 17) {
      // 300 ms later the sheet covers Pip and his head goes down, without z's (the sheet went to "normal").
      EXPECT_EQ(p->bedSheet->sequence(), "anim");
      run.at(word(17) + 300 + kEps);
      EXPECT_EQ(p->bedSheet->sequence(), "normal");
      EXPECT_TRUE(p->pipHeadDown->isVisible);
      EXPECT_FALSE(p->pipHeadUp->isVisible);
      EXPECT_TRUE(p->coverArea->isVisible);
      EXPECT_FALSE(p->headArea->isVisible);
      EXPECT_EQ(zCount(run.app()), 0);
    }
    if (k == 19) {
      // Three z's, one every 200 ms, rising from Pip's head.
      for (int z = 1; z <= 3; ++z) {
        run.at(word(19) + 200 * z + kEps);
        EXPECT_EQ(zCount(run.app()), z);
      }
    }
  }
  EXPECT_FALSE(run.playing(brush)) << "the hooks brush in silence";
  EXPECT_TRUE(run.playing("audio/shot3/voice_03.ogg"));
  run.at(word(31) + 100 + kEps);
  EXPECT_FALSE(p->isplaying);
  EXPECT_EQ(StoryRun::litCount(p), 0);
}

TEST(Page3ReadToMe, RetryClosesASaveWaterCardThatIsOpen) {
  StoryRun run;
  auto* p = run.enter<Story3shot3>(3, 1, 1);
  ASSERT_NE(p, nullptr);
  run.at(endButtons() + 50);
  ASSERT_TRUE(p->activitiesOn());
  run.tapOn(p->faucet);
  run.driver().wait(2100);
  ASSERT_TRUE(p->saveWaterPopup->isVisible);
  run.tapOn(run.bar()->GetRetryBtn());
  EXPECT_FALSE(p->saveWaterPopup->isVisible);
  EXPECT_DOUBLE_EQ(p->saveWaterPopup->xScale, Story3shot3::kPopupStartScale);
  EXPECT_FALSE(p->water->isVisible);
  EXPECT_TRUE(p->isplaying);
}

TEST(Page3ReadToMe, TurningForwardGoesToPage4AndBackToPage2) {
  struct Case {
    const char* what;
    bool forward;
  } cases[] = {{"forward to page 4 by auto-swipe", true}, {"back to page 2", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoryRun run;
    auto* p = run.enter<Story3shot3>(3, 1, c.forward ? 2 : 1);
    ASSERT_NE(p, nullptr);
    if (c.forward) {
      run.at(endButtons() + 3500 - kEps);
      EXPECT_EQ(run.page<Story3shot4>(4), nullptr);
      run.at(endButtons() + 3500 + kEps);
      EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot4");
      EXPECT_TRUE(p->pageLeft()) << "the page was tidied before the change";
      ASSERT_NE(run.page<Story3shot4>(4), nullptr);
      run.driver().wait(1500);
      EXPECT_EQ(run.driver().scene(), "story3shot4");
      EXPECT_FALSE(run.loadFailureShown());
    } else {
      run.at(endButtons() + 50);
      ASSERT_TRUE(StoryRun::shown(p->leftArrow));
      run.tapOn(p->leftArrow);
      EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot2");
      run.driver().wait(1500);
      EXPECT_EQ(run.driver().scene(), "story3shot2");
      EXPECT_NE(run.page<Story3shot2>(2), nullptr);
    }
  }
}

}  // namespace
}  // namespace dawnling::test
