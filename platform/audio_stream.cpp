// Block-wise conversion to the mixer's format and the ring that a streamed sound is played from.
#include "platform/audio_stream.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::audio_detail {

namespace {

// Decoding in blocks bounds the memory used per read, and the same figure caps how much silence is
// queued at a time.
constexpr size_t kBlock = 4096;  // input frames decoded at a time
constexpr int kOut = 2;          // output channels

// The clamp comes before the scaling because decoded floats may exceed full scale and would not
// fit 16 bits. 1.0 becomes 32767 and -1.0 becomes -32767, so -32768 is not produced.
int16_t toS16(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

size_t outputFrames(int64_t frames, int rate) {
  if (frames <= 0) return 0;
  if (rate == kOutRate) return size_t(frames);
  // The maximum keeps a very short sound from rounding to nothing: one frame at 96,000 Hz is 0.46
  // output frames and becomes 1. At 22,050 Hz, 1000 frames become 2000.
  return std::max<size_t>(1, static_cast<size_t>(std::llround(double(frames) * kOutRate / rate)));
}

size_t headerFrames(const SF_INFO& info) {
  // The limit is worked out in 64 bits, as the product can pass the 32-bit range at high rates. At
  // 44,100 Hz it is 952,560,000 frames.
  if (info.frames <= 0 || info.samplerate <= 0 || info.frames > int64_t{6} * 3600 * info.samplerate) return 0;
  return outputFrames(info.frames, info.samplerate);
}

Resampler::Resampler(int channels, int rate)
    : channels_(std::max(1, channels)), rate_(rate), step_(double(rate) / kOutRate) {}

// Needed before input restarts from the beginning. Otherwise output positions would continue from
// the old play and its last frame would be blended into the new one.
void Resampler::reset() {
  have_ = next_ = 0;
  last_[0] = last_[1] = 0;
}

void Resampler::push(const float* in, size_t n, Samples& out) {
  if (n == 0) return;
  stereo_.resize(n * 2);
  for (size_t i = 0; i < n; ++i) {
    const float* f = in + i * channels_;
    stereo_[2 * i] = f[0];
    // Channels after the second are ignored, not mixed in.
    stereo_[2 * i + 1] = channels_ > 1 ? f[1] : f[0];
  }
  if (rate_ == kOutRate) {
    for (float v : stereo_) out.push_back(toS16(v));
    have_ += n;
    next_ += n;
    return;
  }
  // Output frame j lies between input frames floor(j * step) and the one after; the frame before this block
  // is kept in last_, as a block ends where the next output frame needs input still to come.
  const uint64_t end = have_ + n;
  // Input frames are numbered from the start of the sound. An index below have_ can only be the
  // frame just before this block, because the previous push stopped when i0 had reached its last
  // frame.
  auto at = [&](uint64_t i, int c) { return i < have_ ? last_[c] : stereo_[2 * (i - have_) + c]; };
  for (;;) {
    // The position is multiplied out afresh from next_ instead of adding step_ each time, so
    // rounding errors do not pile up and block boundaries do not matter.
    const double pos = double(next_) * step_;
    const uint64_t i0 = static_cast<uint64_t>(pos);
    // Both neighbours must be present. At 22,050 Hz the step is 0.5, so two input frames give
    // outputs at 0 and 0.5, while position 1.0 waits for frame 2 or for finish().
    if (i0 + 1 >= end) break;
    const float t = static_cast<float>(pos - double(i0));
    for (int c = 0; c < kOut; ++c) out.push_back(toS16(at(i0, c) * (1 - t) + at(i0 + 1, c) * t));
    ++next_;
  }
  last_[0] = stereo_[2 * (n - 1)];
  last_[1] = stereo_[2 * (n - 1) + 1];
  have_ = end;
}

void Resampler::finish(Samples& out) {
  if (have_ == 0 || rate_ == kOutRate) return;
  // The last output frames fall past the last input frame, which they repeat.
  const uint64_t total = outputFrames(int64_t(have_), rate_);
  for (; next_ < total; ++next_) {
    const double pos = double(next_) * step_;
    const uint64_t i0 = std::min<uint64_t>(static_cast<uint64_t>(pos), have_ - 1);
    const float t = static_cast<float>(pos - double(i0));
    for (int c = 0; c < kOut; ++c) out.push_back(toS16(last_[c] * (1 - t) + last_[c] * t));
  }
}

// Any negative play count is stored as -1. The ring gets its full size here and is not resized
// later, so both threads can index it without a lock.
SoundStream::SoundStream(std::string path, size_t frames, int plays)
    : path_(std::move(path)), frames_(frames), playsLeft_(plays < 0 ? -1 : plays), ring_(kRingFrames * kOut) {}

SoundStream::~SoundStream() {
  if (file_) sf_close(file_);
}

void SoundStream::report(const std::string& line) {
  // Only the first problem in the stream's life is kept, so a looping sound does not repeat its
  // message on each play.
  if (reported_) return;
  reported_ = true;
  std::lock_guard<std::mutex> lock(problemMutex_);
  problem_ = line;
  hasProblem_.store(true, std::memory_order_release);
}

std::string SoundStream::takeProblem() {
  if (!hasProblem_.load(std::memory_order_acquire)) return {};
  std::lock_guard<std::mutex> lock(problemMutex_);
  // The flag is cleared under the lock that report() sets it under, so flag and text change
  // together.
  hasProblem_.store(false, std::memory_order_relaxed);
  return std::exchange(problem_, std::string());
}

bool SoundStream::open() {
  // Set before the attempt, so a file that fails to open is not tried again on every fill().
  opened_ = true;
  file_ = sf_open(path_.c_str(), SFM_READ, &info_);
  std::string err;
  if (!file_)
    err = sf_strerror(nullptr);
  else if (info_.channels < 1 || info_.channels > 64 || info_.samplerate < 1000 || info_.samplerate > 768000)
    err = "unsupported channel count or sample rate";
  if (!err.empty()) {
    if (file_) sf_close(file_);
    file_ = nullptr;
    broken_ = true;
    report("Audio: cannot read sound file \"" + path_ + "\": " + err + "; it plays as silence");
    return false;
  }
  resampler_.emplace(info_.channels, info_.samplerate);
  block_.resize(kBlock * size_t(info_.channels));
  return true;
}

size_t SoundStream::write(const int16_t* frames, size_t n) {
  const uint64_t w = writePos_.load(std::memory_order_relaxed);
  const uint64_t r = readPos_.load(std::memory_order_acquire);
  // Positions only grow, and w - r is the number of frames waiting, so the rest of the ring is
  // free. The acquire on readPos_ ensures the mixer has finished copying out the frames being
  // overwritten.
  n = std::min<size_t>(n, kRingFrames - size_t(w - r));
  const size_t at = size_t(w % kRingFrames);
  // The copy is split where the ring wraps: 1000 frames at slot 65000 put 536 at the end and 464
  // at the start.
  const size_t first = std::min(n, kRingFrames - at);
  std::memcpy(ring_.data() + at * kOut, frames, first * kOut * sizeof(int16_t));
  std::memcpy(ring_.data(), frames + first * kOut, (n - first) * kOut * sizeof(int16_t));
  // Published only after the copies, with release, so a reader that sees the new position also
  // sees the samples.
  writePos_.store(w + n, std::memory_order_release);
  return n;
}

bool SoundStream::fill() {
  if (finished()) return false;
  // A play of no length could never make progress, so the stream goes straight to its end.
  if (frames_ == 0) playsLeft_ = 0;
  if (!opened_) open();
  for (;;) {
    // What was decoded but did not fit goes first.
    const size_t pendingFrames = pending_.size() / kOut;
    if (pendingAt_ < pendingFrames) {
      pendingAt_ += write(pending_.data() + pendingAt_ * kOut, pendingFrames - pendingAt_);
      if (pendingAt_ < pendingFrames) return true;  // the ring is full
    }
    pending_.clear();
    pendingAt_ = 0;
    if (!inPlay_) {
      if (playsLeft_ == 0) {
        if (file_) sf_close(file_);
        file_ = nullptr;
        finished_.store(true, std::memory_order_release);
        return false;
      }
      // A count of -1 is left alone and so never reaches 0.
      if (playsLeft_ > 0) --playsLeft_;
      // The first play starts at the beginning of the file already; only later ones need the
      // rewind.
      if (file_ && producedThisPlay_ > 0) {
        sf_seek(file_, 0, SEEK_SET);
        resampler_->reset();
      }
      inPlay_ = true;
      atEnd_ = false;
      producedThisPlay_ = 0;
    }
    // This cannot wrap or be 0 here: each batch is cut to the room left, and a play that reaches
    // frames_ is closed at once.
    const size_t room = frames_ - producedThisPlay_;
    if (file_ && !broken_ && !atEnd_) {
      const sf_count_t n = sf_readf_float(file_, block_.data(), sf_count_t(kBlock));
      if (n > 0) {
        resampler_->push(block_.data(), size_t(n), pending_);
      } else {
        atEnd_ = true;
        if (sf_error(file_)) {
          broken_ = true;
          report("Audio: cannot read sound file \"" + path_ + "\" past " +
                 std::to_string(std::llround(producedThisPlay_ * 1000.0 / kOutRate)) +
                 " ms: " + sf_strerror(file_) + "; the rest plays as silence");
        }
        resampler_->finish(pending_);
        // A shortfall of up to a tenth of a second, 4410 frames, is filled with silence without a
        // report.
        if (!broken_ && producedThisPlay_ + pending_.size() / kOut + kOutRate / 10 < frames_)
          report("Audio: sound file \"" + path_ + "\" ends " +
                 std::to_string(std::llround((frames_ - producedThisPlay_ - pending_.size() / kOut) * 1000.0 /
                                             kOutRate)) +
                 " ms before the length its header gives; the rest plays as silence");
      }
    } else {
      // The file has ended early or cannot be read: silence to the play's full length.
      pending_.assign(std::min(room, kBlock) * kOut, 0);
    }
    // A play is exactly frames_ long: what a file has beyond its header's length is not played.
    if (pending_.size() / kOut > room) pending_.resize(room * kOut);
    producedThisPlay_ += pending_.size() / kOut;
    if (producedThisPlay_ == frames_) inPlay_ = false;
  }
}

void SoundStream::read(int16_t* out, size_t n) {
  uint64_t r = readPos_.load(std::memory_order_relaxed);
  uint64_t avail = writePos_.load(std::memory_order_acquire) - r;
  // Frames that arrive late are skipped first. If 1000 were asked for and 300 were there, 700 are
  // owed, and the next read passes over 700 before it plays anything.
  const uint64_t drop = std::min(owed_, avail);
  r += drop;
  avail -= drop;
  owed_ -= drop;
  const size_t take = size_t(std::min<uint64_t>(n, avail));
  const size_t at = size_t(r % kRingFrames);
  const size_t first = std::min(take, kRingFrames - at);
  std::memcpy(out, ring_.data() + at * kOut, first * kOut * sizeof(int16_t));
  std::memcpy(out + first * kOut, ring_.data(), (take - first) * kOut * sizeof(int16_t));
  std::memset(out + take * kOut, 0, (n - take) * kOut * sizeof(int16_t));
  owed_ += n - take;
  readPos_.store(r + take, std::memory_order_release);
}

}  // namespace platform::audio_detail
