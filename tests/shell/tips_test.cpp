// The tips object: every hand shown at once under its object, a tap fades only its own hand, a later Init
// shows them all again, and Destroy takes the hands, their timers and the objects' listeners away.
#include <gtest/gtest.h>

#include "tests/shell/hud_rig.hpp"

namespace dawnling::test {
namespace {

// Exercises the tips object that the app owns, apart from the bar's own hands, on a page with two
// circles. Circle k gets _hands[k], as the tests assume.
class TipsObject : public ::testing::Test {
 public:
  ShellRig r;
  std::vector<platform::ObjectPtr> objects;
  Tips& tips() { return *r.app().tips; }
  void SetUp() override {
    ASSERT_NE(r.app().tips, nullptr);
    r.openPage1(1);
    auto& d = r.app().display();
    for (double x : {300.0, 700.0}) objects.push_back(d.newCircle(x, 400, 40, r.page(1)->group.get()));
  }
};

TEST_F(TipsObject, LaysEveryHandAtOnceAndATapFadesOnlyItsOwn) {
  tips().Init(objects);
  ASSERT_EQ(tips()._hands.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const auto& h = tips()._hands[k];
    EXPECT_DOUBLE_EQ(h->alpha, 1);
    EXPECT_DOUBLE_EQ(h->x, objects[k]->x);
    EXPECT_DOUBLE_EQ(h->y, 400 + h->height() / 2);
    // The parent is the stage itself, so the hands do not go with the page's group and Destroy has
    // to take them away.
    EXPECT_EQ(h->parentRaw(), &r.app().display().stage()) << "in no group";
  }
  EXPECT_EQ(tips().TotalCount, 2);
  r.tap(objects[0]);
  // Past the 700 ms after which the bar would show its next hand, so a chain here would have had
  // time to act.
  r.wait(800);
  EXPECT_DOUBLE_EQ(tips()._hands[0]->alpha, 0.01);
  EXPECT_DOUBLE_EQ(tips()._hands[1]->alpha, 1) << "no chain";
  tips().Init(objects);
  EXPECT_DOUBLE_EQ(tips()._hands[0]->alpha, 1);
  EXPECT_EQ(tips()._hands.size(), 2u);
}

TEST_F(TipsObject, PulsesEvery800ms) {
  tips().Init(objects);
  auto hand = tips()._hands[0];
  // 790 ms is just before the first pulse; the further 320 ms end at 1110, while the hand is
  // growing.
  r.wait(790);
  EXPECT_DOUBLE_EQ(hand->xScale, 1);
  r.wait(320);
  EXPECT_GT(hand->xScale, 1);
}

TEST_F(TipsObject, BringsTheFrontObjectToTheFront) {
  Hud& bar = r.hud();
  auto parent = bar._mainBtn->parent();
  // Added after the button and so in front of it. Init, given the bar, must move the button above
  // it again.
  auto cover = r.app().display().newRect(44, 571, 100, 100, parent.get());
  tips().Init(objects, &bar);
  EXPECT_GT(parent->indexOf(bar._mainBtn.get()), parent->indexOf(cover.get()));
}

TEST_F(TipsObject, DestroyRemovesHandsTimersAndListeners) {
  tips().Init(objects);
  auto hands = tips()._hands;
  const size_t live = r.rt().timers().liveCount();
  tips().Destroy();
  // One pulse timer for each of the two hands.
  EXPECT_EQ(r.rt().timers().liveCount(), live - 2);
  for (const auto& h : hands) EXPECT_FALSE(h->inTree());
  EXPECT_FALSE(objects[0]->hasListener("tap"));
  EXPECT_FALSE(tips().shown);
  tips().Destroy();  // again: nothing to do
  EXPECT_TRUE(tips()._hands.empty());
}

TEST(TipsObjectOnPages, ThePagesDestroyFindsNothingOfTheBarsHands) {
  ShellRig r;
  r.openPage1(1);
  r.hud().InitTip({r.page(1)->toyA, r.page(1)->toyB});
  auto hands = r.hud()._hands;
  // The bar keeps its hands in its own list, so the tips object has none to remove here.
  r.app().tips->Destroy();
  for (const auto& h : hands) EXPECT_TRUE(h->inTree());
}

}  // namespace
}  // namespace dawnling::test
