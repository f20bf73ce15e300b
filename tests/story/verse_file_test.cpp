// The pages' verse files: every page's verse, lines, dashes and timing table agree with each other; a damaged
// verse file is read as far as it is sound, with a console line for each fault; and a page whose verse file is
// damaged still comes to the end of its narration.
#include <functional>

#include "story/story3shot1.hpp"
#include "story/story3shot10.hpp"
#include "story/story3shot2.hpp"
#include "story/story3shot3.hpp"
#include "story/story3shot4.hpp"
#include "story/story3shot5.hpp"
#include "story/story3shot6.hpp"
#include "story/story3shot7.hpp"
#include "story/story3shot8.hpp"
#include "story/story3shot9.hpp"
#include "story/verseFile.hpp"
#include "tests/story/pages_rig.hpp"
#include "tests/support/platform_fixture.hpp"

namespace dawnling::test {
namespace {

// Builds the records of all ten pages one by one and compares the parts of each that later code
// reads together by word number: the times, the line ends and the dashes. A word added to a verse
// file without its time, or a line end left behind, fails here under the file's name.
TEST(VerseFiles, EveryPageAgreesOnItsWordsTimingTableLinesAndDashes) {
  // Holds the functions and not finished records, so that each record is built inside the capture
  // below and what it prints counts for its own page.
  const std::function<PageRecord()> pages[] = {
      Story3shot1::pageRecord, Story3shot2::pageRecord, Story3shot3::pageRecord, Story3shot4::pageRecord,
      Story3shot5::pageRecord, Story3shot6::pageRecord, Story3shot7::pageRecord, Story3shot8::pageRecord,
      Story3shot9::pageRecord, Story3shot10::pageRecord,
  };
  for (const auto& make : pages) {
    platform::testing::PrintCapture console;
    console.startCapture();
    const PageRecord r = make();
    console.stopCapture();
    SCOPED_TRACE(r.verseFileName());
    EXPECT_TRUE(builtInVerse(r.pageNo).has_value());
    // The message is evaluated only when the check fails, so front() is not reached while there
    // are no lines.
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
    const int words = r.wordCount();
    EXPECT_GT(words, 0);
    EXPECT_EQ(static_cast<int>(r.wordTimes.size()), words) << "one timing entry per word";
    // A line end is the number of the line's last word, counted from 1, and 0 marks an unused
    // line. Ends of 2, 3, 4, 6 for six words pass: each is greater than the one before and the
    // last equals the word count. Two equal ends would mean a line without a word.
    int lastEnd = 0, lines = 0;
    for (int end : r.lineEnds) {
      if (end == 0) continue;
      EXPECT_GT(end, lastEnd) << "each line holds a word";
      lastEnd = end;
      ++lines;
    }
    EXPECT_EQ(lastEnd, words) << "the last line ends on the last word";
    // Words count from 1, and the last word is excluded: in a verse of 8 words a dash may follow
    // words 1 to 7.
    for (int k : r.dashAfter) EXPECT_TRUE(k >= 1 && k < words) << "a dash after word " << k;
    EXPECT_LE(r.readMyselfHelpWord, words);
  }
}

// Each case gives the raw text and what must be left of it. One bad time drops the whole table but
// not the words: "times 1 0.5x 1" leaves 0 times and 3 words. A table of the wrong length is kept
// as it stands, 4 times for 3 words, and only reported. Bad dash numbers are dropped singly, so "1
// 2 9 x" on two words keeps 1 and 2.
TEST(VerseFiles, ADamagedFileIsReadAsFarAsItIsSound) {
  struct Case {
    const char* what;
    const char* text;
    int words, times;
    std::vector<int> dashes;
    const char* problem;  // part of the one console line expected, or "" for none
  };
  const Case cases[] = {
      {"sound, with comments, CRLF line ends and the narrator's lines",
       "# a page\r\nvoice en x=1\r\ntimes 1 0.5 0.25 # seconds\r\ndashes 1\r\nsay a=b\r\ntext\r\nOne, two\r\n"
       "# between lines\r\nthree!\r\n",
       3, 3, {1}, ""},
      {"one timing entry too many", "times 1 1 1 1\ntext\none two three\n", 3, 4, {}, "4 entries for 3 words"},
      {"one timing entry too few", "times 1 1\ntext\none two three\n", 3, 2, {}, "2 entries for 3 words"},
      {"a time that is no number", "times 1 0.5x 1\ntext\none two three\n", 3, 0, {}, "the time '0.5x'"},
      {"a negative time", "times 1 -1 1\ntext\none two three\n", 3, 0, {}, "the time '-1'"},
      {"no timing table", "text\none two\n", 2, 0, {}, "no timing table"},
      {"a dash after no word of the verse", "times 1 1\ndashes 1 2 9 x\ntext\none two\n", 2, 2, {1, 2},
       "the dash after word '9'"},
      {"no text", "times 1 1\n", 0, 2, {}, "the verse has no text"},
      {"an empty file", "", 0, 0, {}, "the verse has no text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument is only the name to report under; the text comes from the case and not
    // from a built-in verse.
    const VerseFile v = readVerseFile(c.text, "verses/shot4.txt");
    EXPECT_EQ(v.wordCount(), c.words);
    EXPECT_EQ(static_cast<int>(v.times.size()), c.times);
    EXPECT_EQ(v.dashAfter, c.dashes);
    // An empty string begins with its terminating zero, so this is false for the case that expects
    // no fault.
    if (*c.problem) {
      ASSERT_FALSE(v.problems.empty());
      EXPECT_NE(v.problems.front().find(c.problem), std::string::npos) << v.problems.front();
      // Searching backwards from position 0 can match only at the very start, so this is a test
      // for a prefix.
      EXPECT_EQ(v.problems.front().rfind("verses/shot4.txt", 0), 0u) << "the line names the file";
    } else {
      EXPECT_TRUE(v.problems.empty()) << v.problems.front();
    }
  }
  // The dash line's number that is not a number is its own fault.
  EXPECT_EQ(readVerseFile("times 1 1\ndashes 1 2 9 x\ntext\none two\n", "v").problems.size(), 2u);
}

TEST(VerseFiles, TheRecordTakesTheLinesOfTheFileAndPrintsItsFaults) {
  platform::testing::PrintCapture console;
  console.startCapture();
  PageRecord r;
  r.pageNo = 4;
  // Five text lines hold six words, since "b//b" counts as one. The lines end on words 2, 3, 4, 5
  // and 6, but the record has room for four ends, so the fourth takes in the fifth line and
  // becomes 6.
  r.readVerse("times 1 1 1 1 1 1\ndashes 2\ntext\na b//b\nc\nd\ne\nf\n", "verses/shot4.txt");
  console.stopCapture();
  EXPECT_EQ(r.verse, "a b//b c d e f");
  EXPECT_EQ(r.lineEnds, (std::array<int, 4>{2, 3, 4, 6})) << "a fifth line joins the fourth";
  EXPECT_EQ(r.dashAfter, std::vector<int>{2});
  EXPECT_EQ(r.wordTimes.size(), 6u);
  EXPECT_EQ(console.linesWith("verses/shot4.txt: the verse has 5 lines"), 1);

  // A record read again from an empty file keeps nothing of the verse before.
  console.startCapture();
  // Uses the same record on purpose: words, line ends, dashes and times are all filled from the
  // read above, so anything not cleared would show.
  r.readVerse("", "verses/shot4.txt");
  console.stopCapture();
  EXPECT_EQ(r.wordCount(), 0);
  EXPECT_EQ(r.lineEnds, (std::array<int, 4>{}));
  EXPECT_TRUE(r.dashAfter.empty());
  EXPECT_TRUE(r.wordTimes.empty());
  EXPECT_TRUE(console.printed("verses/shot4.txt: the verse has no text"));

  // A page with no verse file built in says so.
  console.startCapture();
  // Without arguments readVerse finds the file by the page number, so the number must be set
  // before the call.
  r.pageNo = 99;
  r.readVerse();
  console.stopCapture();
  EXPECT_TRUE(console.printed("verses/shot99.txt: there is no such verse file"));
}

// A page of the test's own whose verse file text is given by the test.
std::string gDamagedVerse;

// Stands in for page 7 with a verse chosen by the running case. It counts its end actions, so the
// test can tell one end of the narration from none or from two.
class DamagedVersePage : public StoryPage {
 public:
  static PageRecord pageRecord() {
    PageRecord r = PageRecord::laterPage(7);
    r.artFolder = "art/shot1";
    r.narrationFile = "audio/shot1/voice_01";
    // Reads the global at the moment the page is constructed, so a case must set its text before
    // it enters the scene.
    r.readVerse(gDamagedVerse, "verses/shot7.txt");
    r.hasIntro = false;
    r.endDelay = 300;
    // Without a swipe delay the page stays after its narration, so its flags and arrow can still
    // be examined.
    r.autoSwipeDelay.reset();
    return r;
  }
  explicit DamagedVersePage(App& app) : StoryPage(app, pageRecord()) {}
  int endActions = 0;

 protected:
  void buildScenery() override {
    auto& display = a().display();
    background = picture("shot_01_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  }
  void narrationEndAction() override { ++endActions; }
  std::vector<platform::ObjectPtr> tipTargets() override { return {background}; }
};

// With no words, or with words but no usable times, there is no last word time to wait for, yet
// the end must still come exactly once and hand the controls back.
TEST(VerseFiles, APageWithADamagedVerseFileStillEndsItsNarration) {
  struct Case {
    const char* what;
    const char* text;
    size_t words;
  };
  const Case cases[] = {
      {"an empty file", "", 0},
      {"a damaged timing table", "times 1 x\ntext\nOne two.\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gDamagedVerse = c.text;
    StoryRun run;
    // Registered under the scene name of page 7, so that entering page 7 below builds the test's
    // page.
    run.app().registerScene<DamagedVersePage>("story3shot7");
    auto* p = run.enter<DamagedVersePage>(7, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(run.driver().printed("verses/shot7.txt:"));
    EXPECT_EQ(p->wordTexts.size(), c.words);
    run.at(3000);
    EXPECT_EQ(p->endActions, 1) << "the narration comes to its end";
    EXPECT_FALSE(p->isplaying);
    EXPECT_TRUE(StoryRun::shown(p->leftArrow)) << "the end of the narration brings the controls back";
  }
}

}  // namespace
}  // namespace dawnling::test
