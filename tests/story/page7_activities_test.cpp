// Page 7's touch activities, in Read Myself and in Read to Me after the narration: one table of taps (target,
// what moves, which sound) run in both modes; then the smoothing that waits for a plain sheet, the boy's double
// thud, the teddy's wobble that a second tap does not restart, the blind, and the ball among the walls whose
// knock fades to silence after 13 collision events until it is tapped again.
#include <functional>

#include "core/loader.hpp"
#include "platform/audio.hpp"
#include "platform/physics.hpp"
#include "story/story3shot7.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

std::string ogg(const char* path) { return std::string(path) + ".ogg"; }
constexpr double kEps = 1;

struct Page7Room {
  StoryRun run;
  Story3shot7* p = nullptr;
  explicit Page7Room(int mode) {
    p = run.enter<Story3shot7>(7, mode, 1);
    if (!p) return;
    if (mode == 2) {
      run.at(1500);
      run.tapOn(p->textArrow);
      run.at(2200);
    } else {
      run.at(14525 + 100);
      // The narration leaves the sheet smoothed; a tap on it makes it plain again.
      EXPECT_EQ(p->bedsheet->sequence(), "clean");
      tap(p->bedsheet);
      EXPECT_EQ(p->bedsheet->sequence(), "normal");
    }
    EXPECT_TRUE(p->activitiesOn());
  }
  // The ball's upper half lies under the left arrow: a child (and the test) taps its lower half.
  void tapBall() {
    run.tapAt(p->ball->x, p->ball->y + 35);
    run.mark(run.rt().now());
  }
  void tap(const platform::ObjectPtr& o) {
    run.tapOn(o);
    run.mark(run.rt().now());
  }
  void at(double ms) { run.at(ms); }
};

struct TapCase {
  const char* what;
  std::function<platform::ObjectPtr(Story3shot7&)> target;
  std::function<bool(Story3shot7&)> after;
  const char* sound;
  double settle;  // ms before the next tap
};

const TapCase kTaps[] = {
    {"the girl smooths the plain sheet", [](Story3shot7& p) { return p.girlZone; },
     [](Story3shot7& p) {
       return p.girlHead->isPlaying() && p.girlHand1->sequence() == "anim" && p.girlHand2->isPlaying() &&
              p.bedsheet->sequence() == "normal";
     },
     Story3shot7::kMilaThudding, 1100},
    {"once her head's run ended the sheet is clean; a tap on the girl then does nothing",
     [](Story3shot7& p) { return p.girlZone; },
     [](Story3shot7& p) { return p.bedsheet->sequence() == "clean" && !p.girlHead->isPlaying(); }, nullptr, 200},
    {"a tap on the clean sheet rumples it", [](Story3shot7& p) { return p.bedsheet; },
     [](Story3shot7& p) { return p.bedsheet->sequence() == "normal"; }, Story3shot7::kMilaUnthud, 200},
    {"Pip thuds", [](Story3shot7& p) { return p.boyZone; },
     [](Story3shot7& p) { return p.boyHead->isPlaying() && p.boyHand->sequence() == "anim"; },
     Story3shot7::kPipThudding, 1600},
    {"the teddy wobbles", [](Story3shot7& p) { return p.teddy; }, [](Story3shot7& p) { return p.teddyBusy; },
     Story3shot7::kTeddyBear, 1200},
    {"the blind rolls down", [](Story3shot7& p) { return p.blind; },
     [](Story3shot7& p) { return p.blind->sequence() == "anim"; }, Story3shot7::kWindowDown, 900},
    {"and steps back up", [](Story3shot7& p) { return p.blind; },
     [](Story3shot7& p) { return p.blind->sequence() == "fifth"; }, Story3shot7::kWindowUp, 600},
    {"the ball is kicked", [](Story3shot7& p) { return p.ball; },
     [](Story3shot7& p) { return p.ballBody()->type() == platform::BodyType::Dynamic; }, Story3shot7::kBall, 100},
};

class Page7Taps : public ::testing::TestWithParam<int> {};

TEST_P(Page7Taps, EachTargetMovesWhatItShouldWithItsSound) {
  Page7Room room(GetParam());
  ASSERT_NE(room.p, nullptr);
  for (const auto& c : kTaps) {
    SCOPED_TRACE(c.what);
    // The blind lies partly above the top of the screen: tap its lower part.
    auto target = c.target(*room.p);
    const auto b = target->contentBounds();
    double y = (b.yMin + b.yMax) / 2;
    if (target == room.p->blind) y = b.yMax - 30;
    if (target == room.p->ball) y = room.p->ball->y + 35;
    room.run.tapAt((b.xMin + b.xMax) / 2, y);
    room.run.mark(room.run.rt().now());
    EXPECT_TRUE(c.after(*room.p));
    if (c.sound) {
      EXPECT_TRUE(room.run.playing(ogg(c.sound)));
    }
    room.at(c.settle);
  }
}

INSTANTIATE_TEST_SUITE_P(ReadMyselfAndReadToMe, Page7Taps, ::testing::Values(2, 1));

TEST(Page7Activities, PipThudsTwiceAndBothPartsRestAfter1500ms) {
  Page7Room room(2);
  auto* p = room.p;
  ASSERT_NE(p, nullptr);
  room.tap(p->boyZone);
  room.at(550);
  EXPECT_FALSE(room.run.playing(ogg(Story3shot7::kPipThudding))) << "the first thud is over";
  room.at(600 + 20);
  EXPECT_TRUE(room.run.playing(ogg(Story3shot7::kPipThudding))) << "the second thud";
  room.at(1500 - 20);
  EXPECT_EQ(p->boyHead->sequence(), "anim");
  room.at(1500 + 20);
  EXPECT_EQ(p->boyHead->sequence(), "normal");
  EXPECT_EQ(p->boyHand->sequence(), "normal");
}

TEST(Page7Activities, TheTeddyWobblesOnceAtATimeAndEndsUpright) {
  Page7Room room(2);
  auto* p = room.p;
  ASSERT_NE(p, nullptr);
  room.tap(p->teddy);
  room.at(100 + kEps);
  EXPECT_NEAR(p->teddy->rotation, 5, 0.2);
  room.at(350 + kEps);
  EXPECT_NEAR(p->teddy->rotation, -5, 0.2);
  const double first = room.run.entry();
  room.tap(p->teddy);  // during the wobble: the sound only
  EXPECT_TRUE(room.run.playing(ogg(Story3shot7::kTeddyBear)));
  room.run.mark(first);
  room.at(550 + kEps);
  EXPECT_NEAR(p->teddy->rotation, 5, 0.2) << "the first wobble runs on, not a second one";
  room.at(970 - kEps);
  EXPECT_TRUE(p->teddyBusy);
  room.at(970 + kEps);
  EXPECT_FALSE(p->teddyBusy);
  room.at(1150 + kEps);
  EXPECT_NEAR(p->teddy->rotation, 0, 1e-6);
}

TEST(Page7Activities, TheBallsKnockFadesToSilenceAfter13CollisionsUntilTheNextTap) {
  Page7Room room(2);
  auto* p = room.p;
  ASSERT_NE(p, nullptr);
  int events = 0;
  double volumeAt13 = -1;
  room.run.rt().addEventListener("collision", [&](platform::Event&) {
    // The page's own listener was added first, so the level already counts this event.
    if (++events == 13) volumeAt13 = p->ballVolume;
    return false;
  });
  room.tapBall();
  EXPECT_DOUBLE_EQ(p->ballVolume, 1);
  auto& loader = *room.run.app().loader;
  const std::string knock = ogg(Story3shot7::kBall);
  for (int i = 0; i < 60 * 20 && events < 13; ++i) room.run.rt().step();
  ASSERT_GE(events, 13) << "the ball knocks among its walls";
  EXPECT_DOUBLE_EQ(volumeAt13, 0);
  if (loader.channelOf(knock) > 0 && loader.ownerOf(loader.channelOf(knock)) == knock) {
    EXPECT_DOUBLE_EQ(room.run.app().audio->volume(loader.channelOf(knock)), 0) << "the last knock is silent";
  }
  room.tapBall();
  EXPECT_DOUBLE_EQ(p->ballVolume, 1) << "a tap restores full volume";
  EXPECT_TRUE(room.run.playing(knock));
}

TEST(Page7Activities, RetryPutsTheBallHomeStaticKeepingItsAngle) {
  Page7Room room(1);
  auto* p = room.p;
  ASSERT_NE(p, nullptr);
  const double homeX = p->ball->x, homeY = p->ball->y;
  room.tapBall();
  room.at(1500);
  const double angle = p->ball->rotation;
  ASSERT_GT(std::fabs(angle), 20) << "the ball has rolled";
  room.run.tapOn(room.run.bar()->GetRetryBtn());
  EXPECT_EQ(p->ballBody()->type(), platform::BodyType::Static);
  EXPECT_DOUBLE_EQ(p->ball->x, homeX);
  EXPECT_DOUBLE_EQ(p->ball->y, homeY);
  // The angle it has rolled to (the ball rolled on for the frames of the tap), not 0, and it stays so.
  EXPECT_NEAR(p->ball->rotation, angle, 10);
  const double kept = p->ball->rotation;
  room.at(500);
  EXPECT_DOUBLE_EQ(p->ball->rotation, kept);
  EXPECT_EQ(p->bedsheet->sequence(), "normal");
  EXPECT_EQ(p->blind->sequence(), "first");
}

}  // namespace
}  // namespace dawnling::test
