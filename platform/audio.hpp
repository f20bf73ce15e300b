// Sounds decoded into memory (libsndfile: OGG Vorbis, WAV, AIFF, CAF) and mixed on SDL_mixer's 32 channels.
// Completion (natural end or stop) is decided by the runtime clock from the decoded length and delivered on
// the event thread, so the same code runs with a sound card, the dummy driver or no device at all.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Runtime;

struct SoundData;
using SoundPtr = std::shared_ptr<SoundData>;

struct PlayOptions {
  int channel = 0;  // 1..32; 0 = the first free channel
  int loops = 0;    // extra plays after the first; -1 = forever
  // completed = true on a natural end, false when stopped.
  std::function<void(int channel, bool completed)> onComplete;
};

class Audio {
 public:
  static constexpr int kChannels = 32;
  explicit Audio(Runtime& rt);
  ~Audio();
  bool deviceOpen() const;  // false: running without a device (still timed by the clock)

  // Full path; null (and one printed line) for a missing or corrupt file.
  SoundPtr load(const std::string& fullPath);
  double durationMs(const SoundPtr& s) const;
  void dispose(SoundPtr& s);  // stops every channel playing it

  // Returns the channel (1..32) or 0 when none is free or the sound is null.
  int play(const SoundPtr& s, PlayOptions o = {});
  void pause(int channel);   // 0 = all
  void resume(int channel);  // 0 = all
  void stop(int channel);    // 0 = all; delivers onComplete(false)
  void stopAll() { stop(0); }
  void setVolume(int channel, double v);  // 0..1; channel 0 = master
  double volume(int channel) const;
  bool isActive(int channel) const;
  bool isPaused(int channel) const;
  int findFreeChannel() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Microphone recording at 44,100 Hz into a file (AIFF for ".aif", WAV for ".wav"), through SDL capture.
class Recorder {
 public:
  explicit Recorder(Runtime& rt);
  ~Recorder();
  // false (and one printed line) when no microphone can be opened or the file cannot be written.
  bool start(const std::string& fullPath);
  bool stop();  // writes the file
  bool isRecording() const;
  const std::string& lastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
