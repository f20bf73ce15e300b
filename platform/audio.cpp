// Sounds in memory, mixed on SDL_mixer's channels, timed by the runtime clock.
//
// The mixer only makes the sound heard; whether a channel is still playing, and when its completion is
// delivered, is decided here from the decoded length, the start time, the paused time and the loop count.
// Nothing is ever called from the audio thread.
#include "platform/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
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

#include "platform/display.hpp"
#include "platform/keep.hpp"
#include "platform/runtime.hpp"

namespace platform {

using Samples = std::vector<int16_t>;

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
  bool isReady() const { return !ready || ready->load(std::memory_order_acquire); }
};

namespace {

constexpr int kOutChannels = 2;
// Decoded samples kept after their last sound goes, the most recently used first (about 2.5 minutes); with
// decoding behind, a little (about 45 seconds) is enough.
constexpr size_t kSoundBudget = size_t{24} << 20;
constexpr size_t kBehindSoundBudget = size_t{8} << 20;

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
std::vector<int16_t> toOutput(const std::vector<float>& in, size_t frames, int channels, int rate) {
  std::vector<float> stereo(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const float* f = &in[i * channels];
    stereo[2 * i] = f[0];
    stereo[2 * i + 1] = channels > 1 ? f[1] : f[0];
  }
  size_t outFrames = frames;
  if (rate != Audio::kSampleRate && frames > 0) {
    // Linear interpolation: plain, and good enough for speech and effects.
    outFrames = std::max<size_t>(1, static_cast<size_t>(std::llround(frames * double(Audio::kSampleRate) / rate)));
    std::vector<float> r(outFrames * 2);
    const double step = double(rate) / Audio::kSampleRate;
    for (size_t j = 0; j < outFrames; ++j) {
      const double pos = j * step;
      size_t i0 = std::min(static_cast<size_t>(pos), frames - 1);
      size_t i1 = std::min(i0 + 1, frames - 1);
      const float t = static_cast<float>(pos - double(i0));
      for (int c = 0; c < 2; ++c) r[2 * j + c] = stereo[2 * i0 + c] * (1 - t) + stereo[2 * i1 + c] * t;
    }
    stereo.swap(r);
  }
  std::vector<int16_t> out(outFrames * 2);
  for (size_t k = 0; k < out.size(); ++k) {
    const float v = std::clamp(stereo[k], -1.0f, 1.0f);
    out[k] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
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

SoundPtr decodeOpen(SNDFILE* f, const SF_INFO& info, const std::string& path, std::string& err);

// Output frames that a file of `frames` at `rate` becomes (as toOutput makes them).
size_t outputFrames(sf_count_t frames, int rate) {
  if (frames <= 0) return 0;
  if (rate == Audio::kSampleRate) return size_t(frames);
  return std::max<size_t>(1, static_cast<size_t>(std::llround(double(frames) * Audio::kSampleRate / rate)));
}

SoundPtr decodeFile(const std::string& path, std::string& err) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    err = "file not found";
    return nullptr;
  }
  SF_INFO info{};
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
  return decodeOpen(f, info, path, err);
}

// Decodes an open file (and closes it) to the output format.
SoundPtr decodeOpen(SNDFILE* f, const SF_INFO& info, const std::string& path, std::string& err) {
  // Read in blocks rather than trusting the header's frame count, which a damaged file may inflate.
  const int ch = info.channels;
  std::vector<float> all;
  std::vector<float> block(4096 * ch);
  size_t frames = 0;
  for (;;) {
    sf_count_t n = sf_readf_float(f, block.data(), 4096);
    if (n <= 0) break;
    all.insert(all.end(), block.begin(), block.begin() + n * ch);
    frames += static_cast<size_t>(n);
  }
  const int readErr = sf_error(f);
  const std::string readMsg = readErr ? sf_strerror(f) : "";
  sf_close(f);
  if (frames == 0) {
    err = readErr ? readMsg : "no sound in it";
    return nullptr;
  }
  return makeSound(toOutput(all, frames, ch, info.samplerate), path);
}

}  // namespace

struct Audio::Impl {
  struct Channel {
    SoundPtr sound;
    Mix_Chunk* chunk = nullptr;
    bool active = false;
    bool paused = false;
    int loops = 0;
    double startedAt = 0, pausedAt = 0, pausedTotal = 0;
    double volume = 1;
    bool waiting = false;  // told to play before its sound was decoded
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
  };

  explicit Impl(Runtime& r) : rt(r), realClock(!r.config().virtualClock) {}
  Runtime& rt;
  bool realClock;
  bool device = false;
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
        return;
      }
      Job job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      std::string err;
      SoundPtr full = decodeFile(job.path, err);
      // The length is the header's, as the clock already counts it.
      if (full) *job.pcm = *full->pcm;
      job.pcm->resize(job.frames * kOutChannels, 0);
      job.ready->store(true, std::memory_order_release);
      lock.lock();
      if (!full) failures.push_back("Audio: cannot load sound file \"" + job.path + "\": " + err);
    }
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
    for (int i = 0; i < kChannels; ++i) {
      Channel& c = ch[i];
      if (!c.active || !c.waiting || !c.sound->isReady()) continue;
      c.waiting = false;
      const double played = (c.paused ? c.pausedAt : rt.now()) - c.startedAt - c.pausedTotal;
      // A looping sound starts from its beginning; any other where the clock has got to.
      const size_t offset = c.loops != 0 ? 0 : static_cast<size_t>(std::max(0.0, played) * kSampleRate / 1000.0);
      startChunk(i + 1, offset);
    }
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lock(jobsMutex);
      lines.swap(failures);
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
      Mix_HaltChannel(channel - 1);
      Mix_FreeChunk(t.chunk);
      t.chunk = nullptr;
    }
    t.sound.reset();
  }

  // Ends a channel's sound and hands back its completion callback.
  std::function<void(int, bool)> finish(int channel, bool natural = false) {
    Channel& c = ch[channel - 1];
    dropTail(channel);
    if (natural && realClock && c.chunk && Mix_Playing(channel - 1)) {
      tails[channel - 1] = Tail{c.chunk, c.sound};
      c.chunk = nullptr;
    }
    if (device && c.chunk) Mix_HaltChannel(channel - 1);
    if (c.chunk) {
      Mix_FreeChunk(c.chunk);  // the samples belong to the sound, not to the chunk
      c.chunk = nullptr;
    }
    auto fn = std::move(c.onComplete);
    c.onComplete = nullptr;
    c.sound.reset();
    c.active = false;
    c.paused = false;
    c.waiting = false;
    return fn;
  }

  void stopChannel(int channel) {
    dropTail(channel);
    if (!ch[channel - 1].active) return;
    auto fn = finish(channel);
    if (fn) pending.push_back({std::move(fn), channel});
  }

  void onTimers() {
    if (decoder.joinable()) startWaiting();
    for (int round = 0; round < 64 && !pending.empty(); ++round) {
      std::vector<Pending> list;
      list.swap(pending);
      for (auto& p : list) rt.guard([&] { p.fn(p.channel, false); });
    }
    for (int i = 0; i < kChannels; ++i)
      if (tails[i].chunk && !Mix_Playing(i)) dropTail(i + 1);
    const double frameNow = rt.now();
    // Natural ends in order of their end time; a sound started from a completion begins at the end time of
    // the one before it, and may itself end within this frame.
    for (int n = 0; n < 4096; ++n) {
      int best = 0;
      double bestEnd = std::numeric_limits<double>::infinity();
      for (int i = 0; i < kChannels; ++i) {
        const Channel& c = ch[i];
        if (!c.active || c.paused || c.loops < 0) continue;
        const double e = endTime(c);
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
  impl_->hook = rt_.addHook(Phase::Timers, [this](double) { impl_->onTimers(); });
}

Audio::~Audio() {
  impl_->stopDecoder();
  rt_.removeHook(impl_->hook);
  for (int c = 1; c <= kChannels; ++c) {
    if (impl_->ch[c - 1].active) impl_->finish(c);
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
  const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  if (there) {
    auto it = impl_->decoded.find(fullPath);
    if (it != impl_->decoded.end() && it->second.mtime == mtime && it->second.size == st.st_size) {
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
  std::string err;
  SoundPtr s;
  if (rt_.config().decodeBehind && there) {
    // The header gives the length at once; the samples follow from the decoding thread.
    SF_INFO info{};
    SNDFILE* f = sf_open(fullPath.c_str(), SFM_READ, &info);
    const bool usable = f && info.frames > 0 && info.channels >= 1 && info.channels <= 64 &&
                        info.samplerate >= 1000 && info.samplerate <= 768000;
    if (f) sf_close(f);
    if (usable) {
      auto job = Impl::Job{fullPath, std::make_shared<Samples>(), std::make_shared<std::atomic<bool>>(false),
                           outputFrames(info.frames, info.samplerate)};
      s = std::make_shared<SoundData>();
      s->name = fullPath;
      s->pcm = job.pcm;
      s->ready = job.ready;
      s->frames = job.frames;
      s->durationMs = s->frames * 1000.0 / kSampleRate;
      if (!impl_->decoder.joinable()) impl_->decoder = std::thread([this] { impl_->decodeLoop(); });
      {
        std::lock_guard<std::mutex> lock(impl_->jobsMutex);
        impl_->jobs.push_back(std::move(job));
      }
      impl_->jobsWake.notify_one();
    }
  }
  if (!s) s = decodeFile(fullPath, err);
  if (s && there) {
    impl_->decoded[fullPath] = Impl::Decoded{s->pcm, s->ready, s->frames, mtime, static_cast<int64_t>(st.st_size)};
    impl_->kept.use(s->pcm, s->frames * kOutChannels * sizeof(int16_t));
  }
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
  return makeSound(toOutput(f, frames, channels, sampleRate), name);
}

double Audio::durationMs(const SoundPtr& s) const { return s ? s->durationMs : 0; }

std::span<const int16_t> Audio::samples(const SoundPtr& s) {
  if (!s) return {};
  while (!s->isReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return {s->pcm->data(), s->pcm->size()};
}

void Audio::dispose(SoundPtr& s) {
  if (!s) return;
  for (int c = 1; c <= kChannels; ++c)
    if (impl_->ch[c - 1].active && impl_->ch[c - 1].sound == s) impl_->stopChannel(c);
  s.reset();
}

int Audio::play(const SoundPtr& s, PlayOptions o) {
  if (!s) return 0;
  int channel = o.channel;
  if (channel < 0 || channel > kChannels) return 0;
  if (channel == 0) channel = findFreeChannel();
  if (channel == 0) return 0;
  impl_->stopChannel(channel);
  Impl::Channel& c = impl_->ch[channel - 1];
  c.sound = s;
  c.active = true;
  c.paused = false;
  c.loops = o.loops < 0 ? -1 : o.loops;
  c.startedAt = rt_.now();
  c.pausedAt = 0;
  c.pausedTotal = 0;
  c.onComplete = std::move(o.onComplete);
  if (impl_->device) {
    if (s->isReady())
      impl_->startChunk(channel, 0);
    else
      c.waiting = true;
  }
  return channel;
}

void Audio::pause(int channel) {
  if (channel < 0 || channel > kChannels) return;
  for (int k = 1; k <= kChannels; ++k) {
    if (channel != 0 && k != channel) continue;
    Impl::Channel& c = impl_->ch[k - 1];
    if (!c.active || c.paused) continue;
    c.paused = true;
    c.pausedAt = rt_.now();
    if (impl_->device) Mix_Pause(k - 1);
  }
}

void Audio::resume(int channel) {
  if (channel < 0 || channel > kChannels) return;
  for (int k = 1; k <= kChannels; ++k) {
    if (channel != 0 && k != channel) continue;
    Impl::Channel& c = impl_->ch[k - 1];
    if (!c.active || !c.paused) continue;
    c.paused = false;
    c.pausedTotal += std::max(0.0, rt_.now() - c.pausedAt);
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
  return channel >= 1 && channel <= kChannels && impl_->ch[channel - 1].active;
}

bool Audio::isPaused(int channel) const {
  return isActive(channel) && impl_->ch[channel - 1].paused;
}

int Audio::findFreeChannel() const {
  for (int k = 1; k <= kChannels; ++k)
    if (!impl_->ch[k - 1].active) return k;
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
