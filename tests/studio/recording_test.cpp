// The narration recorder driven as a child uses it, headless: the help card by itself on the first visit, a
// page's preview, six seconds recorded on page 2 and saved under a name (its row, and a file that soxi reads),
// the name checks and their alerts, Cancel, one playback at a time with pause, resume and delete, the limit of
// four recordings a page, and the back key at each step. Screenshots of the help, the name entry and the list.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "lists/momentumList.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"
#include "studio/audiorecorder.hpp"
#include "studio/recording.hpp"
#include "studio/recordingStore.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling {
namespace {

using test::AppDriver;
using test::AppDriverOptions;

// One frame at 60 a second, about 16.7 ms.
constexpr double kFrame = 1000.0 / 60;

// A mono AIFF tone of `ms` in the documents folder.
void writeTone(const std::string& path, double ms) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  // ASSERT leaves this function only, so a caller goes on after a failure here, although the test
  // is marked as failed.
  ASSERT_NE(f, nullptr);
  // One sample per frame, as the tone is mono: 500 ms makes 22050 samples. This is also why the
  // vector's size can be passed as the frame count below.
  std::vector<int16_t> s(static_cast<size_t>(44100 * ms / 1000));
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(6000 * std::sin(i * 0.06));
  sf_writef_short(f, s.data(), sf_count_t(s.size()));
  sf_close(f);
}

// What soxi says a file lasts, in seconds (negative when soxi cannot read it).
double soxiSeconds(const std::string& path) {
  // The single quotes keep a path with blanks in one piece for the shell.
  FILE* p = popen(("soxi -D '" + path + "' 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buf[64] = {0};
  const bool got = fgets(buf, sizeof buf, p) != nullptr;
  // The pipe is closed whether or not a line was read, and the exit status counts too. If soxi is
  // not installed, the shell reports failure and the result is -1.
  const int rc = pclose(p);
  return got && rc == 0 ? std::atof(buf) : -1;
}

// Uses the real dashboard, since the tests enter by its recording button and come back to it. The
// driver is declared before `app`, which refers into it.
struct RecorderScene : ::testing::Test {
  AppDriver drv{AppDriverOptions{.stand_in_dashboard = false}};
  App& app = drv.app();
  // Set by enter() and meant for that visit only. A test that leaves and comes back gets the new
  // scene's pointer from its second enter().
  Recording* rec = nullptr;

  void SetUp() override {
    ASSERT_TRUE(drv.waitForScene("dashboard"));
    drv.wait(1500);
  }
  std::string doc(const std::string& name) { return app.files().path(name, platform::Dir::Documents); }
  // Recordings stored before the visit: page, name typed, length.
  void seed(int page, const std::vector<std::pair<std::string, double>>& takes) {
    // Call this before enter(), so that the list is built with these rows. Each take gets both a
    // file and a row, and the store closes when the function returns, before the scene is opened.
    RecordingStore store(app, 3);
    for (const auto& [name, ms] : takes) {
      const std::string file = "Story_" + std::to_string(page) + "_" + name + ".aif";
      writeTone(doc(file), ms);
      ASSERT_TRUE(store.add(page, file, "2025/5/6", recordings::lengthText(ms)));
    }
  }
  void enter(bool firstVisit = false) {
    // With this mark on disk the help card does not open by itself. A first visit leaves it out.
    if (!firstVisit) app.files().saveFile("rechelp.txt", "1");
    ASSERT_TRUE(drv.tap("recording_btn"));
    ASSERT_TRUE(drv.waitForScene("recording"));
    drv.wait(2100);
    rec = app.stagehand->loaded<Recording>("recording");
    ASSERT_NE(rec, nullptr);
  }
  // Taps record, lets `ms` pass between the two taps' ends, taps record again.
  void recordFor(double ms) {
    ASSERT_TRUE(drv.tap("recordingRecord"));
    ASSERT_TRUE(rec->recordingRuns());
    // The second tap takes up the last frame. For 6000 ms the wait is about 5983 ms and the tap
    // brings it to 6000.
    drv.wait(ms - kFrame);
    ASSERT_TRUE(drv.tap("recordingRecord"));
    ASSERT_FALSE(rec->recordingRuns());
  }
  void submit(const std::string& name) {
    // With an empty name nothing is typed, so whatever the field already holds is submitted.
    if (!name.empty()) {
      ASSERT_TRUE(drv.type(name));
    }
    ASSERT_TRUE(drv.tap("recordingSubmit"));
    drv.wait(50);
  }
  // count() comes first because operator[] would add an empty entry for a row that does not exist,
  // and that would then be dereferenced.
  std::string rowName(int k) { return rec->rowNameTexts.count(k) ? rec->rowNameTexts[k]->text() : "(none)"; }
  bool pauseShows(int k) { return rec->lPauseImgTable.count(k) && rec->lPauseImgTable[k]->isVisible; }
  std::string alertMessage() { return app.native->topAlertMessage(); }
  // Button 1 is the default. In the delete question 1 is YES and 2 is NO.
  void answerAlert(int button = 1) {
    ASSERT_TRUE(app.native->alertShown());
    app.native->pressAlertButton(button);
    drv.wait(50);
  }
  // Counts the log lines that mention the event. A log that does not exist yet gives 0, as the
  // loop finds no line.
  int recordTapsLogged() {
    std::ifstream in(doc("analytics.jsonl"));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.find("Recording_button_click") != std::string::npos;
    return n;
  }
};

TEST_F(RecorderScene, FirstVisitHelpThenSixSecondsOnPageTwoSavedUnderAName) {
  enter(true);
  EXPECT_EQ(drv.loadFile("rechelp.txt"), "1");
  ASSERT_NE(rec->helpCard, nullptr);
  EXPECT_TRUE(app.showHelp);
  EXPECT_FALSE(rec->nameEntryOpen());
  EXPECT_FALSE(rec->narrationPause->isVisible) << "the help by itself: nothing plays";
  EXPECT_NEAR(rec->helpCard->y, 360 - 20, 1) << "slid into place";
  ASSERT_TRUE(drv.shot("recording-help.png"));
  ASSERT_TRUE(drv.tap("recordingHelpClose"));
  drv.wait(200);
  EXPECT_FALSE(app.showHelp);
  // The lock on Home ends 100 ms after the card closes, and the wait above covers that.
  EXPECT_FALSE(app.hudObj->_disableForRecording);

  ASSERT_TRUE(drv.tap("recordingPage2"));
  drv.wait(100);
  EXPECT_EQ(rec->currentPage, 2);
  EXPECT_EQ(rec->lastPlayedVoiceName.value_or(""), "audio/shot2/voice_02.ogg");
  EXPECT_TRUE(rec->narrationPause->isVisible);
  // A page without recordings still shows rows, filled with this text. Saving replaces the first
  // of them, and the row text drops ".aif".
  EXPECT_EQ(rowName(1), "No recording saved");
  EXPECT_EQ(rowName(2), "No recording saved");

  recordFor(6000);
  ASSERT_TRUE(rec->nameEntryOpen());
  // The flag goes up with the name entry, and the later tests check that each way of closing it
  // takes the flag down.
  EXPECT_TRUE(app.recordingHelp);
  ASSERT_TRUE(drv.type("Mila"));
  ASSERT_TRUE(drv.shot("recording-name-entry.png"));
  // Submits the "Mila" typed above, which was left in the field for the screenshot.
  submit("");
  EXPECT_FALSE(rec->nameEntryOpen());
  EXPECT_FALSE(app.native->alertShown()) << alertMessage();
  EXPECT_EQ(rowName(1), "Story_2_Mila");
  EXPECT_EQ(rowName(2), "No recording saved");
  ASSERT_EQ(rec->recordingsListed(), 1);
  const std::string path = doc("Story_2_Mila.aif");
  ASSERT_TRUE(std::filesystem::exists(path));
  // The take lies in test.aif until it has a name. Saving must leave only the named file.
  EXPECT_FALSE(std::filesystem::exists(doc("test.aif")));
  const double seconds = soxiSeconds(path);
  // A file soxi cannot read, or a machine without soxi, is a failure here and not a skipped check.
  if (seconds < 0) {
    ADD_FAILURE() << "soxi cannot read " << path;
  } else {
    // The tolerance is a little more than one frame, so a take that is two frames off fails.
    EXPECT_NEAR(seconds, 6.0, 0.02);
  }
  auto rows = RecordingStore(app, 3).rowsOf(2);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].time, "00:06");
  std::tm local{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &local);
  EXPECT_EQ(rows[0].date, recordings::dateText(local));

  // It plays: its pause button shows and the recorder's playback runs for its six seconds.
  ASSERT_TRUE(drv.tap("recordingPlay1"));
  drv.wait(100);
  EXPECT_TRUE(pauseShows(1));
  EXPECT_TRUE(rec->recorder->fSoundPlaying);
  ASSERT_TRUE(drv.shot("recording-list.png"));
  // Together with the 100 ms above this outlasts the six seconds, so the row must have ended by
  // itself and put its play button back.
  drv.wait(6000);
  EXPECT_FALSE(rec->rowPlaying);
  EXPECT_FALSE(pauseShows(1));
}

TEST_F(RecorderScene, NamesAreCheckedAndCancelDropsTheRecording) {
  // Supplies the existing name that the last case below runs into.
  seed(1, {{"Mila", 500}});
  enter();
  recordFor(800);
  struct Case {
    std::string typed, message;
  };
  // " a_b" breaks two rules and gets the message about the space, so the first character is
  // checked before the others. An empty name counts as invalid.
  for (const Case& c : {Case{"", "Invalid File Name (Use a-z, 0-9)"},
                        Case{" Pip", "First character can't be space."},
                        Case{" a_b", "First character can't be space."},
                        Case{"a_b", "Invalid File Name (Use a-z, 0-9)"},
                        Case{"Míla", "Invalid File Name (Use a-z, 0-9)"},
                        Case{"Mila", "File Name Already Exists. Please Enter the new name"}}) {
    SCOPED_TRACE("\"" + c.typed + "\"");
    submit(c.typed);
    EXPECT_EQ(alertMessage(), c.message);
    answerAlert();
    EXPECT_TRUE(rec->nameEntryOpen()) << "the entry stays open with its text";
    EXPECT_EQ(rec->nameField->text(), c.typed);
    // It went up when the entry opened. After a refused name it is down although the entry is
    // still on screen.
    EXPECT_FALSE(app.recordingHelp);
    // size() counts bytes, and the accented letter of the fifth name takes two in UTF-8, so that
    // name gets five presses for its four characters. The extra press meets an empty field.
    for (size_t i = 0; i < c.typed.size(); ++i) drv.key("backspace");
  }
  ASSERT_TRUE(drv.type("abcdefgh"));
  EXPECT_EQ(rec->nameField->text(), "abcdefg") << "an eighth character is cut";
  ASSERT_TRUE(drv.tap("recordingCancel"));
  drv.wait(50);
  EXPECT_FALSE(rec->nameEntryOpen());
  EXPECT_FALSE(app.recordingHelp);
  EXPECT_FALSE(std::filesystem::exists(doc("test.aif")));
  // Still the seeded recording alone: the cancelled take left neither a file nor a row in the
  // list.
  EXPECT_EQ(rec->recordingsListed(), 1);

  // Two words and capitals are good names; the same name is free on another page.
  for (const char* name : {"Pip 2", "MILA"}) {
    recordFor(500);
    submit(name);
    EXPECT_FALSE(app.native->alertShown()) << alertMessage();
  }
  EXPECT_EQ(rowName(2), "Story_1_Pip 2");
  EXPECT_EQ(rowName(3), "Story_1_MILA");
  ASSERT_TRUE(drv.tap("recordingPage2"));
  drv.wait(100);
  recordFor(500);
  // The page number is part of the file name, so Story_2_Mila.aif does not collide with
  // Story_1_Mila.aif.
  submit("Mila");
  EXPECT_FALSE(app.native->alertShown()) << alertMessage();
  EXPECT_TRUE(std::filesystem::exists(doc("Story_2_Mila.aif")));
  EXPECT_TRUE(std::filesystem::exists(doc("Story_1_Mila.aif")));
}

TEST_F(RecorderScene, CheckFileNameAnswersInItsOrder) {
  seed(1, {{"Mila", 300}});
  enter();
  struct Case {
    std::string name;
    int answer;
  };
  // 3 is a leading blank or tab and wins over the other faults, as " a#b" shows. 0 is an empty
  // name, one longer than seven characters or one with a character that is not allowed, 1 a name
  // already taken and 2 a free one. A blank inside or at the end is allowed, but a tab is not. The
  // dots and slash in "../ab" are refused, so a typed name cannot point out of the documents
  // folder.
  for (const Case& c : {Case{" Mila", 3}, Case{"\tMila", 3}, Case{" a#b", 3}, Case{"a\tb", 0}, Case{"a_b", 0},
                        Case{"../ab", 0}, Case{"abcdefgh", 0}, Case{"", 0}, Case{"Mila", 1}, Case{"mila", 2},
                        Case{"Pip 2", 2}, Case{"ab ", 2}, Case{"7", 2}}) {
    EXPECT_EQ(rec->checkFileName(c.name), c.answer) << "\"" << c.name << "\"";
  }
  // A file of that name kept without its row is not overwritten either.
  writeTone(doc("Story_1_Pip.aif"), 100);
  // The disk is asked as well as the database: this file has no row, and its name still counts as
  // taken.
  EXPECT_EQ(rec->checkFileName("Pip"), 1);
}

TEST_F(RecorderScene, OneRecordingPlaysAtATimeAndPausesResumesAndIsDeleted) {
  // "Taif" is there for the delete step: its name contains the letters of the extension.
  seed(1, {{"a", 1000}, {"b", 1000}, {"Taif", 600}});
  enter();
  ASSERT_EQ(rec->recordingsListed(), 3);
  EXPECT_EQ(rowName(3), "Story_1_Taif");

  ASSERT_TRUE(drv.tap("recordingPlay1"));
  drv.wait(100);
  EXPECT_TRUE(rec->rowPlaying);
  EXPECT_TRUE(pauseShows(1));
  ASSERT_NE(rec->highlightedRow, nullptr);
  EXPECT_EQ(rec->highlightedRow->id, 1);
  // The tap reaches the button, so it is the handler that ignores it while row 1 is playing.
  ASSERT_TRUE(drv.tap("recordingPlay2"));
  drv.wait(100);
  EXPECT_FALSE(pauseShows(2)) << "while row 1 plays, the others' play does nothing";
  EXPECT_EQ(rec->lastStartedRow, 1);

  ASSERT_TRUE(drv.tap("recordingPause1"));
  drv.wait(50);
  EXPECT_TRUE(rec->rowPlaying) << "paused still counts as playing";
  EXPECT_FALSE(pauseShows(1));
  // Row 2 while row 1 is paused: row 1 is stopped and row 2 starts.
  ASSERT_TRUE(drv.tap("recordingPlay2"));
  drv.wait(300);
  EXPECT_FALSE(pauseShows(1));
  EXPECT_TRUE(pauseShows(2));
  EXPECT_EQ(rec->lastStartedRow, 2);
  EXPECT_EQ(rec->highlightedRow->id, 2);
  // Paused at about 270 ms of its 1000 and resumed: it ends after the rest, not after a new start.
  ASSERT_TRUE(drv.tap("recordingPause2"));
  // As long as the whole recording. Had the pause not held, row 2 would have ended by now and
  // rowPlaying would be false.
  drv.wait(1000);
  EXPECT_TRUE(rec->rowPlaying);
  ASSERT_TRUE(drv.tap("recordingPlay2"));
  // About 730 ms are left of the recording. 850 ms is enough for the rest but too short for a new
  // start, which would still be playing.
  drv.wait(850);
  EXPECT_FALSE(rec->rowPlaying) << "the resumed recording played on from where it stopped";
  EXPECT_EQ(rec->highlightedRow, nullptr);
  EXPECT_FALSE(pauseShows(2));

  // Delete: NO keeps it, YES removes the file, its row and its entry; the name with "aif" in it works too.
  ASSERT_TRUE(drv.tap("recordingDelete3"));
  EXPECT_EQ(alertMessage(), "You really wanna delete the file Story_1_Taif");
  // Button 2 is NO. The file must survive the question itself and that answer.
  answerAlert(2);
  EXPECT_TRUE(std::filesystem::exists(doc("Story_1_Taif.aif")));
  ASSERT_TRUE(drv.tap("recordingDelete3"));
  answerAlert(1);
  EXPECT_FALSE(std::filesystem::exists(doc("Story_1_Taif.aif")));
  EXPECT_EQ(rec->recordingsListed(), 2);
  // Read through a store of its own, so this checks what was written to the database and not the
  // list the scene keeps.
  EXPECT_TRUE(RecordingStore(app, 3).rowsOf(1).size() == 2);

  // A row whose file has gone stays after YES.
  std::filesystem::remove(doc("Story_1_b.aif"));
  ASSERT_TRUE(drv.tap("recordingDelete2"));
  answerAlert(1);
  EXPECT_EQ(rec->recordingsListed(), 2);
  EXPECT_EQ(rowName(2), "Story_1_b");

  // Deleting the last but one brings the two empty rows back.
  ASSERT_TRUE(drv.tap("recordingDelete1"));
  answerAlert(1);
  EXPECT_EQ(rec->recordingsListed(), 1);
  // The remaining recording moves up from row 2 to row 1, so row numbers have to be read again
  // after a delete.
  EXPECT_EQ(rowName(1), "Story_1_b");
  EXPECT_EQ(rowName(2), "No recording saved");
  EXPECT_EQ(rowName(3), "No recording saved");
}

TEST_F(RecorderScene, RowsFillThenGrowAndTheFifthRecordingIsRefused) {
  enter();
  // Taps are compared with this starting count, so entries already in the log do not matter.
  const int logged = recordTapsLogged();
  for (const char* name : {"one", "two", "three", "four"}) {
    SCOPED_TRACE(name);
    const double listY = rec->vTable->y;
    const size_t rows = rec->vTable->numChildren();
    recordFor(300);
    submit(name);
    ASSERT_FALSE(app.native->alertShown()) << alertMessage();
    drv.wait(100);
    // The first two names go into the empty rows already on screen, so neither the number of
    // children nor the position changes. From the third on a row is added, and the list moves up
    // by 50.
    const bool grew = std::string(name) == "three" || std::string(name) == "four";
    EXPECT_EQ(rec->vTable->numChildren(), rows + (grew ? 1 : 0));
    EXPECT_NEAR(rec->vTable->y, listY - (grew ? 50 : 0), 0.5) << "an appended row moves the list up by one row";
  }
  EXPECT_EQ(rowName(4), "Story_1_four");
  EXPECT_EQ(rec->recordingsListed(), 4);
  ASSERT_TRUE(drv.tap("recordingRecord"));
  EXPECT_EQ(alertMessage(), "To record more, delete any previous recordings");
  EXPECT_FALSE(rec->recordingRuns());
  answerAlert();
  // Four recordings take two taps each, start and stop, and the refused tap makes nine.
  EXPECT_EQ(recordTapsLogged(), logged + 9) << "every tap of the record button is logged, the refused one too";

  // A tap while a recording of the list plays is logged and does nothing else.
  ASSERT_TRUE(drv.tap("recordingPlay1"));
  drv.wait(60);
  ASSERT_TRUE(drv.tap("recordingRecord"));
  EXPECT_FALSE(app.native->alertShown());
  EXPECT_FALSE(rec->recordingRuns());
  EXPECT_EQ(recordTapsLogged(), logged + 10);
}

TEST_F(RecorderScene, TheBackKeyClosesTheHelpThenTheNameEntryThenLeavesWithNothingRecording) {
  enter(true);
  // key() without a name presses the back key, as the test's own name has it.
  drv.key();
  drv.wait(300);
  EXPECT_EQ(drv.scene(), "recording");
  EXPECT_EQ(rec->helpCard, nullptr);
  EXPECT_FALSE(app.showHelp);

  recordFor(400);
  ASSERT_TRUE(rec->nameEntryOpen());
  drv.key();
  // Back closes what lies on top and stays in the scene. Here it also acts as Cancel: the unnamed
  // take is deleted.
  drv.wait(300);
  EXPECT_EQ(drv.scene(), "recording");
  EXPECT_FALSE(rec->nameEntryOpen());
  EXPECT_FALSE(std::filesystem::exists(doc("test.aif")));

  ASSERT_TRUE(drv.tap("recordingRecord"));
  drv.wait(500);
  ASSERT_TRUE(rec->recordingRuns());
  EXPECT_TRUE(app.hudObj->_disableForRecording);
  EXPECT_FALSE(app.hudObj->GetHomeBtn()->isVisible) << "Home is hidden while recording";
  // While a take is running there is nothing on top to close, so this press leaves the scene, and
  // leaving has to stop the recording and remove its temporary file.
  drv.key();
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  drv.wait(500);
  EXPECT_FALSE(app.stagehand->isLoaded("recording"));
  EXPECT_FALSE(std::filesystem::exists(doc("test.aif")));
  EXPECT_FALSE(app.hudObj->_disableForRecording) << "the recording lock does not outlive the scene";
  EXPECT_FALSE(app.recordingHelp);
  // Page 1 was never seeded, and both takes of this test were dropped, so any row here would come
  // from an unnamed recording.
  EXPECT_TRUE(RecordingStore(app, 3).rowsOf(1).empty()) << "no new row";
  EXPECT_FALSE(drv.printed("Handling the unhandled error"));
}

TEST_F(RecorderScene, HomeAndAJumpAwayLeaveNothingBehind) {
  enter();
  ASSERT_TRUE(drv.tap("recordingPage2"));
  drv.wait(200);
  ASSERT_TRUE(drv.tap("hudHomeBtn"));
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  drv.wait(300);
  EXPECT_FALSE(app.stagehand->isLoaded("recording"));

  // A scene change in the middle of a name entry (as a monkey run's jump does).
  enter();
  recordFor(300);
  ASSERT_TRUE(rec->nameEntryOpen());
  // Goes round Cancel and the back key, so the cleaning up must hang on the scene's own leaving
  // and not on those buttons.
  app.stagehand->changeScene("dashboard", "fade");
  ASSERT_TRUE(drv.waitForScene("dashboard"));
  drv.wait(300);
  EXPECT_FALSE(std::filesystem::exists(doc("test.aif")));
  // The keyboard and the name field are checked apart from the scene: either one left behind would
  // stay over the dashboard.
  EXPECT_EQ(app.native->keyboardFocus(), nullptr);
  EXPECT_EQ(app.display().overlay().findByName("recordingNameField"), nullptr);
  EXPECT_FALSE(app.recordingHelp);
  EXPECT_FALSE(drv.printed("Handling the unhandled error"));
}

TEST_F(RecorderScene, TheHelpButtonPausesWhatPlaysAndLocksHomeUntilTheCardCloses) {
  // Three seconds, so the recording cannot run out during the waits below. rowPlaying can then
  // only be true because the row is paused.
  seed(1, {{"a", 3000}});
  enter();
  ASSERT_TRUE(drv.tap("recordingPlay1"));
  drv.wait(200);
  ASSERT_TRUE(pauseShows(1));
  ASSERT_TRUE(drv.tap("hudHelpBtn"));
  drv.wait(300);
  ASSERT_NE(rec->helpCard, nullptr);
  EXPECT_FALSE(pauseShows(1)) << "the playing row was paused";
  EXPECT_TRUE(rec->rowPlaying);
  EXPECT_TRUE(app.hudObj->_disableForRecording);
  ASSERT_TRUE(drv.tap("recordingHelpClose"));
  // This check at 50 ms and the next at about 150 ms bracket the 100 ms for which Home stays
  // locked.
  drv.wait(50);
  EXPECT_EQ(rec->helpCard, nullptr);
  EXPECT_TRUE(app.hudObj->_disableForRecording) << "Home stays locked for 100 ms after the card";
  drv.wait(100);
  EXPECT_FALSE(app.hudObj->_disableForRecording);
  EXPECT_FALSE(pauseShows(1)) << "nothing that was paused resumes by itself";
}

TEST_F(RecorderScene, AMicrophoneThatCannotRecordSaysSoAndChangesNothing) {
  enter();
  app.audio->setFakeMicrophone(nullptr);  // the dummy driver has no microphone
  ASSERT_TRUE(drv.tap("recordingRecord"));
  EXPECT_FALSE(rec->recordingRuns());
  EXPECT_EQ(alertMessage(), "The microphone cannot be used, so nothing is being recorded.");
  answerAlert();
  // A failed start must leave the screen as it was: Home free, the record button in its resting
  // look and no row added.
  EXPECT_FALSE(app.hudObj->_disableForRecording);
  EXPECT_EQ(rec->recordOff->alpha, 1);
  EXPECT_EQ(rec->recordingsListed(), 0);
}

}  // namespace
}  // namespace dawnling
