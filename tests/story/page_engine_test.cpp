// The page engine on page 1: pause and play in the middle of the narration, swipes, every way out (safe to run
// twice, nothing left acting), the read-mode switch, Retry and the pendulum, and the verse's layout.
#include "tests/story/page_fixture.hpp"

#include "core/utility.hpp"

namespace dawnling::test {
namespace {

// Apart from the verse-splitting test at the end, the tests here boot the whole app through
// PageRun, enter page 1 from the home menu and read the result off the live page, control bar and
// scene manager. PageRun::at counts from the page's entry and does nothing for a moment already
// past, so the checks in a test have to stand in rising time order. The pointer that enter returns
// is good only while the scene manager keeps the page loaded. Tests that leave the page for good
// therefore ask the app, not the page, about what is left.
constexpr double kEps = 1;

TEST(PageEngine, PauseAndPlayHoldAndReleaseTheWordsTheNarrationAndTheTimeline) {
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  // Paused during the lead-in, after the moon has started to set: the zoom-out waits, the moon stops.
  run.at(3000);
  ASSERT_TRUE(run.narrationPlaying());
  ASSERT_TRUE(run.driver().tap("hudPauseBtn"));
  EXPECT_TRUE(page->isPaused);
  EXPECT_TRUE(run.bar()->GetPlayBtn()->isVisible);
  EXPECT_FALSE(run.bar()->GetPauseBtn()->isVisible);
  // The position is read after the tap has taken effect, so the exact comparison below sees only
  // movement that happens during the pause.
  const double moonX = page->moon->x;
  const double pausedAt = run.sinceEntry();
  // Ten seconds is far beyond the 2 s that were left until the zoom-out at 5000, so a timer that
  // was not held would have changed the scale by the check.
  run.driver().wait(10000);
  EXPECT_FALSE(run.narrationPlaying());
  EXPECT_DOUBLE_EQ(page->moon->x, moonX) << "the moon's tween is held";
  EXPECT_DOUBLE_EQ(page->sceneryGroup->xScale, 2.9) << "the zoom-out's package timer is held";
  EXPECT_EQ(run.litCount(), 0);
  EXPECT_DOUBLE_EQ(page->daySky->alpha, 1) << "the plain timers of the sky run on";
  ASSERT_TRUE(run.driver().tap("hudPlayBtn"));
  // Every later moment is moved by this length: the zoom-out due at 5000 is now due at 5000 +
  // pause. The margins of 30 ms leave room for the frames around the two taps.
  const double pause = run.sinceEntry() - pausedAt;
  EXPECT_FALSE(page->isPaused);
  EXPECT_TRUE(run.narrationPlaying());
  EXPECT_TRUE(run.bar()->GetPauseBtn()->isVisible);
  // The tiny negative bound accepts a moon that has not moved yet but fails one that jumps back,
  // so the tween must go on from where it was held.
  EXPECT_GT(page->moon->x - moonX, -1e-9);
  run.at(5000 + pause - 30);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->xScale, 2.9);
  run.at(PageRun::wordTime(1) + pause - 30);
  EXPECT_FALSE(run.lit(1));
  EXPECT_LT(page->sceneryGroup->xScale, 2.9) << "the zoom-out is under way";
  run.at(PageRun::wordTime(1) + pause + 30);
  EXPECT_TRUE(run.lit(1)) << "word 1 lights after the rest of its lead-in";
  // The zoom-out starts at 5000 + pause, and 1100 ms later it must have ended at exactly 1.
  run.at(5000 + pause + 1100);
  EXPECT_DOUBLE_EQ(page->sceneryGroup->xScale, 1);
}

TEST(PageEngine, APauseBetweenTwoWordsHoldsTheRestOfTheWait) {
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  const double w4 = PageRun::wordTime(4), w5 = PageRun::wordTime(5);
  run.at(w4 + 50);
  ASSERT_TRUE(run.lit(4));
  // Calling the page directly leaves out the frames of a tap, so the pause begins at exactly w4 +
  // 50 and the checks below can use a margin of 1 ms.
  page->pauseRelease();
  run.driver().wait(10000);
  EXPECT_TRUE(run.lit(4));
  EXPECT_FALSE(run.lit(5));
  const double resumedAt = run.sinceEntry();
  page->playRelease();
  // Only the unspent part of the gap may remain. If the words were 400 ms apart, word 5 would
  // light 350 ms after Play, neither at once nor after a fresh 400.
  const double rest = w5 - (w4 + 50);
  run.at(resumedAt + rest - kEps);
  EXPECT_FALSE(run.lit(5));
  run.at(resumedAt + rest + kEps);
  EXPECT_TRUE(run.lit(5));
}

// A drag along x from `from` to `to`; `turns` says whether page 2 must start loading.
struct SwipeCase {
  const char* what;
  double from, to;
  bool turns;
};
class PageSwipe : public ::testing::TestWithParam<SwipeCase> {};
// Google Test finds this through the namespace of SwipeCase and prints the text in place of the
// raw bytes of the struct, so it must stay beside the type.
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.what; }

TEST_P(PageSwipe, TurnsOnlyBeyond150PointsRightToLeft) {
  const SwipeCase& c = GetParam();
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  run.at(7000);  // in the middle of the narration
  run.swipe(c.from, c.to, 690);
  run.driver().wait(50);
  // The scene manager names the new scene as soon as a change starts, so 50 ms are enough and the
  // fade need not end. Auto-swipe is off, so the swipe alone can cause the turn.
  EXPECT_EQ(run.app().stagehand->getSceneLoading() == "story3shot2", c.turns) << c.what;
  EXPECT_EQ(page->pageLeft(), c.turns) << c.what;
  if (c.turns) {
    EXPECT_FALSE(run.narrationPlaying()) << "the narration stops at once";
  }
}

// The limit is strict: 900 to 750 is exactly 150 and stays, 900 to 749 is 151 and turns. The third
// drag is 400 points long, so its direction decides and not its length.
INSTANTIATE_TEST_SUITE_P(PageEngine, PageSwipe,
                         ::testing::Values(SwipeCase{"150 points to the left", 900, 750, false},
                                           SwipeCase{"151 points to the left", 900, 749, true},
                                           SwipeCase{"to the right: page 1 has no previous page", 500, 900, false}));

TEST(PageEngine, ASwipeThatBeganOnAWordIsNoSwipe) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  run.at(1000);
  // A touch on the background first, so that a start is known, then a drag from a word to far left.
  run.tapAt(1000, 690);
  const auto b = page->wordTexts[10]->contentBounds();
  run.driver().drag((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 300, 690, 200);
  run.driver().wait(50);
  // With no change started, the scene manager still names page 1 here.
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot1");
  EXPECT_FALSE(page->pageLeft());
}

TEST(PageEngine, TheRightArrowTurnsThePageOnceItShows) {
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  run.at(7000);
  EXPECT_FALSE(page->rightArrow->isVisible);
  run.tapAt(page->rightArrow->x, page->rightArrow->y);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot1") << "a hidden arrow takes no tap";
  run.at(PageRun::lastWordTime() + 400);
  ASSERT_TRUE(page->rightArrow->isVisible);
  run.tapOn(page->rightArrow);
  EXPECT_EQ(run.app().stagehand->getSceneLoading(), "story3shot2");
  // The loading name changes at the tap, while the current scene follows only once the change has
  // run, hence the wait before the last check.
  run.driver().wait(1500);
  EXPECT_EQ(run.driver().scene(), "story3shot2");
}

TEST(PageEngine, TheArrowsPulseOutwardAndJumpBackEverySecond) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  run.at(1000 + 1);
  // One millisecond into a pulse the arrow may already have moved a little, so the start is
  // compared loosely. The end of the pulse is at rest and compared exactly.
  EXPECT_NEAR(page->rightArrow->x, 950 * 1.25, 0.5);
  EXPECT_NEAR(page->rightArrow->alpha, 1, 0.01);
  run.at(1000 + 850 + 20);
  // The pulse goes from 950 to 990 design units, which is 1187.5 to 1237.5 on the screen at a
  // ratio of 1.25, and is over by 1870 ms.
  EXPECT_DOUBLE_EQ(page->rightArrow->x, 990 * 1.25);
  EXPECT_DOUBLE_EQ(page->rightArrow->alpha, 0.1);
  run.at(2000 + 1);
  EXPECT_NEAR(page->rightArrow->x, 950 * 1.25, 0.5) << "back at its place";
}

// `leave` gets a page that is still loaded and may call it several times; `landsOn` is the scene
// that must be current once the change is over.
struct WayOut {
  const char* what;
  std::function<void(PageRun&, Story3shot1*)> leave;
  std::string landsOn;
};
class PageWayOut : public ::testing::TestWithParam<WayOut> {};
void PrintTo(const WayOut& w, std::ostream* os) { *os << w.what; }

TEST_P(PageWayOut, IsSafeTwiceAndLeavesNothingActing) {
  const WayOut& way = GetParam();
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  run.at(4000);
  // Something of every kind under way: the moon's tween, the package's zoom timer, the chain, the pendulum.
  page->pauseRelease();
  page->playRelease();
  // From here on `page` must not be used, because the scene manager releases it during the wait.
  // The checks go through the run and the app.
  way.leave(run, page);
  run.driver().wait(3000);
  EXPECT_EQ(run.driver().scene(), way.landsOn) << way.what;
  EXPECT_EQ(run.page(), nullptr) << way.what << ": page 1 is released";
  EXPECT_EQ(run.app().physics->bodyCount(), 0u) << way.what;
  EXPECT_FALSE(run.app().loader->audioExists("audio/shot1/voice_01.ogg")) << way.what;
  EXPECT_FALSE(run.app().utility->isPopupShown()) << way.what;
  // Nothing of the page fires later: the narration's end, the turn and the timeline would all be due.
  run.driver().clearLines();
  // The entry time is kept after the page has gone, so this still counts from page 1's entry and
  // passes the moments at which its narration would have ended.
  run.at(PageRun::lastWordTime() + 5000);
  EXPECT_EQ(run.driver().scene(), way.landsOn) << way.what;
  EXPECT_FALSE(run.driver().printed("Handling the unhandled error")) << way.what;
}

// The first two cases repeat a step on the same page object, so the second call meets what the
// first has already stopped. The other two go through real input.
INSTANTIATE_TEST_SUITE_P(
    PageEngine, PageWayOut,
    ::testing::Values(WayOut{"clean1 twice, then clean, then a change",
                             [](PageRun& run, Story3shot1* p) {
                               p->clean1();
                               p->clean1();
                               p->clean();
                               run.app().stagehand->changeScene("story3shot2", "fade");
                             },
                             "story3shot2"},
                      WayOut{"the right arrow twice",
                             [](PageRun&, Story3shot1* p) {
                               p->nextfun();
                               p->nextfun();
                             },
                             "story3shot2"},
                      WayOut{"Home on the control bar",
                             [](PageRun& run, Story3shot1*) { EXPECT_TRUE(run.driver().tap("hudHomeBtn")); },
                             "dashboard"},
                      WayOut{"the back key", [](PageRun& run, Story3shot1*) { run.driver().key("back"); },
                             "dashboard"}));

TEST(PageEngine, AfterHomeOnlyTheHomeMenuRuns) {
  // The number of timers of an untouched home menu is measured in a run of its own, which is
  // destroyed before the next one starts. The menu's own timers are thus not taken for leftovers,
  // and no fixed count needs upkeep.
  const size_t home = [] {
    PageRun run;
    run.driver().wait(3000);
    return run.rt().timers().liveCount();
  }();
  PageRun run;
  ASSERT_NE(run.enter(1, 1), nullptr);
  run.at(9500);
  ASSERT_TRUE(run.driver().tap("hudHomeBtn"));
  run.driver().wait(3000);
  ASSERT_EQ(run.driver().scene(), "dashboard");
  EXPECT_EQ(run.rt().timers().liveCount(), home);
  EXPECT_EQ(run.rt().tweens().liveCount(), 0u);
}

TEST(PageEngine, TheReadModeSwitchCancelsTheChairsStepsAndRebuildsThePageInReadToMe) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  run.at(1000);
  run.tapOn(page->chair);
  ASSERT_TRUE(page->rocker.rocking);
  // A copy of the list, so that the six timers can still be asked whether they are live after the
  // page has dropped or replaced its own.
  std::vector<platform::TimerPtr> steps = page->rocker.steps;
  ASSERT_EQ(steps.size(), 6u);
  // The switch's way: the other mode saved, clean1, then the same page again.
  ASSERT_TRUE(run.driver().tap("hudMainBtn"));
  run.driver().wait(1300);
  ASSERT_TRUE(run.driver().tap("hudReadtomeBtn"));
  for (auto& t : steps) EXPECT_FALSE(t->live()) << "a step of the rock is left";
  // The same object serves both modes, so its fields outlive the rebuild. Steps left in the rocker
  // would find the new chair through them and turn it.
  ASSERT_EQ(run.page(), page) << "the module stays loaded";
  EXPECT_EQ(page->readMode, 1);
  EXPECT_TRUE(page->isplaying);
  run.driver().wait(4500);
  EXPECT_DOUBLE_EQ(page->chair->rotation, 0) << "the new chair does not rock on the old steps";
}

TEST(PageEngine, TheReadModeSwitchDuringTheNarrationGivesReadMyself) {
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  run.at(7000);
  ASSERT_TRUE(run.driver().tap("hudMainBtn"));
  run.driver().wait(1300);
  ASSERT_TRUE(run.driver().tap("hudReadmyselfBtn"));
  run.driver().wait(1000);
  ASSERT_EQ(run.page(), page);
  EXPECT_EQ(page->readMode, 2);
  EXPECT_FALSE(page->isplaying);
  EXPECT_FALSE(run.narrationPlaying());
  EXPECT_TRUE(page->rightArrow->isVisible);
  EXPECT_TRUE(page->activitiesOn());
  // Entering page 1 in Read Myself records the help as shown, even when the mode was reached by
  // the switch.
  EXPECT_EQ(run.driver().loadFile("readmyselfHelp.txt"), "1");
  // Nothing of the Read to Me run lights a word.
  run.driver().wait(15000);
  EXPECT_EQ(run.litCount(), 0);
}

TEST(PageEngine, AfterRetryThePendulumSwingsAgain) {
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  run.at(PageRun::lastWordTime() + 1000);
  run.tapOn(run.bar()->GetRetryBtn());
  ASSERT_TRUE(page->isplaying);
  // Both extremes start at 0, so a pendulum that hangs still or swings to one side only fails one
  // of the two checks below.
  double lo = 0, hi = 0;
  for (int i = 0; i < 300; ++i) {
    run.rt().step();
    lo = std::min(lo, page->pendulum->rotation);
    hi = std::max(hi, page->pendulum->rotation);
  }
  EXPECT_GT(hi, 9);
  EXPECT_LT(lo, -9);
}

TEST(PageEngine, TheVerseIsLaidOutInCentredLinesWithItsDashes) {
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->wordTexts.size(), 26u);
  // First and last word of each line, counted from 1: 11, 9 and 6 words, which add up to the 26
  // above. The list itself counts from 0, hence the - 1 at each access.
  const std::array<std::pair<int, int>, 3> lines{{{1, 11}, {12, 20}, {21, 26}}};
  const double panelX = page->textPanel->x;
  double previousY = -1;
  for (const auto& [first, last] : lines) {
    const auto& a = page->wordTexts[first - 1];
    const auto& z = page->wordTexts[last - 1];
    for (int k = first; k <= last; ++k) EXPECT_DOUBLE_EQ(page->wordTexts[k - 1]->y, a->y) << "word " << k;
    EXPECT_GT(a->y, previousY);
    previousY = a->y;
    // Centred on the panel, gaps of 15.
    const double left = a->x - a->width() / 2, right = z->x + z->width() / 2;
    EXPECT_NEAR((left + right) / 2, panelX, 1e-6) << "line from word " << first;
    for (int k = first + 1; k <= last; ++k) {
      const auto& p = page->wordTexts[k - 2];
      const auto& w = page->wordTexts[k - 1];
      // A word's x is its centre, so edges lie half a width away. A word 40 wide at 100 ends at
      // 120; the next, 60 wide, must sit at 165 to begin at 135.
      EXPECT_NEAR((w->x - w->width() / 2) - (p->x + p->width() / 2), 15, 1e-6);
    }
  }
  EXPECT_DOUBLE_EQ(page->wordTexts[0]->y, 50);
  EXPECT_EQ(page->wordTexts[12]->text(), "wake");
  ASSERT_EQ(page->dashes.size(), 3u);
  // The dashes follow these words of the last line. Each sits 7 past its word's right edge, inside
  // the usual gap of 15, so the words keep their even spacing.
  const int dashWords[] = {21, 23, 25};
  for (size_t i = 0; i < 3; ++i) {
    const auto& w = page->wordTexts[dashWords[i] - 1];
    EXPECT_EQ(page->dashes[i]->text(), "-");
    EXPECT_NEAR(page->dashes[i]->x, w->x + w->width() / 2 + 7, 1e-6);
    EXPECT_DOUBLE_EQ(page->dashes[i]->y, w->y);
  }
}

TEST(PageEngine, EveryWordHasItsRecordingAndItsDictionaryEntry) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  auto& utility = *run.app().utility;
  const auto& keys = utility.dictionaryWords();
  for (const auto& w : page->wordTexts) {
    // The recording is looked up by the text as displayed, while the dictionary needs the text
    // passed through ExtractAlphabets and lower-cased.
    const std::string file = utility.wordRecording(w->text());
    EXPECT_TRUE(run.rt().files().exists(file, platform::Dir::Resource)) << file;
    std::string key = Utility::ExtractAlphabets(w->text());
    // tolower is undefined for negative values, so each character is taken as unsigned.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  }
}

TEST(PageEngine, EveryPictureAndSoundOfPage1IsThere) {
  for (int mode : {1, 2}) {
    PageRun run;
    auto* page = run.enter(mode, 1);
    ASSERT_NE(page, nullptr);
    for (const auto& s : page->record().sounds)
      EXPECT_TRUE(run.app().loader->audioExists(s + ".ogg")) << s;
    // The narration is required in Read to Me only; the page's other sounds must be loaded in both
    // modes.
    if (mode == 1) {
      EXPECT_TRUE(run.app().loader->audioExists("audio/shot1/voice_01.ogg"));
    }
    run.at(2000);
    EXPECT_TRUE(run.app().display().missingFiles().empty())
        << "missing: " << (run.app().display().missingFiles().empty() ? "" : run.app().display().missingFiles()[0]);
  }
}

TEST(PageEngine, TheVerseSplitsAtItsBlanksKeepingPunctuationAndMarks) {
  struct Case {
    const char* verse;
    std::vector<std::string> words;
  };
  // Each blank ends a word, so a trailing one leaves an empty word behind it, yet an empty verse
  // gives no words at all. Slashes and punctuation stay part of their word.
  const Case cases[] = {
      {"one", {"one"}},
      {"Bye, moon!", {"Bye,", "moon!"}},
      {"a sleepy//b head", {"a", "sleepy//b", "head"}},
      {"ends with a blank ", {"ends", "with", "a", "blank", ""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(StoryPage::splitVerse(c.verse), c.words) << c.verse;
  // PageRun's lastWordTime and litCount use a fixed 26, so a verse of another length would make
  // them wrong.
  EXPECT_EQ(Story3shot1::pageRecord().wordCount(), 26);
}

}  // namespace
}  // namespace dawnling::test
