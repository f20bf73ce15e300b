// Sounds in memory or streamed from their files, mixed on SDL_mixer's channels, timed by the runtime clock.
//
// The mixer only makes the sound heard; whether a channel is still playing, and when its completion is
// delivered, is decided here from the decoded length, the start time, the paused time and the loop count.
// Nothing of the event thread's is called from the audio thread: a streamed sound plays a silent chunk whose
// channel effect fills each buffer from the stream's ring, which a feeding thread keeps decoded ahead.
#include "platform/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio_stream.hpp"
#include "platform/display.hpp"
#include "platform/keep.hpp"
#include "platform/runtime.hpp"

namespace platform {

using audio_detail::Resampler;
using audio_detail::Samples;
using audio_detail::SoundStream;

struct SoundData {
  std::string name;
  // Interleaved stereo at Audio::kSampleRate; shared by the sounds loaded from one file, each its own sound
  // (disposing one does not stop another).
  std::shared_ptr<const Samples> pcm;
  size_t frames = 0;
  double durationMs = 0;
  // Set while the decoding thread still fills pcm (frames and durationMs come from the file's header);
  // pcm is not read until it is true. Null: decoded.
  std::shared_ptr<std::atomic<bool>> ready;
  // A long sound is not decoded at load: each play reads it from its file (name) as it goes.
  bool streamed = false;
  bool isReady() const { return streamed || !ready || ready->load(std::memory_order_acquire); }
};

namespace {

constexpr int kOutChannels = 2;
// Decoded samples kept after their last sound goes, the most recently used first (about 2.5 minutes); with
// decoding behind, a little (about 45 seconds) is enough.
constexpr size_t kSoundBudget = size_t{24} << 20;
constexpr size_t kBehindSoundBudget = size_t{8} << 20;
// Sounds longer than this (narrations, music) are streamed from their files instead of decoded whole.
constexpr double kStreamLongerThanMs = 5000;
// A streamed sound's channel plays this much silence over and over; its effect puts the stream in its place.
constexpr size_t kSilentFrames = 2048;
const int16_t kSilence[kSilentFrames * 2] = {};

void streamEffect(int, void* buffer, int bytes, void* stream) {
  static_cast<SoundStream*>(stream)->read(static_cast<int16_t*>(buffer),
                                          size_t(bytes) / (2 * sizeof(int16_t)));
}

// The mixer is one per process: the first Audio opens it, any other made while it is open runs silent.
std::mutex gDeviceMutex;
bool gDeviceTaken = false;
bool gToldDummy = false;
bool gToldSilent = false;
bool gToldShared = false;

bool openMixer(std::string& err) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    err = SDL_GetError();
    return false;
  }
  // No changes allowed: SDL converts to the device, so chunks can be handed over as they are.
  if (Mix_OpenAudioDevice(Audio::kSampleRate, AUDIO_S16SYS, kOutChannels, 1024, nullptr, 0) != 0) {
    err = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(Audio::kChannels);
  return true;
}

// Any channel count and rate to stereo at the output rate, as 16-bit samples.
Samples toOutput(const float* in, size_t frames, int channels, int rate) {
  Samples out;
  out.reserve(audio_detail::outputFrames(int64_t(frames), rate) * kOutChannels);
  Resampler conv(channels, rate);
  conv.push(in, frames, out);
  conv.finish(out);
  return out;
}

SoundPtr makeSound(std::vector<int16_t> pcm, const std::string& name) {
  auto s = std::make_shared<SoundData>();
  s->name = name;
  s->frames = pcm.size() / kOutChannels;
  s->durationMs = s->frames * 1000.0 / Audio::kSampleRate;
  s->pcm = std::make_shared<const Samples>(std::move(pcm));
  return s;
}

bool decodeOpen(SNDFILE* f, const SF_INFO& info, Samples& out, std::string& err);

// Opens a sound file and checks its format; null with err set when it cannot be played.
SNDFILE* openSound(const std::string& path, SF_INFO& info, std::string& err) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    err = "file not found";
    return nullptr;
  }
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    err = sf_strerror(nullptr);
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 64 || info.samplerate < 1000 || info.samplerate > 768000) {
    sf_close(f);
    err = "unsupported channel count or sample rate";
    return nullptr;
  }
  return f;
}

bool decodeInto(const std::string& path, Samples& out, std::string& err) {
  SF_INFO info{};
  SNDFILE* f = openSound(path, info, err);
  return f && decodeOpen(f, info, out, err);
}

// Decodes an open file (and closes it) to the output format, converting block by block.
bool decodeOpen(SNDFILE* f, const SF_INFO& info, Samples& out, std::string& err) {
  // Read to the end rather than trusting the header's frame count, which a damaged file may inflate; the
  // header only sizes the first reservation (at most about three minutes).
  const int ch = info.channels;
  out.clear();
  out.reserve(std::min<size_t>(audio_detail::headerFrames(info), size_t{8} << 20) * kOutChannels);
  Resampler conv(ch, info.samplerate);
  std::vector<float> block(4096 * size_t(ch));
  size_t frames = 0;
  for (;;) {
    sf_count_t n = sf_readf_float(f, block.data(), 4096);
    if (n <= 0) break;
    conv.push(block.data(), size_t(n), out);
    frames += static_cast<size_t>(n);
  }
  const int readErr = sf_error(f);
  const std::string readMsg = readErr ? sf_strerror(f) : "";
  sf_close(f);
  if (frames == 0) {
    err = readErr ? readMsg : "no sound in it";
    return false;
  }
  conv.finish(out);
  out.shrink_to_fit();
  return true;
}

}  // namespace

struct Audio::Impl {
  struct Channel {
    SoundPtr sound;
    Mix_Chunk* chunk = nullptr;
    bool paused = false;
    int loops = 0;
    double startedAt = 0, pausedAt = 0, pausedTotal = 0;
    double volume = 1;
    std::shared_ptr<SoundStream> stream;  // a streamed sound's play, read by the channel's effect
    std::function<void(int, bool)> onComplete;
  };
  struct Pending {
    std::function<void(int, bool)> fn;
    int channel;
  };

  // With the real clock a sound that the clock has ended may still have a few ms in the device's buffers:
  // its chunk is kept until the mixer is done with it (or the channel is used again) so the tail is heard.
  struct Tail {
    Mix_Chunk* chunk = nullptr;
    SoundPtr sound;
    std::shared_ptr<SoundStream> stream;
  };

  explicit Impl(Runtime& r) : rt(r), realClock(!r.config().virtualClock) {}
  Runtime& rt;
  bool realClock;
  bool device = false;
  // What the frame hook reads of the channels, kept together so that it touches only the channels these
  // name. Bit channel - 1 of a mask: the channel is active (playing or paused), is waiting for its samples,
  // streams, or holds a tail.
  uint32_t activeMask = 0, waitingMask = 0, streamMask = 0, tailMask = 0;
  // When each active channel's sound ends by the clock (endTime); infinite while it is paused.
  std::array<double, kChannels> endsAt{};
  static uint32_t bit(int channel) { return uint32_t{1} << (channel - 1); }
  bool active(int channel) const { return activeMask & bit(channel); }
  std::array<Channel, kChannels> ch{};
  std::array<Tail, kChannels> tails{};
  double master = 1;
  std::vector<Pending> pending;  // completions of stopped sounds, delivered at the next Timers step
  MicrophoneFake fakeMic;
  ListenerId hook = 0;
  struct Decoded {
    std::weak_ptr<const Samples> pcm;
    std::shared_ptr<std::atomic<bool>> ready;
    size_t frames = 0;
    int64_t mtime = 0, size = 0;
  };
  std::unordered_map<std::string, Decoded> decoded;  // by full path
  KeepList<const Samples> kept{rt.config().decodeBehind ? kBehindSoundBudget : kSoundBudget};

  // Decode-behind (the window): files decoded by a thread of their own, one after another. A channel told to
  // play a sound still being decoded starts it when it is ready, at the point the clock has reached.
  struct Job {
    std::string path;
    std::shared_ptr<Samples> pcm;
    std::shared_ptr<std::atomic<bool>> ready;
    size_t frames = 0;
  };
  std::mutex jobsMutex;
  std::condition_variable jobsWake;
  std::deque<Job> jobs;
  std::vector<std::string> failures;
  std::atomic<bool> failed{false};  // failures is not empty; set and cleared with jobsMutex held
  size_t undecoded = 0;  // jobs queued or being decoded
  bool stopping = false;
  std::thread decoder;

  void decodeLoop() {
    std::unique_lock<std::mutex> lock(jobsMutex);
    while (true) {
      jobsWake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (stopping) {
        for (Job& j : jobs) {
          j.pcm->assign(j.frames * kOutChannels, 0);
          j.ready->store(true, std::memory_order_release);
        }
        jobs.clear();
        undecoded = 0;
        return;
      }
      Job job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      std::string err;
      const bool ok = decodeInto(job.path, *job.pcm, err);
      // The length is the header's, as the clock already counts it.
      job.pcm->resize(job.frames * kOutChannels, 0);
      job.pcm->shrink_to_fit();
      job.ready->store(true, std::memory_order_release);
      lock.lock();
      --undecoded;
      if (!ok) {
        failures.push_back("Audio: cannot load sound file \"" + job.path + "\": " + err);
        failed.store(true, std::memory_order_release);
      }
    }
  }
  // Gives a sound whose length is known the samples of its file from the decoding thread.
  void decodeBehind(SoundData& s) {
    auto job = Job{s.name, std::make_shared<Samples>(), std::make_shared<std::atomic<bool>>(false), s.frames};
    s.pcm = job.pcm;
    s.ready = job.ready;
    if (!decoder.joinable()) decoder = std::thread([this] { decodeLoop(); });
    {
      std::lock_guard<std::mutex> lock(jobsMutex);
      jobs.push_back(std::move(job));
      ++undecoded;
    }
    jobsWake.notify_one();
    wake();  // its failure, if it fails, is told at a Timers step
  }
  static int64_t mtimeOf(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  // Decoded samples found again by the next load of the unchanged file while they are held or kept.
  void remember(const SoundData& s, const struct stat& st) {
    decoded[s.name] = Decoded{s.pcm, s.ready, s.frames, mtimeOf(st), static_cast<int64_t>(st.st_size)};
    kept.use(s.pcm, s.frames * kOutChannels * sizeof(int16_t));
  }

  void stopDecoder() {
    if (!decoder.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(jobsMutex);
      stopping = true;
    }
    jobsWake.notify_one();
    decoder.join();
  }

  // Streamed sounds: one thread keeps every playing stream's ring decoded ahead, waking often enough that a
  // ring never runs dry.
  std::mutex feedMutex;
  std::condition_variable feedWake;
  std::vector<std::shared_ptr<SoundStream>> feeding;
  bool feedStopping = false, feedKicked = false;
  std::thread feeder;

  void feedLoop() {
    std::unique_lock<std::mutex> lock(feedMutex);
    while (!feedStopping) {
      std::vector<std::shared_ptr<SoundStream>> now = feeding;
      feedKicked = false;
      lock.unlock();
      for (auto& s : now) s->fill();
      now.clear();  // a stream let go meanwhile ends here
      lock.lock();
      // Asleep while nothing streams.
      const auto woken = [this] { return feedStopping || feedKicked; };
      if (feeding.empty())
        feedWake.wait(lock, woken);
      else
        feedWake.wait_for(lock, std::chrono::milliseconds(20), woken);
    }
  }
  void feed(std::shared_ptr<SoundStream> s) {
    {
      std::lock_guard<std::mutex> lock(feedMutex);
      feeding.push_back(std::move(s));
      feedKicked = true;
    }
    if (!feeder.joinable()) feeder = std::thread([this] { feedLoop(); });
    feedWake.notify_one();
  }
  void stopFeeding(const std::shared_ptr<SoundStream>& s) {
    if (!s) return;
    std::lock_guard<std::mutex> lock(feedMutex);
    std::erase(feeding, s);
  }
  void stopFeeder() {
    if (!feeder.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(feedMutex);
      feedStopping = true;
    }
    feedWake.notify_one();
    feeder.join();
    feeding.clear();
  }

  // Starts the mixer on a streamed sound: silence, as long as the sound's plays, that the stream replaces.
  void startStream(int channel) {
    Channel& c = ch[channel - 1];
    c.stream = std::make_shared<SoundStream>(c.sound->name, c.sound->frames, c.loops < 0 ? -1 : c.loops + 1);
    streamMask |= bit(channel);
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(kSilence)),
                                static_cast<Uint32>(sizeof kSilence));
    if (!c.chunk) return;
    const size_t total = c.sound->frames * size_t(c.loops + 1);
    const int chunkLoops = c.loops < 0 ? -1 : int((total + kSilentFrames - 1) / kSilentFrames) - 1;
    Mix_Volume(channel - 1, static_cast<int>(std::lround(c.volume * MIX_MAX_VOLUME)));
    // Paused until the effect is in place, so that no buffer is mixed without it.
    Mix_PlayChannel(channel - 1, c.chunk, chunkLoops);
    Mix_Pause(channel - 1);
    Mix_RegisterEffect(channel - 1, streamEffect, nullptr, c.stream.get());
    if (!c.paused) Mix_Resume(channel - 1);
    feed(c.stream);
  }

  // Lines about streamed files that could not be read to their end.
  void reportStreams() {
    for (uint32_t m = streamMask; m; m &= m - 1)
      if (std::string line = ch[std::countr_zero(m)].stream->takeProblem(); !line.empty()) print(line);
  }

  // Starts the mixer on a channel's sound, offsetFrames into it.
  void startChunk(int channel, size_t offsetFrames) {
    Channel& c = ch[channel - 1];
    const Samples& pcm = *c.sound->pcm;
    const size_t total = pcm.size() / kOutChannels;
    if (offsetFrames >= total) return;
    // The mixer only reads the samples.
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.data() + offsetFrames * kOutChannels)),
                                static_cast<Uint32>((total - offsetFrames) * kOutChannels * 2));
    if (c.chunk) {
      Mix_Volume(channel - 1, static_cast<int>(std::lround(c.volume * MIX_MAX_VOLUME)));
      Mix_PlayChannel(channel - 1, c.chunk, c.loops);
      if (c.paused) Mix_Pause(channel - 1);
    }
  }

  // Channels whose sound has become ready since they were told to play.
  void startWaiting() {
    for (uint32_t m = waitingMask; m; m &= m - 1) {
      const int i = std::countr_zero(m);
      Channel& c = ch[i];
      if (!c.sound->isReady()) continue;
      waitingMask &= ~bit(i + 1);
      const double played = (c.paused ? c.pausedAt : rt.now()) - c.startedAt - c.pausedTotal;
      // A looping sound starts from its beginning; any other where the clock has got to.
      const size_t offset = c.loops != 0 ? 0 : static_cast<size_t>(std::max(0.0, played) * kSampleRate / 1000.0);
      startChunk(i + 1, offset);
    }
    if (!failed.load(std::memory_order_acquire)) return;
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lock(jobsMutex);
      lines.swap(failures);
      failed.store(false, std::memory_order_relaxed);
    }
    for (const std::string& l : lines) print(l);
  }

  static double endTime(const Channel& c) {
    if (c.loops < 0) return std::numeric_limits<double>::infinity();
    return c.startedAt + c.pausedTotal + c.sound->durationMs * (c.loops + 1);
  }

  void dropTail(int channel) {
    Tail& t = tails[channel - 1];
    if (t.chunk) {
      Mix_HaltChannel(channel - 1);  // also takes the stream's effect off the channel
      Mix_FreeChunk(t.chunk);
      t.chunk = nullptr;
      tailMask &= ~bit(channel);
    }
    t.sound.reset();
    t.stream.reset();
  }

  // Ends a channel's sound and hands back its completion callback.
  std::function<void(int, bool)> finish(int channel, bool natural = false) {
    Channel& c = ch[channel - 1];
    dropTail(channel);
    stopFeeding(c.stream);
    if (natural && realClock && c.chunk && Mix_Playing(channel - 1)) {
      tails[channel - 1] = Tail{c.chunk, c.sound, std::move(c.stream)};
      tailMask |= bit(channel);
      c.chunk = nullptr;
    }
    if (device && c.chunk) Mix_HaltChannel(channel - 1);
    if (c.chunk) {
      Mix_FreeChunk(c.chunk);  // the samples belong to the sound, not to the chunk
      c.chunk = nullptr;
    }
    if (c.stream)
      if (std::string line = c.stream->takeProblem(); !line.empty()) print(line);
    c.stream.reset();
    auto fn = std::move(c.onComplete);
    c.onComplete = nullptr;
    c.sound.reset();
    c.paused = false;
    activeMask &= ~bit(channel);
    waitingMask &= ~bit(channel);
    streamMask &= ~bit(channel);
    return fn;
  }

  // A sound the clock has already ended keeps its tail: cutting what the device still has to play would click.
  void stopChannel(int channel) {
    if (!active(channel)) return;
    auto fn = finish(channel);
    if (fn) {
      pending.push_back({std::move(fn), channel});
      wake();
    }
  }

  // The Timers hook sleeps while it has nothing to watch: no channel that can end (an endless loop whose
  // samples are in place cannot), waits for its samples or streams, no tail held, no completion waiting and
  // nothing the decoding thread could still fail on. Whatever changes that wakes it, on the event thread.
  void wake() { rt.setHookAwake(hook, true); }
  bool idle() {
    if (!pending.empty() || tailMask || waitingMask || streamMask) return false;
    for (uint32_t m = activeMask; m; m &= m - 1)
      if (ch[std::countr_zero(m)].loops >= 0) return false;
    if (!decoder.joinable()) return true;
    std::lock_guard<std::mutex> lock(jobsMutex);
    return undecoded == 0 && failures.empty();
  }

  void onTimers() {
    if (decoder.joinable()) startWaiting();
    if (feeder.joinable()) reportStreams();
    for (int round = 0; round < 64 && !pending.empty(); ++round) {
      std::vector<Pending> list;
      list.swap(pending);
      for (auto& p : list) rt.guard([&] { p.fn(p.channel, false); });
    }
    for (uint32_t m = tailMask; m; m &= m - 1)
      if (const int i = std::countr_zero(m); !Mix_Playing(i)) dropTail(i + 1);
    const double frameNow = rt.now();
    // Natural ends in order of their end time; a sound started from a completion begins at the end time of
    // the one before it, and may itself end within this frame.
    for (int n = 0; n < 4096; ++n) {
      int best = 0;
      double bestEnd = std::numeric_limits<double>::infinity();
      for (uint32_t m = activeMask; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        const double e = endsAt[i];
        if (e <= frameNow + 1e-9 && e < bestEnd) {
          bestEnd = e;
          best = i + 1;
        }
      }
      if (!best) break;
      auto fn = finish(best, true);
      if (fn) {
        rt.setClockForCallback(bestEnd);
        rt.guard([&] { fn(best, true); });
        rt.setClockForCallback(frameNow);
      }
    }
    if (idle()) rt.setHookAwake(hook, false);
  }
};

Audio::Audio(Runtime& rt) : rt_(rt), impl_(std::make_unique<Impl>(rt)) {
  {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    if (gDeviceTaken) {
      if (!gToldShared) print("Audio: the sound device is already in use; this audio service runs silent");
      gToldShared = true;
    } else {
      std::string err;
      bool ok = openMixer(err);
      if (!ok) {
        const char* drv = SDL_getenv("SDL_AUDIODRIVER");
        if (!drv || std::strcmp(drv, "dummy") != 0) {
          if (!gToldDummy) print("Audio: no sound device (" + err + "); using SDL's dummy audio driver");
          gToldDummy = true;
          setenv("SDL_AUDIODRIVER", "dummy", 1);
          ok = openMixer(err);
        }
      }
      if (!ok) {
        if (!gToldSilent) print("Audio: no audio device could be opened (" + err + "); sounds are timed but silent");
        gToldSilent = true;
      }
      impl_->device = ok;
      gDeviceTaken = ok;
    }
  }
  impl_->hook = rt_.addHook(FramePhase::Timers, [this](double) { impl_->onTimers(); }, false);
}

Audio::~Audio() {
  impl_->stopDecoder();
  impl_->stopFeeder();
  rt_.removeHook(impl_->hook);
  for (int c = 1; c <= kChannels; ++c) {
    if (impl_->active(c)) impl_->finish(c);
    impl_->dropTail(c);
  }
  impl_->pending.clear();
  if (impl_->device) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    gDeviceTaken = false;
  }
}

bool Audio::deviceOpen() const { return impl_->device; }

SoundPtr Audio::load(const std::string& fullPath) {
  // A file decoded before (and not changed since) is not decoded again while its samples are held or kept.
  struct stat st {};
  const bool there = ::stat(fullPath.c_str(), &st) == 0;
  if (there) {
    auto it = impl_->decoded.find(fullPath);
    if (it != impl_->decoded.end() && it->second.mtime == Impl::mtimeOf(st) && it->second.size == st.st_size) {
      if (auto pcm = it->second.pcm.lock()) {
        auto s = std::make_shared<SoundData>();
        s->name = fullPath;
        s->pcm = pcm;
        s->ready = it->second.ready;
        s->frames = it->second.frames;
        s->durationMs = s->frames * 1000.0 / kSampleRate;
        impl_->kept.use(pcm, s->frames * kOutChannels * sizeof(int16_t));
        return s;
      }
    }
  }
  std::string err = "file not found";
  SoundPtr s;
  SF_INFO info{};
  SNDFILE* f = there ? openSound(fullPath, info, err) : nullptr;
  const size_t frames = f ? audio_detail::headerFrames(info) : 0;  // 0: the header does not say
  if (f && frames * 1000.0 / kSampleRate > kStreamLongerThanMs) {
    // Long: each play reads the file as it goes; the header gives the length.
    sf_close(f);
    s = std::make_shared<SoundData>();
    s->name = fullPath;
    s->streamed = true;
    s->frames = frames;
    s->durationMs = frames * 1000.0 / kSampleRate;
    return s;
  }
  if (f && rt_.config().decodeBehind && frames > 0) {
    // The header gives the length at once; the samples follow from the decoding thread.
    sf_close(f);
    s = std::make_shared<SoundData>();
    s->name = fullPath;
    s->frames = frames;
    s->durationMs = s->frames * 1000.0 / kSampleRate;
    impl_->decodeBehind(*s);
  } else if (f) {
    Samples pcm;
    if (decodeOpen(f, info, pcm, err)) s = makeSound(std::move(pcm), fullPath);
  }
  if (s && there) impl_->remember(*s, st);
  if (!s) {
    print("Audio: cannot load sound file \"" + fullPath + "\": " + err);
    rt_.display().noteMissing(fullPath);  // read by the missing-asset check
  }
  return s;
}

SoundPtr Audio::fromSamples(const int16_t* samples, size_t frames, int channels, int sampleRate,
                            const std::string& name) {
  if (!samples || frames == 0 || channels < 1 || channels > 64 || sampleRate < 1000 || sampleRate > 768000) {
    print("Audio: cannot make sound \"" + name + "\": no samples or an unsupported format");
    return nullptr;
  }
  if (channels == kOutChannels && sampleRate == kSampleRate)
    return makeSound(std::vector<int16_t>(samples, samples + frames * channels), name);
  std::vector<float> f(frames * channels);
  for (size_t i = 0; i < f.size(); ++i) f[i] = samples[i] / 32768.0f;
  return makeSound(toOutput(f.data(), frames, channels, sampleRate), name);
}

double Audio::durationMs(const SoundPtr& s) const { return s ? s->durationMs : 0; }

std::span<const int16_t> Audio::samples(const SoundPtr& s) {
  if (!s || s->streamed) return {};
  while (!s->isReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return {s->pcm->data(), s->pcm->size()};
}

bool Audio::isStreamed(const SoundPtr& s) { return s && s->streamed; }

void Audio::dispose(SoundPtr& s) {
  if (!s) return;
  for (int c = 1; c <= kChannels; ++c)
    if (impl_->active(c) && impl_->ch[c - 1].sound == s) impl_->stopChannel(c);
  s.reset();
}

int Audio::play(const SoundPtr& s, PlayOptions o) {
  if (!s) return 0;
  int channel = o.channel;
  if (channel < 0 || channel > kChannels) return 0;
  if (channel == 0) channel = findFreeChannel();
  if (channel == 0) return 0;
  impl_->stopChannel(channel);
  impl_->dropTail(channel);
  Impl::Channel& c = impl_->ch[channel - 1];
  c.sound = s;
  impl_->activeMask |= Impl::bit(channel);
  impl_->wake();
  c.paused = false;
  c.loops = o.loops < 0 ? -1 : o.loops;
  c.startedAt = rt_.now();
  c.pausedAt = 0;
  c.pausedTotal = 0;
  impl_->endsAt[channel - 1] = Impl::endTime(c);
  c.onComplete = std::move(o.onComplete);
  if (s->streamed && c.loops != 0 && impl_->device) {
    // A long sound heard over and over is decoded once, not read from its file on every pass.
    s->streamed = false;
    impl_->decodeBehind(*s);
    if (struct stat st {}; ::stat(s->name.c_str(), &st) == 0) impl_->remember(*s, st);
  }
  if (impl_->device) {
    if (s->streamed)
      impl_->startStream(channel);
    else if (s->isReady())
      impl_->startChunk(channel, 0);
    else
      impl_->waitingMask |= Impl::bit(channel);
  }
  return channel;
}

int Audio::playAtFullVolume(const SoundPtr& s, PlayOptions o) {
  if (!s) return 0;
  if (o.channel == 0) o.channel = findFreeChannel();
  if (o.channel < 1 || o.channel > kChannels) return 0;
  setVolume(o.channel, 1);
  return play(s, std::move(o));
}

void Audio::pause(int channel) {
  if (channel < 0 || channel > kChannels) return;
  for (int k = 1; k <= kChannels; ++k) {
    if (channel != 0 && k != channel) continue;
    Impl::Channel& c = impl_->ch[k - 1];
    if (!impl_->active(k) || c.paused) continue;
    c.paused = true;
    c.pausedAt = rt_.now();
    impl_->endsAt[k - 1] = std::numeric_limits<double>::infinity();
    if (impl_->device) Mix_Pause(k - 1);
  }
}

void Audio::resume(int channel) {
  if (channel < 0 || channel > kChannels) return;
  for (int k = 1; k <= kChannels; ++k) {
    if (channel != 0 && k != channel) continue;
    Impl::Channel& c = impl_->ch[k - 1];
    if (!impl_->active(k) || !c.paused) continue;
    c.paused = false;
    c.pausedTotal += std::max(0.0, rt_.now() - c.pausedAt);
    impl_->endsAt[k - 1] = Impl::endTime(c);
    if (impl_->device) Mix_Resume(k - 1);
  }
}

void Audio::stop(int channel) {
  if (channel < 0 || channel > kChannels) return;
  if (channel != 0) {
    impl_->stopChannel(channel);
    return;
  }
  for (int k = 1; k <= kChannels; ++k) impl_->stopChannel(k);
}

void Audio::setVolume(int channel, double v) {
  if (channel < 0 || channel > kChannels || std::isnan(v)) return;
  v = std::clamp(v, 0.0, 1.0);
  const int mixVol = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
  if (channel == 0) {
    impl_->master = v;
    if (impl_->device) Mix_MasterVolume(mixVol);
    return;
  }
  impl_->ch[channel - 1].volume = v;
  if (impl_->device) Mix_Volume(channel - 1, mixVol);
}

double Audio::volume(int channel) const {
  if (channel < 0 || channel > kChannels) return 0;
  return channel == 0 ? impl_->master : impl_->ch[channel - 1].volume;
}

bool Audio::isActive(int channel) const {
  return channel >= 1 && channel <= kChannels && impl_->active(channel);
}

bool Audio::isPaused(int channel) const {
  return isActive(channel) && impl_->ch[channel - 1].paused;
}

int Audio::findFreeChannel() const {
  for (int k = 1; k <= kChannels; ++k)
    if (!impl_->active(k)) return k;
  return 0;
}

double Audio::elapsedMs(int channel) const {
  if (!isActive(channel)) return 0;
  const Impl::Channel& c = impl_->ch[channel - 1];
  const double t = c.paused ? c.pausedAt : rt_.now();
  return std::max(0.0, t - c.startedAt - c.pausedTotal);
}

void Audio::setFakeMicrophone(MicrophoneFake fake) { impl_->fakeMic = std::move(fake); }
const MicrophoneFake& Audio::fakeMicrophone() const { return impl_->fakeMic; }

}  // namespace platform
