// Sounds decoded behind (the window): the length is known at load from the header and equals what decoding
// at once gives, the samples that follow are the same, a sound played before they are ready ends on the
// clock as it would have.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio.hpp"
#include "tests/platform/audio_support.hpp"

namespace platform {
namespace {

using testing::writeSound;

struct AudioBehindTest : testing::CapturingTest {
  testing::TempDir dir{"dawnling-behind-audio"};
  Runtime atOnce{config(false)}, behind{config(true)};
  Audio later{behind};  // made first, so that it has the sound device (the dummy driver) and its mixer
  Audio now{atOnce};
  RuntimeConfig config(bool decodeBehind) {
    RuntimeConfig c = testing::virtualConfig();
    c.resourceDir = c.documentsDir = c.tempDir = dir.path().string();
    c.decodeBehind = decodeBehind;
    return c;
  }
};

TEST_F(AudioBehindTest, TheLengthIsKnownAtOnceAndTheSamplesFollow) {
  struct Case {
    const char* name;
    int format, rate, channels;
    size_t frames;
  };
  const Case cases[] = {
      {"tone.wav", SF_FORMAT_WAV, 44100, 2, 30000},
      {"voice.ogg", SF_FORMAT_OGG, 22050, 1, 33075},
      {"odd.wav", SF_FORMAT_WAV, 16000, 1, 12345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(writeSound(path, c.format, c.rate, c.channels, c.frames,
                           [](size_t i, int ch) { return 0.3f * float(std::sin(i * 0.05 + ch)); }));
    SoundPtr a = now.load(path), b = later.load(path);
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(later.durationMs(b), now.durationMs(a));
    const auto sa = Audio::samples(a), sb = Audio::samples(b);
    ASSERT_EQ(sa.size(), sb.size());
    EXPECT_TRUE(std::equal(sa.begin(), sa.end(), sb.begin()));
  }
}

TEST_F(AudioBehindTest, APlayBeforeTheSamplesEndsOnTheClock) {
  const std::string path = dir.file("long.wav");
  ASSERT_TRUE(writeSound(path, SF_FORMAT_WAV, 44100, 2, 44100 * 3, [](size_t, int) { return 0.1f; }));
  SoundPtr s = later.load(path);
  ASSERT_TRUE(s);
  double endedAt = -1;
  const int channel = later.play(s, {.onComplete = [&](int, bool done) { endedAt = done ? behind.now() : -2; }});
  ASSERT_GT(channel, 0);
  behind.advance(2990);
  EXPECT_TRUE(later.isActive(channel));
  behind.advance(30);
  EXPECT_NEAR(endedAt, 3000, 1e-6);
}

TEST_F(AudioBehindTest, AfterASilentSpellSoundsStillEndOnTheClock) {
  // Between the rounds nothing plays and the audio service idles. The first round's samples come from the
  // decoding thread, the second's are the ones kept from the first; a stopped sound's completion comes at the
  // next frame.
  const std::string path = dir.file("second.wav");
  ASSERT_TRUE(writeSound(path, SF_FORMAT_WAV, 44100, 2, 44100, [](size_t, int) { return 0.1f; }));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SoundPtr s = later.load(path);
    ASSERT_TRUE(s);
    const double start = behind.now();
    double endedAt = -1;
    later.play(s, {.onComplete = [&](int, bool done) { endedAt = done ? behind.now() : -2; }});
    behind.advance(1010);
    EXPECT_NEAR(endedAt, start + 1000, 1e-6);

    bool stopped = false;
    const int channel = later.play(s, {.onComplete = [&](int, bool done) { stopped = !done; }});
    behind.advance(100);
    later.stop(channel);
    EXPECT_FALSE(stopped);  // not inside stop()
    behind.step();
    EXPECT_TRUE(stopped);
    behind.advance(2000);
  }
}

}  // namespace
}  // namespace platform
