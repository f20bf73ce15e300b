// With the real clock a sound the clock has ended may still be in the device's buffers. That tail is heard to
// its end even when everything is stopped from the sound's own completion (as the recorder does when its
// playback ends), and a new sound started on the channel replaces it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.hpp"
#include "tests/platform/audio_support.hpp"

namespace platform {
namespace {

// Every sample the mixer sends to the device while this lives.
struct DeviceTap {
  std::mutex m;
  std::vector<int16_t> sent;
  static void take(int, void* buffer, int bytes, void* self) {
    auto* t = static_cast<DeviceTap*>(self);
    const auto* s = static_cast<const int16_t*>(buffer);
    std::lock_guard<std::mutex> lock(t->m);
    t->sent.insert(t->sent.end(), s, s + bytes / 2);
  }
  DeviceTap() { Mix_RegisterEffect(MIX_CHANNEL_POST, take, nullptr, this); }
  ~DeviceTap() { Mix_UnregisterEffect(MIX_CHANNEL_POST, take); }
  // Whether the device has been sent `tail` (in one piece), waiting up to two seconds of real time for it.
  bool heard(const std::vector<int16_t>& tail) {
    for (int i = 0; i < 200; ++i) {
      {
        std::lock_guard<std::mutex> lock(m);
        if (std::search(sent.begin(), sent.end(), tail.begin(), tail.end()) != sent.end()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

struct AudioTailTest : testing::CapturingTest {
  testing::TempDir dir{"dawnling-tail"};
  Runtime rt{[this] {
    RuntimeConfig c = testing::virtualConfig();
    c.virtualClock = false;  // the audio service keeps tails only for the real clock; the test still steps it
    c.resourceDir = c.documentsDir = c.tempDir = dir.path().string();
    return c;
  }()};
  Audio audio{rt};

  // 300 ms of a steady tone, interleaved stereo.
  static std::vector<int16_t> tone(double step) {
    std::vector<int16_t> pcm(13230 * 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(9000 * std::sin(double(i / 2) * step));
    return pcm;
  }
  static std::vector<int16_t> lastFrames(const std::vector<int16_t>& pcm, size_t frames = 256) {
    return {pcm.end() - static_cast<std::ptrdiff_t>(frames * 2), pcm.end()};
  }
};

TEST_F(AudioTailTest, StoppingEverythingFromACompletionLetsTheDeviceFinishTheSound) {
  ASSERT_TRUE(audio.deviceOpen());
  const auto pcm = tone(0.03);
  SoundPtr s = audio.fromSamples(pcm.data(), pcm.size() / 2, 2, Audio::kSampleRate, "take");
  DeviceTap tap;
  bool ended = false;
  const int ch = audio.play(s, {.onComplete = [&](int, bool completed) {
                                  ended = completed;
                                  audio.stopAll();
                                }});
  ASSERT_GT(ch, 0);
  // The clock passes the end at once, long before the device has played the sound out.
  rt.advance(audio.durationMs(s) + 20);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(audio.isActive(ch));
  EXPECT_TRUE(tap.heard(lastFrames(pcm))) << "the sound is heard to its last frame";
}

TEST_F(AudioTailTest, ANewSoundOnTheChannelReplacesTheTail) {
  ASSERT_TRUE(audio.deviceOpen());
  const auto first = tone(0.03), second = tone(0.05);
  SoundPtr a = audio.fromSamples(first.data(), first.size() / 2, 2, Audio::kSampleRate, "first");
  SoundPtr b = audio.fromSamples(second.data(), second.size() / 2, 2, Audio::kSampleRate, "second");
  DeviceTap tap;
  const int ch = audio.play(a);
  rt.advance(audio.durationMs(a) + 20);
  ASSERT_FALSE(audio.isActive(ch));
  ASSERT_EQ(audio.play(b, {.channel = ch}), ch);
  EXPECT_TRUE(tap.heard(lastFrames(second))) << "the new sound plays alone on the channel, to its end";
  EXPECT_FALSE(tap.heard(lastFrames(first))) << "the tail it replaced is not heard to its end";
}

}  // namespace
}  // namespace platform
