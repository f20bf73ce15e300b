// Page 1 in Read Myself: the arrows and the activities are live at once, a short tap on a word plays its
// recording and tints it, a 700 ms hold opens the dictionary, a touch on the background closes it, and the
// first visit shows the word-help hand while later visits show the Tips button instead.
#include "tests/story/page_fixture.hpp"

#include "core/utility.hpp"

namespace dawnling::test {
namespace {

platform::Point centreOf(const platform::ObjectPtr& o) {
  const auto b = o->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

TEST(Page1ReadMyself, ArrowsActivitiesAndTheDayRoomFromTheStart) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(run.app().currFeature, "Wanna_Read");
  EXPECT_TRUE(page->rightArrow->isVisible);
  EXPECT_EQ(page->leftArrow, nullptr) << "page 1 has no previous page";
  EXPECT_TRUE(page->activitiesOn());
  EXPECT_FALSE(page->isplaying);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(page->darkness->alpha, 0);
  EXPECT_DOUBLE_EQ(page->moon->alpha, 0);
  EXPECT_TRUE(page->lampGlow->isVisible);
  EXPECT_TRUE(page->bird->isVisible);
  EXPECT_FALSE(run.app().loader->audioExists("audio/shot1/voice_01.ogg")) << "no narration in Read Myself";
  EXPECT_TRUE(run.app().loader->audioExists("audio/shot1/Sfx_Ball.ogg"));
  run.at(1000);
  // The lamp, on from the start, switches off at the first tap.
  run.tapOn(page->lampCircle);
  run.driver().wait(700);
  EXPECT_FALSE(page->lampGlow->isVisible);
  EXPECT_NEAR(page->darkness->alpha, 0.3, 1e-9);
  // Words stay white while no word is marked.
  for (auto& w : page->wordTexts) EXPECT_TRUE(sameColour(w->fillColor(), StoryPage::kWhite)) << w->text();
}

TEST(Page1ReadMyself, AShortTapPlaysTheWordAndTintsItUntilItsRecordingEnds) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  run.at(1000);
  auto word = page->wordTexts[1];  // "moon!"
  ASSERT_EQ(word->text(), "moon!");
  const auto p = centreOf(word);
  run.driver().hold(p.x, p.y, 100);
  const std::string recording = "audio/story3read/moon.ogg";
  const int ch = run.app().loader->channelOf(recording);
  ASSERT_GT(ch, 0) << "the word's recording plays";
  EXPECT_TRUE(run.app().audio->isActive(ch));
  EXPECT_TRUE(sameColour(word->fillColor(), StoryPage::kHighlight));
  EXPECT_FALSE(run.app().utility->isPopupShown());
  run.driver().wait(2000);
  EXPECT_TRUE(sameColour(word->fillColor(), StoryPage::kWhite)) << "back to its resting colour";
}

TEST(Page1ReadMyself, AHoldOpensTheDictionaryAndATouchOnTheBackgroundClosesIt) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  run.at(1000);
  const auto p = centreOf(page->wordTexts[12]);  // "wake"
  run.driver().touch(p.x, p.y, Phase::began);
  run.driver().wait(680);
  EXPECT_FALSE(run.app().utility->isPopupShown()) << "not before 700 ms";
  run.driver().wait(40);
  EXPECT_TRUE(run.app().utility->isPopupShown());
  run.driver().touch(p.x, p.y, Phase::ended);
  run.driver().wait(100);
  EXPECT_TRUE(run.app().utility->isPopupShown()) << "it stays open when the finger is lifted";
  EXPECT_EQ(run.app().loader->channelOf("audio/story3read/wake.ogg"), 0) << "a hold plays no recording";
  EXPECT_TRUE(run.driver().printed("Showing Dictionary"));
  run.tapAt(640, 700);
  EXPECT_FALSE(run.app().utility->isPopupShown());
}

TEST(Page1ReadMyself, LeavingThePageClosesItsDictionaryPopUp) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  run.at(1000);
  const auto p = centreOf(page->wordTexts[1]);
  run.driver().hold(p.x, p.y, 800);
  ASSERT_TRUE(run.app().utility->isPopupShown());
  page->clean1();
  EXPECT_FALSE(run.app().utility->isPopupShown());
}

TEST(Page1ReadMyself, TheFirstVisitShowsTheWordHandLaterVisitsTheTipsButton) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(run.driver().loadFile("readmyselfHelp.txt"), "1");
  EXPECT_EQ(run.driver().loadFile("showTutS.txt"), "1");
  EXPECT_EQ(run.driver().loadFile("rmhelp1.txt"), "1");
  EXPECT_FALSE(run.bar()->GetTipsBtn()->isVisible);
  run.at(500 - 1);
  EXPECT_EQ(run.bar()->wordHand(), nullptr);
  run.at(500 + 1);
  auto hand = run.bar()->wordHand();
  ASSERT_NE(hand, nullptr) << "the hand under word 13";
  EXPECT_NEAR(hand->x, page->wordTexts[12]->x, 1e-6);
  // A tap on the hand plays "wake" and then lays the tips tour.
  run.at(1000);
  run.tapOn(hand);
  EXPECT_EQ(run.bar()->wordHand(), nullptr);
  run.driver().wait(2500);
  EXPECT_FALSE(run.bar()->_hands.empty()) << "the tips hands are laid after the word";

  // Back home and in again: no hand, and the Tips button shows from the start.
  run.app().stagehand->changeScene("dashboard", "fade");
  run.driver().wait(2500);
  page = run.enter(2);
  ASSERT_NE(page, nullptr);
  run.at(1200);
  EXPECT_EQ(run.bar()->wordHand(), nullptr);
  EXPECT_TRUE(run.bar()->GetTipsBtn()->isVisible);
}

TEST(Page1ReadMyself, HidingTheTextPanelTheFirstTimeLaysTheTipsOnce) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  run.at(1000);
  ASSERT_NE(run.bar()->wordHand(), nullptr);
  run.tapOn(page->textArrow);
  run.driver().wait(100);
  EXPECT_DOUBLE_EQ(page->textArrow->rotation, 0) << "the panel is up";
  EXPECT_EQ(run.bar()->wordHand(), nullptr) << "the word hand goes with the panel";
  EXPECT_EQ(run.driver().loadFile("showTutS1.txt"), "1");
  EXPECT_FALSE(run.app().shot1Tip);
  EXPECT_FALSE(run.bar()->_hands.empty());
  EXPECT_TRUE(run.bar()->GetTipsBtn()->isVisible);
  run.driver().wait(600);
  EXPECT_NEAR(page->textGroup->y, -197, 1e-6);
  // Down again: the tips hands are hidden.
  run.tapOn(page->textArrow);
  run.driver().wait(600);
  EXPECT_DOUBLE_EQ(page->textArrow->rotation, -180);
  EXPECT_NEAR(page->textGroup->y, 0, 1e-6);
  for (auto& h : run.bar()->_hands) EXPECT_DOUBLE_EQ(h->alpha, 0);
}

}  // namespace
}  // namespace dawnling::test
