// Buttons and labels: pressed picture, animblock, release inside only, focus per finger, taps swallowed.
#include <gtest/gtest.h>

#include "core/ui.hpp"
#include "platform/audio.hpp"
#include "tests/core/core_fixture.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {
namespace {

// Plays finger movements on buttons and checks what each leaves behind: how often the press and
// release handlers ran, which of the two pictures shows, and whether App's animblock is held.
// Touches go in one at a time through the rig, with a finger id that tells two fingers apart.
// Labels are checked by the order, alpha and position of their text objects. The last test runs
// the whole app instead, since it has to count the sounds being played.
struct Touch {
  double x, y;
  Phase phase;
  int64_t id = 0;
};

// The expected state is the one after the last touch of the list, which may leave a finger still
// down. presses is 1 by default because every list begins with a press inside the button, and a
// second finger adds none.
struct ButtonCase {
  const char* what;
  std::vector<Touch> touches;
  int releases;
  bool overShownAfter;
  bool animblockAfter;
  int presses = 1;
};

class UiTest : public ::testing::Test {
 protected:
  CoreRig rig{false};
  // Must stay below rig: members are built in the order they are declared, and this one needs
  // rig's App.
  Ui ui{*rig.app};
  void SetUp() override {
    rig.writePng("art/btn.png", 200, 100);
    rig.writePng("art/btn_over.png", 200, 100);
  }
  // The counters are captured by reference, so they must outlive the button. phases may be null,
  // and then only the count is kept.
  UiButtonPtr button(int& presses, int& releases, std::vector<std::string>* phases = nullptr) {
    ButtonParams p;
    p.defaultFile = "art/btn.png";
    p.over = "art/btn_over.png";
    p.emboss = true;
    p.x = 400;
    p.y = 300;
    p.onPress = [&presses](platform::Event&) { ++presses; };
    p.onRelease = [&releases, phases](platform::Event& e) {
      ++releases;
      if (phases) phases->push_back(platform::phaseName(e.phase));
    };
    return ui.newButton(p);
  }
};

TEST(UiButtonTest, TouchRoads) {
  // animblock follows the hold and not the picture: a finger dragged off shows the default picture
  // while the flag stays set. A cancelled touch clears both but does not count as a release. In
  // the last two cases finger 1 owns the button, so lifting finger 2 changes nothing and only
  // lifting finger 1 releases it.
  const ButtonCase cases[] = {
      {"press and lift inside", {{400, 300, Phase::began}, {400, 300, Phase::ended}}, 1, false, false},
      {"drag off and back, lift", {{400, 300, Phase::began}, {900, 600, Phase::moved}, {401, 301, Phase::moved}, {401, 301, Phase::ended}},
       1, false, false},
      {"lift outside", {{400, 300, Phase::began}, {900, 600, Phase::moved}, {900, 600, Phase::ended}}, 0, false, false},
      {"cancelled", {{400, 300, Phase::began}, {400, 300, Phase::cancelled}}, 0, false, false},
      {"held", {{400, 300, Phase::began}}, 0, true, true},
      {"dragged off, still held", {{400, 300, Phase::began}, {900, 600, Phase::moved}}, 0, false, true},
      {"second finger", {{400, 300, Phase::began, 1}, {400, 300, Phase::began, 2}, {400, 300, Phase::ended, 2}}, 0, true, true},
      {"second finger, then first lifts", {{400, 300, Phase::began, 1}, {400, 300, Phase::began, 2}, {400, 300, Phase::ended, 1}},
       1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case, because some cases end with the button still held.
    CoreRig r{false};
    r.writePng("art/btn.png", 200, 100);
    r.writePng("art/btn_over.png", 200, 100);
    // The last two cases put down a second finger.
    r.display().multitouch = true;
    Ui u{*r.app};
    int presses = 0, releases = 0;
    ButtonParams p;
    p.defaultFile = "art/btn.png";
    p.over = "art/btn_over.png";
    p.x = 400;
    p.y = 300;
    p.onPress = [&](platform::Event&) { ++presses; };
    p.onRelease = [&](platform::Event&) { ++releases; };
    auto b = u.newButton(p);
    // Cleared first, so that a true at the end can only come from the touches.
    r.app->animblock = false;
    for (const auto& t : c.touches) r.touch(t.x, t.y, t.phase, t.id);
    EXPECT_EQ(presses, c.presses);
    EXPECT_EQ(releases, c.releases);
    EXPECT_EQ(b->overImage->isVisible, c.overShownAfter);
    EXPECT_EQ(b->defaultImage->isVisible, !c.overShownAfter);
    EXPECT_EQ(r.app->animblock, c.animblockAfter);
  }
}

TEST_F(UiTest, OverPictureFollowsTheFingerAndReleaseGetsTheEndedEvent) {
  int presses = 0, releases = 0;
  std::vector<std::string> phases;
  auto b = button(presses, releases, &phases);
  rig.touch(400, 300, Phase::began);
  EXPECT_TRUE(b->isFocus);
  EXPECT_TRUE(b->overImage->isVisible);
  rig.touch(1000, 700, Phase::moved);
  EXPECT_FALSE(b->overImage->isVisible);
  EXPECT_TRUE(b->defaultImage->isVisible);
  // The finger is off the button but still down, so the block stays.
  EXPECT_TRUE(rig.app->animblock);
  rig.touch(400, 300, Phase::moved);
  EXPECT_TRUE(b->overImage->isVisible);
  rig.touch(400, 300, Phase::ended);
  EXPECT_FALSE(b->isFocus);
  // One entry only: the moves and the press do not reach onRelease, and the event passed on is the
  // one that lifted the finger.
  EXPECT_EQ(phases, std::vector<std::string>{"ended"});
}

TEST_F(UiTest, ButtonWithoutOverPictureStillHoldsAnimblock) {
  ButtonParams p;
  p.defaultFile = "art/btn.png";
  p.x = 400;
  p.y = 300;
  auto b = ui.newButton(p);
  EXPECT_EQ(b->overImage, nullptr);
  rig.app->animblock = false;
  rig.touch(400, 300, Phase::began);
  EXPECT_TRUE(rig.app->animblock);
  // With no pressed picture to swap in, the default one must stay visible or the button would
  // vanish while held.
  EXPECT_TRUE(b->defaultImage->isVisible);
  rig.touch(400, 300, Phase::ended);
  EXPECT_FALSE(rig.app->animblock);
}

TEST_F(UiTest, TapsNeverReachWhatLiesBehindAButton) {
  int behind = 0;
  // The rectangle is larger than the button and made before it, so it lies underneath and also
  // reaches past its edges.
  auto back = rig.display().newRect(400, 300, 600, 400);
  back->addEventListener("tap", [&](platform::Event&) {
    ++behind;
    return true;
  });
  back->addEventListener("touch", [&](platform::Event&) {
    ++behind;
    return true;
  });
  int presses = 0, releases = 0;
  // The returned pointer is dropped; the button stays on the display and still gets the tap.
  button(presses, releases);
  rig.tap(400, 300);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(behind, 0);
  rig.tap(650, 450);  // beside the button
  // Shows that the listeners do work, so the 0 above is the button's doing. The count is not
  // exact, as one tap may reach both the touch and the tap listener.
  EXPECT_GT(behind, 0);
}

TEST_F(UiTest, OnEventReplacesPressAndRelease) {
  std::vector<std::string> seen;
  int presses = 0;
  ButtonParams p;
  p.defaultFile = "art/btn.png";
  p.over = "art/btn_over.png";
  p.x = 400;
  p.y = 300;
  p.id = "play";
  p.onPress = [&](platform::Event&) { ++presses; };
  p.onEvent = [&](const ButtonEvent& e) { seen.push_back(e.phase + ":" + e.id); };
  ui.newButton(p);
  rig.tap(400, 300);
  // ButtonEvent has its own phase names, "press" and "release", not the "began" and "ended" of the
  // touch. onPress is set as well but must not run once onEvent is given.
  EXPECT_EQ(seen, (std::vector<std::string>{"press:play", "release:play"}));
  EXPECT_EQ(presses, 0);
}

TEST_F(UiTest, EmbossedLabelIsHighlightShadowThenText) {
  struct Case {
    std::array<double, 4> colour;
    double highlightAlpha, shadowAlpha;
  };
  // The strength of the two edges depends on the text colour: light text gets a faint highlight
  // (20) and a strong shadow (128), dark text a strong highlight (140) and a faint shadow (20).
  for (const Case& c : {Case{{255, 255, 255, 255}, 20, 128}, Case{{10, 20, 30, 255}, 140, 20}}) {
    ButtonParams p;
    p.defaultFile = "art/btn.png";
    p.text = "Go";
    p.emboss = true;
    p.offset = 4;
    p.textColor = c.colour;
    auto b = ui.newButton(p);
    ASSERT_TRUE(b->text && b->highlight && b->shadow);
    const int ih = b->indexOf(b->highlight.get()), is = b->indexOf(b->shadow.get()), it = b->indexOf(b->text.get());
    // A lower index is drawn first, so the text ends up on top of both edges.
    EXPECT_LT(ih, is);
    EXPECT_LT(is, it);
    EXPECT_NEAR(b->highlight->fillColor().a * 255, c.highlightAlpha, 0.5);
    EXPECT_NEAR(b->shadow->fillColor().a * 255, c.shadowAlpha, 0.5);
    EXPECT_DOUBLE_EQ(b->highlight->x, 1.5);
    // The label offset of 4 moves all three: the highlight is 1.5 below it at 5.5, the shadow 1
    // above it at 3, the text at 4 itself.
    EXPECT_DOUBLE_EQ(b->highlight->y, 5.5);
    EXPECT_DOUBLE_EQ(b->shadow->y, 3);
    EXPECT_DOUBLE_EQ(b->text->y, 4);
    b->setText("Again");
    EXPECT_EQ(b->text->text(), "Again");
    // Four children are the picture, highlight, shadow and text.
    EXPECT_EQ(b->numChildren(), 4u) << "the old label is replaced, not added to";
  }
}

TEST_F(UiTest, LabelsAlignInTheirBounds) {
  for (const char* align : {"left", "right", "center", "middle"}) {
    SCOPED_TRACE(align);
    LabelParams p;
    p.bounds = LabelParams::Box{100, 50, 400, 60};
    p.text = "Hello";
    p.align = align;
    auto l = ui.newLabel(p);
    const double w = l->text->width(), h = l->text->height();
    const std::string a = align;
    // The box runs from x 100 to 500 and text is placed by its middle, so left is 100 + w / 2,
    // right is 500 - w / 2, and both "center" and "middle" give 300. Vertically the text sits at
    // the top of the box, whatever the box's height.
    const double want = a == "left" ? 100 + w / 2 : a == "right" ? 500 - w / 2 : 300;
    EXPECT_DOUBLE_EQ(l->text->x, want);
    EXPECT_DOUBLE_EQ(l->text->y, 50 + h / 2);
    l->setTextColor(10, std::nullopt, 30);
    EXPECT_NEAR(l->text->fillColor().r * 255, 10, 0.5);
    // The green part was left out and reads as full, 255; so does alpha, which was not passed.
    EXPECT_NEAR(l->text->fillColor().g * 255, 255, 0.5);
    EXPECT_NEAR(l->text->fillColor().a * 255, 255, 0.5);
  }
  LabelParams empty;
  // A label without text makes no text object at all.
  EXPECT_EQ(ui.newLabel(empty)->numChildren(), 0u);
}

TEST(UiAppTest, PressingAButtonWithAnOverPicturePlaysTheButtonSound) {
  AppDriver drv;
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  auto& audio = *drv.app().audio;
  auto active = [&] {
    int n = 0;
    // Channels are numbered from 1, so the last one is kChannels itself.
    for (int ch = 1; ch <= platform::Audio::kChannels; ++ch) n += audio.isActive(ch);
    return n;
  };
  ButtonParams p;
  p.defaultFile = "art/UI/right_button.png";
  p.over = "art/UI/right_button.png";
  p.x = 300;
  p.y = 300;
  auto withOver = drv.app().ui->newButton(p);
  p.over.clear();
  p.x = 900;
  auto plain = drv.app().ui->newButton(p);
  // The app may already be playing something, so the checks compare with this count instead of 0.
  const int before = active();
  drv.touch(900, 300, Phase::began);
  EXPECT_EQ(active(), before) << "no pressed picture: no sound";
  drv.touch(900, 300, Phase::ended);
  drv.touch(300, 300, Phase::began);
  EXPECT_EQ(active(), before + 1);
  drv.touch(300, 300, Phase::ended);
}

}  // namespace
}  // namespace dawnling::test
