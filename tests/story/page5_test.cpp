// Page 5, the room with the drawers: Read to Me on its own clock (the words with their silent brushing and cat
// games, the end and the turn to page 6), the activities in both reading modes, the car that ignores taps while
// it drives, the drawers, the blind's step back, and the ball whose knocks fade to silence after 13 collisions.
#include <functional>

#include "platform/physics.hpp"
#include "story/story3shot5.hpp"
#include "tests/story/page_room.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

constexpr double kWord1 = 3500, kWord10 = 6681, kWord16 = 8482, kWord28 = 19607;
// Worked out, the end step falls at 19707, the controls at 20107 and the turn at 23107.
constexpr double kEndStep = kWord28 + 100, kControls = kEndStep + 400, kTurn = kControls + 3000;

// This visit has auto-swipe on, so it runs through to page 6. The silent hooks are checked while
// their props are moving, which shows that the hook ran and only its sound was left out.
TEST(Page5ReadToMe, TheWordsAndTheirSilentHooksKeepTheirTimes) {
  StoryRun run;
  auto* p = run.enter<Story3shot5>(5, 1, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, -40);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, -70);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2);
  EXPECT_EQ(p->blind->sequence(), "first");
  run.at(kWord1 + kEps);
  EXPECT_TRUE(StoryRun::lit(p, 1));
  EXPECT_EQ(p->milaHandAndComb->sequence(), "anim") << "word 1 brushes Mila's hair";
  EXPECT_FALSE(run.playing(ogg(Story3shot5::kBrushing)));
  // 4150 ms on the clock: the hand and the face must both be back at rest, 50 ms after the 600 ms
  // allowed for the brushing.
  run.at(kWord1 + 600 + 50);
  EXPECT_EQ(p->milaHandAndComb->sequence(), "normal");
  EXPECT_EQ(p->milaFace->sequence(), "normal");
  // Pins only that the zoom-out does not begin before 6500; its end is not checked here.
  run.at(6500 - kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2);
  run.at(kWord10 + kEps);
  EXPECT_EQ(p->cat->sequence(), "anim") << "word 10: Pip and the cat";
  EXPECT_EQ(p->pipHand->sequence(), "anim");
  EXPECT_FALSE(run.playing(ogg(Story3shot5::kSleepySmile)));
  run.at(kWord10 + 1000 + 50);
  EXPECT_EQ(p->pipHead->sequence(), "normal") << "all three rest when the cat has played";
  run.at(kWord16 + kEps);
  EXPECT_EQ(p->cat->sequence(), "anim");
  EXPECT_FALSE(run.playing(ogg(Story3shot5::kCat)));
  run.at(kWord28 - kEps);
  EXPECT_FALSE(StoryRun::lit(p, 28));
  run.at(kWord28 + kEps);
  EXPECT_TRUE(StoryRun::lit(p, 28)) << "the last word lights 19.607 s after the narration starts";
  run.at(kEndStep + kEps);
  EXPECT_FALSE(p->isplaying);
  // The moment for the controls, 20107, is long past, yet the activities are still off: a pending
  // turn keeps them off until the page is left.
  run.at(kTurn - kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot5");
  EXPECT_FALSE(p->activitiesOn());
  // The scene being loaded changes as soon as the turn begins, while the scene on show is checked
  // only after the 1500 ms given to the change.
  run.at(kTurn + kEps);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot6");
  run.driver().wait(1500);
  EXPECT_EQ(run.driver().scene(), "story3shot6");
  EXPECT_FALSE(run.loadFailureShown());
}

struct Page5Room : PageRoom<Story3shot5> {
  explicit Page5Room(int mode) : PageRoom(5, mode, kControls) {}
  // The verse panel's slide arrow hangs over the blind's middle: a finger takes the blind by its right side.
  void tapBlind() { tapAt(p->blind->x + 90, p->blind->y + 20); }
};

// Eight targets in two modes, each in a room of its own, so every case starts from props at rest.
TEST(Page5Activities, EachTargetMovesItsPropsWithItsSoundInBothModes) {
  struct Case {
    const char* what;
    std::function<platform::ObjectPtr(Story3shot5&)> target;  // null: the blind, taken by its side
    double lookAt;
    std::function<bool(Story3shot5&)> moved;
    const char* sound;
  } cases[] = {
      {"Mila's head brushes her hair", [](Story3shot5& p) { return p.milaHeadZone; }, 100,
       [](Story3shot5& p) { return p.milaHandAndComb->sequence() == "anim" && p.milaFace->sequence() == "anim"; },
       Story3shot5::kBrushing},
      {"Mila's body brushes her hair", [](Story3shot5& p) { return p.milaBodyZone; }, 100,
       [](Story3shot5& p) { return p.milaHandAndComb->isPlaying(); }, Story3shot5::kBrushing},
      {"the car drives off", [](Story3shot5& p) { return p.car; }, 1300,
       [](Story3shot5& p) { return p.carAway() && !p.carMoving() && !p.carGlow->isVisible; }, nullptr},
      {"the cat meows", [](Story3shot5& p) { return p.catZone; }, 100,
       [](Story3shot5& p) { return p.cat->sequence() == "anim" && p.pipHead->sequence() == "normal"; },
       Story3shot5::kCat},
      {"Pip plays with the cat", [](Story3shot5& p) { return p.pipZone; }, 100,
       [](Story3shot5& p) { return p.cat->isPlaying() && p.pipHead->isPlaying() && p.pipHand->isPlaying(); },
       Story3shot5::kSleepySmile},
      {"the blind rolls down", [](Story3shot5&) { return nullptr; }, 100,
       [](Story3shot5& p) { return p.blind->sequence() == "anim"; }, Story3shot5::kWindowDown},
      {"a drawer opens", [](Story3shot5& p) { return p.drawers[2]; }, 250,
       [](Story3shot5& p) { return p.drawerOpen[2] && p.drawers[2]->sequence() == "open"; }, Story3shot5::kDrawOpen},
      {"the ball flies", [](Story3shot5& p) { return p.ball; }, 300,
       [](Story3shot5& p) { return p.ball->y < Story3shot5::kBallY * 0.83984375 - 5; }, Story3shot5::kBall},
  };
  for (int mode : {2, 1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mode == 1 ? ", Read to Me" : ", Read Myself"));
      Page5Room room(mode);
      ASSERT_NE(room.p, nullptr);
      // A null target stands for the blind, whose middle lies under the panel's arrow and cannot
      // be tapped there.
      if (auto target = c.target(*room.p))
        room.tap(target);
      else
        room.tapBlind();
      // Sound and props are checked at different moments: the sound 30 ms after the tap, since a
      // short one could be over by lookAt, then the props at lookAt. The car has no sound to
      // check, so it goes straight to 1300, after its 1200 ms drive.
      room.at(c.sound ? 30 : c.lookAt);
      if (c.sound) {
        EXPECT_TRUE(room.run.playing(ogg(c.sound)));
        room.at(c.lookAt);
      }
      EXPECT_TRUE(c.moved(*room.p));
    }
  }
}

// A drive takes 1200 ms each way and carAway tells which end the car is at. The glow is on while
// it drives off and out once it has arrived.
TEST(Page5Activities, TheCarIgnoresTapsWhileItDrivesAndThenComesBack) {
  Page5Room room(2);
  ASSERT_NE(room.p, nullptr);
  room.tap(room.p->car);
  EXPECT_TRUE(room.p->carGlow->isVisible);
  room.at(600);
  const double halfway = room.p->carLayer()->x;
  // The point is taken from the car's bounds at this moment, because the car has left the place
  // where it was first tapped. If this tap counted, the car would not end up farther out than
  // halfway.
  room.run.tapAt(room.p->car->contentBounds().xMin + 60, room.p->car->contentBounds().yMin + 50);
  room.at(1200 + kEps);
  EXPECT_GT(room.p->carLayer()->x, halfway) << "the tap while it drove changed nothing";
  EXPECT_TRUE(room.p->carAway());
  EXPECT_FALSE(room.p->carGlow->isVisible);
  room.tap(room.p->car);
  room.at(1200 + kEps);
  EXPECT_DOUBLE_EQ(room.p->carLayer()->x, 0) << "the next tap brings it back";
  EXPECT_FALSE(room.p->carAway());
}

// The second tap comes 20 ms after the first, before the drawer's picture has had time to change.
TEST(Page5Activities, ADrawerTappedTwiceWithin200msPlaysBothSoundsAndStaysClosed) {
  Page5Room room(2);
  ASSERT_NE(room.p, nullptr);
  room.tap(room.p->drawers[0]);
  room.at(20);
  EXPECT_TRUE(room.run.playing(ogg(Story3shot5::kDrawOpen)));
  room.tap(room.p->drawers[0]);
  room.at(20);
  EXPECT_TRUE(room.run.playing(ogg(Story3shot5::kDrawClose)));
  room.at(400);
  // The flag and the picture are checked separately: an opening step left over from the first tap
  // could still show "open" although the flag says closed.
  EXPECT_FALSE(room.p->drawerOpen[0]);
  EXPECT_EQ(room.p->drawers[0]->sequence(), "close");
}

TEST(Page5Activities, TheBlindClosesStepByStepAndATapThenOpensItAgain) {
  Page5Room room(2);
  ASSERT_NE(room.p, nullptr);
  room.tapBlind();
  room.at(900);
  ASSERT_EQ(room.p->blind->sequence(), "anim");
  room.tapBlind();
  // The first step back is made within the tap itself, so it shows without any wait. The later
  // steps follow on a timer and have reached "third" by 260 ms.
  EXPECT_EQ(room.p->blind->sequence(), "fifth");
  room.at(30);
  EXPECT_TRUE(room.run.playing(ogg(Story3shot5::kWindowUp)));
  room.at(260);
  EXPECT_EQ(room.p->blind->sequence(), "third");
  room.tapBlind();  // during the step back: closed at once, then open again
  EXPECT_EQ(room.p->blind->sequence(), "anim");
  // The timer of the step back must be gone once the blind opens again; a step still pending would
  // put a half-closed picture over the opening one.
  EXPECT_EQ(room.p->windowFunTimer4, nullptr);
  room.at(1000);
  EXPECT_EQ(room.p->blind->sequence(), "anim") << "no step of the old run came back";
  // The new run has gone on to frame 5, so the blind did open again and did not stop at its first
  // frame.
  EXPECT_EQ(room.p->blind->sheetFrame(), 5);
}

// The test counts collisions with a listener of its own and reads the page's volume at the 13th,
// so the fade is tied to the number of knocks and not to time.
TEST(Page5Activities, TheBallFallsSilentAfter13CollisionsUntilTappedAgain) {
  Page5Room room(2);
  ASSERT_NE(room.p, nullptr);
  auto& app = room.run.app();
  int events = 0;
  // Starts at -1 so that a 13th collision that never came cannot pass for silence.
  double volumeAt13 = -1;
  const auto id = app.runtime.addEventListener("collision", [&](platform::Event&) {
    // Runs after the page's own listener (added first), so the page has counted this event.
    if (++events == 13) volumeAt13 = room.p->ballVolume;
    return false;
  });
  room.tap(room.p->ball);
  EXPECT_DOUBLE_EQ(room.p->ballVolume, 1);
  // Stops at 20 collisions or after 600 steps, whichever comes first. The events after the 13th
  // show that the volume stays at 0 and does not go below it.
  for (int i = 0; i < 600 && events < 20; ++i) room.run.rt().step();
  // The listener refers to local variables of this test, so it has to be removed before they go
  // out of scope.
  app.runtime.removeEventListener("collision", id);
  ASSERT_GE(events, 13) << "the ball bounces about its room";
  EXPECT_DOUBLE_EQ(volumeAt13, 0);
  EXPECT_DOUBLE_EQ(room.p->ballVolume, 0);
  room.tap(room.p->ball);
  EXPECT_DOUBLE_EQ(room.p->ballVolume, 1) << "a tap gives the knocks their full volume again";
}

// Retry is tapped with two things under way: the ball off its home and the car 300 ms into its
// 1200 ms drive. Both have to be back at once, before any time passes.
TEST(Page5ReadToMe, RetryPutsTheBallBackStaticAtItsHome) {
  Page5Room room(1);
  ASSERT_NE(room.p, nullptr);
  const double homeX = room.p->ball->x, homeY = room.p->ball->y;
  room.tap(room.p->ball);
  room.at(1500);
  // Makes sure the ball has really left home; otherwise the checks after Retry would pass without
  // Retry doing anything.
  ASSERT_GT(std::abs(room.p->ball->x - homeX) + std::abs(room.p->ball->y - homeY), 5);
  room.tap(room.p->car);
  room.at(300);
  room.run.tapOn(room.run.bar()->GetRetryBtn());
  EXPECT_DOUBLE_EQ(room.p->ball->x, homeX);
  EXPECT_DOUBLE_EQ(room.p->ball->y, homeY);
  EXPECT_DOUBLE_EQ(room.p->carLayer()->x, 0) << "a drive under way ends with Retry";
  // 2000 ms is longer than the 900 ms that were left of the drive, and long enough for a ball that
  // was still moving freely to leave its home, so anything not stopped by Retry would show here.
  room.run.driver().wait(2000);
  EXPECT_DOUBLE_EQ(room.p->ball->x, homeX) << "static: it stays";
  EXPECT_DOUBLE_EQ(room.p->ball->y, homeY);
  EXPECT_DOUBLE_EQ(room.p->carLayer()->x, 0);
}

}  // namespace
}  // namespace dawnling::test
