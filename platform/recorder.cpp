// Microphone recording into memory, written through libsndfile when it stops.
//
// The capture callback runs on SDL's audio thread and only appends samples under a lock; everything else runs
// on the event thread. With a fake microphone the samples are made at the Timers step as the clock passes.
#include "platform/recorder.hpp"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/audio.hpp"
#include "platform/runtime.hpp"

namespace platform {

namespace {

// Ten minutes at 44,100 Hz: a forgotten recording stops growing instead of eating the memory.
constexpr size_t kMaxSeconds = 600;

// Returns 0 for an extension it does not know, which start() takes as a refusal. Case is ignored,
// so "Take.WAV" gives 16-bit WAV.
int formatFor(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".aif" || ext == ".aiff") return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
  if (ext == ".wav") return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (ext == ".caf") return SF_FORMAT_CAF | SF_FORMAT_PCM_16;
  return 0;
}

}  // namespace

struct Recorder::Impl {
  explicit Impl(Audio& a) : audio(a) {}
  Audio& audio;
  int rate = kDefaultSampleRate;
  // The rate of the recording in progress or the last one, copied from rate by start().
  // setSampleRate() during a recording therefore changes only the next one.
  int activeRate = kDefaultSampleRate;
  std::string path;
  std::string error;
  bool recording = false;
  int format = 0;

  // Real capture.
  SDL_AudioDeviceID dev = 0;
  // True while this recorder holds its own SDL_InitSubSystem count on audio, so closeDevice()
  // gives back exactly one.
  bool sdlUp = false;
  mutable std::mutex mutex;
  std::vector<int16_t> samples;  // guarded by mutex while the device is open
  size_t maxSamples = 0;
  size_t writtenSamples = 0;  // length of the last file written
  bool cut = false;

  // Fake microphone.
  MicrophoneFake fake;
  double fakeStart = 0;
  ListenerId hook = 0;

  static void SDLCALL capture(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<Impl*>(userdata);
    const auto* in = reinterpret_cast<const int16_t*>(stream);
    const size_t n = static_cast<size_t>(len) / sizeof(int16_t);
    std::lock_guard<std::mutex> lock(self->mutex);
    // The inner min keeps the unsigned subtraction from wrapping. With 500 samples of room and a
    // block of 1024, the first 500 are kept, the rest are dropped and cut is set.
    const size_t room = self->maxSamples - std::min(self->maxSamples, self->samples.size());
    if (n > room) self->cut = true;
    self->samples.insert(self->samples.end(), in, in + std::min(n, room));
  }

  void fail(const std::string& msg) {
    error = msg;
    print(msg);
  }

  // Makes the fake microphone's samples up to the clock's present.
  void topUpFake() {
    const double elapsed = std::max(0.0, audio.runtime().now() - fakeStart);
    // The total is counted from the start of the recording, not added up frame by frame, so
    // rounding never accumulates: 20 ms at 44,100 Hz makes 882 samples in all.
    size_t want = static_cast<size_t>(std::llround(elapsed * activeRate / 1000.0));
    if (want > maxSamples) {
      want = maxSamples;
      cut = true;
    }
    std::lock_guard<std::mutex> lock(mutex);
    const size_t have = samples.size();
    if (want <= have) return;
    samples.resize(want, 0);
    // The fake gets the index of its first sample within the recording, so a waveform can continue
    // across calls. The new samples are already zero, so those it leaves alone are silence.
    audio.runtime().guard([&] { fake(samples.data() + have, want - have, static_cast<int64_t>(have)); });
  }

  // Works from any stage of a start, since each part is released only if it was acquired; the
  // device goes before the subsystem it belongs to.
  void closeDevice() {
    if (dev) {
      SDL_CloseAudioDevice(dev);  // waits for a running callback
      dev = 0;
    }
    if (sdlUp) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdlUp = false;
    }
  }

  bool write() {
    std::vector<int16_t> data;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Empties the shared buffer and lets go of the lock before the slow disk work.
      data.swap(samples);
    }
    writtenSamples = data.size();
    SF_INFO info{};
    info.samplerate = activeRate;
    info.channels = 1;
    info.format = format;
    // The samples go to a neighbouring file that is renamed when complete, so a failed write
    // leaves an earlier recording at path as it was.
    const std::string tmp = path + ".part";
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!f) {
      fail("Recorder: cannot write \"" + path + "\": " + sf_strerror(nullptr));
      return false;
    }
    const sf_count_t n = static_cast<sf_count_t>(data.size());
    // With one channel a frame is one sample. An empty recording skips the write and still makes a
    // file with no samples.
    const sf_count_t written = n ? sf_writef_short(f, data.data(), n) : 0;
    // Closing finishes the header and flushes, so its failure counts as a failed write.
    const bool closed = sf_close(f) == 0;
    if (written != n || !closed) {
      std::remove(tmp.c_str());
      fail("Recorder: cannot write \"" + path + "\": the disk refused the samples");
      return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
      std::remove(tmp.c_str());
      fail("Recorder: cannot write \"" + path + "\": " + ec.message());
      return false;
    }
    return true;
  }
};

// The phase comes from the sample's absolute index, so separate blocks join without a click. At
// 441 Hz and 44,100 Hz a cycle is 100 samples; at level 1, sample 25 is the peak, 32767.
MicrophoneFake toneMicrophone(double hz, double level, int sampleRate) {
  const double amp = std::clamp(level, 0.0, 1.0) * 32767;
  const double step = 2 * M_PI * hz / std::max(1, sampleRate);
  return [amp, step](int16_t* out, size_t n, int64_t first) {
    for (size_t k = 0; k < n; ++k) out[k] = int16_t(std::lround(amp * std::sin(step * double(first + int64_t(k)))));
  };
}

Recorder::Recorder(Audio& audio) : impl_(std::make_unique<Impl>(audio)) {}

// A running recording is still written out. Stopping also removes the fake's hook, which captures
// this.
Recorder::~Recorder() {
  if (impl_->recording) stop();
}

void Recorder::setSampleRate(int hz) { impl_->rate = std::clamp(hz, 8000, 192000); }
int Recorder::sampleRate() const { return impl_->rate; }

bool Recorder::start(const std::string& fullPath) {
  Impl& m = *impl_;
  m.error.clear();
  if (m.recording) {
    m.fail("Recorder: a recording is already running into \"" + m.path + "\"");
    return false;
  }
  m.format = formatFor(fullPath);
  if (!m.format) {
    m.fail("Recorder: cannot record into \"" + fullPath + "\": the name must end in .aif, .wav or .caf");
    return false;
  }
  m.path = fullPath;
  m.activeRate = m.rate;
  // At 44,100 Hz this is 26,460,000 samples.
  m.maxSamples = kMaxSeconds * static_cast<size_t>(m.activeRate);
  m.cut = false;
  m.writtenSamples = 0;
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    m.samples.clear();
  }
  if (m.audio.fakeMicrophone()) {
    // Keeps its own copy, by which stop() later tells a fake recording from a real one.
    m.fake = m.audio.fakeMicrophone();
    m.fakeStart = m.audio.runtime().now();
    m.hook = m.audio.runtime().addHook(FramePhase::Timers, [this](double) { impl_->topUpFake(); });
    m.recording = true;
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    m.fail(std::string("Recorder: no microphone could be opened (") + SDL_GetError() + ")");
    return false;
  }
  m.sdlUp = true;
  // The dummy driver "records" endless silence: on a machine without a sound card that is no microphone.
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::string(driver) == "dummy") {
    m.closeDevice();
    m.fail("Recorder: no microphone could be opened (no sound device, only the dummy audio driver)");
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = m.activeRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Impl::capture;
  want.userdata = &m;
  SDL_AudioSpec have{};
  // The final 0 allows no changes to the format, so SDL converts where needed and capture() can
  // count on mono 16-bit samples at activeRate.
  m.dev = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (!m.dev) {
    // Copied first, because closing down may replace SDL's error text.
    const std::string why = SDL_GetError();
    m.closeDevice();
    m.fail("Recorder: no microphone could be opened (" + why + ")");
    return false;
  }
  m.recording = true;
  // SDL opens devices paused; capture() begins to be called only from here.
  SDL_PauseAudioDevice(m.dev, 0);
  return true;
}

bool Recorder::stop() {
  Impl& m = *impl_;
  if (!m.recording) {
    m.fail("Recorder: stop without a recording");
    return false;
  }
  if (m.fake) {
    // Adds the time since the last Timers step, which the hook has not yet covered.
    m.topUpFake();
    m.audio.runtime().removeHook(m.hook);
    m.hook = 0;
    m.fake = nullptr;
  } else {
    m.closeDevice();
  }
  m.recording = false;
  if (m.cut) print("Recorder: \"" + m.path + "\" was cut at " + std::to_string(kMaxSeconds / 60) + " minutes");
  m.error.clear();
  return m.write();
}

bool Recorder::isRecording() const { return impl_->recording; }

double Recorder::recordedMs() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // write() empties the buffer, so after a stop the length comes from writtenSamples: 22,050 at
  // 44,100 Hz gives 500 ms.
  const size_t n = impl_->recording ? impl_->samples.size() : impl_->writtenSamples;
  return n * 1000.0 / impl_->activeRate;
}

const std::string& Recorder::lastError() const { return impl_->error; }

}  // namespace platform
