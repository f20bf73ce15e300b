// Helpers for the audio and video tests: sound files written through libsndfile, and a runtime on the virtual
// clock over one scratch folder whose printed lines are kept.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace platform::testing {

// Writes frames of fn(frame, channel) (-1..1) as 16-bit PCM, or Vorbis for SF_FORMAT_OGG.
inline bool writeSound(const std::string& path, int majorFormat, int rate, int channels, size_t frames,
                       const std::function<float(size_t, int)>& fn) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = majorFormat | (majorFormat == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_PCM_16);
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  std::vector<float> buf(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) buf[i * channels + c] = fn(i, c);
  const sf_count_t n = sf_writef_float(f, buf.data(), static_cast<sf_count_t>(frames));
  sf_close(f);
  return n == static_cast<sf_count_t>(frames);
}

inline bool writeSilence(const std::string& path, int rate, size_t frames) {
  return writeSound(path, SF_FORMAT_WAV, rate, 1, frames, [](size_t, int) { return 0.0f; });
}

// A runtime on the virtual clock whose resource, documents and temporary folders are all one scratch folder.
struct VirtualRuntime : CapturingTest {
  TempDir dir{"dawnling-av"};
  Runtime rt{[this] {
    RuntimeConfig c = virtualConfig();
    c.resourceDir = dir.path().string();
    c.documentsDir = dir.path().string();
    c.tempDir = dir.path().string();
    return c;
  }()};
};

}  // namespace platform::testing
