// Page 6's touch activities, in Read Myself and in Read to Me after the narration: one table of taps (target,
// what moves, which sound) run in both modes, then the rules with timing: the stool's jump that a second tap does
// not restart, the blind's roll-back, Pip's routine and its guard, and the ball with the dog that runs for it.
#include <functional>

#include "core/utility.hpp"
#include "platform/physics.hpp"
#include "story/story3shot6.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

std::string ogg(const char* path) { return std::string(path) + ".ogg"; }
constexpr double kEps = 1;

// Page 6 with its activities on: Read Myself with the text panel slid up, or Read to Me after its narration.
struct Page6Room {
  StoryRun run;
  Story3shot6* p = nullptr;
  explicit Page6Room(int mode) {
    p = run.enter<Story3shot6>(6, mode, 1);
    if (!p) return;
    if (mode == 2) {
      run.at(1500);
      run.tapOn(p->textArrow);
      run.at(2200);
    } else {
      run.at(15437 + 100);
    }
    EXPECT_TRUE(p->activitiesOn());
  }
  void tap(const platform::ObjectPtr& o) {
    run.tapOn(o);
    run.mark(run.rt().now());
  }
  void at(double ms) { run.at(ms); }
  bool dynamicBall() { return p->ballBody()->type() == platform::BodyType::Dynamic; }
};

struct TapCase {
  const char* what;
  std::function<platform::ObjectPtr(Story3shot6&)> target;
  std::function<bool(Story3shot6&)> after;
  const char* sound;
};

const TapCase kTaps[] = {
    {"the curtain opens on the window", [](Story3shot6& p) { return p.curtainZone; },
     [](Story3shot6& p) { return p.curtain->sequence() == "anim" && !p.curtainZone->isVisible && p.curtainBand->isVisible; },
     Story3shot6::kCurtainOpen},
    {"the window zone rolls the blind down", [](Story3shot6& p) { return p.windowZone; },
     [](Story3shot6& p) { return p.blind->sequence() == "anim" && p.curtain->sequence() == "anim"; },
     Story3shot6::kWindowDown},
    // Its left part: Pip's door blocker lies over the rest.
    {"the band draws the curtain shut", [](Story3shot6& p) { return p.curtainBand; },
     [](Story3shot6& p) { return p.curtain->sequence() == "third" && p.curtainZone->isVisible && !p.curtainBand->isVisible; },
     Story3shot6::kCurtainClose},
    {"the stool jumps", [](Story3shot6& p) { return p.stool; }, [](Story3shot6& p) { return p.stoolBusy; },
     Story3shot6::kStool},
    {"the closed wardrobe opens on its colours", [](Story3shot6& p) { return p.closedWardrobeZone; },
     [](Story3shot6& p) {
       return p.wardrobeIsOpen && p.wardrobe->sequence() == "open" && p.pinkStrip->isVisible && p.openWardrobeZone->isVisible &&
              !p.closedWardrobeZone->isVisible;
     },
     Story3shot6::kBigDrawOpen},
    {"the pink strip dresses Mila in pink", [](Story3shot6& p) { return p.pinkStrip; },
     [](Story3shot6& p) { return p.dress->sequence() == "pink"; }, Story3shot6::kDressChange},
    {"the green strip, in green", [](Story3shot6& p) { return p.greenStrip; },
     [](Story3shot6& p) { return p.dress->sequence() == "green"; }, Story3shot6::kDressChange},
    {"the open wardrobe shuts and hides the strips", [](Story3shot6& p) { return p.openWardrobeZone; },
     [](Story3shot6& p) { return !p.wardrobeIsOpen && p.wardrobe->sequence() == "close" && !p.greenStrip->isVisible; },
     Story3shot6::kBigDrawClose},
    {"the dress zone turns a green dress yellow", [](Story3shot6& p) { return p.dressZone; },
     [](Story3shot6& p) { return p.dress->sequence() == "yellow"; }, Story3shot6::kDressChange},
    {"and a yellow one back to the nightie", [](Story3shot6& p) { return p.dressZone; },
     [](Story3shot6& p) { return p.dress->sequence() == "normal"; }, Story3shot6::kDressChange},
    {"a small drawer opens at once", [](Story3shot6& p) { return p.smallDrawers[0]; },
     [](Story3shot6& p) { return p.drawerIsOpen[0] && p.smallDrawers[0]->sequence() == "open"; }, Story3shot6::kDrawOpen},
    {"and shuts again", [](Story3shot6& p) { return p.smallDrawers[0]; },
     [](Story3shot6& p) { return !p.drawerIsOpen[0] && p.smallDrawers[0]->sequence() == "close"; }, Story3shot6::kDrawClose},
    {"the left-up door opens", [](Story3shot6& p) { return p.leftUpDoor; },
     [](Story3shot6& p) { return p.leftUpDoor->sequence() == "open"; }, Story3shot6::kBigDrawOpen},
    {"a blocker beside it takes the tap and does nothing", [](Story3shot6& p) { return p.doorBlockers[0]; },
     [](Story3shot6& p) { return p.leftUpDoor->sequence() == "open"; }, nullptr},
    {"the left-up door shuts", [](Story3shot6& p) { return p.leftUpDoor; },
     [](Story3shot6& p) { return p.leftUpDoor->sequence() == "close"; }, Story3shot6::kBigDrawClose},
    {"Pip's head starts his routine", [](Story3shot6& p) { return p.headZone; },
     [](Story3shot6& p) { return p.routineBusy; }, nullptr},
    {"the dog barks", [](Story3shot6& p) { return p.dogBodyZone; },
     [](Story3shot6& p) { return p.dogHead->sequence() == "anim" && p.dogHead->isPlaying(); }, Story3shot6::kDogBark},
    {"the ball drops", [](Story3shot6& p) { return p.ball; },
     [](Story3shot6& p) { return p.ballBody()->type() == platform::BodyType::Dynamic; }, nullptr},
};

class Page6Taps : public ::testing::TestWithParam<int> {};

TEST_P(Page6Taps, EachTargetMovesWhatItShouldWithItsSound) {
  Page6Room room(GetParam());
  ASSERT_NE(room.p, nullptr);
  for (const auto& c : kTaps) {
    SCOPED_TRACE(c.what);
    auto target = c.target(*room.p);
    if (target == room.p->curtainBand) {
      const auto b = target->contentBounds();
      room.run.tapAt(b.xMin + 10, (b.yMin + b.yMax) / 2);
      room.run.mark(room.run.rt().now());
    } else {
      room.tap(target);
    }
    EXPECT_TRUE(c.after(*room.p));
    if (c.sound) {
      EXPECT_TRUE(room.run.playing(ogg(c.sound)));
    }
    room.at(600);  // let each step settle before the next tap
  }
}

INSTANTIATE_TEST_SUITE_P(ReadMyselfAndReadToMe, Page6Taps, ::testing::Values(2, 1));

TEST(Page6Activities, ATapDuringTheStoolsJumpReplaysItsSoundOnly) {
  Page6Room room(2);
  auto* p = room.p;
  ASSERT_NE(p, nullptr);
  const double groundY = p->stool->y;
  room.tap(p->stool);
  room.at(350);
  const double midY = p->stool->y;
  EXPECT_LT(midY, groundY);
  room.run.tapAt(p->stool->x, p->stool->y);
  EXPECT_TRUE(room.run.playing(ogg(Story3shot6::kStool)));
  room.at(700 + 500 - 20);
  EXPECT_TRUE(p->stoolBusy) << "the first jump runs on";
  room.at(700 + 500 + 20);
  EXPECT_FALSE(p->stoolBusy);
  EXPECT_DOUBLE_EQ(p->stool->rotation, 0);
  EXPECT_NEAR(p->stool->y, groundY, 1e-6);
}

TEST(Page6Activities, TheBlindStepsBackAndIgnoresTapsMeanwhile) {
  Page6Room room(2);
  auto* p = room.p;
  ASSERT_NE(p, nullptr);
  room.tap(p->curtainZone);  // the curtain open: the window zone takes taps
  room.at(500);
  room.tap(p->windowZone);
  room.at(200);
  ASSERT_EQ(p->blind->sequence(), "anim");
  // A tap while "anim" runs starts the roll-back at once.
  room.tap(p->windowZone);
  EXPECT_EQ(p->blind->sequence(), "fifth");
  EXPECT_TRUE(room.run.playing(ogg(Story3shot6::kWindowUp)));
  room.at(300);
  EXPECT_EQ(p->blind->sequence(), "third");
  room.run.tapAt(p->windowZone->x, p->windowZone->y);
  EXPECT_EQ(p->blind->sequence(), "third") << "a tap while it steps back does nothing";
  room.at(550 + kEps);
  EXPECT_EQ(p->blind->sequence(), "first");
}

TEST(Page6Activities, PipsRoutineOpensThreeDoorsAndAGuardedSecondRunOpensNoOpenDoor) {
  Page6Room room(2);
  auto* p = room.p;
  ASSERT_NE(p, nullptr);
  // Pip stands where the doors of his routine stay in sight as they open.
  for (const auto& d : {p->rightDownDoor, p->leftDownDoor, p->rightUpDoor}) {
    const auto b = p->boy->contentBounds();
    EXPECT_FALSE(d->x > b.xMin && d->x < b.xMax && d->y > b.yMin && d->y < b.yMax) << d->name << " is behind Pip";
  }
  room.tap(p->bodyZone);
  room.at(10 + kEps);
  EXPECT_EQ(p->rightDownDoor->sequence(), "open");
  EXPECT_EQ(p->boy->sequence(), "normal");
  room.at(500 + kEps);
  EXPECT_EQ(p->leftDownDoor->sequence(), "open");
  EXPECT_EQ(p->boy->sequence(), "left");
  room.run.tapAt(p->headZone->x, p->headZone->y);  // while it runs: nothing
  room.at(1200 + kEps);
  EXPECT_EQ(p->rightUpDoor->sequence(), "open");
  EXPECT_EQ(p->boy->sequence(), "right");
  EXPECT_EQ(p->leftUpDoor->sequence(), "close");
  room.at(1850 + kEps);
  EXPECT_EQ(p->boy->sequence(), "normal");
  EXPECT_FALSE(p->routineBusy);
  // A second run from 1850 on: it turns the boy but finds the doors still open.
  const double first = room.run.entry();
  room.tap(p->headZone);
  EXPECT_TRUE(p->routineBusy);
  room.run.mark(first);
  room.at(2500 + kEps);
  for (const auto& d : {p->rightDownDoor, p->leftDownDoor, p->rightUpDoor}) EXPECT_EQ(d->sequence(), "close");
  EXPECT_EQ(p->boy->sequence(), "left") << "the second run goes on turning the boy";
  room.at(2800 + kEps);
  EXPECT_TRUE(room.run.playing(ogg(Story3shot6::kBigDrawClose)));
}

TEST(Page6Activities, TheBallDropsTheDogRunsAndComesBackAtTheFetch) {
  Page6Room room(2);
  auto* p = room.p;
  ASSERT_NE(p, nullptr);
  const double homeY = p->ball->y;
  room.tap(p->ball);
  EXPECT_TRUE(room.dynamicBall());
  room.at(500 - kEps);
  EXPECT_FALSE(room.run.playing(ogg(Story3shot6::kDogBark)));
  room.at(500 + kEps);
  EXPECT_TRUE(room.run.playing(ogg(Story3shot6::kDogBark)));
  room.at(900 + kEps);
  EXPECT_TRUE(p->dogAway);
  EXPECT_NEAR(p->dogGroup()->x, 310 * room.run.app().utility->lRatioX, 1e-6);
  EXPECT_DOUBLE_EQ(p->dogHead->xScale, -1);
  EXPECT_DOUBLE_EQ(p->dogBodyZone->xScale, -1);
  room.at(3000);
  EXPECT_GT(p->ball->y, homeY + 300) << "the ball lies on the floor";
  // The fetch: the ball goes back up, static, and the dog comes home.
  room.tap(p->ball);
  EXPECT_FALSE(room.dynamicBall());
  EXPECT_TRUE(room.run.playing(ogg(Story3shot6::kBall)));
  room.at(600 + kEps);
  EXPECT_NEAR(p->ball->y, homeY, 1e-6);
  EXPECT_NEAR(p->dogGroup()->x, 0, 1e-6);
  EXPECT_FALSE(p->dogAway);
  EXPECT_DOUBLE_EQ(p->dogHead->xScale, 1);
}

TEST(Page6Activities, AFetchBeforeTheDogArrivesLeavesItAwayUntilTheNextFetch) {
  Page6Room room(2);
  auto* p = room.p;
  ASSERT_NE(p, nullptr);
  room.tap(p->ball);
  room.at(700);  // the dog is on its way
  room.tap(p->ball);  // fetched before it arrives: no call back
  room.at(400);
  EXPECT_TRUE(p->dogAway);
  EXPECT_NEAR(p->dogGroup()->x, 310 * room.run.app().utility->lRatioX, 1e-6);
  room.at(1000);
  room.tap(p->ball);  // the next drop: the dog stays where it is
  room.at(1500);
  EXPECT_TRUE(p->dogAway);
  room.tap(p->ball);  // the fetch after it calls the dog back
  room.at(450 + kEps);
  EXPECT_FALSE(p->dogAway);
  EXPECT_NEAR(p->dogGroup()->x, 0, 1e-6);
}

}  // namespace
}  // namespace dawnling::test
