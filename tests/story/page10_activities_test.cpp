// Page 10's touch activities in Read Myself: the bus's trip with its wobble (a second tap while it is away does
// nothing), the dog and the cat (also through the dog's hint area), the drifting cloud, the children's goodbyes.
#include <functional>

#include "core/utility.hpp"
#include "story/story3shot10.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

struct Page10Room {
  StoryRun run;
  Story3shot10* p = nullptr;
  Page10Room() {
    p = run.enter<Story3shot10>(10, 2, 1);
    if (!p) return;
    run.at(1500);
    EXPECT_TRUE(p->activitiesOn());
  }
  void tap(const platform::ObjectPtr& o) {
    run.tapOn(o);
    run.mark(run.rt().now());
  }
  double X(double d) { return d * run.app().utility->lRatioX; }
};

class Page10Activities : public ::testing::Test, public Page10Room {
 protected:
  void SetUp() override { ASSERT_NE(p, nullptr); }
};

TEST_F(Page10Activities, TheBusWobblesDrivesAwayAndComesBack) {
  tap(p->busArea);
  EXPECT_EQ(p->departing, 1);
  EXPECT_EQ(p->wobbling, 1);
  EXPECT_TRUE(p->glow1->isVisible && p->glow2->isVisible);
  run.at(60);
  EXPECT_TRUE(run.playing(ogg(Story3shot10::kBusDeparts))) << "outside the narration the bus is heard";
  EXPECT_GT(p->busGroup->rotation, 0);
  run.at(300);
  run.tapOn(p->busArea);  // while it is leaving: nothing
  run.at(1210 + 20);
  EXPECT_EQ(p->wobbling, 0);
  EXPECT_NEAR(p->busGroup->rotation, 0, 1e-9);
  run.at(900 + 2500);
  EXPECT_LT(p->busGroup->xScale, 1);
  EXPECT_GT(p->busGroup->x, X(3)) << "on its way towards the end of the road";
  run.at(900 + 5000 + 20);
  EXPECT_FALSE(p->busGroup->isVisible);
  run.at(900 + 5000 + 700 - 20);
  EXPECT_FALSE(p->busGroup->isVisible) << "the second tap started no trip of its own";
  run.at(900 + 5000 + 700 + 20);
  EXPECT_TRUE(p->busGroup->isVisible);
  EXPECT_DOUBLE_EQ(p->busGroup->xScale, 1);
  EXPECT_EQ(p->departing, 0);
}

TEST(Page10TapTable, PetsAndChildrenAnswer) {
  struct Case {
    const char* what;
    std::function<platform::ObjectPtr(Story3shot10&)> target;
    const char* sound;
    std::function<platform::Sprite*(Story3shot10&)> sprite;  // the sprite that plays, if any
    double spriteMs;                                          // its sequence's length
  } cases[] = {
      {"the dog barks", [](Story3shot10& p) { return p.dogBody; }, Story3shot10::kDogBark,
       [](Story3shot10& p) { return p.dogFace.get(); }, 600},
      {"the dog's hint area reaches the dog beneath", [](Story3shot10& p) { return p.dogHintArea; },
       Story3shot10::kDogBark, [](Story3shot10& p) { return p.dogFace.get(); }, 600},
      {"the cat mews", [](Story3shot10& p) { return p.catHead; }, Story3shot10::kCat,
       [](Story3shot10& p) { return p.catHead.get(); }, 900},
      {"Pip says goodbye", [](Story3shot10& p) { return p.pipArea; }, Story3shot10::kPipBye, nullptr, 0},
      {"Mila says goodbye", [](Story3shot10& p) { return p.milaArea; }, Story3shot10::kMilaBye, nullptr, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page10Room r;
    ASSERT_NE(r.p, nullptr);
    r.tap(c.target(*r.p));
    r.run.at(60);
    EXPECT_TRUE(r.run.playing(ogg(c.sound)));
    if (!c.sprite) continue;
    auto* s = c.sprite(*r.p);
    EXPECT_EQ(s->sequence(), "anim");
    r.run.at(c.spriteMs + 50);
    EXPECT_EQ(s->sequence(), "normal") << "back to its resting face when the sequence ends";
    EXPECT_FALSE(s->hasListener("sprite"));
  }
}

TEST_F(Page10Activities, TheCloudDriftsAndATapDuringTheDriftStartsANewOne) {
  const double start = p->cloud->x;
  EXPECT_DOUBLE_EQ(start, X(200));
  // The cloud hangs behind the verse's panel: slide the panel up first.
  run.tapOn(p->textArrow);
  run.driver().wait(600);
  tap(p->cloud);
  run.at(2000);  // (later it drifts under the control bar's Home button)
  const double midway = p->cloud->x;
  EXPECT_LT(midway, start);
  EXPECT_GT(midway, -130);
  tap(p->cloud);
  run.at(2000);
  EXPECT_LT(p->cloud->x, midway);
  EXPECT_GT(p->cloud->x, -130) << "the second drift takes its own 8000 ms";
  run.at(8000 + 40);
  EXPECT_DOUBLE_EQ(p->cloud->x, X(200)) << "the cloud is back where it started";
}

}  // namespace
}  // namespace dawnling::test
