// Recording: the fake microphone on the virtual clock gives files of the right kind, length and samples; bad
// endings, double starts and stops without a recording fail clearly; and through SDL's disk audio driver a
// real capture holds the input file's samples and plays back with its recorded length.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/audio.hpp"
#include "platform/recorder.hpp"
#include "tests/platform/audio_support.hpp"

namespace platform {
namespace {

// Records from a source whose samples are computable from their index, stops, and reads the file
// back to compare. Most tests use a fake microphone driven by the virtual clock, where advancing
// the runtime is what makes sound arrive; the disk driver tests capture in real time and have to
// wait. The ramp runs from -10000 to 9999 and repeats after 20,000 samples (sample 0 is -10000,
// sample 1 is -9963), so lost, doubled or shifted samples change the values found at an index.
int16_t ramp(int64_t i) { return int16_t((i * 37) % 20000 - 10000); }

// Returns the file's samples, interleaved if it has more than one channel, and fills info for the
// caller. A file that cannot be opened gives an empty vector, so a size check afterwards catches
// it. libsndfile wants info cleared before it opens a file for reading.
std::vector<int16_t> readMono(const std::string& path, SF_INFO& info) {
  info = SF_INFO{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<int16_t> v(size_t(info.frames) * size_t(info.channels));
  sf_readf_short(f, v.data(), info.frames);
  sf_close(f);
  return v;
}

struct RecorderTest : testing::VirtualRuntime {
  Audio audio{rt};
  void SetUp() override {
    VirtualRuntime::SetUp();
    // The third argument is the index of the block's first sample within the recording, so the
    // result does not depend on how the clock cuts it into blocks.
    audio.setFakeMicrophone([](int16_t* out, size_t n, int64_t first) {
      for (size_t k = 0; k < n; ++k) out[k] = ramp(first + int64_t(k));
    });
  }
};

TEST_F(RecorderTest, TheFakeMicrophoneRecordsOnTheClockIntoEachKindOfFile) {
  struct Case {
    const char* name;
    int type;
  };
  for (Case k : {Case{"test.aif", SF_FORMAT_AIFF}, Case{"take.wav", SF_FORMAT_WAV}, Case{"take.caf", SF_FORMAT_CAF},
                 Case{"UPPER.AIFF", SF_FORMAT_AIFF}}) {
    SCOPED_TRACE(k.name);
    Recorder rec(audio);
    const std::string path = dir.file(k.name);
    ASSERT_TRUE(rec.start(path)) << rec.lastError();
    EXPECT_TRUE(rec.isRecording());
    rt.advance(500);
    // While recording, the count may lag by up to one frame of the clock. After stop() it is
    // exact, as the 22,050 samples and the last check of this loop require.
    EXPECT_NEAR(rec.recordedMs(), 500, 1000.0 / 60 + 0.1);
    ASSERT_TRUE(rec.stop()) << rec.lastError();
    EXPECT_FALSE(rec.isRecording());
    // The temporary file beside the target must be gone once stop() has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    SF_INFO info;
    std::vector<int16_t> got = readMono(path, info);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, k.type);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 1);
    ASSERT_EQ(got.size(), 22050u);
    // Samples far apart are enough, since a slip anywhere before an index would change the value
    // there.
    for (size_t i = 0; i < got.size(); i += 997) ASSERT_EQ(got[i], ramp(int64_t(i))) << i;
    SoundPtr s = audio.load(path);
    ASSERT_TRUE(s);
    EXPECT_NEAR(audio.durationMs(s), 500, 1e-9);
    EXPECT_NEAR(rec.recordedMs(), 500, 1e-9);
  }
}

TEST_F(RecorderTest, ASecondRecordingReplacesTheFileAndTheRateCanBeSet) {
  Recorder rec(audio);
  const std::string path = dir.file("test.aif");
  ASSERT_TRUE(rec.start(path));
  rt.advance(1000);
  ASSERT_TRUE(rec.stop());
  rec.setSampleRate(22050);
  ASSERT_TRUE(rec.start(path));
  // Shorter than the first take on purpose: 200 ms at 22,050 Hz is 4410 samples, so remains of the
  // earlier 44,100 would show in the size.
  rt.advance(200);
  ASSERT_TRUE(rec.stop());
  SF_INFO info;
  EXPECT_EQ(readMono(path, info).size(), 4410u);
  EXPECT_EQ(info.samplerate, 22050);
}

TEST_F(RecorderTest, TheToneMicrophoneHearsItsTone) {
  audio.setFakeMicrophone(toneMicrophone(441, 0.5));
  Recorder rec(audio);
  ASSERT_TRUE(rec.start(dir.file("tone.wav")));
  rt.advance(1000);
  ASSERT_TRUE(rec.stop());
  SF_INFO info;
  std::vector<int16_t> got = readMono(dir.file("tone.wav"), info);
  ASSERT_EQ(got.size(), 44100u);
  int crossings = 0, peak = 0;
  for (size_t i = 1; i < got.size(); ++i) {
    crossings += (got[i - 1] < 0) != (got[i] < 0);
    peak = std::max(peak, std::abs(int(got[i])));
  }
  EXPECT_NEAR(crossings, 2 * 441, 2);
  // Half of full scale, 0.5 * 32768. With 100 samples per period, one of them falls on the crest.
  EXPECT_NEAR(peak, 16384, 20);
}

TEST_F(RecorderTest, FailuresAreClear) {
  Recorder rec(audio);
  struct Case {
    const char* what;
    std::function<bool()> call;
  };
  const Case cases[] = {
      {"stop without a recording", [&] { return rec.stop(); }},
      {"an ending that is not a sound file", [&] { return rec.start(dir.file("voice.mp3")); }},
      {"no ending", [&] { return rec.start(dir.file("voice")); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    lines.clear();
    EXPECT_FALSE(k.call());
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(rec.lastError().empty());
    EXPECT_FALSE(rec.isRecording());
  }
  ASSERT_TRUE(rec.start(dir.file("a.aif")));
  lines.clear();
  // Refused because a recording is running; that recording goes on and can still be stopped
  // normally.
  EXPECT_FALSE(rec.start(dir.file("b.aif")));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(rec.isRecording());
  EXPECT_TRUE(rec.stop());
  // The refused start had set an error, and the successful stop clears it.
  EXPECT_TRUE(rec.lastError().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.aif")));

  // A folder that does not exist: the recording runs, writing it fails clearly.
  ASSERT_TRUE(rec.start(dir.file("no/such/folder/c.aif")));
  rt.advance(100);
  lines.clear();
  // The recording ends even though its file could not be written, so the recorder is not left
  // stuck.
  EXPECT_FALSE(rec.stop());
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_FALSE(rec.isRecording());
}

TEST_F(RecorderTest, TheDummyDriverIsNoMicrophone) {
  // Without the fake one the recorder turns to SDL's capture device, and the dummy driver's silent
  // one must be refused instead of recorded.
  audio.setFakeMicrophone(nullptr);
  Recorder rec(audio);
  lines.clear();
  EXPECT_FALSE(rec.start(dir.file("test.aif")));
  EXPECT_FALSE(rec.isRecording());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no microphone"), std::string::npos) << lines[0];
  EXPECT_EQ(rec.lastError(), lines[0]);
  EXPECT_FALSE(rec.stop());
}

TEST_F(RecorderTest, DestroyingARecorderThatRecordsWritesTheFile) {
  const std::string path = dir.file("test.aif");
  {
    Recorder rec(audio);
    ASSERT_TRUE(rec.start(path));
    rt.advance(250);
  }
  SF_INFO info;
  // The destructor finishes the take as stop() would: 250 ms is 11,025 samples.
  EXPECT_NEAR(double(readMono(path, info).size()), 250 * 44.1, 1);
}

// SDL's disk driver reads the "microphone" from a raw file in real time, so these tests take about a second.
struct DiskDriverTest : testing::VirtualRuntime {
  std::string savedDriver;
  // The driver variables must be set before an Audio exists, so these tests create theirs in the
  // body and not as a fixture member. What would go to the speaker lands in a file in the
  // temporary folder.
  void SetUp() override {
    VirtualRuntime::SetUp();
    const char* d = std::getenv("SDL_AUDIODRIVER");
    savedDriver = d ? d : "dummy";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.file("speaker.raw").c_str(), 1);
  }
  // Runs after the test's own Audio and Recorder are destroyed, so the variables change with no
  // device of theirs open.
  void TearDown() override {
    setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILEIN");
    unsetenv("SDL_DISKAUDIOFILE");
    VirtualRuntime::TearDown();
  }
};

TEST_F(DiskDriverTest, TheRecordingHoldsTheInputAndPlaysBackWithItsLength) {
  const size_t inputSamples = 44100 / 4;
  std::vector<int16_t> input(inputSamples);
  for (size_t i = 0; i < input.size(); ++i) input[i] = ramp(int64_t(i));
  const std::string raw = dir.file("microphone.raw");
  // Bare 16-bit samples without a header, two bytes each. The temporary stream closes here, before
  // the driver opens the file.
  std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), input.size() * 2);
  setenv("SDL_DISKAUDIOFILEIN", raw.c_str(), 1);

  Audio audio(rt);
  Recorder rec(audio);
  const std::string path = dir.file("test.aif");
  ASSERT_TRUE(rec.start(path)) << rec.lastError();
  // Capture runs in real time, so the virtual clock is of no use for waiting. The deadline keeps a
  // stalled driver from hanging the test; the length check after stop() then fails.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (rec.recordedMs() < 600 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(rec.stop()) << rec.lastError();
  const double recorded = rec.recordedMs();
  EXPECT_GE(recorded, 600);

  SF_INFO info;
  std::vector<int16_t> got = readMono(path, info);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AIFF);
  EXPECT_EQ(info.samplerate, 44100);
  // Guards the comparison below, which reads as many samples from the recording as the input has.
  ASSERT_GE(got.size(), input.size());
  // The input is 11,025 samples, or 250 ms, and must appear from the very first recorded sample;
  // the remaining 350 ms or more are silence.
  EXPECT_TRUE(std::equal(input.begin(), input.end(), got.begin()));
  // After the input runs out the driver gives silence.
  EXPECT_TRUE(std::all_of(got.begin() + long(input.size()), got.end(), [](int16_t v) { return v == 0; }));

  SoundPtr s = audio.load(path);
  ASSERT_TRUE(s);
  EXPECT_NEAR(audio.durationMs(s), recorded, 1e-6);
  EXPECT_NEAR(audio.durationMs(s), got.size() * 1000.0 / 44100, 1e-6);
  bool finished = false;
  const double start = rt.now();
  // True only if the sound completed and the clock stood at the recorded length at that moment.
  audio.play(s, {.onComplete = [&](int, bool c) { finished = c && std::abs(rt.now() - start - recorded) < 1e-6; }});
  rt.advance(recorded + 20);
  EXPECT_TRUE(finished);
}

TEST_F(DiskDriverTest, NoMicrophoneIsAClearFailure) {
  // The driver's input file does not exist, so start() itself must fail, and no output file may be
  // left behind.
  setenv("SDL_DISKAUDIOFILEIN", dir.file("no-such-input.raw").c_str(), 1);
  Audio audio(rt);
  Recorder rec(audio);
  lines.clear();
  EXPECT_FALSE(rec.start(dir.file("test.aif")));
  EXPECT_FALSE(rec.isRecording());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no microphone"), std::string::npos) << lines[0];
  EXPECT_NE(rec.lastError().find("no microphone"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("test.aif")));
}

}  // namespace
}  // namespace platform
