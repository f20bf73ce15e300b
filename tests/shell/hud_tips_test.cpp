// The bar's tips: the Tips button and its event, the chain of hands under a page's objects, hiding and
// showing them again, the shared pulse toggle, and what Destroy leaves.
#include <gtest/gtest.h>

#include "tests/shell/hud_rig.hpp"

namespace dawnling::test {
namespace {

// The alpha of a hand that waits its turn or has been tapped. It differs from the 0 of hands that
// Tips has hidden, so the checks can tell the two states apart.
constexpr double kFaint = 0.01;

class BarTips : public ::testing::Test {
 public:
  ShellRig r;
  std::vector<platform::ObjectPtr> objects;

  // The order of the three circles is the order of the chain: circle k gets the hand _hands[k],
  // and the tests index both lists with the same k.
  void SetUp() override {
    r.openPage1(1);
    auto& d = r.app().display();
    auto* group = r.page(1)->group.get();
    for (double x : {300.0, 640.0, 980.0}) {
      auto o = d.newCircle(x, 420, 40, group);
      o->name = "tipObject";
      objects.push_back(o);
    }
  }
  std::vector<double> alphas() {
    std::vector<double> a;
    for (const auto& h : r.hud()._hands) a.push_back(h->alpha);
    return a;
  }
};

TEST_F(BarTips, HandsAppearOneAtATimeAsTheChildTapsTheirObjects) {
  struct Case {
    std::vector<int> taps;  // indexes of the objects tapped, 800 ms apart
    std::vector<double> alphas;
  };
  // For taps {0, 1} the first tap fades hand 0 and brings hand 1 to 1, the second fades hand 1 and
  // brings up hand 2, which leaves {0.01, 0.01, 1}.
  const Case cases[] = {
      {{}, {1, kFaint, kFaint}},
      {{0}, {kFaint, 1, kFaint}},
      {{0, 1}, {kFaint, kFaint, 1}},
      {{0, 1, 2}, {kFaint, kFaint, kFaint}},  // the last object shows no further hand
      {{2}, {1, kFaint, kFaint}},              // a faint hand's object fades only its own hand
      {{1}, {1, kFaint, kFaint}},
  };
  for (const auto& c : cases) {
    // InitTip on a bar that already has hands hides or shows those instead of laying new ones, so
    // each case first drops the hands of the case before.
    r.hud().Destroy();
    r.hud().Init({});
    ASSERT_TRUE(r.hud().InitTip(objects));
    for (int k : c.taps) {
      r.tap(objects[k]);
      r.wait(800);
    }
    EXPECT_EQ(alphas(), c.alphas) << "after " << c.taps.size() << " taps";
  }
}

TEST_F(BarTips, TheNextHandShows700msAfterTheTap) {
  r.hud().InitTip(objects);
  EXPECT_EQ(r.hud().TotalCount, 3);
  r.tap(objects[0]);
  // The waits of 600 and then 150 ms put the two checks on either side of the 700 ms mark.
  r.wait(600);
  EXPECT_DOUBLE_EQ(r.hud()._hands[1]->alpha, kFaint);
  r.wait(150);
  EXPECT_DOUBLE_EQ(r.hud()._hands[1]->alpha, 1);
}

TEST_F(BarTips, HandsStandUnderTheirObjectsInTheBarsGroup) {
  r.hud().InitTip(objects);
  ASSERT_EQ(r.hud()._hands.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    const auto& h = r.hud()._hands[k];
    EXPECT_EQ(h->parentRaw(), r.hud()._group1.get());
    // A hand stands 10 to the right of its circle and half its own height below the circle's
    // centre, so the expected y follows the size of the hand.
    EXPECT_DOUBLE_EQ(h->x, objects[k]->x + 10);
    EXPECT_DOUBLE_EQ(h->y, 420 + h->height() / 2);
  }
}

TEST_F(BarTips, TipsHidesVisibleHandsAndShowsTheFirstAgain) {
  Hud& bar = r.hud();
  // A press reaches the hands through this callback: the bar runs it, and InitTip then lays, hides
  // or shows them by the state it finds.
  bar.SetTipsCallBack([&] { bar.InitTip(objects); });
  bar._tipsBtn->isVisible = true;
  r.tap(bar._tipsBtn);
  r.wait(20);
  EXPECT_EQ(alphas(), (std::vector<double>{1, kFaint, kFaint}));
  EXPECT_EQ(r.countEvents({"Read to Me", {{"Tips_button_click", "Yes"}}}), 1);
  r.tap(bar._tipsBtn);
  r.wait(20);
  EXPECT_EQ(alphas(), (std::vector<double>{0, 0, 0}));
  // Hidden hands no longer chain.
  r.tap(objects[0]);
  r.wait(800);
  EXPECT_DOUBLE_EQ(bar._hands[1]->alpha, 0);
  r.tap(bar._tipsBtn);
  r.wait(20);
  EXPECT_DOUBLE_EQ(bar._hands[0]->alpha, 1);
  EXPECT_EQ(bar._hands.size(), 3u) << "later calls make no new hands";
  EXPECT_EQ(r.countEvents({"Read to Me", {{"Tips_button_click", "Yes"}}}), 3);
}

TEST_F(BarTips, ATipsPressWithoutCallbackDoesNothing) {
  Hud& bar = r.hud();
  // An empty function counts as no callback, and then the press sends no event either.
  bar.SetTipsCallBack({});
  r.tap(bar._tipsBtn);
  r.wait(20);
  EXPECT_TRUE(bar._hands.empty());
  EXPECT_EQ(r.countEvents({"Read to Me", {{"Tips_button_click", "Yes"}}}), 0);
}

TEST_F(BarTips, OnPageEightTipsAlsoPutsTheShoesBack) {
  // Page 7 is the control: the same press logs its tip there but no initAgain.
  for (int n : {7, 8}) {
    r.app().stagehand->changeScene("story3shot" + std::to_string(n), "fade");
    r.wait(1000);
    r.tap(r.hud()._tipsBtn);
    r.wait(20);
    EXPECT_EQ(r.log->count("tip:" + std::to_string(n)), 1);
    EXPECT_EQ(r.log->count("initAgain:" + std::to_string(n)), n == 8 ? 1 : 0);
  }
}

TEST_F(BarTips, TheTipsButtonAndItsHiddenPulsingHand) {
  Hud& bar = r.hud();
  EXPECT_DOUBLE_EQ(bar._tipsBtn->x, 49);
  EXPECT_DOUBLE_EQ(bar._tipsBtn->y, 155);
  EXPECT_DOUBLE_EQ(bar._tipsHand->x, 49);
  EXPECT_DOUBLE_EQ(bar._tipsHand->y, 165);
  EXPECT_FALSE(bar._tipsHand->isVisible);
  EXPECT_EQ(bar._timerTransition.size(), 1u);
  const double before = bar._tipsHand->xScale;
  r.wait(1000);
  EXPECT_NE(bar._tipsHand->xScale, before) << "it pulses while hidden";
}

TEST(BarTipsPulse, ConsecutivePulseStepsAlternateWhicheverHandTheyBelongTo) {
  ShellRig r;  // on the home menu: no tips hand pulses in between
  Hud& bar = r.hud();
  auto& d = r.app().display();
  auto a = d.newRect(100, 100, 10, 10), b = d.newRect(200, 100, 10, 10);
  // Starts the shared toggle at a known side. The four calls below go up, down, up, down, so it
  // ends at 0 again, and b's first step goes down to the 1 it already had.
  bar.pulseUp = 0;
  bar.ScalingTransition(a);  // up
  bar.ScalingTransition(b);  // down
  r.wait(700);
  EXPECT_DOUBLE_EQ(a->xScale, 1.2);
  EXPECT_DOUBLE_EQ(b->xScale, 1);
  bar.ScalingTransition(b);  // up
  bar.ScalingTransition(a);  // down
  r.wait(700);
  EXPECT_DOUBLE_EQ(a->xScale, 1);
  EXPECT_DOUBLE_EQ(b->xScale, 1.2);
  EXPECT_EQ(bar.pulseUp, 0);
}

TEST_F(BarTips, DestroyStopsThePulsesAndLeavesTheHandsToTheScene) {
  Hud& bar = r.hud();
  bar.InitTip(objects);
  // Copied first, because Destroy empties _hands and the pointers are needed afterwards to ask
  // whether the hands are still in the tree.
  auto hands = bar._hands;
  const size_t live = r.rt().timers().liveCount();
  bar.Destroy();
  EXPECT_EQ(r.rt().timers().liveCount(), live - 4) << "three hands and the tips hand";
  EXPECT_TRUE(bar._hands.empty());
  EXPECT_FALSE(bar.tipsShown);
  for (const auto& h : hands) EXPECT_TRUE(h->inTree());
  EXPECT_EQ(bar.GetTipsBtn(), nullptr);
  EXPECT_EQ(bar.GetTipsHandBtn(), nullptr);
}

}  // namespace
}  // namespace dawnling::test
