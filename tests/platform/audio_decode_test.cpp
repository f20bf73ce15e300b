// Decoding: every file kind gives its length in ms and its samples as 44,100 Hz stereo; damaged or missing
// files give null with one line naming them, and null plays nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "tests/platform/audio_support.hpp"

namespace platform {
namespace {

using testing::writeSound;

// Checks decoding by writing small files whose content follows a known formula, loading them
// through one Audio on the virtual runtime, and comparing length, frame count and sample values
// with what the formula predicts. The fixture supplies the temporary folder and the captured
// console lines, so a test can also see whether a load stayed quiet. Samples come back
// interleaved: frame i has its left value at 2 * i and its right one at 2 * i + 1.
struct AudioDecodeTest : testing::VirtualRuntime {
  Audio audio{rt};
};

TEST_F(AudioDecodeTest, DurationOfKnownFiles) {
  struct Case {
    const char* name;
    int format, rate, channels;
    // Counted at the file's own rate: 11,025 frames at 22,050 Hz last 500 ms and become 22,050
    // frames once decoded.
    size_t frames;
    double ms, tolerance;
  };
  const Case cases[] = {
      {"half.wav", SF_FORMAT_WAV, 44100, 1, 22050, 500, 1e-9},
      {"stereo22k.wav", SF_FORMAT_WAV, 22050, 2, 11025, 500, 1e-9},
      {"tenth.aif", SF_FORMAT_AIFF, 8000, 1, 800, 100, 1e-9},
      {"effect.caf", SF_FORMAT_CAF, 44100, 2, 4410, 100, 1e-9},
      {"voice.ogg", SF_FORMAT_OGG, 48000, 1, 48000, 1000, 1},
      {"music.ogg", SF_FORMAT_OGG, 44100, 2, 66150, 1500, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string path = dir.file(k.name);
    ASSERT_TRUE(writeSound(path, k.format, k.rate, k.channels, k.frames,
                           [](size_t i, int) { return 0.3f * std::sin(i * 0.05f); }));
    SoundPtr s = audio.load(path);
    ASSERT_TRUE(s);
    EXPECT_NEAR(audio.durationMs(s), k.ms, k.tolerance);
    // Half the sample count is the frame count, so 500 ms must give 22,050 frames. The 1 ms
    // allowed to Ogg is 44.1 frames here; the extra 1e-6 absorbs the rounding of ms * 44.1.
    EXPECT_NEAR(double(Audio::samples(s).size()) / 2, k.ms * 44.1, k.tolerance * 44.1 + 1e-6);
  }
  EXPECT_TRUE(lines.empty());
}

TEST_F(AudioDecodeTest, ConvertsToStereoAtTheDeviceRate) {
  // Mono is copied to both sides; stereo keeps its sides; another rate is resampled, keeping the level.
  struct Case {
    const char* name;
    int rate, channels;
    float left, right;
  };
  const Case cases[] = {
      {"mono.wav", 44100, 1, 0.5f, 0.5f},
      {"stereo.wav", 44100, 2, 0.25f, -0.25f},
      {"slow.wav", 22050, 2, -0.5f, 0.75f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string path = dir.file(k.name);
    // A tenth of a second at either rate, so 2205 frames at 22,050 Hz must also come out as 4410.
    ASSERT_TRUE(writeSound(path, SF_FORMAT_WAV, k.rate, k.channels, size_t(k.rate) / 10,
                           [&](size_t, int c) { return c == 0 ? k.left : k.right; }));
    SoundPtr s = audio.load(path);
    ASSERT_TRUE(s);
    auto pcm = Audio::samples(s);
    ASSERT_EQ(pcm.size(), 4410u * 2);
    // The first and last frames are included because a resampler lacks neighbours there and could
    // let the level sag.
    for (size_t i : {size_t(0), size_t(1000), size_t(4409)}) {
      EXPECT_NEAR(pcm[2 * i], k.left * 32767, 2) << i;
      EXPECT_NEAR(pcm[2 * i + 1], k.right * 32767, 2) << i;
    }
  }
}

TEST_F(AudioDecodeTest, ResamplingKeepsTheTone) {
  // A 441 Hz tone at 8 kHz becomes a 441 Hz tone at 44.1 kHz: 100 samples per period.
  const std::string path = dir.file("tone.wav");
  ASSERT_TRUE(writeSound(path, SF_FORMAT_WAV, 8000, 1, 8000,
                         [](size_t i, int) { return 0.5f * float(std::sin(2 * M_PI * 441 * i / 8000.0)); }));
  SoundPtr s = audio.load(path);
  ASSERT_TRUE(s);
  auto pcm = Audio::samples(s);
  int crossings = 0;
  // Counts sign changes on the left side. A sine has two per period, so one second of 441 Hz gives
  // about 882; a few may be lost at the ends.
  for (size_t i = 1; i < pcm.size() / 2; ++i) crossings += (pcm[2 * (i - 1)] < 0) != (pcm[2 * i] < 0);
  EXPECT_NEAR(crossings, 2 * 441, 4);
}

TEST_F(AudioDecodeTest, DamagedOrMissingFilesGiveNullAndOneLine) {
  auto writeBytes = [&](const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is used.
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
    return dir.file(name);
  };
  const std::string good = dir.file("good.wav");
  ASSERT_TRUE(testing::writeSilence(good, 44100, 4410));
  std::string header;
  {
    std::ifstream in(good, std::ios::binary);
    header.assign(44, '\0');
    in.read(header.data(), 44);
  }
  const std::string cases[] = {
      dir.file("missing.ogg"),
      writeBytes("garbage.ogg", std::string(5000, 'x')),
      writeBytes("empty.wav", ""),
      writeBytes("headerOnly.wav", header),
      writeBytes("notSound.caf", "caff but not really a file of sound"),
      dir.path().string(),  // a folder
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    lines.clear();
    SoundPtr s = audio.load(path);
    EXPECT_FALSE(s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    const auto& missing = rt.display().missingFiles();
    EXPECT_NE(std::find(missing.begin(), missing.end(), path), missing.end());
    EXPECT_EQ(audio.play(s), 0);
    EXPECT_EQ(audio.durationMs(s), 0);
  }
}

TEST_F(AudioDecodeTest, SoundsFromSamplesInMemory) {
  std::vector<int16_t> mono(22050, 1000);
  SoundPtr s = audio.fromSamples(mono.data(), mono.size(), 1, 22050, "memory");
  ASSERT_TRUE(s);
  EXPECT_NEAR(audio.durationMs(s), 1000, 1e-9);
  auto pcm = Audio::samples(s);
  ASSERT_EQ(pcm.size(), 44100u * 2);
  // Samples 5000 and 5001 are the left and right values of frame 2500, well away from the edges.
  EXPECT_NEAR(pcm[5000], 1000, 1);
  EXPECT_NEAR(pcm[5001], 1000, 1);

  std::vector<int16_t> stereo = {1, 2, 3, 4};
  // The count is in frames, not samples: two stereo frames are the four values. The format already
  // matches the output, so they must come back unchanged.
  SoundPtr t = audio.fromSamples(stereo.data(), 2, 2, 44100, "exact");
  ASSERT_TRUE(t);
  auto same = Audio::samples(t);
  EXPECT_EQ(std::vector<int16_t>(same.begin(), same.end()), stereo);

  lines.clear();
  EXPECT_FALSE(audio.fromSamples(stereo.data(), 0, 2, 44100, "nothing"));
  EXPECT_FALSE(audio.fromSamples(stereo.data(), 2, 0, 44100, "no channels"));
  EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace platform
