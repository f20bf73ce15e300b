// The "Read Myself" help: the card's timeline, its ways to close (button, end, back key, closehelp) and what
// each does to the page and the sound registry; the word hints of pages 1 and 2.
#include <gtest/gtest.h>

#include "platform/audio.hpp"
#include "tests/shell/hud_rig.hpp"

namespace dawnling::test {
namespace {

constexpr double kLx = 1.25, kLy = 0.83984375;

class HelpCard : public ::testing::Test {
 public:
  ShellRig r;
  double t0 = 0;
  int narration = 0;

  void SetUp() override {
    r.openPage1(2);
    // The channel is looked up once, while the narration loops, and narrationPaused() keeps asking
    // about this number. Without a running narration the pause and resume checks would mean
    // nothing, so the test stops here.
    narration = r.app().loader->channelOf(kNarration);
    ASSERT_GT(narration, 0);
    r.wait(1300);  // the lock of the opening change is long gone
  }
  Hud& bar() { return r.hud(); }
  // Opens the row, presses the help button and notes when the card appeared.
  void openCard() {
    r.tap(bar()._mainBtn);
    r.wait(1300);
    ASSERT_TRUE(bar().showOptions);
    r.tap(bar().helpBtn);
    // One step is enough for the card to appear, so t0 lies close to its start and the 50 ms
    // margins used below hold. The helper has to return void for the ASSERT_ macros.
    r.rt().step();
    ASSERT_TRUE(bar().helpCardShowing());
    t0 = r.rt().now();
  }
  // Waits up to a mark counted from t0, so time spent on taps and earlier waits does not add up:
  // until(1150) after until(1050) waits about 100 ms. Marks must rise until openCard() sets a new
  // t0.
  void until(double ms) { r.wait(t0 + ms - r.rt().now()); }
  bool narrationPaused() { return r.app().audio->isPaused(narration); }
};

TEST_F(HelpCard, RunsItsTimelineAndClosesItselfAt9300) {
  openCard();
  EXPECT_EQ(r.log->count("pause:1"), 1) << "opening pauses the page";
  EXPECT_TRUE(narrationPaused());
  auto card = bar().helpCard();
  EXPECT_DOUBLE_EQ(card->x, 512 * kLx);
  EXPECT_DOUBLE_EQ(card->y, 335 * kLy);
  const double L = card->x - card->width() / 2, R = card->x + card->width() / 2, T = card->y - card->height() / 2;
  auto hand = bar().lHelpHand;
  ASSERT_NE(hand, nullptr);
  EXPECT_DOUBLE_EQ(hand->x, L + 250);
  EXPECT_DOUBLE_EQ(hand->y, T + 60);
  EXPECT_NEAR(hand->xScale, 1.5, 0.05) << "a frame into its shrink";
  auto close = bar().helpClose();
  ASSERT_NE(close, nullptr);
  auto& parent = *card->parentRaw();
  EXPECT_GT(parent.indexOf(close.get()), parent.indexOf(card.get())) << "the close button lies above the card";
  EXPECT_NEAR(close->contentBounds().xMax, R - 5, 0.01);
  EXPECT_NEAR(close->contentBounds().yMin, T + 5, 0.01);

  // Nothing under the card can be pressed.
  int toyTaps = 0;
  r.page(1)->toyA->addEventListener("tap", [&](platform::Event&) {
    ++toyTaps;
    return true;
  });
  r.tap(r.page(1)->toyA);

  // 1050 and 1150 lie on both sides of the jump at 1100 ms: before it the hand is still shrinking
  // and no channel is set, after it the hand rests at 0.5 and the sound plays. The pairs
  // 5450/5550, 7250/7350 and 9250/9350 frame the later stages in the same way.
  until(1050);
  EXPECT_GT(hand->xScale, 0.5);
  EXPECT_EQ(bar().jumpChannel, 0);
  until(1150);
  EXPECT_DOUBLE_EQ(hand->xScale, 0.5);
  EXPECT_DOUBLE_EQ(hand->alpha, 0.1);
  ASSERT_GT(bar().jumpChannel, 0);
  EXPECT_TRUE(r.app().audio->isActive(bar().jumpChannel));

  until(5450);
  EXPECT_EQ(bar().helpLongTap(), nullptr);
  until(5550);
  ASSERT_NE(bar().helpLongTap(), nullptr);
  EXPECT_DOUBLE_EQ(bar().helpLongTap()->x, R - 190);
  EXPECT_DOUBLE_EQ(bar().helpLongTap()->y, T + 165);
  EXPECT_DOUBLE_EQ(hand->x, R - 190);
  EXPECT_DOUBLE_EQ(hand->y, T + 85);
  EXPECT_DOUBLE_EQ(hand->alpha, 1);
  EXPECT_LT(hand->xScale, 1.5);

  until(7250);
  EXPECT_NE(bar().helpLongTap(), nullptr);
  EXPECT_EQ(bar().helpMeaning(), nullptr);
  until(7350);
  EXPECT_EQ(bar().helpLongTap(), nullptr);
  EXPECT_EQ(bar().lHelpHand, nullptr);
  // The bar has dropped its pointer, so the copy taken at the start is what shows that the hand
  // really left the display tree.
  EXPECT_FALSE(hand->inTree());
  auto meaning = bar().helpMeaning();
  ASSERT_NE(meaning, nullptr);
  EXPECT_DOUBLE_EQ(meaning->x, card->x);
  EXPECT_DOUBLE_EQ(meaning->y, card->y + 100);
  EXPECT_LT(meaning->xScale, 0.5);
  until(7900);
  EXPECT_DOUBLE_EQ(meaning->xScale, 1);

  until(9250);
  EXPECT_TRUE(bar().helpCardShowing());
  EXPECT_EQ(r.log->count("play:1"), 0);
  EXPECT_TRUE(narrationPaused());
  until(9350);
  EXPECT_FALSE(bar().helpCardShowing());
  EXPECT_FALSE(card->inTree());
  EXPECT_FALSE(close->inTree());
  EXPECT_EQ(r.log->count("play:1"), 1) << "the end of the card resumes the page";
  EXPECT_FALSE(narrationPaused());
  EXPECT_EQ(toyTaps, 0);

  // The button works again, and the next card has its jump sound again.
  r.wait(1300);
  openCard();
  until(1150);
  EXPECT_GT(bar().jumpChannel, 0);
}

TEST_F(HelpCard, TheCloseButtonEndsItEarlyWithoutAJump) {
  openCard();
  until(500);
  r.tap(bar().helpClose());
  r.wait(20);
  EXPECT_FALSE(bar().helpCardShowing());
  EXPECT_EQ(r.log->count("play:1"), 1);
  EXPECT_FALSE(narrationPaused());
  until(2000);
  EXPECT_EQ(bar().jumpChannel, 0) << "closed before 1100 ms: no jump sound";
  // 10000 is past the 9300 ms at which an untouched card closes itself, so an end timer left
  // running would have added a second play:1 by then.
  until(10000);
  EXPECT_EQ(r.log->count("play:1"), 1) << "nothing of the closed card fires later";
}

TEST_F(HelpCard, TheBackKeyClosesItAndLeavesWithoutThePagesPlay) {
  openCard();
  until(6000);
  r.drv->key("back");
  r.wait(1200);
  EXPECT_EQ(r.drv->scene(), "dashboard");
  EXPECT_FALSE(bar().helpCardShowing());
  EXPECT_EQ(r.log->count("play:1"), 0);
  EXPECT_EQ(r.log->count("clean1:1"), 1);
  // 6000 + 1200 + 4000 is about 11200 ms after the card appeared, past its own end at 9300, so a
  // leftover timer would have logged play:1.
  r.wait(4000);
  EXPECT_EQ(r.log->count("play:1"), 0);
}

TEST_F(HelpCard, ClosehelpClosesWithoutOnCloseAndAlwaysResumesTheRegistry) {
  openCard();
  // The jump at 1100 ms has already set jumpChannel by now, so the 0 checked below shows that
  // closehelp() clears it.
  until(2000);
  bar().closehelp();
  EXPECT_FALSE(bar().helpCardShowing());
  EXPECT_EQ(r.log->count("play:1"), 0);
  EXPECT_FALSE(narrationPaused());
  EXPECT_EQ(bar().jumpChannel, 0);
  // Nothing showing: still a resume.
  r.app().loader->pauseAllAudio();
  ASSERT_TRUE(narrationPaused());
  bar().closehelp();
  EXPECT_FALSE(narrationPaused());
}

class WordHints : public ::testing::Test {
 public:
  ShellRig r;
  std::shared_ptr<platform::Text> word(const std::string& text, double x, double y) {
    auto panel = r.page(1)->group;
    auto t = r.app().display().newText({.text = text, .x = x, .y = y, .fontSize = 40, .parent = panel.get()});
    return t;
  }
  void SetUp() override { r.openPage1(2); }
  int handsInTree(const std::string& name) {
    int n = 0;
    // Walks the whole stage and counts, because finding one object by name could not reveal a
    // second hand left behind. Children that are not groups are counted but not entered;
    // std::function lets the lambda call itself.
    std::function<void(const platform::Group&)> walk = [&](const platform::Group& g) {
      for (const auto& c : g.children()) {
        if (c->name == name) ++n;
        if (auto sub = std::dynamic_pointer_cast<platform::Group>(c)) walk(*sub);
      }
    };
    walk(r.app().display().stage());
    return n;
  }
};

TEST_F(WordHints, TheWordHandPulsesUnderItsWordAndATapPlaysTheWord) {
  auto w = word("wake", 300, 600);
  int after = 0;
  r.hud().showHelpOfWord(w, [&] { ++after; });
  auto hand = r.hud().wordHand();
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->parentRaw(), w->parentRaw());
  EXPECT_DOUBLE_EQ(hand->x, 300);
  EXPECT_DOUBLE_EQ(hand->y, 635);
  EXPECT_DOUBLE_EQ(hand->xScale, 1.2);
  EXPECT_FALSE(r.app().utility->showHelpForReadMySelf);
  r.wait(700);
  EXPECT_LT(hand->xScale, 1.2);
  EXPECT_GT(hand->xScale, 0.8);
  r.wait(720);  // one pulse is over: it starts again from 1.2
  EXPECT_GT(hand->xScale, 1.1);

  r.tap(hand);
  r.wait(20);
  EXPECT_EQ(r.hud().wordHand(), nullptr);
  EXPECT_FALSE(hand->inTree());
  // The sound's file name comes from the word's text: "wake" gives wake.ogg. The page's action is
  // still waiting at this point, so after is 0.
  EXPECT_TRUE(r.app().loader->audioExists("audio/story3read/wake.ogg"));
  EXPECT_EQ(after, 0);
  r.wait(3000);
  EXPECT_EQ(after, 1) << "the page's action follows the word";
}

TEST_F(WordHints, ASecondHintReplacesTheFirstOnScreen) {
  r.hud().showHelpOfWord(word("wake", 300, 600), {});
  auto first = r.hud().wordHand();
  r.hud().showHelpOfWord(word("up", 500, 600), {});
  EXPECT_FALSE(first->inTree());
  EXPECT_EQ(handsInTree("hudWordHand"), 1);
  r.hud().removeHelpForWord();
  EXPECT_EQ(handsInTree("hudWordHand"), 0);

  r.hud().showHelpOfWordForLongTap(word("sun", 300, 500));
  auto firstPicture = r.hud().longTapPicture();
  r.hud().showHelpOfWordForLongTap(word("moon", 600, 500));
  EXPECT_FALSE(firstPicture->inTree());
  EXPECT_EQ(handsInTree("hudLongTapHand"), 1);
  EXPECT_EQ(handsInTree("hudLongTapPicture"), 1);
  r.hud().removeHelpForWordS2();
  EXPECT_EQ(handsInTree("hudLongTapHand") + handsInTree("hudLongTapPicture"), 0);
  EXPECT_FALSE(r.app().utility->showHelpForReadMySelf);
}

TEST_F(WordHints, TheLongTapHintSetsTheFlagAndItsPictureSwallowsTaps) {
  auto w = word("sun", 300, 450);
  r.hud().showHelpOfWordForLongTap(w);
  EXPECT_TRUE(r.app().utility->showHelpForReadMySelf);
  auto hand = r.hud().longTapHand();
  auto picture = r.hud().longTapPicture();
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_DOUBLE_EQ(hand->y, 480);
  EXPECT_DOUBLE_EQ(hand->xScale, 1.1);
  EXPECT_DOUBLE_EQ(picture->x, 315);
  EXPECT_DOUBLE_EQ(picture->y, 450 + picture->height() + 68);
  EXPECT_DOUBLE_EQ(picture->xScale, 1.4);
  EXPECT_FALSE(hand->hasListener("tap")) << "a hold on the word works through the hand";
  int below = 0;
  // The background rectangle covers the whole 1280 by 720 page, so a tap let through by the
  // picture would reach this listener.
  r.page(1)->group->findByName("pageBackground")->addEventListener("tap", [&](platform::Event&) {
    ++below;
    return true;
  });
  r.tap(picture);
  r.wait(20);
  EXPECT_EQ(below, 0);
  // Removing a hint that is not there only clears the flag.
  r.hud().removeHelpForWordS2();
  r.app().utility->showHelpForReadMySelf = true;
  r.hud().removeHelpForWordS2();
  EXPECT_FALSE(r.app().utility->showHelpForReadMySelf);
}

TEST_F(WordHints, DestroyRemovesBothHints) {
  // The two kinds of hint can be on screen together, so Destroy() has to clear each of them, and
  // the flag as well.
  r.hud().showHelpOfWord(word("wake", 300, 600), {});
  r.hud().showHelpOfWordForLongTap(word("sun", 600, 450));
  r.hud().Destroy();
  EXPECT_EQ(handsInTree("hudWordHand") + handsInTree("hudLongTapHand") + handsInTree("hudLongTapPicture"), 0);
  EXPECT_FALSE(r.app().utility->showHelpForReadMySelf);
}

}  // namespace
}  // namespace dawnling::test
