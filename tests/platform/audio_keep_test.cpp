// Sounds loaded again from an unchanged file share its decoded samples (no decoding), yet each is its own
// sound: disposing one leaves the other playing. A changed file is decoded again.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio.hpp"
#include "tests/platform/audio_support.hpp"

namespace platform {
namespace {

using testing::writeSound;

struct AudioKeepTest : testing::VirtualRuntime {
  Audio audio{rt};
  std::string write(const std::string& name, size_t frames, float level) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(writeSound(path, SF_FORMAT_WAV, 44100, 2, frames, [=](size_t, int) { return level; }));
    return path;
  }
};

TEST_F(AudioKeepTest, AFileLoadedAgainSharesItsSamplesButNotItsPlayback) {
  const std::string path = write("bell.wav", 44100, 0.25f);
  SoundPtr a = audio.load(path);
  SoundPtr b = audio.load(path);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(Audio::samples(a).data(), Audio::samples(b).data()) << "decoded once";
  EXPECT_DOUBLE_EQ(audio.durationMs(b), 1000);
  const int ca = audio.play(a), cb = audio.play(b);
  audio.dispose(a);
  EXPECT_FALSE(audio.isActive(ca));
  EXPECT_TRUE(audio.isActive(cb));

  // Kept after the last sound of the file goes.
  const int16_t* before = Audio::samples(b).data();
  audio.dispose(b);
  SoundPtr c = audio.load(path);
  EXPECT_EQ(Audio::samples(c).data(), before);

  // A changed file (another length) is decoded again.
  write("bell.wav", 22050, -0.5f);
  SoundPtr d = audio.load(path);
  ASSERT_TRUE(d);
  EXPECT_DOUBLE_EQ(audio.durationMs(d), 500);
  EXPECT_LT(Audio::samples(d)[0], 0);
}

}  // namespace
}  // namespace platform
