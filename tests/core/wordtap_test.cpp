// The word tap: recording names, the 699/700 ms border, moves, cancels, the lock while a recording plays, words
// without a recording, the word hints of pages 1 and 2, and clearplaySpell.
#include "tests/core/core_fixture.hpp"

namespace dawnling::testing {
namespace {

// The colour a word has at rest. It differs from the tint in every channel, so the two colour
// checks below cannot both be true.
const platform::Color kRest = platform::rgb255(10, 20, 30);

// Drives playSpell with touch events made by hand and a clock that moves only through advance. The
// state file is set to story 3, because recording paths carry the story number, and the scenes
// that the hint tests visit are registered up front.
class WordTapTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    boot();
    app->files().saveFile("appInfoScreen.txt", "3");
    app->utility->setPopUpDictionary("data3/popupDictionaryKeyValue.txt", "data3/popupDictionaryDescription.txt");
    registerScene<FakeStory1>("story3shot1");
    registerScene<FakeScene>("story3shot2");
    registerScene<FakeScene>("story3shot5");
  }

  std::shared_ptr<platform::Text> word(const std::string& text, double x = 300, double y = 300) {
    platform::TextOptions o;
    o.text = text;
    o.x = x;
    o.y = y;
    o.fontSize = 30;
    auto t = app->display().newText(o);
    // The resting colour is stored on the word as well as painted, since the tint replaces the
    // fill and the old colour has to come from somewhere when the recording ends.
    t->user.set("initColor", kRest);
    t->setFillColor(kRest);
    return t;
  }

  // Sends one phase of a touch. The start point is the word's own place and dx, dy the finger's
  // distance from it; the event carries the current test time, so the length of a press is what
  // the test advances between two calls. Returns what playSpell answered.
  bool send(const std::shared_ptr<platform::Text>& w, const std::string& phase, double dx = 0, double dy = 0) {
    platform::Event e;
    e.name = "touch";
    e.phase = phase;
    e.target = w;
    e.xStart = w->x;
    e.yStart = w->y;
    e.x = w->x + dx;
    e.y = w->y + dy;
    e.time = rt->now();
    return app->utility->playSpell(e);
  }

  // A press of 100 ms: short enough to play the word.
  bool shortPress(const std::shared_ptr<platform::Text>& w) {
    send(w, "began");
    rt->advance(100);
    return send(w, "ended");
  }

  // A recording is unloaded when it ends or is cleared, so a file that the loader still holds
  // counts as playing.
  bool playing(const std::string& file) { return app->loader->audioExists(file); }
  // The tint is 0, 191, 255. Colours are held as fractions of 1, so they are compared with a small
  // tolerance.
  static bool tinted(const std::shared_ptr<platform::Text>& w) {
    auto c = w->fillColor();
    return std::abs(c.r - 0) < 1e-6 && std::abs(c.g - 191 / 255.0) < 1e-6 && std::abs(c.b - 1) < 1e-6;
  }
  static bool resting(const std::shared_ptr<platform::Text>& w) {
    auto c = w->fillColor();
    return std::abs(c.r - kRest.r) < 1e-6 && std::abs(c.g - kRest.g) < 1e-6 && std::abs(c.b - kRest.b) < 1e-6;
  }
};

TEST_F(WordTapTest, RecordingNames) {
  struct Case {
    const char* shown;
    const char* file;
  };
  // The name is the word in lower case without punctuation, spaces or quotation marks, straight or
  // curly. Marks inside a word go too: "Tom&Sue." becomes tomsue and "Cat's!" becomes cats.
  const Case cases[] = {
      {"hello,", "audio/story3read/hello.ogg"}, {"Cat's!", "audio/story3read/cats.ogg"},
      {"Yes?", "audio/story3read/yes.ogg"},     {"pace, ", "audio/story3read/pace.ogg"},
      {"\"Wake;", "audio/story3read/wake.ogg"}, {"Tom&Sue.", "audio/story3read/tomsue.ogg"},
      {"\u201CBye,", "audio/story3read/bye.ogg"}, {"pets!\u201D", "audio/story3read/pets.ogg"},
      {"Pip\u2019s", "audio/story3read/pips.ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(app->utility->wordRecording(c.shown), c.file);
  }
}

TEST_F(WordTapTest, StoryNumberComesFromTheStateFileAsAWholeNumber) {
  struct Case {
    const char* stored;  // nullptr: missing
    const char* file;
    const char* afterwards;
    bool reported;
  };
  // A missing file is created with 1, and "3.0" counts as 3 without being rewritten. Text that is
  // no number is reported and left in the file, and the path still gets a plain 3, so nothing of
  // "/../.." ends up in it.
  const Case cases[] = {
      {nullptr, "audio/story1read/hi.ogg", "1", false},
      {"0", "audio/story0read/hi.ogg", "0", false},
      {"3.0", "audio/story3read/hi.ogg", "3.0", false},
      {"three", "audio/story3read/hi.ogg", "three", true},
      {"3/../..", "audio/story3read/hi.ogg", "3/../..", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    fs::remove(docs / "appInfoScreen.txt");
    if (c.stored) app->files().saveFile("appInfoScreen.txt", c.stored);
    // Reports of the case before would otherwise be found again and counted for this one.
    printed.clear();
    EXPECT_EQ(app->utility->wordRecording("Hi"), c.file);
    EXPECT_EQ(doc("appInfoScreen.txt"), c.afterwards);
    EXPECT_EQ(printedLine("which is no story number"), c.reported);
  }
}

TEST_F(WordTapTest, PressLengthDecidesBetweenRecordingAndDictionary) {
  struct Case {
    double heldMs;
    bool plays;
    bool popup;
  };
  // The borders on both sides: a press of 0 ms does nothing, 1 to 699 ms plays the recording on
  // release, and from 700 ms on the explanation opens instead.
  const Case cases[] = {{0, false, false}, {1, true, false}, {350, true, false}, {699, true, false},
                        {700, false, true}, {1200, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("held " + std::to_string(c.heldMs) + " ms");
    auto w = word("hello,");
    EXPECT_TRUE(send(w, "began"));
    rt->advance(c.heldMs);
    // Checked before the release, because the pop-up opens while the finger is still down.
    EXPECT_EQ(app->utility->isPopupShown(), c.popup);
    EXPECT_TRUE(send(w, "ended"));
    EXPECT_EQ(playing("audio/story3read/hello.ogg"), c.plays);
    EXPECT_EQ(tinted(w), c.plays);
    // canPlay is the lock on word taps: false from the start of a recording until its end.
    EXPECT_EQ(app->utility->canPlay, !c.plays);
    // Nothing more happens after the release: no late pop-up, the tint ends with the recording.
    rt->advance(1500);
    EXPECT_EQ(app->utility->isPopupShown(), c.popup);
    EXPECT_FALSE(playing("audio/story3read/hello.ogg"));
    EXPECT_TRUE(resting(w));
    EXPECT_TRUE(app->utility->canPlay);
    EXPECT_FALSE(app->utility->pressInProgress());
    // An open pop-up refuses new presses, so it has to be closed before the next case.
    app->utility->removePopUp(nullptr, {});
    w->removeSelf();
  }
}

TEST_F(WordTapTest, HoldShowsTheLastMatchingExplanation) {
  auto w = word("Hello.");
  send(w, "began");
  rt->advance(700);
  ASSERT_TRUE(app->utility->isPopupShown());
  std::string shown;
  // The explanation may be spread over several text objects, so they are joined in order before
  // the comparison.
  for (const auto& t : app->utility->popup()->texts()) shown += t->text();
  EXPECT_EQ(shown, "the last hello");
  EXPECT_TRUE(printedLine(" ------------ Showing Dictionary ----------"));
}

TEST_F(WordTapTest, AMoveOfFivePointsEndsThePress) {
  struct Case {
    double dx, dy;
    bool plays;
  };
  // The straight-line distance counts, not each axis alone: 3 and 3.9 make about 4.92 and the
  // press lives on, while 4 and 3 make exactly 5 and end it.
  const Case cases[] = {{4, 0, true}, {3, 3.9, true}, {5, 0, false}, {0, -6, false}, {4, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    auto w = word("hello,");
    send(w, "began");
    rt->advance(100);
    EXPECT_TRUE(send(w, "moved", c.dx, c.dy));
    // The move itself takes back the pending hold, so neither the release nor the long wait
    // afterwards may bring a sound or a pop-up.
    EXPECT_EQ(app->utility->holdPending(), c.plays);
    rt->advance(100);
    send(w, "ended", c.dx, c.dy);
    EXPECT_EQ(playing("audio/story3read/hello.ogg"), c.plays);
    rt->advance(1000);
    EXPECT_FALSE(app->utility->isPopupShown());
    w->removeSelf();
  }
}

TEST_F(WordTapTest, ACancelledTouchEndsThePress) {
  auto w = word("hello,");
  send(w, "began");
  rt->advance(300);
  EXPECT_TRUE(send(w, "cancelled"));
  EXPECT_FALSE(app->utility->holdPending());
  EXPECT_FALSE(app->utility->pressInProgress());
  rt->advance(1000);
  EXPECT_FALSE(app->utility->isPopupShown());
  // A release that follows a cancel finds no press in progress and must not play the word.
  send(w, "ended");
  EXPECT_FALSE(playing("audio/story3read/hello.ogg"));
}

TEST_F(WordTapTest, WhileARecordingPlaysNoWordAnswers) {
  auto a = word("hello,");
  auto b = word("Cat's!", 500, 300);
  shortPress(a);
  ASSERT_FALSE(app->utility->canPlay);
  // The touch is answered with true although it starts nothing, so a refused press cannot be
  // recognised by the return value.
  EXPECT_TRUE(send(b, "began"));
  rt->advance(150);
  EXPECT_TRUE(send(b, "ended"));
  EXPECT_FALSE(playing("audio/story3read/cats.ogg"));
  EXPECT_TRUE(send(b, "began"));
  // The first word's recording ends during this hold. The press was refused when it began, so it
  // must not turn into an explanation once the lock opens.
  rt->advance(800);
  EXPECT_FALSE(app->utility->isPopupShown());
  send(b, "ended");
  EXPECT_TRUE(app->utility->canPlay);
  EXPECT_TRUE(resting(a));
}

TEST_F(WordTapTest, AWordWithoutARecordingLeavesWordTapsFree) {
  auto missing = word("zebra");
  shortPress(missing);
  EXPECT_TRUE(printedLine("Word tap: no recording \"audio/story3read/zebra.ogg\""));
  // The lock must open again when there is nothing to play; no recording would ever end to release
  // it, and every later word would stay silent.
  EXPECT_TRUE(app->utility->canPlay);
  EXPECT_TRUE(resting(missing));
  auto w = word("hello,");
  shortPress(w);
  EXPECT_TRUE(playing("audio/story3read/hello.ogg"));
}

TEST_F(WordTapTest, ALoneQuotationMarkPlaysNothingAndAsksForNoFile) {
  // Once the marks are removed the name is empty. The press is still answered with true, but no
  // recording is looked up, which the empty list of missing files confirms.
  for (const char* mark : {"\u201C", "\u201D.", "\""}) {
    SCOPED_TRACE(mark);
    auto m = word(mark);
    printed.clear();
    EXPECT_TRUE(shortPress(m));
    EXPECT_FALSE(printedLine("Word tap: no recording"));
    EXPECT_TRUE(resting(m));
    EXPECT_TRUE(app->utility->canPlay);
    m->removeSelf();
  }
  EXPECT_TRUE(app->display().missingFiles().empty());
}

TEST_F(WordTapTest, AnOpenPopupStopsNewPresses) {
  auto w = word("hello,");
  send(w, "began");
  rt->advance(700);
  ASSERT_TRUE(app->utility->isPopupShown());
  send(w, "ended");
  EXPECT_TRUE(send(w, "began"));
  // The begin is answered but no press is opened, so the release after 100 ms has nothing to play.
  EXPECT_FALSE(app->utility->pressInProgress());
  rt->advance(100);
  send(w, "ended");
  EXPECT_FALSE(playing("audio/story3read/hello.ogg"));
}

TEST_F(WordTapTest, PageOneStartsItsTipsAfterARecordingUnlessSeen) {
  struct Case {
    const char* showTutS1;  // nullptr: missing
    int tips;
  };
  // A missing file and "0" both mean that the tips are still to be shown; "1" means they have been
  // seen.
  const Case cases[] = {{nullptr, 1}, {"0", 1}, {"1", 0}};
  goTo("story3shot1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.showTutS1 ? c.showTutS1 : "(missing)");
    fs::remove(docs / "showTutS1.txt");
    if (c.showTutS1) app->files().saveFile("showTutS1.txt", c.showTutS1);
    auto* page = scene<FakeStory1>("story3shot1");
    ASSERT_NE(page, nullptr);
    page->tips = 0;
    int handsBefore = hud->wordHelpRemoved;
    auto w = word("hello,");
    shortPress(w);
    // One short press asks the control bar twice to remove the word help. The counter runs on
    // through the cases, hence the value taken before the press.
    EXPECT_EQ(hud->wordHelpRemoved, handsBefore + 2);
    rt->advance(400 + 20);
    EXPECT_TRUE(app->utility->canPlay);
    // The lock is already open here, but the tips follow a little later: none after 420 ms,
    // started by 470 ms.
    EXPECT_EQ(page->tips, 0);
    rt->advance(50);
    EXPECT_EQ(page->tips, c.tips);
    // Fails only if the file was missing before the press and exists now: looking up the setting
    // must not create it.
    EXPECT_FALSE(fs::exists(docs / "showTutS1.txt") && !c.showTutS1);
    w->removeSelf();
  }
}

TEST_F(WordTapTest, HintModeOnPageTwoAnswersOnlyPace) {
  goTo("story3shot2");
  app->utility->showHelpForReadMySelf = true;
  auto other = word("hello,");
  auto pace = word("pace,", 500, 300);
  // Words other than the hinted one return false for both phases, which leaves the touch to
  // whatever else listens for it.
  EXPECT_FALSE(send(other, "began"));
  rt->advance(800);
  EXPECT_FALSE(app->utility->isPopupShown());
  EXPECT_FALSE(send(other, "ended"));
  // A short press on the hinted word plays nothing.
  EXPECT_TRUE(send(pace, "began"));
  rt->advance(100);
  EXPECT_TRUE(send(pace, "ended"));
  EXPECT_FALSE(playing("audio/story3read/pace.ogg"));
  EXPECT_TRUE(app->utility->canPlay);
  // A hold opens its explanation and ends the hint.
  send(pace, "began");
  rt->advance(700);
  EXPECT_TRUE(app->utility->isPopupShown());
  // Opening the explanation removes the hint of page 2 once and clears the flag, so ordinary word
  // taps work again afterwards.
  EXPECT_EQ(hud->wordHelpS2Removed, 1);
  EXPECT_FALSE(app->utility->showHelpForReadMySelf);
}

TEST_F(WordTapTest, HintModeOnPageOneIgnoresEveryWord) {
  goTo("story3shot1");
  hud.reset();
  // Both references to the control bar are dropped, so ignoring a word must also work without one.
  app->utility->hud.reset();
  app->utility->showHelpForReadMySelf = true;
  auto w = word("hello,");
  EXPECT_FALSE(send(w, "began"));
  EXPECT_FALSE(app->utility->pressInProgress());
}

TEST_F(WordTapTest, ClearplaySpellEndsEverything) {
  auto w = word("hello,");
  // Before any recording: only the flags and the pending hold.
  app->utility->showHelpForReadMySelf = true;
  goTo("story3shot5");
  send(w, "began");
  app->utility->clearplaySpell();
  EXPECT_TRUE(app->utility->canPlay);
  EXPECT_FALSE(app->utility->showHelpForReadMySelf);
  EXPECT_FALSE(app->utility->holdPending());
  // Longer than the 700 ms of a hold, so a hold that had survived the call would show its pop-up
  // by now.
  rt->advance(800);
  EXPECT_FALSE(app->utility->isPopupShown());
  // During a recording: it is unloaded and the word rests again.
  shortPress(w);
  ASSERT_TRUE(playing("audio/story3read/hello.ogg"));
  app->utility->clearplaySpell();
  EXPECT_FALSE(playing("audio/story3read/hello.ogg"));
  EXPECT_TRUE(app->utility->canPlay);
  EXPECT_TRUE(resting(w));
}

TEST_F(WordTapTest, PausingThePageHoldsBackTheEndOfARecording) {
  auto w = word("hello,");
  shortPress(w);
  app->pauseAllPackage->pauseAll();
  // Far longer than the recording. Lock and tint must still be there, because its end may not be
  // handled on a paused page.
  rt->advance(2000);
  EXPECT_FALSE(app->utility->canPlay);
  EXPECT_TRUE(tinted(w));
  app->pauseAllPackage->resumeAll();
  // The pause came right after the start, so nearly the whole recording is still to run after
  // resuming.
  rt->advance(450);
  EXPECT_TRUE(app->utility->canPlay);
  EXPECT_TRUE(resting(w));
}

TEST_F(WordTapTest, TouchesThroughTheDisplayReachTheWordPastItsMarker) {
  auto w = word("hello,", 400, 400);
  // The other tests call playSpell directly; here the word gets its touch through the display's
  // own dispatch, so whatever lies over it must let the touch pass.
  w->addEventListener("touch", [this](platform::Event& e) { return app->utility->playSpell(e); });
  platform::Event began;
  began.name = "touch";
  began.phase = "began";
  began.x = began.xStart = 400;
  began.y = began.yStart = 400;
  began.id = 1;
  began.time = rt->now();
  app->display().dispatchTouch(began);
  ASSERT_TRUE(app->utility->pressInProgress());
  rt->advance(200);
  // The copy keeps the id and the start point, so the release belongs to the same touch and counts
  // as unmoved.
  platform::Event ended = began;
  ended.phase = "ended";
  ended.time = rt->now();
  app->display().dispatchTouch(ended);
  EXPECT_TRUE(playing("audio/story3read/hello.ogg"));
}

TEST_F(WordTapTest, PageOneWordHint) {
  auto w = word("Wake");
  int done = 0;
  // The hint plays the word without any touch, but takes the same lock and tint as a tap.
  app->utility->playWordForHelp(w, [&] { ++done; });
  EXPECT_FALSE(app->utility->canPlay);
  EXPECT_TRUE(tinted(w));
  EXPECT_TRUE(playing("audio/story3read/wake.ogg"));
  rt->advance(350);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(app->utility->canPlay);
  EXPECT_FALSE(playing("audio/story3read/wake.ogg"));
  auto c = w->fillColor();
  // The word ends up white and not in its stored resting colour: with channels of at most 1, a sum
  // of 3 needs all three full.
  EXPECT_EQ(c.r + c.g + c.b, 3);
}

TEST(WordTapText, EndsAndExtractAlphabets) {
  EXPECT_TRUE(Utility::Ends("hello", ""));
  EXPECT_TRUE(Utility::Ends("hello", "llo"));
  // An ending longer than the text gives false; the length has to be compared before any position
  // is worked out from it.
  EXPECT_FALSE(Utility::Ends("lo", "hello"));
  EXPECT_EQ(Utility::ExtractAlphabets("a;b,c'd\"e.f?g!h&i"), "abcdefghi");
}

}  // namespace
}  // namespace dawnling::testing
