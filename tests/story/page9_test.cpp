// Page 9: in Read to Me the run to the bus from word 1 (the shake, Pip aboard, the light), the silent toggles
// of Mila's words with the marks lit like words, and the turn forward to the last page; in Read Myself Pip
// already aboard, Mila's toggles (the branch is decided only at the end of a toggle's animation) in both modes,
// the horn, the pets' sounds and the clouds' drifts with their return places.
#include "core/loader.hpp"
#include "core/utility.hpp"
#include "story/story3shot10.hpp"
#include "story/story3shot9.hpp"
#include "tests/story/page_room.hpp"

namespace dawnling::test {
namespace {

constexpr double kEps = 1;
const PageRecord kRecord = Story3shot9::pageRecord();
double word(int k) { return StoryRun::wordTime(kRecord, k); }
double endButtons() { return word(27) + 100 + 400; }
std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

TEST(Page9ReadToMe, PipRunsToTheBusWhichRocksAndTakesHimIn) {
  StoryRun run;
  auto* p = run.enter<Story3shot9>(9, 1, 1);
  ASSERT_NE(p, nullptr);
  run.at(1000);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1.6);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, -50);
  EXPECT_DOUBLE_EQ(p->runner->x, 450) << "the scene reset puts the runner at its raw place";
  EXPECT_TRUE(p->runner->isVisible);
  EXPECT_DOUBLE_EQ(p->pipInBus->alpha, 0);
  EXPECT_DOUBLE_EQ(p->milaHead->xScale, 1) << "unmirrored by the scene reset";
  run.at(word(1) + kEps);
  EXPECT_EQ(p->runner->sequence(), "anim");
  run.at(word(1) + 1200 + 20);
  EXPECT_FALSE(p->runner->isVisible);
  EXPECT_TRUE(p->busShaking());
  run.at(word(1) + 1200 + 300);
  EXPECT_NE(p->bus->rotation, 0) << "the bus rocks";
  // A tap on the bus while it shakes (as the page's bus handler is called): no horn, Pip's hand waves.
  p->busTap();
  EXPECT_FALSE(run.playing(ogg(Story3shot9::kBusHorn)));
  EXPECT_EQ(p->pipHand->sequence(), "anim");
  run.at(word(1) + 1200 + 1210 + 20);
  EXPECT_FALSE(p->busShaking());
  EXPECT_DOUBLE_EQ(p->bus->rotation, 0);
  for (const auto& o : std::vector<platform::ObjectPtr>{p->pipInBus, p->busGlass, p->pipHand})
    EXPECT_DOUBLE_EQ(o->alpha, 1);
  EXPECT_TRUE(p->busLight->isVisible);
  EXPECT_FALSE(run.playing(ogg(Story3shot9::kPipWait))) << "the run is silent under the narration";
}

TEST(Page9ReadToMe, MilasWordsToggleHerSilentlyAndTheMarksLightLikeWords) {
  StoryRun run;
  auto* p = run.enter<Story3shot9>(9, 1, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->wordTexts[22]->text(), "\u201C");
  EXPECT_EQ(p->wordTexts[26]->text(), "\u201D.");
  // Words 17 to 25 come faster than Mila's 1500 ms animation, and a toggle turns her only when its animation
  // ends: each word takes the dog's branch again, while the dog and the cat answer their own words.
  struct Step {
    int word;
    bool catWord;
  };
  const Step steps[] = {{17, false}, {21, true}, {23, false}, {25, true}};
  for (const auto& st : steps) {
    SCOPED_TRACE("word " + std::to_string(st.word));
    run.at(word(st.word) + kEps);
    EXPECT_TRUE(StoryRun::lit(p, st.word));
    EXPECT_EQ(p->milaState(), 0);
    EXPECT_TRUE(p->milaDogHand->isVisible);
    EXPECT_FALSE(p->milaCatHand->isVisible);
    EXPECT_DOUBLE_EQ(p->milaHead->xScale, -1);
    EXPECT_EQ(p->milaHead->sequence(), "anim");
    EXPECT_EQ((st.catWord ? p->catHead : p->dogHead)->sequence(), "anim");
    for (const char* s : {Story3shot9::kMilaBye, Story3shot9::kDogBark, Story3shot9::kCat})
      EXPECT_FALSE(run.playing(ogg(s))) << s;
  }
  run.at(word(27) + kEps);
  EXPECT_TRUE(StoryRun::lit(p, 27));
  run.at(word(27) + 100 + kEps);
  EXPECT_EQ(StoryRun::litCount(p), 0);
  run.at(word(25) + 1500 + 40);
  EXPECT_EQ(p->milaState(), 1) << "the last animation's end turns her";
}

TEST(Page9ReadToMe, TheTurnForwardLeadsToTheLastPage) {
  struct Case {
    const char* what;
    int autoswipe;
  } cases[] = {{"auto-swipe", 2}, {"the right arrow", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoryRun run;
    auto* p = run.enter<Story3shot9>(9, 1, c.autoswipe);
    ASSERT_NE(p, nullptr);
    if (c.autoswipe == 2) {
      run.at(endButtons() + 3000 - kEps);
      EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot9");
      run.at(endButtons() + 3000 + kEps);
    } else {
      run.at(endButtons() + 50);
      ASSERT_TRUE(StoryRun::shown(p->rightArrow));
      run.tapOn(p->rightArrow);
    }
    EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot10");
    EXPECT_TRUE(run.driver().waitForScene("story3shot10", 2000));
    EXPECT_NE(run.page<Story3shot10>(10), nullptr);
    EXPECT_FALSE(run.loadFailureShown());
  }
}

TEST(Page9ReadToMe, AfterTheNarrationMilaAndTheCloudsAnswerWithTheirSounds) {
  StoryRun run;
  auto* p = run.enter<Story3shot9>(9, 1, 1);
  ASSERT_NE(p, nullptr);
  run.at(endButtons() + 700);  // the text panel has slid up
  ASSERT_TRUE(p->activitiesOn());
  const int state = p->milaState();
  run.tapOn(p->milaRect);
  EXPECT_TRUE(run.playing(ogg(Story3shot9::kMilaBye)));
  EXPECT_EQ(p->milaCatHand->isVisible, state == 1);
  auto cloud = p->clouds[3];
  run.tapOn(cloud);
  EXPECT_TRUE(run.playing(ogg(Story3shot9::kCloud)));
  run.driver().wait(2500);
  EXPECT_GT(cloud->x, 1037.5 + 100) << "cloud 4 drifts to the right";
  run.driver().wait(2600);
  EXPECT_DOUBLE_EQ(cloud->x, 1050);
}

// Page 9 in Read Myself past the fade, the verse's panel slid up.
class Page9ReadMyself : public ::testing::Test, public PageRoom<Story3shot9> {
 protected:
  Page9ReadMyself() : PageRoom(9, 2, 0) {}
  void SetUp() override { ASSERT_NE(p, nullptr); }
};

TEST_F(Page9ReadMyself, PipIsAboardFromTheStartAndTheHornAnswersTheBus) {
  EXPECT_DOUBLE_EQ(p->pipInBus->alpha, 1);
  EXPECT_FALSE(p->runner->isVisible);
  EXPECT_DOUBLE_EQ(p->milaHead->xScale, -1) << "Mila stays turned to the dog";
  // The bus's body, below Pip's window.
  run.tapAt(p->bus->x + 90, p->bus->y + 60);
  EXPECT_TRUE(run.playing(ogg(Story3shot9::kBusHorn)));
  EXPECT_EQ(p->pipHand->sequence(), "anim");
  EXPECT_FALSE(p->busLight->isVisible) << "the light does not change";
  struct Case {
    const char* what;
    std::function<platform::ObjectPtr(Story3shot9&)> target;
    const char* sound;
  };
  const Case cases[] = {
      {"Pip", [](Story3shot9& s) { return s.pipRect; }, Story3shot9::kPipWhereIsMila},
      {"the dog's head", [](Story3shot9& s) { return s.dogHeadRect; }, Story3shot9::kDogBark},
      {"the dog's body", [](Story3shot9& s) { return s.dogBodyRect; }, Story3shot9::kDogBark},
      {"the cat", [](Story3shot9& s) { return s.catRect; }, Story3shot9::kCat},
      {"Mila", [](Story3shot9& s) { return s.milaRect; }, Story3shot9::kMilaBye},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.at(2500);
    tap(c.target(*p));
    EXPECT_TRUE(run.playing(ogg(c.sound)));
  }
}

TEST_F(Page9ReadMyself, AToggleTurnsOnlyAtTheEndOfItsAnimation) {
  tap(p->milaRect);  // state 0: to the dog
  EXPECT_TRUE(p->milaDogHand->isVisible);
  EXPECT_EQ(p->milaState(), 0);
  run.at(300);
  tap(p->milaRect);  // before the end: the same branch again
  EXPECT_TRUE(p->milaDogHand->isVisible);
  EXPECT_FALSE(p->milaCatHand->isVisible);
  EXPECT_DOUBLE_EQ(p->milaHead->xScale, -1);
  run.at(1500 + 40);  // Mila's head: 3 times 500 ms
  EXPECT_EQ(p->milaState(), 1);
  EXPECT_EQ(p->milaHead->sequence(), "normal");
  tap(p->milaRect);  // state 1: to the cat
  EXPECT_TRUE(p->milaCatHand->isVisible);
  EXPECT_FALSE(p->milaDogHand->isVisible);
  EXPECT_DOUBLE_EQ(p->milaHead->xScale, 1);
  EXPECT_EQ(p->catHead->sequence(), "anim");
  run.at(1500 + 40);
  EXPECT_EQ(p->milaState(), 0);
  EXPECT_EQ(p->catHead->sequence(), "normal");
}

TEST_F(Page9ReadMyself, CloudsDriftAndComeBackToTheirReturnPlaces) {
  struct Case {
    size_t cloud;
    double targetX, ms, backX;
  };
  const double lx = run.app().utility->lRatioX;
  const Case cases[] = {{0, -70, 16000, 500 * lx}, {1, -70, 10000, 610 * lx}, {2, 1000, 5000, 1200}, {3, 1400, 5000, 1050}};
  for (const auto& c : cases) {
    SCOPED_TRACE("cloud " + std::to_string(c.cloud + 1));
    auto cloud = p->clouds[c.cloud];
    run.app().loader->stopAudio(ogg(Story3shot9::kCloud));
    tap(cloud);
    EXPECT_TRUE(run.playing(ogg(Story3shot9::kCloud)));
    run.at(c.ms - 40);
    EXPECT_NEAR(cloud->x, c.targetX, std::fabs(c.targetX - c.backX) * 0.02 + 2);
    run.at(c.ms + 40);
    EXPECT_DOUBLE_EQ(cloud->x, c.backX);
  }
  // The next drift of cloud 3 starts from where it came back.
  auto cloud3 = p->clouds[2];
  tap(cloud3);
  run.at(2500);
  EXPECT_NEAR(cloud3->x, (1200 + 1000) / 2.0, 3);
}

}  // namespace
}  // namespace dawnling::test
