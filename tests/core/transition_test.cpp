// The transition effects: the length of each, the colour of "fade", and where the layers stand midway.
#include <gtest/gtest.h>

#include <cmath>

#include "core/stagehand.hpp"
#include "tests/core/core_fixture.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {
namespace {

// Times scene changes on the rig's clock and looks at the layers while a change is under way.
// Every Rig starts with "old" already on stage, so the change under test goes from "old" to "new".
// A test either runs the change to its end and compares the time taken, or starts it, advances by
// a chosen time and reads the position, scale or alpha there. Limits on time are widened by
// kFrame, 16.67 ms, because the clock moves in frames.
constexpr double kFrame = 1000.0 / 60.0;

struct Rig {
  CoreRig rig;
  std::shared_ptr<SceneLog> log = std::make_shared<SceneLog>();
  Rig() {
    registerTestScene(*rig.app, "old", log);
    registerTestScene(*rig.app, "new", log);
    // The first change is run to its end here, so the one a test starts begins from a settled
    // stage.
    rig.sh().changeScene("old");
    rig.runChange();
  }
  // Starts the change and returns how long it took.
  double change(const std::string& effect, const FxColour& colour = {}) {
    // The clock is read before the change is asked for, so the result also covers the frame in
    // which it starts. runChange gives the end time on the same clock, and 0 or less counts as a
    // change that never finished.
    const double t0 = rig.rt->now();
    EXPECT_TRUE(rig.sh().changeScene("new", effect, colour));
    const double t1 = rig.runChange();
    EXPECT_GT(t1, 0) << effect;
    return t1 - t0;
  }
};

TEST(TransitionTest, EachEffectLastsItsWholeMultipleOfFxTime) {
  struct Case {
    const char* effect;
    double ms;
    double slack;  // the chained effects start with a zero-length tween: one more frame
  };
  // With the effect time at 300 ms the effects last one, two, three or four times that. The last
  // three names match no effect and take only the 50 ms delay; "Fade" is among them because effect
  // names are case-sensitive.
  const Case cases[] = {
      {"moveFromRight", 300, 0},  {"overFromRight", 300, 0},  {"moveFromLeft", 300, 0},
      {"overFromLeft", 300, 0},   {"moveFromTop", 300, 0},    {"overFromTop", 300, 0},
      {"moveFromBottom", 300, 0}, {"overFromBottom", 300, 0}, {"crossfade", 600, 0},
      {"fade", 600, 0},           {"flip", 600, kFrame},      {"downFlip", 1200, kFrame},
      {"mypageflipLeft", 900, 0}, {"mypageflipRight", 900, 0}, {"", 50, 0},
      {"Fade", 50, 0},            {"sparkle", 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    Rig r;
    const double took = r.change(c.effect);
    EXPECT_GE(took, c.ms - 0.001);
    // For "flip" the limit is 600 + 16.67 + 33.33 = 650 ms.
    EXPECT_LE(took, c.ms + c.slack + 2 * kFrame);
    EXPECT_EQ(r.rig.sh().getCurrScene(), "new");
    // At rest the current layer is at the origin and the next one waits a screen width to the
    // right. The scales are checked because the flips squeeze a layer to 0.001, and one left like
    // that would show nothing in a later change.
    auto cur = r.rig.sh().layer(Stagehand::Current);
    auto next = r.rig.sh().layer(Stagehand::Next);
    EXPECT_EQ(cur->x, 0);
    EXPECT_EQ(cur->y, 0);
    EXPECT_EQ(cur->xScale, 1);
    EXPECT_EQ(next->x, 1280);
    EXPECT_EQ(next->xScale, 1);
    EXPECT_EQ(next->yScale, 1);
  }
}

TEST(TransitionTest, ChangeFxTimeScalesTheEffects) {
  Rig r;
  r.rig.sh().changeFxTime(500);
  const double took = r.change("fade");
  EXPECT_GE(took, 1000 - 0.001);
  EXPECT_LE(took, 1000 + 2 * kFrame);
  Rig s;
  // An unknown effect name takes the safe delay alone, so 120 replaces the usual 50 ms whatever
  // the effect time is.
  s.rig.sh().changeSafeDelay(120);
  const double none = s.change("nothing");
  EXPECT_GE(none, 120 - 0.001);
  EXPECT_LE(none, 120 + kFrame);
}

TEST(TransitionTest, FadeGoesThroughItsColourAndSwapsWhileCovered) {
  struct Case {
    const char* what;
    FxColour colour;
    std::array<int, 3> rgb;
  };
  // No colour gives white, but an unknown name gives black. Colour names ignore case, unlike
  // effect names.
  const Case cases[] = {
      {"none", {}, {255, 255, 255}},         {"red", "red", {255, 0, 0}},
      {"green", "green", {0, 255, 0}},       {"blue", "blue", {0, 0, 255}},
      {"yellow", "yellow", {255, 255, 0}},   {"pink", "pink", {255, 0, 255}},
      {"PINK", "PINK", {255, 0, 255}},       {"White", "White", {255, 255, 255}},
      {"numbers", {10, 20, 30}, {10, 20, 30}}, {"unknown name", "purple", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    auto& sh = r.rig.sh();
    ASSERT_TRUE(sh.changeScene("new", "fade", c.colour));
    auto effect = sh.layer(Stagehand::Effect);
    ASSERT_EQ(effect->numChildren(), 1u);
    auto rect = effect->child(0);
    auto col = rect->fillColor();
    EXPECT_NEAR(col.r * 255, c.rgb[0], 0.5);
    EXPECT_NEAR(col.g * 255, c.rgb[1], 0.5);
    EXPECT_NEAR(col.b * 255, c.rgb[2], 0.5);
    EXPECT_EQ(rect->width(), 2560);
    r.rig.advance(150);
    // The rectangle reaches full cover in 300 ms, so 150 ms is half way. One frame changes alpha
    // by 16.67 / 300 = 0.056, which the tolerance of 0.06 just covers.
    EXPECT_NEAR(rect->alpha, 0.5, 0.06);
    EXPECT_EQ(sh.layer(Stagehand::Next)->x, 1280) << "the new scene waits off screen";
    r.rig.advance(170);  // just past 300 ms: covered, swapped
    EXPECT_EQ(sh.layer(Stagehand::Current)->x, 1280);
    EXPECT_EQ(sh.layer(Stagehand::Next)->x, 0);
    // At 320 ms the rectangle is 20 ms into fading out again: 1 - 20 / 300 is about 0.93.
    EXPECT_GT(rect->alpha, 0.9);
    r.rig.runChange();
    EXPECT_EQ(effect->numChildren(), 0u) << "the colour rectangle is removed";
  }
}

TEST(TransitionTest, LayersMidway) {
  struct Case {
    const char* effect;
    double at;
    Stagehand::Layer layer;
    platform::Prop prop;
    double value;
  };
  using P = platform::Prop;
  // Positions follow from a 1280 by 720 stage. In "downFlip" a layer shrinks to 0.7, and (1 - 0.7)
  // * 720 / 2 = 108 is the y that keeps it centred. An XScale of 0.001 goes with x 640: the layer
  // is a thin line in the middle of the screen.
  const Case cases[] = {
      {"moveFromRight", 150, Stagehand::Next, P::X, 640},     {"moveFromRight", 150, Stagehand::Current, P::X, -640},
      {"overFromRight", 150, Stagehand::Current, P::X, 0},    {"moveFromLeft", 150, Stagehand::Next, P::X, -640},
      {"moveFromTop", 150, Stagehand::Next, P::Y, -360},      {"moveFromBottom", 150, Stagehand::Current, P::Y, -360},
      {"overFromBottom", 150, Stagehand::Next, P::Y, 360},    {"crossfade", 300, Stagehand::Current, P::Alpha, 0.5},
      {"crossfade", 300, Stagehand::Next, P::Alpha, 0.5},     {"mypageflipLeft", 600, Stagehand::Current, P::X, -1280},
      {"mypageflipLeft", 450, Stagehand::Next, P::Alpha, 0.5}, {"mypageflipRight", 300, Stagehand::Current, P::X, 640},
      {"flip", 300, Stagehand::Current, P::XScale, 0.001},    {"flip", 300, Stagehand::Next, P::X, 640},
      {"downFlip", 300, Stagehand::Current, P::XScale, 0.7},  {"downFlip", 450, Stagehand::Next, P::Y, 108},
      {"downFlip", 450, Stagehand::Next, P::XScale, 0.001},   {"downFlip", 900, Stagehand::Current, P::X, 640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.effect) + " at " + std::to_string(c.at));
    Rig r;
    ASSERT_TRUE(r.rig.sh().changeScene("new", c.effect));
    const std::string e = c.effect;
    // The chained effects spend their first frame on a zero-length tween, so they are read one
    // frame later to reach the same point.
    r.rig.advance(c.at + (e == "flip" || e == "downFlip" ? kFrame : 0));
    const double v = r.rig.sh().layer(c.layer)->get(c.prop);
    const double tolerance = c.prop == P::Alpha || c.prop == P::XScale ? 0.06 : 40;
    EXPECT_NEAR(v, c.value, tolerance);
  }
}

}  // namespace
}  // namespace dawnling::test
