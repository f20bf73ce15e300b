// Long sounds streamed from their files: conversion that does not depend on how the input is cut, a stream that
// gives exactly the samples a whole decode gives, for as many plays as asked, keeping its place in time when the
// mixer gets ahead of it, and turning a damaged file into one console line and silence to the header's length;
// through the audio service, a long narration that plays to its end on the clock, pauses, stops mid-way and is
// heard through the mixer; one played in a loop is decoded once instead.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/audio.hpp"
#include "platform/audio_stream.hpp"
#include "tests/platform/audio_support.hpp"

namespace platform {
namespace {

using audio_detail::Resampler;
using audio_detail::Samples;
using audio_detail::SoundStream;
using testing::writeSound;

float voice(size_t i, int channel) { return 0.3f * float(std::sin(i * 0.031 + channel)) * float(std::sin(i * 0.0007)); }

// Pulls a whole stream the way the mixer does, in buffers of `buffer` frames, feeding it before each one.
Samples drain(SoundStream& s, size_t frames, size_t buffer = 1024) {
  Samples out(frames * 2);
  for (size_t at = 0; at < frames; at += buffer) {
    s.fill();
    s.read(out.data() + at * 2, std::min(buffer, frames - at));
  }
  return out;
}

// Overwrites `bytes` bytes of a file from `where` (0..1 of its size) on.
void damage(const std::string& path, double where, size_t bytes) {
  std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
  io.seekg(0, std::ios::end);
  io.seekp(std::streamoff(double(io.tellg()) * where));
  const std::string junk(bytes, '\x55');
  io.write(junk.data(), std::streamsize(junk.size()));
}

TEST(AudioResampler, TheOutputDoesNotDependOnHowTheInputIsCut) {
  struct Case {
    int rate, channels;
  };
  for (Case k : {Case{8000, 1}, Case{22050, 2}, Case{44100, 1}, Case{48000, 2}}) {
    SCOPED_TRACE(k.rate);
    std::vector<float> in(9001 * size_t(k.channels));
    for (size_t i = 0; i < in.size(); ++i) in[i] = voice(i / k.channels, int(i % k.channels));
    Samples whole;
    Resampler all(k.channels, k.rate);
    all.push(in.data(), 9001, whole);
    all.finish(whole);
    EXPECT_EQ(whole.size() / 2, audio_detail::outputFrames(9001, k.rate));
    for (size_t cut : {size_t(1), size_t(7), size_t(4096)}) {
      SCOPED_TRACE(cut);
      Samples pieces;
      Resampler conv(k.channels, k.rate);
      for (size_t at = 0; at < 9001; at += cut)
        conv.push(in.data() + at * k.channels, std::min(cut, 9001 - at), pieces);
      conv.finish(pieces);
      EXPECT_EQ(pieces, whole);
    }
  }
}

struct AudioStreamTest : testing::VirtualRuntime {
  Audio audio{rt};
  std::string write(const std::string& name, int format, int rate, int channels, double seconds) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(writeSound(path, format, rate, channels, size_t(seconds * rate), voice));
    return path;
  }
};

TEST_F(AudioStreamTest, AStreamGivesWhatAWholeDecodeGivesForEveryPlay) {
  struct Case {
    const char* name;
    int format, rate, channels;
    int plays;
    size_t buffer;
  };
  const Case cases[] = {
      {"voice.wav", SF_FORMAT_WAV, 22050, 1, 1, 1024},
      {"music.wav", SF_FORMAT_WAV, 44100, 2, 3, 777},
      {"voice.ogg", SF_FORMAT_OGG, 22050, 1, 2, 4096},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A short file (decoded whole) and the same file played as a stream.
    const std::string path = write(k.name, k.format, k.rate, k.channels, 3);
    SoundPtr whole = audio.load(path);
    ASSERT_TRUE(whole);
    ASSERT_FALSE(Audio::isStreamed(whole));
    const auto ref = Audio::samples(whole);
    const size_t frames = ref.size() / 2;
    SoundStream s(path, frames, k.plays);
    const Samples got = drain(s, frames * k.plays + 500, k.buffer);
    for (int p = 0; p < k.plays; ++p)
      EXPECT_TRUE(std::equal(ref.begin(), ref.end(), got.begin() + ptrdiff_t(p * frames * 2))) << "play " << p;
    EXPECT_TRUE(std::all_of(got.end() - 1000, got.end(), [](int16_t v) { return v == 0; })) << "silence after";
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.takeProblem(), "");
  }
}

TEST_F(AudioStreamTest, AMixerAheadOfTheDecodingHearsSilenceAndTheSoundKeepsItsPlace) {
  const std::string path = write("voice.wav", SF_FORMAT_WAV, 44100, 2, 2);
  SoundPtr whole = audio.load(path);
  const auto ref = Audio::samples(whole);
  SoundStream s(path, ref.size() / 2, 1);
  Samples early(300 * 2, 1);
  s.read(early.data(), 300);  // nothing decoded yet
  EXPECT_TRUE(std::all_of(early.begin(), early.end(), [](int16_t v) { return v == 0; }));
  const Samples rest = drain(s, ref.size() / 2 - 300);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), ref.begin() + 600));
}

TEST_F(AudioStreamTest, ADamagedFileGivesOneLineAndSilenceToItsLength) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> harm;
    const char* line;
  };
  const Case cases[] = {
      {"damaged in the middle", [](const std::string& p) { damage(p, 0.5, 4000); }, "before the length its header"},
      {"replaced by junk", [](const std::string& p) { std::ofstream(p) << "not a sound at all"; }, "cannot read"},
      {"gone", [](const std::string& p) { std::filesystem::remove(p); }, "cannot read"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string path = write("story.ogg", SF_FORMAT_OGG, 22050, 1, 12);
    SoundPtr long_ = audio.load(path);
    ASSERT_TRUE(Audio::isStreamed(long_));
    const size_t frames = size_t(std::llround(audio.durationMs(long_) * 44.1));
    k.harm(path);
    SoundStream s(path, frames, 2);
    const Samples got = drain(s, frames * 2 + 100);
    EXPECT_TRUE(s.finished());
    const std::string line = s.takeProblem();
    EXPECT_NE(line.find(k.line), std::string::npos) << line;
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_EQ(s.takeProblem(), "") << "told once";
    // The end of each play is silent.
    for (size_t end : {frames, frames * 2})
      EXPECT_TRUE(std::all_of(got.begin() + ptrdiff_t((end - 4410) * 2), got.begin() + ptrdiff_t(end * 2),
                              [](int16_t v) { return v == 0; }));
  }
}

TEST_F(AudioStreamTest, AFileWhoseLengthIsUnknownIsDecodedToWhereItCanBeRead) {
  // A damaged last page leaves libsndfile without the length.
  for (bool behind : {false, true}) {
    SCOPED_TRACE(behind);
    RuntimeConfig c = testing::virtualConfig();
    c.resourceDir = c.documentsDir = c.tempDir = dir.path().string();
    c.decodeBehind = behind;
    Runtime r(c);
    Audio a(r);
    const std::string path = write("tail.ogg", SF_FORMAT_OGG, 22050, 1, 12);
    damage(path, 0.9, 100000);
    SoundPtr s = a.load(path);
    ASSERT_TRUE(s);
    EXPECT_FALSE(Audio::isStreamed(s));
    EXPECT_GT(a.durationMs(s), 6000);
    EXPECT_LT(a.durationMs(s), 12000);
    EXPECT_EQ(double(Audio::samples(s).size()) / 2, a.durationMs(s) * 44.1);
  }
}

// The audio service with the sound device (SDL's dummy driver, which mixes in real time).
struct AudioStreamPlayTest : AudioStreamTest {
  struct Done {
    bool completed;
    double at;
  };
  std::vector<Done> done;
  PlayOptions record(int loops = 0) {
    return {.loops = loops, .onComplete = [this](int, bool c) { done.push_back({c, rt.now()}); }};
  }
};

// What the mixer sends to the device, for as long as this lives.
struct Heard {
  std::atomic<int64_t> loud{0};
  static void take(int, void* buffer, int bytes, void* self) {
    const auto* s = static_cast<const int16_t*>(buffer);
    int64_t n = 0;
    for (int i = 0; i < bytes / 2; ++i) n += std::abs(s[i]) > 200;
    static_cast<Heard*>(self)->loud += n;
  }
  Heard() { Mix_RegisterEffect(MIX_CHANNEL_POST, take, nullptr, this); }
  ~Heard() { Mix_UnregisterEffect(MIX_CHANNEL_POST, take); }
  // Waits up to two seconds of real time for the mixer to have sent more than `samples` loud samples.
  bool reaches(int64_t samples) {
    for (int i = 0; i < 200 && loud < samples; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return loud >= samples;
  }
};

TEST_F(AudioStreamPlayTest, ALongNarrationPlaysToItsEndOnTheClockAndIsHeard) {
  ASSERT_TRUE(audio.deviceOpen());
  SoundPtr s = audio.load(write("voice_01.ogg", SF_FORMAT_OGG, 22050, 1, 20));
  ASSERT_TRUE(Audio::isStreamed(s));
  EXPECT_NEAR(audio.durationMs(s), 20000, 1);
  EXPECT_TRUE(Audio::samples(s).empty()) << "nothing decoded at load";
  Heard heard;
  const double start = rt.now();
  const int ch = audio.play(s, record());
  ASSERT_GT(ch, 0);
  EXPECT_TRUE(heard.reaches(4410)) << "the stream reaches the mixer";
  rt.advance(19990);
  EXPECT_TRUE(audio.isActive(ch));
  EXPECT_TRUE(done.empty());
  rt.advance(30);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].completed);
  EXPECT_NEAR(done[0].at, start + audio.durationMs(s), 1e-6);
  EXPECT_TRUE(lines.empty());
}

TEST_F(AudioStreamPlayTest, PauseResumeAndStopMidWay) {
  SoundPtr s = audio.load(write("voice_02.ogg", SF_FORMAT_OGG, 22050, 1, 8));
  ASSERT_TRUE(Audio::isStreamed(s));
  const double length = audio.durationMs(s);
  const double start = rt.now();
  const int ch = audio.play(s, record());
  rt.advance(3000);
  audio.pause(ch);
  {
    // Nothing is heard while paused.
    Heard heard;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(heard.loud, 0);
    rt.advance(2000);
    audio.resume(ch);
    EXPECT_TRUE(heard.reaches(4410)) << "heard again after resume";
  }
  EXPECT_NEAR(audio.elapsedMs(ch), 3000, 1e-6);
  rt.advance(length - 3000 + 20);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].completed);
  EXPECT_NEAR(done[0].at, start + length + 2000, 1e-6) << "the pause moved the end";

  // Stopped mid-way: one stop completion, the channel free and silent at once.
  done.clear();
  const int again = audio.play(s, record());
  rt.advance(1500);
  audio.stop(again);
  EXPECT_FALSE(audio.isActive(again));
  EXPECT_EQ(Mix_Playing(again - 1), 0);
  rt.step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].completed);
  audio.dispose(s);
  EXPECT_TRUE(lines.empty());
}

TEST_F(AudioStreamPlayTest, ALongSoundPlayedInALoopIsDecodedOnce) {
  const std::string path = write("music.ogg", SF_FORMAT_OGG, 44100, 2, 6);
  SoundPtr s = audio.load(path);
  ASSERT_TRUE(Audio::isStreamed(s));
  const int ch = audio.play(s, record(-1));
  EXPECT_FALSE(Audio::isStreamed(s));
  EXPECT_EQ(Audio::samples(s).size() / 2, size_t(std::llround(audio.durationMs(s) * 44.1)));
  SoundPtr again = audio.load(path);
  EXPECT_EQ(Audio::samples(again).data(), Audio::samples(s).data()) << "a later load shares the samples";
  Heard heard;
  rt.step();  // the channel starts on its decoded samples at the next Timers step
  EXPECT_TRUE(heard.reaches(4410));
  rt.advance(3 * audio.durationMs(s) + 100);
  EXPECT_TRUE(audio.isActive(ch));
  audio.stop(ch);
  rt.step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].completed);
  EXPECT_TRUE(lines.empty());
}

TEST_F(AudioStreamPlayTest, ADamagedNarrationPrintsALineAndEndsOnTheClock) {
  const std::string path = write("voice_03.ogg", SF_FORMAT_OGG, 22050, 1, 8);
  SoundPtr s = audio.load(path);
  ASSERT_TRUE(Audio::isStreamed(s));
  damage(path, 0.3, 3000);  // past the codec's headers, about two seconds in
  const double start = rt.now();
  audio.play(s, record());
  for (int i = 0; i < 400 && lines.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    rt.step();
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("voice_03.ogg"), std::string::npos) << lines[0];
  rt.advance(audio.durationMs(s) + 20);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].completed);
  EXPECT_NEAR(done[0].at, start + audio.durationMs(s), 1e-6);
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace platform
