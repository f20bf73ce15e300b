// Sounds decoded into memory (libsndfile: OGG Vorbis, WAV, AIFF, CAF), converted to 44,100 Hz stereo S16 and
// mixed on SDL_mixer's 32 channels; a sound longer than five seconds (a narration, music) is instead read from
// its file as it plays, its length taken from the file's header. Completion (natural end or stop) is decided by the runtime clock from the
// decoded length and delivered on the event thread at the Timers step, so the same code runs with a sound card,
// the dummy driver or no device at all. Every call is made on the event thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform {

class Runtime;

// A decoded sound, shared by every channel that plays it. Opaque outside the audio service.
struct SoundData;
using SoundPtr = std::shared_ptr<SoundData>;

struct PlayOptions {
  int channel = 0;  // 1..32; 0 = the first free channel
  int loops = 0;    // extra plays after the first; -1 = forever
  // Called on the event thread: completed = true on a natural end, false when stopped (by stop, by another
  // sound started on the same channel, or by dispose). A stop is delivered at the next Timers step; a natural
  // end at the Timers step of the frame in which it falls, with the clock set to the exact end time, so a
  // sound started from the callback follows without a gap.
  std::function<void(int channel, bool completed)> onComplete;
};

// Stand-in for a microphone (tests and scripts): fills out[0..n) with the mono samples first .. first+n-1
// at the recorder's sample rate. Samples are produced as the runtime clock passes.
using MicrophoneFake = std::function<void(int16_t* out, size_t n, int64_t first)>;
// A stand-in that hears a steady tone (level 0..1) at the given sample rate; for scripts and headless runs.
MicrophoneFake toneMicrophone(double hz = 440, double level = 0.25, int sampleRate = 44100);

class Audio {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kSampleRate = 44100;  // device and decoded format: stereo S16 at this rate

  explicit Audio(Runtime& rt);
  ~Audio();  // halts every channel; pending completions are dropped
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  Runtime& runtime() { return rt_; }
  bool deviceOpen() const;  // false: running without a device (still timed by the clock)

  // Full path; null (and one printed line naming the file) for a missing, corrupt or empty file.
  SoundPtr load(const std::string& fullPath);
  // A sound made from samples in memory (interleaved, `channels` per frame, any rate; converted like a file).
  SoundPtr fromSamples(const int16_t* samples, size_t frames, int channels, int sampleRate,
                       const std::string& name);
  double durationMs(const SoundPtr& s) const;  // 0 for null
  // The decoded samples: interleaved stereo S16 at kSampleRate (empty for null and for a streamed sound).
  static std::span<const int16_t> samples(const SoundPtr& s);
  static bool isStreamed(const SoundPtr& s);
  void dispose(SoundPtr& s);                   // stops every channel playing it and lets go of it

  // Returns the channel (1..32), or 0 when the sound is null, the channel is out of range or none is free.
  // A sound started on a busy channel replaces the one there (whose completion is a stop).
  int play(const SoundPtr& s, PlayOptions o = {});
  // The same at full volume: since a channel keeps the volume its last sound was given (a game's music under its
  // effects, a bouncing ball's fading knock), a sound that does not choose its own level sets full volume on the
  // channel it gets before it starts there.
  int playAtFullVolume(const SoundPtr& s, PlayOptions o = {});
  void pause(int channel);   // 0 = all
  void resume(int channel);  // 0 = all
  void stop(int channel);    // 0 = all; delivers onComplete(false)
  void stopAll() { stop(0); }
  // 0..1 (clamped). Channel 0 is the master volume, which scales every channel. A channel keeps its volume
  // from one sound to the next.
  void setVolume(int channel, double v);
  double volume(int channel) const;
  bool isActive(int channel) const;  // playing or paused
  bool isPaused(int channel) const;
  int findFreeChannel() const;       // 0 when every channel is busy
  // Time the channel's current sound has played, pauses excluded, over all its loops (0 when idle).
  double elapsedMs(int channel) const;

  // Microphone stand-in for recorders made on this service; an empty function restores the real microphone.
  void setFakeMicrophone(MicrophoneFake fake);
  const MicrophoneFake& fakeMicrophone() const;

 private:
  struct Impl;
  Runtime& rt_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
