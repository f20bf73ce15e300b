// Inside the audio service: the conversion of decoded samples to the mixer's format (stereo S16 at 44,100 Hz)
// block by block, and the stream that reads a long sound from its file as it plays. A stream is fed by the
// audio service's feeding thread and read by the mixer's thread; each play of it lasts exactly the length the
// file's header gives, so the sound is heard where the runtime clock says it is.
#pragma once

#include <sndfile.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::audio_detail {

using Samples = std::vector<int16_t>;

inline constexpr int kOutRate = 44100;

// Output frames that `frames` input frames at `rate` become.
size_t outputFrames(int64_t frames, int rate);
// The output length a file's header gives; 0 when it gives none (libsndfile's "unknown", as a damaged Ogg file
// may report) or one past six hours.
size_t headerFrames(const SF_INFO& info);

// Any channel count and rate to stereo at the output rate (mono to both sides, linear interpolation between
// input frames), fed in blocks; the result does not depend on how the input is cut into blocks.
class Resampler {
 public:
  Resampler(int channels, int rate);
  // Adds n input frames (interleaved, `channels` floats each) and appends the output frames they complete.
  void push(const float* in, size_t n, Samples& out);
  // The end of the input: appends the output frames still owed.
  void finish(Samples& out);
  void reset();

 private:
  int channels_;
  int rate_;
  double step_;
  uint64_t have_ = 0;  // input frames pushed
  uint64_t next_ = 0;  // the next output frame
  float last_[2] = {0, 0};
  std::vector<float> stereo_;
};

// A sound file played from a ring of decoded frames. `frames` is one play's length in output frames; `plays`
// is how many times it is played through (-1: forever).
class SoundStream {
 public:
  static constexpr size_t kRingFrames = 65536;  // about 1.5 s

  SoundStream(std::string path, size_t frames, int plays);
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // Feeding thread: decodes until the ring is full or every play is decoded. False once nothing is left.
  bool fill();
  // Mixer thread: the next n frames (stereo S16) into out. Frames not decoded yet are heard as silence and
  // as many decoded frames are dropped when they come, so the sound keeps its place in time.
  void read(int16_t* out, size_t n);
  // Event thread: a line for the console about a file that could not be read to its end (once; else empty).
  std::string takeProblem();

  const std::string& path() const { return path_; }
  bool finished() const { return finished_.load(std::memory_order_acquire); }

 private:
  bool open();
  size_t write(const int16_t* frames, size_t n);  // frames that fit; the feeding thread only
  void report(const std::string& line);

  const std::string path_;
  const size_t frames_;
  int playsLeft_;
  // Feeding thread only.
  SNDFILE* file_ = nullptr;
  SF_INFO info_{};
  bool opened_ = false, broken_ = false, reported_ = false;
  size_t producedThisPlay_ = 0;
  bool inPlay_ = false, atEnd_ = false;
  std::optional<Resampler> resampler_;
  Samples pending_;
  size_t pendingAt_ = 0;
  std::vector<float> block_;
  // Shared: frames written and frames taken, counted from the start.
  std::vector<int16_t> ring_;
  std::atomic<uint64_t> writePos_{0}, readPos_{0};
  std::atomic<bool> finished_{false};
  uint64_t owed_ = 0;  // mixer thread only
  std::mutex problemMutex_;
  std::string problem_;
  std::atomic<bool> hasProblem_{false};  // problem_ is not empty: asked every frame, locked only when it is
};

}  // namespace platform::audio_detail
