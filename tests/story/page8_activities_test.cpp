// Page 8's touch activities in Read Myself: the sound of each tap target, the shoe shuffle's draw (never the
// remembered shoe, and a draw of the tapped shoe moves nothing) and the Tips button that puts the shoes home,
// the fruits' launch and return as bodies, the stool's jump, the blind down and back up, Mila's eating lock,
// the milk, Pip's gulp and leg.
#include <set>

#include "platform/physics.hpp"
#include "story/story3shot8.hpp"
#include "tests/story/page_room.hpp"

namespace dawnling::test {
namespace {

std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

// Page 8 in Read Myself past the fade, with the text panel slid up out of the way of Pip's head.
struct Kitchen : PageRoom<Story3shot8> {
  Kitchen() : PageRoom(8, 2, 0) {}
  void tap(const platform::ObjectPtr& o) {
    // The blind's frame hangs from above the screen's top edge, with the slid-up panel over its top.
    if (o == p->window)
      tapAt(o->x, 100);
    else
      PageRoom::tap(o);
  }
  platform::Point place(const platform::ObjectPtr& o) const { return {o->x, o->y}; }
};

class Page8Activities : public ::testing::Test, public Kitchen {
 protected:
  void SetUp() override { ASSERT_NE(p, nullptr); }
};

TEST_F(Page8Activities, EachTargetPlaysItsSound) {
  struct Case {
    const char* what;
    std::function<platform::ObjectPtr(Story3shot8&)> target;
    const char* sound;
  };
  const Case cases[] = {
      {"Pip's head", [](Story3shot8& s) { return s.headRect; }, Story3shot8::kGulp},
      {"Pip's body", [](Story3shot8& s) { return s.legRect; }, Story3shot8::kPipLeg},
      {"Mila", [](Story3shot8& s) { return s.milaRect; }, Story3shot8::kCrunch},
      {"the stool", [](Story3shot8& s) { return s.stool; }, Story3shot8::kStool},
      {"the bowl", [](Story3shot8& s) { return s.fruitBowl; }, Story3shot8::kFruits},
      {"a shoe", [](Story3shot8& s) { return s.shoes[2]; }, Story3shot8::kShoeColor},
      {"the window", [](Story3shot8& s) { return s.window; }, Story3shot8::kWindowDown},
      {"the ball", [](Story3shot8& s) { return s.ball; }, Story3shot8::kBall},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tap(c.target(*p));
    EXPECT_TRUE(run.playing(ogg(c.sound)));
    at(3000);
  }
  // The milk pours 900 ms after the tap.
  tap(p->glassRect);
  at(900 - 20);
  EXPECT_FALSE(run.playing(ogg(Story3shot8::kMilkPour)));
  at(900 + 20);
  EXPECT_TRUE(run.playing(ogg(Story3shot8::kMilkPour)));
}

TEST_F(Page8Activities, TheShoeDrawAvoidsTheRememberedShoeAndTipsPutsThemHome) {
  std::array<platform::Point, 5> home;
  for (size_t i = 0; i < 5; ++i) home[i] = p->shoeHome(i);
  bool sawStill = false, sawRedraw = false, sawNewIndex = false;
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE("tap " + std::to_string(n + 1));
    const size_t tapped = static_cast<size_t>(n * 3 % 5);
    const int remembered = p->rememberedShoe();
    std::array<platform::Point, 5> before;
    for (size_t i = 0; i < 5; ++i) before[i] = place(p->shoes[i]);
    tap(p->shoes[tapped]);
    EXPECT_TRUE(run.playing(ogg(Story3shot8::kShoeColor)));
    // Which shoe took the tapped one's place: the draw (1-based).
    int drawn = static_cast<int>(tapped) + 1;
    for (size_t i = 0; i < 5; ++i)
      if (i != tapped && place(p->shoes[i]).x == before[tapped].x && place(p->shoes[i]).y == before[tapped].y)
        drawn = static_cast<int>(i) + 1;
    EXPECT_NE(drawn, remembered) << "the draw never gives the remembered shoe";
    if (drawn == static_cast<int>(tapped) + 1) {
      sawStill = true;
      for (size_t i = 0; i < 5; ++i) EXPECT_EQ(place(p->shoes[i]).x, before[i].x) << "nothing moves";
    } else {
      const auto& other = p->shoes[static_cast<size_t>(drawn - 1)];
      EXPECT_EQ(place(p->shoes[tapped]).x, before[static_cast<size_t>(drawn - 1)].x) << "the two swap";
      EXPECT_EQ(place(other).y, before[tapped].y);
    }
    // The remembered shoe changes to the draw, or stays when the first draw named it and was drawn again.
    if (p->rememberedShoe() == remembered)
      sawRedraw = true;
    else {
      sawNewIndex = true;
      EXPECT_EQ(p->rememberedShoe(), drawn);
    }
    at(200);
  }
  EXPECT_TRUE(sawStill && sawRedraw && sawNewIndex) << "forty taps see each kind of draw";

  const int remembered = p->rememberedShoe();
  auto tips = run.bar()->GetTipsBtn();
  ASSERT_TRUE(StoryRun::shown(tips));
  tap(tips);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(p->shoes[i]->x, home[i].x) << "shoe " << i + 1 << " is home";
    EXPECT_DOUBLE_EQ(p->shoes[i]->y, home[i].y);
  }
  EXPECT_EQ(p->rememberedShoe(), remembered) << "Tips does not reset the remembered shoe";
}

TEST_F(Page8Activities, FruitsFlyAndComeBackAndASecondLaunchStartsOver) {
  const auto flying = [this] {
    int n = 0;
    for (size_t i = 0; i < 5; ++i)
      if (p->fruits[i]->isVisible) {
        ++n;
        EXPECT_EQ(p->fruitBody(i)->type(), platform::BodyType::Dynamic);
      } else {
        EXPECT_EQ(p->fruitBody(i)->type(), platform::BodyType::Static);
      }
    return n;
  };
  std::set<int> counts;
  for (int launch = 0; launch < 8; ++launch) {
    tap(p->fruitBowl);
    const int n = p->fruitsLaunched();
    counts.insert(n);
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 5);
    EXPECT_EQ(flying(), n);
    EXPECT_TRUE(p->fruits[0]->isVisible) << "fruit 1 flies every time";
    at(300);
    EXPECT_LT(p->fruits[0]->y, p->fruitHome(0).y - 20) << "it has flown up out of the bowl";
    at(1100 + 20);
    EXPECT_EQ(flying(), 0);
    for (size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(p->fruits[i]->x, p->fruitHome(i).x);
    at(1500);
  }
  EXPECT_GT(counts.size(), 1u) << "the number of fruits is drawn anew each time";
  EXPECT_LT(p->ballVolume, 1) << "the fruits' bumps hush the ball's knock although it was never tapped";

  // A second tap within 1100 ms: everything back at once, a new launch, and only the new return runs.
  tap(p->fruitBowl);
  at(600);
  tap(p->fruitBowl);
  EXPECT_EQ(flying(), p->fruitsLaunched());
  at(500 + 20);
  EXPECT_EQ(flying(), p->fruitsLaunched()) << "the first launch's return is cancelled";
  at(1100 + 20);
  EXPECT_EQ(flying(), 0);
}

TEST_F(Page8Activities, TheStoolJumpsOnceAtATimeAndLandsAt380) {
  const double homeY = p->stool->y;
  tap(p->stool);
  EXPECT_TRUE(p->stoolInFlight());
  at(700);
  EXPECT_NEAR(p->stool->y, homeY - 250, 1);
  tap(p->stool);  // in flight: only the sound
  EXPECT_TRUE(run.playing(ogg(Story3shot8::kStool)));
  at(500 + 20);
  EXPECT_FALSE(p->stoolInFlight());
  EXPECT_DOUBLE_EQ(p->stool->y, 380);
  EXPECT_DOUBLE_EQ(p->stool->rotation, 0);
  tap(p->stool);
  at(700);
  EXPECT_NEAR(p->stool->y, 380 - 250, 1) << "the next jump starts where it landed";
}

TEST_F(Page8Activities, TheBlindComesDownAndRollsBackUp) {
  tap(p->window);
  EXPECT_EQ(p->window->sequence(), "anim");
  at(300);
  tap(p->window);  // while it comes down: it rolls back
  EXPECT_TRUE(run.playing(ogg(Story3shot8::kWindowUp)));
  EXPECT_EQ(p->window->sequence(), "fifth");
  at(200);
  EXPECT_EQ(p->window->sequence(), "fourth");
  tap(p->window);  // during the roll-back: nothing
  at(60);
  EXPECT_EQ(p->window->sequence(), "third");
  at(400);
  EXPECT_EQ(p->window->sequence(), "first");
  // Down to the end, then a tap after "anim" has finished rolls it back too.
  tap(p->window);
  at(1500);
  EXPECT_EQ(p->window->sequence(), "anim");
  EXPECT_FALSE(p->window->isPlaying());
  tap(p->window);
  EXPECT_EQ(p->window->sequence(), "fifth");
}

TEST_F(Page8Activities, MilaEatsOnlyWhenTheLastBiteIsDoneAndTheGlassRefillsInTurn) {
  tap(p->milaRect);
  EXPECT_TRUE(p->eatingLocked());
  EXPECT_EQ(p->milaHead->sequence(), "anim");
  at(250);
  run.app().loader->stopAudio(ogg(Story3shot8::kCrunch));
  tap(p->milaRect);  // mid-bite: skipped
  EXPECT_FALSE(run.playing(ogg(Story3shot8::kCrunch)));
  at(500 + 20);
  EXPECT_FALSE(p->eatingLocked());
  EXPECT_EQ(p->milaHead->sequence(), "normal");
  EXPECT_EQ(p->milaLeftHand->sequence(), "normal");

  tap(p->glassRect);
  EXPECT_TRUE(p->glassLocked());
  EXPECT_EQ(p->glass->sequence(), "anim");
  EXPECT_EQ(p->milaRightHand->sequence(), "anim");
  at(2000 + 1000 - 30);
  EXPECT_TRUE(p->glassLocked());
  EXPECT_EQ(p->glass->sequence(), "anim");
  at(2000 + 1000 + 30);
  EXPECT_FALSE(p->glassLocked());
  EXPECT_EQ(p->glass->sequence(), "normal");
  EXPECT_EQ(p->milaRightHand->sequence(), "normal");
}

TEST_F(Page8Activities, PipGulpsAndSwingsHisLeg) {
  tap(p->headRect);
  for (const auto& s : {p->pipHead, p->pipLeftHand, p->pipRightHand}) EXPECT_EQ(s->sequence(), "anim");
  at(500 + 40);
  for (const auto& s : {p->pipHead, p->pipLeftHand, p->pipRightHand}) EXPECT_EQ(s->sequence(), "normal");
  tap(p->legRect);
  EXPECT_EQ(p->pipLeg->sequence(), "tap");
  at(500 + 40);
  EXPECT_EQ(p->pipLeg->sequence(), "left");
  EXPECT_EQ(p->pipLeg->sheetFrame(), 1);
}

}  // namespace
}  // namespace dawnling::test
