// The recorder object: its recording states (armed, recording, stopped, and nothing until armed again), the
// playback flags through an end, a stop and a halt, the completion that comes at the app's next step and not
// inside the stop, missing files, a replaced playback, and Destroy while recording or with a playback on its way.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>

#include "core/app.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "studio/audiorecorder.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling {
namespace {

using test::AppDriver;
using test::AppDriverOptions;

// The members depend on each other in this order: the app belongs to the driver and the recorder
// is made from the app. They are destroyed in reverse, so the recorder goes while the app still
// exists. Time passes for the app when a test calls wait or step on the driver.
struct RecorderObjectTest : ::testing::Test {
  AppDriver drv{AppDriverOptions{.start = false}};
  App& app = drv.app();
  std::unique_ptr<Audiorecorder> rec = Audiorecorder::Create(app);
  int callbacks = 0;

  std::string path(const std::string& name) { return app.files().path(name, platform::Dir::Documents); }
  // Records `ms` of the stand-in microphone's tone into a file of the documents folder.
  void record(const std::string& name, double ms) {
    // One full take: name, arm, press to start, press to stop. The arming serves a single take, so
    // every call arms anew. A failed ASSERT leaves only this helper, and the calling test goes on.
    rec->SetFileName(name);
    rec->InitRecording();
    ASSERT_TRUE(rec->RecButtonPress());
    ASSERT_TRUE(rec->IsRecording());
    drv.wait(ms);
    ASSERT_TRUE(rec->RecButtonPress());
    ASSERT_FALSE(rec->IsRecording());
  }
  bool anyChannelActive() const {
    // Channels are numbered from 1, so the last one is kChannels itself.
    for (int c = 1; c <= platform::Audio::kChannels; ++c)
      if (app.audio->isActive(c)) return true;
    return false;
  }
  void countCallbacks() {
    rec->setCallBack([this] { ++callbacks; });
  }
};

TEST_F(RecorderObjectTest, RecordsOnlyWhenArmedAndEachStopNeedsANewArming) {
  rec->SetFileName("test.aif");
  EXPECT_EQ(rec->GetFileName(), "test.aif");
  // True does not mean that a recording has begun, as a press with nothing armed also returns it;
  // IsRecording tells the difference.
  EXPECT_TRUE(rec->RecButtonPress()) << "nothing armed: nothing happens";
  EXPECT_FALSE(rec->IsRecording());
  EXPECT_FALSE(std::filesystem::exists(path("test.aif")));

  record("test.aif", 1500);
  SF_INFO info{};
  SNDFILE* f = sf_open(path("test.aif").c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  sf_close(f);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AIFF);
  EXPECT_EQ(info.samplerate, 44100);
  // 1500 ms at 44100 frames a second is 66150 frames; the tolerance of 0.02 s allows 882 frames
  // either way.
  EXPECT_NEAR(double(info.frames) / 44100, 1.5, 0.02);

  EXPECT_FALSE(rec->armed());
  EXPECT_TRUE(rec->RecButtonPress());
  EXPECT_FALSE(rec->IsRecording()) << "a press after a stop does nothing until the next arming";

  record("test.aif", 500);
  platform::SoundPtr s = app.audio->load(path("test.aif"));
  // An appended take would last about 2000 ms and an untouched file 1500 ms, so 500 ms proves the
  // replacement.
  EXPECT_NEAR(app.audio->durationMs(s), 500, 20) << "the second recording replaced the first";
}

// The take lasts 800 ms, so it is checked at 700 ms, still playing, and at 900 ms, ended. The
// other sound loops without end, so if it is silent after that, the completion with a callback has
// stopped it.
TEST_F(RecorderObjectTest, APlaybackEndsAtItsLengthAndOnlyACallbackStopsTheOtherSounds) {
  record("take.aif", 800);
  auto other = app.audio->load(path("take.aif"));
  for (bool withCallback : {false, true}) {
    SCOPED_TRACE(withCallback ? "with a callback" : "without a callback");
    callbacks = 0;
    rec->setCallBack(withCallback ? Audiorecorder::Callback([this] { ++callbacks; }) : nullptr);
    const int otherChannel = app.audio->play(other, {.loops = -1});
    rec->PlaySound("take.aif");
    EXPECT_TRUE(rec->fSoundPlaying);
    EXPECT_FALSE(rec->fSoundPaused);
    drv.wait(700);
    EXPECT_TRUE(rec->fSoundPlaying);
    drv.wait(200);
    EXPECT_FALSE(rec->fSoundPlaying);
    EXPECT_EQ(callbacks, withCallback ? 1 : 0);
    EXPECT_EQ(app.audio->isActive(otherChannel), !withCallback);
    // Stops the looping sound and lets the app step, so that the next round begins with no
    // completion waiting.
    app.audio->stopAll();
    drv.wait(20);
  }
}

TEST_F(RecorderObjectTest, AStoppedPlaybackCompletesAtTheNextStepNotInsideTheStop) {
  record("take.aif", 2000);
  countCallbacks();
  rec->PlaySound("take.aif");
  drv.wait(300);
  // The stop only queues the completion. Until the next step the flag still says playing and the
  // callback has not run, so code that stops the audio must not expect either at once.
  app.audio->stopAll();
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(rec->fSoundPlaying);
  drv.runtime().step();
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(rec->fSoundPlaying);
  // Waits past the 2000 ms length of the take, so a second completion at its natural end would be
  // counted too.
  drv.wait(3000);
  EXPECT_EQ(callbacks, 1) << "one completion for one playback";
}

// While a playback is loaded the button works on the playback flags and not on the recording, even
// though one is armed. The first press halts, the second only sets the flag back, and once the
// completion has cleared both flags the third starts the recording armed at the beginning.
TEST_F(RecorderObjectTest, APressDuringAPlaybackHaltsItAndStartsNoRecording) {
  record("take.aif", 2000);
  rec->SetFileName("test.aif");
  rec->InitRecording();
  rec->PlaySound("take.aif");
  drv.wait(100);
  ASSERT_TRUE(rec->RecButtonPress());
  EXPECT_FALSE(rec->fSoundPlaying);
  EXPECT_TRUE(rec->fSoundPaused);
  EXPECT_FALSE(rec->IsRecording());
  EXPECT_FALSE(anyChannelActive()) << "all audio stopped";
  ASSERT_TRUE(rec->RecButtonPress());
  EXPECT_TRUE(rec->fSoundPlaying) << "the next press only marks the playback as running again";
  EXPECT_FALSE(rec->IsRecording());
  drv.runtime().step();  // the halt's stop completes
  EXPECT_FALSE(rec->fSoundPlaying);
  EXPECT_FALSE(rec->fSoundPaused);
  EXPECT_TRUE(rec->RecButtonPress());
  EXPECT_TRUE(rec->IsRecording()) << "idle again, the armed recording starts";
}

TEST_F(RecorderObjectTest, AFileThatCannotBeOpenedChangesNothing) {
  record("take.aif", 300);
  countCallbacks();
  for (const char* name : {"gone.aif", "../take.aif", "/etc/hostname", ""}) {
    SCOPED_TRACE(name);
    rec->PlaySound(name);
    EXPECT_FALSE(rec->fSoundPlaying);
    EXPECT_EQ(rec->playbackSoundHandle, nullptr);
  }
  // Set by hand because the flags were false so far, and a failed open that wrongly cleared them
  // would go unnoticed.
  rec->fSoundPaused = true;
  rec->PlaySound("gone.aif");
  EXPECT_TRUE(rec->fSoundPaused) << "the flags keep their values";
  drv.wait(100);
  EXPECT_EQ(callbacks, 0);
}

// The first sound is stopped by the second after 100 ms, and its completion must be ignored. At
// 300 ms into the second nothing has been reported; at 700 ms its 600 ms are over and the one
// callback is its own. The first would have ended only at 1000 ms.
TEST_F(RecorderObjectTest, AReplacedPlaybacksStopDoesNotEndTheNewOne) {
  record("a.aif", 1000);
  record("b.aif", 600);
  countCallbacks();
  rec->PlaySound("a.aif");
  drv.wait(100);
  rec->PlaySound("b.aif");
  drv.wait(300);
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(rec->fSoundPlaying);
  drv.wait(400);
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(rec->fSoundPlaying);
}

TEST_F(RecorderObjectTest, DestroyFinishesARecordingAndDropsWhatIsOnItsWay) {
  rec->SetFileName("test.aif");
  rec->InitRecording();
  ASSERT_TRUE(rec->RecButtonPress());
  drv.wait(400);
  // Destroy is called in the middle of the take, without the second press, and must still leave
  // the file behind.
  rec->Destroy();
  EXPECT_FALSE(rec->IsRecording());
  EXPECT_FALSE(rec->armed());
  EXPECT_TRUE(std::filesystem::exists(path("test.aif")));

  countCallbacks();
  rec->PlaySound("test.aif");
  drv.wait(100);
  rec->Destroy();
  EXPECT_EQ(rec->playbackSoundHandle, nullptr);
  // The take is about 400 ms long, so its natural end falls within this wait and would be counted
  // if the callback were still reachable.
  drv.wait(600);
  EXPECT_EQ(callbacks, 0);
  rec->Destroy();  // nothing loaded, nothing recording: nothing to do

  // A completion still on its way when the object is gone reaches nothing.
  countCallbacks();
  rec->PlaySound("test.aif");
  drv.wait(50);
  app.audio->stopAll();
  // No step may come between the stop and this line, or the completion would be delivered while
  // the object still exists and the case would not be tested.
  rec.reset();
  drv.wait(50);
  EXPECT_EQ(callbacks, 0);
}

TEST_F(RecorderObjectTest, WithoutAMicrophoneTheStartFailsAndSaysSo) {
  app.audio->setFakeMicrophone(nullptr);  // SDL's dummy driver: no microphone
  rec->SetFileName("test.aif");
  rec->InitRecording();
  // An armed start that fails returns false, unlike a press with nothing armed, which returns
  // true.
  EXPECT_FALSE(rec->RecButtonPress());
  EXPECT_FALSE(rec->IsRecording());
  EXPECT_TRUE(drv.printed("no microphone"));
  // A name that leads out of the documents folder is refused before any recording: the recorder
  // stays unarmed and the console says why.
  rec->SetFileName("../outside.aif");
  rec->InitRecording();
  EXPECT_FALSE(rec->armed());
  EXPECT_TRUE(drv.printed("is no file name of the documents folder"));
}

}  // namespace
}  // namespace dawnling
