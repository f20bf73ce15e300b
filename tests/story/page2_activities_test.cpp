// Page 2's touch activities (in Read Myself, where they answer from the start): Pip's yawn, Mila's jump, the
// pillow that bounces only while she is up, the bed sheet and its two areas, the rocking chair, the ball and
// its quieter knocks; the tips tour of each mode; and Pip's face answering again after Retry.
#include <functional>

#include "platform/physics.hpp"
#include "story/story3shot2.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

// Page 2 entered in Read Myself, past the fade, with the pillow settled on its floor.
struct Page2Room {
  StoryRun run;
  Story3shot2* p = nullptr;
  Page2Room() {
    // Seen the long-tap hint already: its hand and picture would lie over Pip's side of the room.
    run.rt().files().saveFile("showTutShot2.txt", "1");
    p = run.enter<Story3shot2>(2, 2, 1);
    if (!p) return;
    run.at(1500);
    EXPECT_TRUE(p->activitiesOn());
  }
  void wait(double ms) { run.driver().wait(ms); }
};

class Page2Activities : public ::testing::Test, public Page2Room {
 protected:
  void SetUp() override { ASSERT_NE(p, nullptr); }
};

TEST(Page2TapTable, EachTapDoesWhatItsActivitySays) {
  struct Case {
    const char* what;
    std::function<void(Page2Room&)> act;
    std::function<void(Page2Room&)> check;
  } cases[] = {
      {"a tap on Pip's face makes him yawn for 1000 ms",
       [](Page2Room& t) {
         t.run.tapOn(t.p->faceArea);
         t.run.mark(t.run.rt().now());
       },
       [](Page2Room& t) {
         t.run.at(60);
         EXPECT_TRUE(t.p->pipFaceYawning->isVisible);
         EXPECT_TRUE(t.p->pipHandsUp->isVisible);
         EXPECT_FALSE(t.p->pipHandsDown->isVisible);
         EXPECT_TRUE(t.run.playing(ogg(Story3shot2::kYawn)));
         // A second tap within the yawn changes nothing: he is back 1000 ms after the first.
         t.run.tapOn(t.p->faceArea);
         t.run.at(1000 - 20);
         EXPECT_TRUE(t.p->pipFaceYawning->isVisible);
         t.run.at(1000 + 20);
         EXPECT_FALSE(t.p->pipFaceYawning->isVisible);
         EXPECT_TRUE(t.p->pipFaceSad->isVisible);
         EXPECT_FALSE(t.run.playing(ogg(Story3shot2::kYawn)));
       }},
      {"a tap on sitting Mila makes her jump with a cheer, another sits her down in silence",
       [](Page2Room& t) { t.run.tapOn(t.p->seatedBodyArea); },
       [](Page2Room& t) {
         t.wait(60);
         EXPECT_TRUE(t.p->milaJumping->isVisible);
         EXPECT_FALSE(t.p->milaSitting->isVisible);
         EXPECT_TRUE(t.run.playing(ogg(Story3shot2::kYeah)));
         t.run.app().audio->stopAll();
         t.run.tapOn(t.p->jumpingHeadArea);
         t.wait(60);
         EXPECT_TRUE(t.p->milaSitting->isVisible);
         EXPECT_FALSE(t.run.playing(ogg(Story3shot2::kYeah)));
       }},
      {"the pillow stays put while Mila sits",
       [](Page2Room& t) { t.run.tapOn(t.p->pillow); },
       [](Page2Room& t) {
         const double y = t.p->pillow->y;
         t.wait(300);
         EXPECT_NEAR(t.p->pillow->y, y, 1);
         EXPECT_FALSE(t.run.playing(ogg(Story3shot2::kPillow)));
       }},
      {"the sheet covers Pip and a tap where his face was uncovers him",
       [](Page2Room& t) { t.run.tapOn(t.p->sheetAreaB); },
       [](Page2Room& t) {
         EXPECT_EQ(t.p->bedSheet->sequence(), "normal");
         EXPECT_EQ(t.p->bedSheet->sheetFrame(), 1);
         EXPECT_FALSE(t.p->faceArea->isVisible);
         EXPECT_TRUE(t.run.playing(ogg(Story3shot2::kBlanket)));
         t.run.tapOn(t.p->faceArea);  // hidden now: the tap lands on sheet area A
         EXPECT_EQ(t.p->bedSheet->sequence(), "anim");
         EXPECT_EQ(t.p->bedSheet->sheetFrame(), 2);
         EXPECT_TRUE(t.p->faceArea->isVisible);
         EXPECT_FALSE(t.p->pipFaceYawning->isVisible) << "that tap was the sheet's, not a yawn";
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page2Room t;
    ASSERT_NE(t.p, nullptr);
    c.act(t);
    c.check(t);
  }
}

TEST_F(Page2Activities, ThePillowBouncesWhileMilaIsUpAndSilencesTheBall) {
  run.tapOn(p->ball);
  wait(60);
  EXPECT_TRUE(run.playing(ogg(Story3shot2::kBall)));
  run.tapOn(p->seatedHeadArea);
  ASSERT_TRUE(p->milaJumping->isVisible);
  const double rest = p->pillow->y;
  run.tapOn(p->pillow);
  EXPECT_FALSE(run.playing(ogg(Story3shot2::kBall)));
  wait(60);
  EXPECT_TRUE(run.playing(ogg(Story3shot2::kPillow)));
  double highest = rest;
  for (int i = 0; i < 120; ++i) {
    run.rt().step();
    highest = std::min(highest, p->pillow->y);
  }
  EXPECT_LT(highest, rest - 40) << "the pillow flies up";
  EXPECT_GT(highest, p->pillowStop->y) << "and never past its stop";
  wait(3000);
  EXPECT_NEAR(p->pillow->y, rest, 3) << "then it lands on its floor again";
}

TEST_F(Page2Activities, TheBallFallsBouncesAndItsKnocksGrowQuieter) {
  const double home = p->ball->y;
  run.tapOn(p->ball);
  wait(3000);
  EXPECT_GT(p->ball->y, home) << "the ball fell to the floor";
  EXPECT_LT(p->ball->y, p->sceneryGroup->contentToLocal(0, 720).y);
  EXPECT_LT(p->ballVolume, 1) << "each knock lowers the volume";
  EXPECT_GE(p->ballVolume, 0);
  run.tapOn(p->ball);
  EXPECT_DOUBLE_EQ(p->ballVolume, 1);
}

TEST_F(Page2Activities, TheChairRocksOnceWithinTwoSecondsAndAgainAfter) {
  run.tapOn(p->chair);
  run.mark(run.rt().now());
  run.at(800 - 10);
  EXPECT_NEAR(p->chair->rotation, 5, 0.3);
  run.tapOn(p->chair);  // within 2000 ms: only the sounds stop
  EXPECT_FALSE(run.playing(ogg(Story3shot2::kChairBack)));
  EXPECT_FALSE(run.playing(ogg(Story3shot2::kChairFront)));
  run.at(1600 - 10);
  EXPECT_NEAR(p->chair->rotation, -5, 0.3) << "the rock goes on";
  run.at(2100);  // past 2000 ms: a new rock starts while the first one's steps go on
  run.tapOn(p->chair);
  EXPECT_TRUE(p->rocker.rocking);
  EXPECT_TRUE(run.playing(ogg(Story3shot2::kChairBack)));
  run.at(8000);
  EXPECT_NEAR(p->chair->rotation, 0, 0.3) << "both rocks end upright";
  EXPECT_FALSE(p->rocker.rocking);
}

TEST(Page2Tips, EachModeHasItsTour) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    StoryRun run;
    auto* p = run.enter<Story3shot2>(2, mode, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    p->TipRelease();
    ASSERT_NE(run.bar(), nullptr);
    ASSERT_FALSE(run.bar()->_hands.empty()) << "a tips hand is shown";
    // The first hand lies under the first target, Pip's face.
    const auto face = p->faceArea->contentBounds();
    const auto hand = run.bar()->_hands.front()->contentBounds();
    EXPECT_LT(std::fabs((hand.xMin + hand.xMax) / 2 - (face.xMin + face.xMax) / 2), face.width());
  }
}

TEST(Page2Retry, PipsFaceAnswersAgainAfterRetryWithTheSheetDown) {
  StoryRun run;
  auto* p = run.enter<Story3shot2>(2, 1, 1);
  ASSERT_NE(p, nullptr);
  const double end = StoryRun::wordTime(Story3shot2::pageRecord(), 35) + 300 + 50;
  run.at(end);
  ASSERT_TRUE(p->activitiesOn());
  run.tapOn(p->sheetAreaB);
  ASSERT_EQ(p->bedSheet->sequence(), "normal");
  ASSERT_FALSE(p->faceArea->isVisible);
  run.tapOn(run.bar()->GetRetryBtn());
  EXPECT_EQ(p->bedSheet->sequence(), "anim");
  EXPECT_TRUE(p->faceArea->isVisible) << "the sheet is back and so is the face that it left free";
  run.mark(run.rt().now());
  run.at(end);
  ASSERT_TRUE(p->activitiesOn());
  run.tapOn(p->faceArea);
  EXPECT_TRUE(p->pipFaceYawning->isVisible);
}

}  // namespace
}  // namespace dawnling::test
