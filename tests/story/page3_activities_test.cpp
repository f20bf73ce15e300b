// Page 3's touch activities in Read Myself: the water run and its save-water card (by itself, turned off
// early, closed by a tap, and a card hidden early that grows again next time), the bed sheet with its head and
// cover areas, the snore and its z's, the brushing that ends 1050 ms after its last start with one listener,
// and the ball.
#include <functional>

#include "core/utility.hpp"
#include "story/story3shot3.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

int zCount(App& app) {
  int n = 0;
  for (auto& c : app.display().stage().children()) n += c->name == "zPicture";
  return n;
}

// Page 3 entered in Read Myself, past the fade; each action's moments are counted from `mark()`.
struct Page3Room {
  StoryRun run;
  Story3shot3* p = nullptr;
  Page3Room() {
    p = run.enter<Story3shot3>(3, 2, 1);
    if (!p) return;
    run.at(1500);
    EXPECT_TRUE(p->activitiesOn());
  }
  void tap(const platform::ObjectPtr& o) {
    run.tapOn(o);
    run.mark(run.rt().now());
  }
  void at(double ms) { run.at(ms); }
};

class Page3Activities : public ::testing::Test, public Page3Room {
 protected:
  void SetUp() override { ASSERT_NE(p, nullptr); }
};

TEST_F(Page3Activities, AWaterRunEndsByItselfWithTheSaveWaterCard) {
  tap(p->faucet);
  EXPECT_TRUE(p->water->isVisible);
  EXPECT_EQ(p->water->sequence(), "normal");
  at(60);
  EXPECT_TRUE(run.playing(ogg(Story3shot3::kTapOn)));
  at(220);
  EXPECT_EQ(p->water->sequence(), "anim");
  EXPECT_TRUE(p->water->isPlaying());
  EXPECT_FALSE(p->saveWaterPopup->isVisible);
  at(1500 + 20);
  EXPECT_TRUE(p->saveWaterPopup->isVisible);
  EXPECT_EQ(p->water->sequence(), "normal");
  EXPECT_FALSE(run.playing(ogg(Story3shot3::kTapOn)));
  at(1500 + 60);
  EXPECT_TRUE(run.playing(ogg(Story3shot3::kTapOff)));
  EXPECT_TRUE(run.playing(ogg(Story3shot3::kSaveWaterPop)));
  at(2000 + 20);
  EXPECT_NEAR(p->saveWaterPopup->xScale, 1, 1e-9) << "the card has grown";
  EXPECT_FALSE(p->water->isVisible);
  run.driver().shot("page3-save-water.png");
  at(5100 - 20);
  EXPECT_NEAR(p->saveWaterPopup->xScale, 1, 1e-9);
  at(5600 + 20);
  EXPECT_FALSE(p->saveWaterPopup->isVisible);
  EXPECT_NEAR(p->saveWaterPopup->xScale, Story3shot3::kPopupStartScale, 1e-9);
}

TEST_F(Page3Activities, ASecondTapWithin1500msTurnsTheWaterOffWithoutACard) {
  tap(p->faucet);
  at(800);
  tap(p->sinkArea);
  at(60);
  EXPECT_TRUE(run.playing(ogg(Story3shot3::kTapOff)));
  EXPECT_FALSE(run.playing(ogg(Story3shot3::kTapOn)));
  at(500 + 20);
  EXPECT_FALSE(p->water->isVisible);
  at(3000);
  EXPECT_FALSE(p->saveWaterPopup->isVisible) << "no card: the water was turned off in time";
}

TEST_F(Page3Activities, ATapOnTheCardClosesItIn300ms) {
  tap(p->faucet);
  at(2100);
  ASSERT_TRUE(p->saveWaterPopup->isVisible);
  tap(p->saveWaterPopup);
  at(300 - 20);
  EXPECT_TRUE(p->saveWaterPopup->isVisible);
  at(300 + 20);
  EXPECT_FALSE(p->saveWaterPopup->isVisible);
  EXPECT_NEAR(p->saveWaterPopup->xScale, Story3shot3::kPopupStartScale, 1e-9);
}

TEST_F(Page3Activities, ACardHiddenWhileItGrowsGrowsAgainNextTime) {
  tap(p->faucet);
  at(1500 + 100);  // the card is growing and the water still shows for 400 ms
  ASSERT_TRUE(p->saveWaterPopup->isVisible);
  ASSERT_TRUE(p->water->isVisible);
  tap(p->faucet);  // the water off: the card goes at once
  EXPECT_FALSE(p->saveWaterPopup->isVisible);
  at(1000);
  EXPECT_NEAR(p->saveWaterPopup->xScale, Story3shot3::kPopupStartScale, 1e-9)
      << "a hidden card is back at its starting scale, not left to grow to full size";
  tap(p->faucet);
  at(1500 + 20);
  ASSERT_TRUE(p->saveWaterPopup->isVisible);
  EXPECT_LT(p->saveWaterPopup->xScale, 0.3) << "the next card grows from small again";
}

TEST_F(Page3Activities, SheetHeadAndCoverAreas) {
  // The sheet over Pip: the head area gives way to the cover area; no z's.
  tap(p->sheetArea4);
  EXPECT_EQ(p->bedSheet->sequence(), "normal");
  EXPECT_FALSE(p->headArea->isVisible);
  EXPECT_TRUE(p->coverArea->isVisible);
  at(60);
  EXPECT_TRUE(run.playing(ogg(Story3shot3::kBlanket)));
  at(800);
  EXPECT_EQ(zCount(run.app()), 0);
  // A tap on Pip's head lands on the cover area: the sheet goes back and the z's rise.
  tap(p->coverArea);
  EXPECT_EQ(p->bedSheet->sequence(), "anim");
  EXPECT_TRUE(p->headArea->isVisible);
  EXPECT_FALSE(p->coverArea->isVisible);
  at(600 + 20);
  EXPECT_EQ(zCount(run.app()), 3);
  // Each z rises to its place, four times bigger, and is gone after 1550 ms.
  at(600 + 1550 + 40);
  EXPECT_EQ(zCount(run.app()), 0);
}

TEST_F(Page3Activities, TheSnoreLaysPipsHeadDownWithZsAndTheNextTapLiftsIt) {
  tap(p->headArea);
  EXPECT_TRUE(p->pipHeadDown->isVisible);
  EXPECT_FALSE(p->pipHeadUp->isVisible);
  at(60);
  EXPECT_TRUE(run.playing(ogg(Story3shot3::kSnore)));
  at(600 + 20);
  EXPECT_EQ(zCount(run.app()), 3);
  at(2500);  // the z's are gone
  tap(p->headArea);
  EXPECT_TRUE(p->pipHeadUp->isVisible);
  at(60);
  EXPECT_FALSE(run.playing(ogg(Story3shot3::kSnore)));
  EXPECT_TRUE(run.playing(ogg(Story3shot3::kSleepySmile)));
  at(700);
  EXPECT_EQ(zCount(run.app()), 0) << "lifting his head sends up no z's";
}

TEST_F(Page3Activities, BrushingEnds1050msAfterItsLastStartWithOneListener) {
  // The panel of the verse lies over the upper part of the brush area in Read Myself: tap below it.
  const auto brushAt = [this] {
    run.tapAt(p->brushArea->x, p->brushArea->y + 120);
    run.mark(run.rt().now());
  };
  brushAt();
  EXPECT_EQ(p->brushingHand->sequence(), "anim");
  EXPECT_TRUE(p->brushingHand->isPlaying());
  EXPECT_TRUE(p->brushListening());
  at(500);
  brushAt();  // again while brushing: the sequence starts over
  at(1050 - 30);
  EXPECT_EQ(p->brushingHand->sequence(), "anim");
  EXPECT_TRUE(run.playing(ogg(Story3shot3::kBrush)));
  at(1050 + 40);
  EXPECT_EQ(p->brushingHand->sequence(), "normal");
  EXPECT_EQ(p->brushingHand->sheetFrame(), 1);
  EXPECT_FALSE(run.playing(ogg(Story3shot3::kBrush)));
  EXPECT_FALSE(p->brushListening());
}

TEST_F(Page3Activities, TheBallComesToRestOnTheFloor) {
  tap(p->ball);
  at(60);
  EXPECT_TRUE(run.playing(ogg(Story3shot3::kBall)));
  at(5000);
  // Its body (radius 40) lies on the floor wall (3 high) at design y 730.
  EXPECT_NEAR(p->ball->y, 730 * run.app().utility->lRatioY - 1.5 - 40, 3);
  EXPECT_LT(p->ballVolume, 1);
}

}  // namespace
}  // namespace dawnling::test
