// Helpers for the audio and video tests: a scratch folder, sound files written through libsndfile, a runtime
// on the virtual clock whose printed lines are kept.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime.hpp"

namespace platform::testing {

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> n{0};
    path_ = std::filesystem::temp_directory_path() /
            ("dawnling-av-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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

struct VirtualRuntime : ::testing::Test {
  TempDir dir;
  Runtime rt{[this] {
    RuntimeConfig c;
    c.virtualClock = true;
    c.seed = 1;
    c.resourceDir = dir.path().string();
    c.documentsDir = dir.path().string();
    c.tempDir = dir.path().string();
    return c;
  }()};
  std::vector<std::string> lines;
  PrintSink oldSink;

  void SetUp() override { oldSink = setPrintSink([this](const std::string& l) { lines.push_back(l); }); }
  void TearDown() override { setPrintSink(oldSink); }

  int linesWith(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

}  // namespace platform::testing
