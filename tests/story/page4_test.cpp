// Page 4, the wash basin: Read to Me on its own clock (the words, the water's timeline, the face washes, the
// dog coming in at word 13, the end and the turn to page 5), the activities in both reading modes, the water tap
// and its save-water card, Retry in the auto-swipe wait, Home during the narration, the read-mode switch twice,
// and the turns both ways.
#include <functional>

#include "core/utility.hpp"
#include "story/story3shot3.hpp"
#include "story/story3shot4.hpp"
#include "story/story3shot5.hpp"
#include "tests/story/page_room.hpp"

namespace dawnling::test {
namespace {

// Checks come in pairs, 1 ms before a due moment and 1 ms after it, so a step that runs early
// fails the first and one that runs late fails the second.
constexpr double kEps = 1;
std::string ogg(const char* path) { return std::string(path) + ".ogg"; }

// Moments of a Read to Me visit, from the entry (ms).
constexpr double kWord1 = 3506, kWord8 = 5765, kWord13 = 7812, kWord29 = 16730;
// Each moment is built on the one before: the end step at 16830, the controls at 17130, the turn
// at 19330. A change to the last word's time therefore moves all three.
constexpr double kEndStep = kWord29 + 100, kControls = kEndStep + 300, kTurn = kControls + 2200;

// Channels are numbered from 1, so the loop includes kChannels itself. The count takes in whatever
// is sounding, so a caller that wants the effect of one tap has to compare the counts before and
// after it.
int activeChannels(App& app) {
  int n = 0;
  for (int ch = 1; ch <= platform::Audio::kChannels; ++ch) n += app.audio->isActive(ch) ? 1 : 0;
  return n;
}

// Looks only at the stage's direct children, by name. The count falls to 0 only when the bubbles
// have left the stage (or lost the name); hiding them would not be enough.
int bubblesOnStage(App& app) {
  int n = 0;
  for (auto& c : app.display().stage().children()) n += c->name == "bubble";
  return n;
}

// One visit followed forward in time, so a new check belongs at its place on the clock. For
// example, word 8's splash at 6065 has to be checked before the zoom's last still moment at 6399.
TEST(Page4ReadToMe, TheWordsTheWaterAndTheDogKeepTheirTimes) {
  StoryRun run;
  auto* p = run.enter<Story3shot4>(4, 1, 1);
  ASSERT_NE(p, nullptr);
  // Zoomed in on the basin, the dog outside the room, the stream hidden.
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, -1200);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->y, -200);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2);
  EXPECT_DOUBLE_EQ(p->dogLayer()->x, -180);
  EXPECT_FALSE(p->waterStream->isVisible);
  EXPECT_FALSE(StoryRun::shown(p->leftArrow));
  // The water starts only 6 ms before word 1 (3500 against 3506). Checks at 3501, 3505 and 3507
  // keep the two apart: the stream is on while no word is lit yet.
  run.at(3500 + kEps);
  EXPECT_TRUE(p->waterStream->isVisible) << "the water runs from 3.5 s";
  run.at(kWord1 - kEps);
  EXPECT_EQ(StoryRun::litCount(p), 0);
  run.at(kWord1 + kEps);
  EXPECT_TRUE(StoryRun::lit(p, 1));
  run.at(kWord8 + kEps);
  EXPECT_TRUE(StoryRun::lit(p, 8));
  EXPECT_EQ(p->milaLeftHand->sequence(), "anim") << "word 8 washes Mila's face";
  EXPECT_EQ(p->milaRightHand->sequence(), "anim");
  run.at(kWord8 + 300 + kEps);
  EXPECT_TRUE(p->waterSplash->isVisible);
  // Checked while the splash is on show, so the silence belongs to a wash that did happen and not
  // to one that never ran.
  EXPECT_FALSE(run.playing(ogg(Story3shot4::kSplash))) << "the narration's splashes are silent";
  // Pins both ends of the zoom-out: still 2 at 6399, already 1 at 7401. The way between the two is
  // not checked.
  run.at(6400 - kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2);
  run.at(7400 + kEps);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 1);
  EXPECT_DOUBLE_EQ(p->sceneryGroup->x, 0);
  // The dog's layer is still at -180 at 7811 and has reached 260 by 8813, a walk of 440 points in
  // about a second. The tongue, seen at the end of the walk, is away again by 9613.
  run.at(kWord13 - kEps);
  EXPECT_DOUBLE_EQ(p->dogLayer()->x, -180);
  run.at(kWord13 + 1000 + kEps);
  EXPECT_DOUBLE_EQ(p->dogLayer()->x, 260) << "the dog came in at word 13";
  EXPECT_TRUE(p->dogTongue->isVisible);
  run.at(kWord13 + 1800 + kEps);
  EXPECT_FALSE(p->dogTongue->isVisible);
  run.at(kWord29 - kEps);
  EXPECT_FALSE(StoryRun::lit(p, 29));
  run.at(kWord29 + kEps);
  EXPECT_TRUE(StoryRun::lit(p, 29)) << "the last word lights 16.73 s after the narration starts";
  EXPECT_TRUE(p->isplaying);
  // The end comes in two steps. At 16830 the reading flag, the lit word and the water go off, and
  // 300 ms later the activities and buttons come on. In between the page neither reads nor takes
  // activities.
  run.at(kEndStep + kEps);
  EXPECT_FALSE(p->isplaying);
  EXPECT_EQ(StoryRun::litCount(p), 0);
  EXPECT_FALSE(p->waterStream->isVisible) << "the end of the narration turns the water off";
  run.at(kControls - kEps);
  EXPECT_FALSE(p->activitiesOn());
  run.at(kControls + kEps);
  EXPECT_TRUE(p->activitiesOn());
  EXPECT_TRUE(StoryRun::shown(p->leftArrow));
  EXPECT_TRUE(StoryRun::shown(run.bar()->GetRetryBtn()));
}

// The last argument of enter, 2 here, turns auto-swipe on. The first visit lets the turn come; the
// second taps Retry inside the 2200 ms wait, 1000 ms after the controls, when the turn is still
// 1200 ms away.
TEST(Page4ReadToMe, AutoSwipeTurnsToPage5AndRetryInTheWaitStaysAndReadsAgain) {
  {
    StoryRun run;
    auto* p = run.enter<Story3shot4>(4, 1, 2);
    ASSERT_NE(p, nullptr);
    run.at(kTurn - kEps);
    EXPECT_EQ(run.page<Story3shot5>(5), nullptr);
    EXPECT_FALSE(p->activitiesOn()) << "with a turn pending the activities stay off";
    run.at(kTurn + kEps);
    EXPECT_NE(run.page<Story3shot5>(5), nullptr) << "the turn comes 2200 ms after the controls";
  }
  StoryRun run;
  auto* p = run.enter<Story3shot4>(4, 1, 2);
  ASSERT_NE(p, nullptr);
  run.at(kControls + 1000);
  ASSERT_TRUE(StoryRun::shown(run.bar()->GetRetryBtn()));
  run.tapOn(run.bar()->GetRetryBtn());
  // From here run.at counts from the Retry tap, because the narration starts over there. Without
  // the mark, kWord1 would name a moment long past on the old clock.
  run.mark(run.rt().now());
  EXPECT_DOUBLE_EQ(p->sceneryGroup->xScale, 2);
  EXPECT_DOUBLE_EQ(p->dogLayer()->x, -180) << "the dog goes out again";
  // This is 2700 ms after Retry. The old turn was due 1200 ms after it, so it would have shown by
  // now, while the new narration has not yet reached word 1 at 3506.
  run.at(kTurn - kControls + 500);
  EXPECT_EQ(run.driver().scene(), "story3shot4") << "Retry dropped the pending turn";
  EXPECT_EQ(run.page<Story3shot5>(5), nullptr);
  run.at(kWord1 + kEps);
  EXPECT_TRUE(StoryRun::lit(p, 1)) << "the narration starts again from word 1";
}

// Home is tapped at 3000, before the water (3500), word 1 (3506), the zoom (6400) and the dog
// (7812). All of these are still pending, so any that survives the exit would change one of the
// held objects.
TEST(Page4ReadToMe, HomeDuringTheNarrationLeavesNothingActing) {
  StoryRun run;
  auto* p = run.enter<Story3shot4>(4, 1, 1);
  ASSERT_NE(p, nullptr);
  run.at(3000);
  // What the page made, held past the page's release.
  auto stream = p->waterStream;
  // wordTexts counts from 0 while StoryRun::lit counts words from 1, so index 0 is word 1.
  auto word1 = p->wordTexts[0];
  auto scenery = p->sceneryGroup;
  auto dogLayer = p->dogLayer();
  ASSERT_TRUE(run.playing("audio/shot4/voice_04.ogg"));
  run.tapOn(run.bar()->GetHomeBtn());
  EXPECT_FALSE(run.playing("audio/shot4/voice_04.ogg")) << "the narration stops at once";
  // 3000 + 20000 = 23000 ms on the visit's clock, past even kTurn at 19330, so every step of the
  // narration would have come due by now.
  run.driver().wait(20000);
  EXPECT_EQ(run.driver().scene(), "dashboard");
  EXPECT_FALSE(stream->isVisible) << "no timeline step showed the water";
  EXPECT_FALSE(sameRgb(word1->fillColor(), StoryPage::kHighlight)) << "no word lit";
  EXPECT_DOUBLE_EQ(scenery->xScale, 2) << "no zoom-out";
  EXPECT_DOUBLE_EQ(dogLayer->x, -180) << "the dog did not come in";
  // An error printed on the way could leave the held objects just as they were, so the output is
  // checked as well.
  EXPECT_FALSE(run.driver().printed("Handling the unhandled error"));
}

// --- Activities ---

struct Page4Room : PageRoom<Story3shot4> {
  // kControls is passed on because in Read to Me the activities stay off until that moment, 17130
  // ms after the entry.
  explicit Page4Room(int mode) : PageRoom(4, mode, kControls) {}
};

// Each case names a target, a moment and a test of the props. The targets are functions because
// the page they belong to does not exist until a room has been opened.
TEST(Page4Activities, EachTargetMovesItsPropsWithItsSoundInBothModes) {
  struct Case {
    const char* what;
    std::function<platform::ObjectPtr(Story3shot4&)> target;
    double lookAt;  // ms after the tap
    std::function<bool(Story3shot4&, App&)> moved;
    const char* sound;
  } cases[] = {
      {"the tap opens the water", [](Story3shot4& p) { return p.tap; }, 250,
       [](Story3shot4& p, App&) { return p.waterStream->isVisible && p.waterStream->sequence() == "anim"; },
       Story3shot4::kTapOn},
      {"the face zone washes", [](Story3shot4& p) { return p.faceZone; }, 350,
       [](Story3shot4& p, App&) { return p.waterSplash->isVisible && p.milaLeftHand->sequence() == "anim"; },
       Story3shot4::kSplash},
      {"Pip's head smiles", [](Story3shot4& p) { return p.pipHead; }, 100,
       [](Story3shot4& p, App&) { return p.pipHead->sequence() == "anim" && p.pipHead->isPlaying(); },
       Story3shot4::kSleepySmile},
      {"the dog licks", [](Story3shot4& p) { return p.dogZone; }, 100,
       [](Story3shot4& p, App&) { return p.dogTongue->isVisible && p.dogEar->sequence() == "anim"; },
       Story3shot4::kDogLick},
      {"the soap sends three bubbles", [](Story3shot4& p) { return p.soap; }, 100,
       [](Story3shot4&, App& app) { return bubblesOnStage(app) == 3; }, nullptr},
  };
  for (int mode : {2, 1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mode == 1 ? ", Read to Me" : ", Read Myself"));
      // A new room for each case and mode, ten visits in all, so props still moving from one case
      // cannot make the next one pass.
      Page4Room room(mode);
      ASSERT_NE(room.p, nullptr);
      room.tap(c.target(*room.p));
      room.at(c.lookAt);
      EXPECT_TRUE(c.moved(*room.p, room.run.app()));
      // A case without a sound, such as the soap, skips this check; it does not claim that the
      // activity is silent.
      if (c.sound) {
        EXPECT_TRUE(room.run.playing(ogg(c.sound)));
      }
    }
  }
}

// Times given to room.at count from the latest room.tap, so they start again after a second tap.
// Each block opens its own room.
TEST(Page4Activities, TheWaterTapAndItsCard) {
  {
    SCOPED_TRACE("two taps within 1.5 s: the water runs and stops, no card");
    Page4Room room(2);
    room.tap(room.p->tap);
    room.at(800);
    // The second tap comes 800 ms after the first, inside the 1500 ms before the card would pop
    // up, so it has to cancel the card as well as close the water. The look at 6000 is well past
    // that delay.
    room.tap(room.p->tap);
    room.at(60);
    EXPECT_TRUE(room.run.playing(ogg(Story3shot4::kTapOff)));
    room.at(800 + kEps);
    EXPECT_FALSE(room.p->waterStream->isVisible);
    room.at(6000);
    EXPECT_FALSE(room.p->saveWaterCard->isVisible);
  }
  {
    SCOPED_TRACE("a face wash with the water off: the card pops up 1.5 s later and shrinks away by itself");
    Page4Room room(2);
    // The card's whole run after one wash: it pops up at 1500, is full size by 1800, still full
    // size just before 5100 and gone by 5400. The water stops on its own by 2000, while the card
    // is still up.
    room.tap(room.p->faceZone);
    room.at(1500 - kEps);
    EXPECT_FALSE(room.p->saveWaterCard->isVisible);
    room.at(1500 + 60);
    EXPECT_TRUE(room.p->saveWaterCard->isVisible);
    EXPECT_TRUE(room.run.playing(ogg(Story3shot4::kSaveWaterPop)));
    room.at(1800 + kEps);
    EXPECT_DOUBLE_EQ(room.p->saveWaterCard->xScale, 1);
    room.at(2000 + kEps);
    EXPECT_FALSE(room.p->waterStream->isVisible) << "the tap closed itself";
    room.at(5100 - kEps);
    EXPECT_DOUBLE_EQ(room.p->saveWaterCard->xScale, 1);
    room.at(5400 + kEps);
    EXPECT_FALSE(room.p->saveWaterCard->isVisible);
  }
  {
    SCOPED_TRACE("a face wash with the water on closes the tap and washes");
    Page4Room room(2);
    room.tap(room.p->tap);
    room.at(400);
    // The wash comes 400 ms after the water was opened, with the card still pending. Looking again
    // 3000 ms later, twice the card's delay, shows that neither the first tap nor the wash brings
    // it up.
    room.tap(room.p->faceZone);
    EXPECT_EQ(room.p->milaRightHand->sequence(), "anim");
    room.at(800 + kEps);
    EXPECT_FALSE(room.p->waterStream->isVisible);
    room.at(3000);
    EXPECT_FALSE(room.p->saveWaterCard->isVisible);
  }
  {
    SCOPED_TRACE("a tap on the card closes it in 300 ms");
    Page4Room room(2);
    room.tap(room.p->tap);
    // At 2000 the card is fully grown (1800) and has not begun to shrink by itself (5100), so only
    // the tap can account for its closing in the next 300 ms.
    room.at(2000);
    ASSERT_TRUE(room.p->saveWaterCard->isVisible);
    room.tap(room.p->saveWaterCard);
    room.at(300 + kEps);
    EXPECT_FALSE(room.p->saveWaterCard->isVisible);
    // The scale has to be back at its start value, or the next pop-up would not grow from there.
    EXPECT_DOUBLE_EQ(room.p->saveWaterCard->xScale, Story3shot4::kCardStartScale);
  }
}

TEST(Page4Activities, BubblesFlyBurstAndGoAndManyTapsGiveManyBubbles) {
  Page4Room room(2);
  ASSERT_NE(room.p, nullptr);
  // Taps add up: a new one neither waits for the bubbles in flight nor replaces them, so 4 taps of
  // 3 give 12.
  for (int i = 0; i < 4; ++i) room.tap(room.p->soap);
  EXPECT_EQ(bubblesOnStage(room.run.app()), 12);
  // The longest flight is 5 ms a point over at most 700 points, then a 500 ms burst.
  room.at(5 * 720 + 600);
  // The look comes at 5 * 720 + 600 = 4200 ms after the last tap. The slowest bubble needs 5 * 700
  // + 500 = 4000, which leaves 200 ms to spare.
  EXPECT_EQ(bubblesOnStage(room.run.app()), 0);
}

// Read Myself has no word 13 to bring the dog in, so its layer must stand at 260 from the entry.
TEST(Page4Activities, TheDogIsInTheRoomInReadMyselfFromTheStart) {
  StoryRun run;
  auto* p = run.enter<Story3shot4>(4, 2, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->dogLayer()->x, 260);
  // Children are drawn in order, so the last one lies in front of the others.
  EXPECT_EQ(p->sceneryGroup->children().back(), p->dogLayer()) << "the dog walks in front of the bed";
}

// Both switches load the page again. A listener left over from an earlier load would answer the
// same tap a second time, heard as a second channel and seen as extra bubbles.
TEST(Page4Activities, TheReadModeSwitchTwiceThenOneTapGivesOneSound) {
  Page4Room room(2);
  ASSERT_NE(room.p, nullptr);
  // The home menu's entry to the story names it; the switch reloads "story" + that number + "shot4".
  room.run.rt().files().saveFile("appInfoScreen.txt", "3");
  // The order matters: the room starts in Read Myself, goes to Read to Me and comes back, so the
  // page ends in the mode it began in.
  for (const char* button : {"hudReadtomeBtn", "hudReadmyselfBtn"}) {
    ASSERT_TRUE(room.run.driver().tap("hudMainBtn"));
    room.run.driver().wait(1300);
    ASSERT_TRUE(room.run.driver().tap(button));
    room.run.driver().wait(1500);
  }
  // The steps below go on using room.p, so it must still be the page that is on show after both
  // loads.
  ASSERT_EQ(room.run.page<Story3shot4>(4), room.p);
  ASSERT_EQ(room.p->readMode, 2);
  ASSERT_TRUE(room.p->activitiesOn());
  room.run.driver().wait(1000);
  room.run.tapOn(room.p->textArrow);
  room.run.driver().wait(600);
  // Counted just before the tap, so that sounds already playing are left out of the result.
  const int before = activeChannels(room.run.app());
  room.tap(room.p->pipHead);
  room.at(100);
  EXPECT_EQ(activeChannels(room.run.app()) - before, 1) << "one smile, heard once";
  room.tap(room.p->soap);
  EXPECT_EQ(bubblesOnStage(room.run.app()), 3);
}

// --- Turns ---

TEST(Page4Turns, ByArrowAndBySwipeBothWays) {
  // A swipe turns the page only when it is longer than 150: 700 to 549 is 151 and turns, 700 to
  // 550 is exactly 150 and stays. The cases run in Read Myself, where no narration has to end
  // first.
  struct Case {
    const char* what;
    int from;
    std::function<void(StoryRun&, StoryPage&)> act;
    const char* lands;  // nullptr: stays
  } cases[] = {
      {"page 4, right arrow", 4, [](StoryRun& r, StoryPage& p) { r.tapOn(p.rightArrow); }, "story3shot5"},
      {"page 4, left arrow", 4, [](StoryRun& r, StoryPage& p) { r.tapOn(p.leftArrow); }, "story3shot3"},
      {"page 4, 151 to the left", 4, [](StoryRun& r, StoryPage&) { r.swipe(700, 549); }, "story3shot5"},
      {"page 4, 151 to the right", 4, [](StoryRun& r, StoryPage&) { r.swipe(549, 700); }, "story3shot3"},
      {"page 4, 150 to the left", 4, [](StoryRun& r, StoryPage&) { r.swipe(700, 550); }, nullptr},
      {"page 4, 150 to the right", 4, [](StoryRun& r, StoryPage&) { r.swipe(550, 700); }, nullptr},
      {"page 5, left arrow", 5, [](StoryRun& r, StoryPage& p) { r.tapOn(p.leftArrow); }, "story3shot4"},
      {"page 5, 151 to the right", 5, [](StoryRun& r, StoryPage&) { r.swipe(549, 700); }, "story3shot4"},
      {"page 5, 150 to the left", 5, [](StoryRun& r, StoryPage&) { r.swipe(700, 550); }, nullptr},
      {"page 5, right arrow", 5, [](StoryRun& r, StoryPage& p) { r.tapOn(p.rightArrow); }, "story3shot6"},
      {"page 5, 151 to the left", 5, [](StoryRun& r, StoryPage&) { r.swipe(700, 549); }, "story3shot6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoryRun run;
    // The two enter calls return different page types, so both are cast to their common base to
    // fit one conditional expression.
    StoryPage* p = c.from == 4 ? static_cast<StoryPage*>(run.enter<Story3shot4>(4, 2, 1))
                               : static_cast<StoryPage*>(run.enter<Story3shot5>(5, 2, 1));
    ASSERT_NE(p, nullptr);
    run.at(1500);
    c.act(run, *p);
    run.driver().wait(1500);
    // Without a landing scene the page must still be the one it started from, for example
    // "story3shot4" for a 150 swipe on page 4.
    EXPECT_EQ(run.driver().scene(), c.lands ? c.lands : "story3shot" + std::to_string(c.from));
    EXPECT_FALSE(run.loadFailureShown());
  }
}

}  // namespace
}  // namespace dawnling::test
