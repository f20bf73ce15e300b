// Video playback: a worker thread reads the file with FFmpeg (the whole sound track first, then the pictures
// into a short queue); the event thread starts the sound, shows the picture whose time has come and ends
// playback. Only the queue and a few flags are shared, under one lock.
#include "platform/video.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/display.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"

namespace platform {

namespace {

// The worker runs Decoder::run, which posts the stream facts, then the converted sound, then
// pictures into a bounded queue, and signals one condition variable after each step. On the event
// thread an animation hook calls State::update: it polls tryStart until the sound and a first
// picture are there, then showFrame takes due pictures by position(), and finish runs once that
// clock passes the end. Both tracks subtract the container's start time, so they count from the
// same zero. Both threads hold Shared through a shared_ptr, and teardown sets quit, wakes the
// worker and joins it before dropping the event thread's reference.
constexpr size_t kQueueFrames = 8;
// Virtual clock: the longest a frame waits for the decoder before it goes on without the picture.
constexpr auto kWaitCap = std::chrono::milliseconds(3000);
// Video pictures get ids far above those the display gives decoded files, so texture caches never mix them.
std::atomic<uint64_t> gFrameIds{uint64_t(1) << 48};

std::string avError(int e) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(e, buf, sizeof buf);
  return buf;
}

// ms is a time on the playback clock. argb holds w * h packed pixels with no padding between rows,
// so a 640x360 picture takes 230400 entries.
struct Frame {
  double ms = 0;
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
};

// The condition variable works in both directions: the worker waits on it for room in the queue,
// the event thread for data. quit is atomic so that the decode loops can poll it without the lock;
// the other fields are touched only under m.
struct Shared {
  std::mutex m;
  std::condition_variable cv;
  std::atomic<bool> quit{false};
  bool opened = false;
  bool failed = false;
  std::string error;
  // These first say which streams the file has. The worker later lowers them if a stream gave no
  // samples or no pictures, so read them again after audioDone and videoDone.
  bool hasVideo = false, hasAudio = false;
  int width = 0, height = 0;  // of the pictures in the queue
  bool audioDone = false;
  std::vector<int16_t> pcm;  // stereo at Audio::kSampleRate, aligned so that sample 0 is time 0
  std::deque<Frame> frames;
  bool videoDone = false;
  double videoEndMs = 0;
  std::vector<std::string> notes;  // lines for the event thread to print
};

// This holder and the three below free their FFmpeg object on every return path. The free
// functions accept a null pointer, so a holder whose open or allocation failed needs no special
// case.
struct FormatCtx {
  AVFormatContext* p = nullptr;
  ~FormatCtx() { avformat_close_input(&p); }
};
struct CodecCtx {
  AVCodecContext* p = nullptr;
  ~CodecCtx() { avcodec_free_context(&p); }
};
struct Packet {
  AVPacket* p = av_packet_alloc();
  ~Packet() { av_packet_free(&p); }
};
struct FrameBuf {
  AVFrame* p = av_frame_alloc();
  ~FrameBuf() { av_frame_free(&p); }
};

// Everything it needs is handed over at construction, so the worker thread never reaches into
// State or Runtime; results leave only through Shared.
class Decoder {
 public:
  Decoder(std::shared_ptr<Shared> sh, std::string path, int maxW, int maxH)
      : sh_(std::move(sh)), path_(std::move(path)), maxW_(maxW), maxH_(maxH) {}

  void run() {
    std::string err;
    FormatCtx fmt;
    if (!open(fmt, err)) return fail(err);
    int vs = av_find_best_stream(fmt.p, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int as = av_find_best_stream(fmt.p, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A negative index means no such stream. A picture stream without a size is treated the same
    // way, because fitSize divides by the width and height.
    if (vs >= 0) {
      const AVCodecParameters* par = fmt.p->streams[vs]->codecpar;
      if (par->width <= 0 || par->height <= 0) vs = -1;
    }
    if (vs < 0 && as < 0) return fail("no picture or sound in it");
    // start_time is in microseconds: 1400000 gives t0_ = 1.4, and a picture stamped 1.5 s is then
    // due at 100 ms.
    t0_ = fmt.p->start_time != AV_NOPTS_VALUE ? fmt.p->start_time / double(AV_TIME_BASE) : 0.0;
    int w = 0, h = 0;
    if (vs >= 0) fitSize(fmt.p->streams[vs], w, h);
    {
      std::lock_guard<std::mutex> lock(sh_->m);
      sh_->opened = true;
      sh_->hasVideo = vs >= 0;
      sh_->hasAudio = as >= 0;
      sh_->width = w;
      sh_->height = h;
    }
    sh_->cv.notify_all();

    std::vector<int16_t> pcm;
    if (as >= 0) decodeAudio(as, pcm);
    const bool gotSound = !pcm.empty();
    {
      // The sound is handed over before any picture is decoded. tryStart relies on this: once
      // audioDone is set, pcm is complete and can be moved out without the worker touching it
      // again.
      std::lock_guard<std::mutex> lock(sh_->m);
      sh_->pcm = std::move(pcm);
      sh_->hasAudio = gotSound;
      sh_->audioDone = true;
    }
    sh_->cv.notify_all();

    int shown = 0;
    double endMs = 0;
    if (vs >= 0) shown = decodeVideo(fmt.p, vs, w, h, endMs);
    {
      // With no picture queued, hasVideo turns false and the event thread ends on the sound alone.
      // quit is tested because a playback closed early may also have decoded nothing, which is no
      // failure.
      std::lock_guard<std::mutex> lock(sh_->m);
      sh_->hasVideo = shown > 0;
      sh_->videoDone = true;
      sh_->videoEndMs = endMs;
      if (shown == 0 && !gotSound && !sh_->quit) {
        sh_->failed = true;
        sh_->error = "no picture or sound could be decoded";
      }
    }
    sh_->cv.notify_all();
  }

 private:
  std::shared_ptr<Shared> sh_;
  std::string path_;
  int maxW_, maxH_;
  double t0_ = 0;

  // Ends all stages at once. tryStart counts failed as ready, so the error reaches finish on the
  // next update instead of leaving playback waiting for data.
  void fail(const std::string& why) {
    {
      std::lock_guard<std::mutex> lock(sh_->m);
      sh_->failed = true;
      sh_->error = why;
      sh_->audioDone = true;
      sh_->videoDone = true;
    }
    sh_->cv.notify_all();
  }

  void note(const std::string& line) {
    std::lock_guard<std::mutex> lock(sh_->m);
    sh_->notes.push_back(line);
  }

  bool open(FormatCtx& fmt, std::string& err) {
    int r = avformat_open_input(&fmt.p, path_.c_str(), nullptr, nullptr);
    if (r < 0) {
      err = "cannot open it (" + avError(r) + ")";
      return false;
    }
    r = avformat_find_stream_info(fmt.p, nullptr);
    if (r < 0) {
      err = "cannot read its streams (" + avError(r) + ")";
      return false;
    }
    return true;
  }

  // The picture's size on screen: its display aspect, no larger than the content area.
  void fitSize(const AVStream* st, int& w, int& h) const {
    // A 1440x1080 stream with 4:3 pixels is 1920x1080 on screen; in a 1024x768 area the scale is
    // min(1, 0.533, 0.711), giving 1024x576. The 1.0 avoids converting to more pixels than the
    // source has, as buildView enlarges small pictures when drawing. The floor of 2 keeps a very
    // thin picture from rounding to nothing.
    double dw = st->codecpar->width, dh = st->codecpar->height;
    AVRational sar = st->codecpar->sample_aspect_ratio;
    if (sar.num > 0 && sar.den > 0) dw *= double(sar.num) / sar.den;
    const double scale = std::min({1.0, maxW_ / dw, maxH_ / dh});
    w = std::max(2, int(std::lround(dw * scale)));
    h = std::max(2, int(std::lround(dh * scale)));
  }

  bool openDecoder(const AVStream* st, CodecCtx& c) {
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return false;
    c.p = avcodec_alloc_context3(codec);
    if (!c.p || avcodec_parameters_to_context(c.p, st->codecpar) < 0) return false;
    // The decoder needs the unit of the packet time stamps to correct them itself, for instance
    // when it drops padding samples at the start of a sound.
    c.p->pkt_timebase = st->time_base;
    c.p->thread_count = 2;
    return avcodec_open2(c.p, codec, nullptr) >= 0;
  }

  // Reads packets of one stream and hands each decoded frame to fn; false from fn stops.
  template <class Fn>
  void decodeStream(AVFormatContext* fmt, int index, AVCodecContext* c, Fn&& fn) {
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
      fmt->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    Packet pkt;
    FrameBuf fr;
    bool going = true;
    // One packet may give no frame or several, so frames are taken until the decoder asks for more
    // input. A false from fn clears going, which ends this loop and the reading loop alike.
    auto drain = [&] {
      while (going && avcodec_receive_frame(c, fr.p) == 0) {
        going = fn(fr.p);
        av_frame_unref(fr.p);
      }
    };
    while (going && !sh_->quit) {
      const int r = av_read_frame(fmt, pkt.p);
      if (r < 0) break;  // the end, or a read error: what was decoded is kept
      // A packet the decoder refuses is skipped and reading goes on, so local damage costs some
      // frames and not the rest of the file.
      if (pkt.p->stream_index == index && avcodec_send_packet(c, pkt.p) >= 0) drain();
      av_packet_unref(pkt.p);
    }
    // A null packet tells the decoder that input has ended, and it then gives out the frames it
    // was holding back for reordering. Without this the last pictures could be lost.
    if (going && !sh_->quit && avcodec_send_packet(c, nullptr) >= 0) drain();
  }

  void decodeAudio(int index, std::vector<int16_t>& pcm) {
    FormatCtx fmt;  // a second reader, so that the pictures can be read from the start afterwards
    std::string err;
    CodecCtx c;
    // The index was found by the first reader, so it is checked against this reader's stream count
    // before use. On failure pcm stays empty, which run takes as having no sound.
    if (!open(fmt, err) || index >= int(fmt.p->nb_streams) || !openDecoder(fmt.p->streams[index], c)) {
      note("Video: the sound of \"" + path_ + "\" cannot be decoded; playing the picture alone");
      return;
    }
    const AVRational tb = fmt.p->streams[index]->time_base;
    SwrContext* swr = nullptr;
    double firstSec = 0;
    bool first = true;
    std::vector<int16_t> buf;
    decodeStream(fmt.p, index, c.p, [&](AVFrame* f) {
      // The resampler is set up from the first decoded frame, which carries the actual sample
      // format, rate and channel layout. Returning false here stops the decoding.
      if (!swr) {
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout in{};
        if (f->ch_layout.nb_channels > 0)
          av_channel_layout_copy(&in, &f->ch_layout);
        else
          av_channel_layout_default(&in, std::max(1, c.p->ch_layout.nb_channels));
        const int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, Audio::kSampleRate, &in,
                                          AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (r < 0 || swr_init(swr) < 0) return false;
      }
      if (first) {
        const int64_t pts = f->best_effort_timestamp;
        // A first stamp of 135000 in units of 1/90000 s is 1.5 s; with t0_ = 1.4 the sound starts
        // 0.1 s into playback. Without a stamp it is taken to start at zero.
        firstSec = pts != AV_NOPTS_VALUE ? pts * av_q2d(tb) - t0_ : 0.0;
        first = false;
      }
      // cap is an upper bound per channel that also counts samples still inside the resampler,
      // hence the doubling for stereo. swr_convert returns the real count, and only that many
      // pairs are appended.
      const int cap = swr_get_out_samples(swr, f->nb_samples);
      if (cap <= 0) return true;
      buf.resize(size_t(cap) * 2);
      uint8_t* outp = reinterpret_cast<uint8_t*>(buf.data());
      const int n = swr_convert(swr, &outp, cap, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
      if (n > 0) pcm.insert(pcm.end(), buf.begin(), buf.begin() + size_t(n) * 2);
      return !sh_->quit;
    });
    // Converting with null input draws out the samples the resampler still holds from its filter
    // delay; otherwise the end of the sound would be cut short.
    if (swr) {
      buf.resize(4096 * 2);
      uint8_t* outp = reinterpret_cast<uint8_t*>(buf.data());
      int n;
      while ((n = swr_convert(swr, &outp, 4096, nullptr, 0)) > 0) pcm.insert(pcm.end(), buf.begin(), buf.begin() + size_t(n) * 2);
      swr_free(&swr);
    }
    // Put sample 0 at time 0 of the playback clock: silence before a late start, a cut before an early one.
    const long long shift = std::llround(firstSec * Audio::kSampleRate);
    // shift counts stereo pairs, so it is doubled to keep left and right in place: at 48000 Hz a
    // start at 0.1 s adds 4800 pairs, or 9600 values. The cut is capped at the vector's size, so a
    // track lying wholly before zero becomes empty.
    if (shift > 0)
      pcm.insert(pcm.begin(), size_t(shift) * 2, int16_t(0));
    else if (shift < 0)
      pcm.erase(pcm.begin(), pcm.begin() + std::min(pcm.size(), size_t(-shift) * 2));
  }

  // Returns how many pictures were queued, and sets endMs to the end of the last one. Zero makes
  // run report that there is no picture.
  int decodeVideo(AVFormatContext* fmt, int index, int w, int h, double& endMs) {
    CodecCtx c;
    if (!openDecoder(fmt->streams[index], c)) {
      note("Video: the picture of \"" + path_ + "\" cannot be decoded");
      return 0;
    }
    AVStream* st = fmt->streams[index];
    const AVRational rate = av_guess_frame_rate(fmt, st, nullptr);
    // A rate of 30000/1001 gives about 33.37 ms per picture; an unknown rate falls back to 40 ms.
    const double frameMs = rate.num > 0 && rate.den > 0 ? 1000.0 * rate.den / rate.num : 40.0;
    SwsContext* sws = nullptr;
    double lastMs = -1;
    int count = 0;
    decodeStream(fmt, index, c.p, [&](AVFrame* f) {
      const int64_t pts = f->best_effort_timestamp;
      // A picture without a stamp follows the last one by a frame length, so 1000 becomes 1040 at
      // 40 ms.
      double ms = pts != AV_NOPTS_VALUE ? (pts * av_q2d(st->time_base) - t0_) * 1000.0
                                        : (lastMs < 0 ? 0.0 : lastMs + frameMs);
      // Times must not go backwards, because showFrame tests only the front of the queue and one
      // late picture there would hold up those behind it. A first picture from before zero is
      // raised to -1 and is due at once.
      ms = std::max(ms, lastMs);
      // The scaler is reused while the source size and format stay the same and rebuilt if they
      // change in mid-file. The output size is fixed, so the Image keeps its shape.
      sws = sws_getCachedContext(sws, f->width, f->height, AVPixelFormat(f->format), w, h, AV_PIX_FMT_RGB32,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!sws) return true;
      Frame out;
      out.ms = ms;
      out.w = w;
      out.h = h;
      out.argb.resize(size_t(w) * size_t(h));
      // AV_PIX_FMT_RGB32 follows the machine's byte order, so each uint32_t reads as 0xAARRGGBB on
      // any processor.
      uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.argb.data()), nullptr, nullptr, nullptr};
      int lines[4] = {w * 4, 0, 0, 0};
      sws_scale(sws, f->data, f->linesize, 0, f->height, dst, lines);
      for (uint32_t& p : out.argb) p |= 0xFF000000u;  // video is opaque
      {
        std::unique_lock<std::mutex> lock(sh_->m);
        // A full queue holds the worker here, which bounds the memory used by decoded pictures.
        // showFrame wakes it after taking pictures and teardown after setting quit; without the
        // quit test, teardown's join would never return.
        sh_->cv.wait(lock, [&] { return sh_->quit || sh_->frames.size() < kQueueFrames; });
        if (sh_->quit) return false;
        sh_->frames.push_back(std::move(out));
      }
      sh_->cv.notify_all();
      lastMs = ms;
      // The end includes the last picture's own length: with 40 ms frames, a last picture at 9960
      // ends playback at 10000, so it is seen for its full time.
      endMs = ms + frameMs;
      ++count;
      return true;
    });
    sws_freeContext(sws);
    return count;
  }
};

}  // namespace

// Belongs to the event thread; the worker shares nothing of it but sh.
struct VideoPlayer::State {
  State(Runtime& r, Audio& a) : rt(r), audio(a) {}
  Runtime& rt;
  Audio& audio;
  std::shared_ptr<Shared> sh;
  std::thread worker;
  std::string path;
  VideoOptions opt;
  bool active = false;   // from play() to the completion
  bool started = false;  // sound and picture under way
  // Two separate reasons to pause. Playback runs only when both are clear, so coming back from a
  // system suspend does not undo the user's pause.
  bool userPaused = false, suspended = false;
  // The pause state last applied to the clock and sound, while paused() is the wanted one;
  // applyPause brings them together.
  bool clockPaused = false;
  double startAt = 0, pausedAt = 0, pausedTotal = 0;
  bool hasVideo = false;
  int width = 0, height = 0;
  SoundPtr sound;
  int channel = 0;
  // Shared with the sound's completion callback, which may run after this playback has ended.
  // begin makes a new flag for each playback, so a late callback cannot mark a later sound as
  // finished.
  std::shared_ptr<bool> soundLive;
  bool videoDone = false;
  double videoEndMs = 0;
  double shownMs = -1;
  int shown = 0;
  GroupPtr view, controls, playIcon, pauseIcon;
  std::shared_ptr<Image> image;
  TimerPtr hideTimer;
  ListenerId hook = 0;
  // Holds a failure found inside play() until the next update, so that onComplete is not called
  // before play() has returned.
  bool failPending = false;
  std::string failError;
  // Set once the suspend event is sent, so finish knows it owes a resume event. announcing marks
  // the time of that dispatch, when our own listener must ignore it.
  bool announced = false;
  bool announcing = false;

  bool paused() const { return userPaused || suspended; }
  bool soundPlaying() const { return channel && soundLive && *soundLive; }

  // Started at 1000, paused at 3000 and resumed at 5000, the clock reads 6000 - 1000 - 2000 = 3000
  // at time 6000. While paused, pausedAt stands in for the current time, so the result stands
  // still.
  double clock() const {
    if (!started) return 0;
    const double t = clockPaused ? pausedAt : rt.now();
    return std::max(0.0, t - startAt - pausedTotal);
  }
  // The sound leads while it plays; the runtime clock (from the same start and pauses) after it.
  double position() const { return soundPlaying() ? audio.elapsedMs(channel) : clock(); }

  double endMs() const {
    return std::max(audio.durationMs(sound), hasVideo ? videoEndMs : 0.0);
  }

  bool play(const std::string& fullPath, VideoOptions o) {
    // Tested before any field changes, so a refused call leaves the running video and its options
    // as they were.
    if (active) {
      print("Video: \"" + fullPath + "\" not started: another video is playing");
      return false;
    }
    path = fullPath;
    opt = std::move(o);
    sound = nullptr;
    hasVideo = false;
    active = true;
    started = false;
    userPaused = suspended = clockPaused = false;
    pausedTotal = 0;
    videoDone = false;
    videoEndMs = 0;
    shownMs = -1;
    shown = 0;
    announced = false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      // active stays true until the completion has been delivered, so a second play() before the
      // next frame is refused. finish reads path and opt, which is why both are set before this
      // test.
      failPending = true;
      failError = "file not found";
      ensureHook();
      return false;
    }
    sh = std::make_shared<Shared>();
    // The Decoder is built here on the event thread and moved into the lambda, so the display's
    // size is not read from the worker.
    worker = std::thread([d = Decoder(sh, path, rt.display().contentWidth(), rt.display().contentHeight())]() mutable {
      d.run();
    });
    rt.addEventListener(
        "system",
        [this](Event& e) {
          // Without this test the suspend event sent by begin would pause the very video that sent
          // it.
          if (announcing) return false;
          if (e.type == "applicationSuspend") setSuspended(true);
          if (e.type == "applicationResume") setSuspended(false);
          return false;
        },
        this);
    ensureHook();
    return true;
  }

  // Added once and kept between playbacks; update returns at once when nothing is active, and the
  // destructor removes the hook.
  void ensureHook() {
    if (!hook) hook = rt.addHook(FramePhase::Animation, [this](double) { update(); });
  }

  // The lines are swapped out under the lock and printed after it, so the worker is not held up by
  // printing. sh must not be null.
  void flushNotes() {
    std::vector<std::string> notes;
    {
      std::lock_guard<std::mutex> lock(sh->m);
      notes.swap(sh->notes);
    }
    for (const auto& n : notes) print(n);
  }

  void update() {
    if (failPending) {
      failPending = false;
      finish(false, failError);
      return;
    }
    if (!active) return;
    // active is tested again after the steps below because a listener or a completion may end
    // playback in the middle, and teardown then resets sh. After finish the player itself may be
    // gone, so nothing more is read.
    flushNotes();
    if (!started && !tryStart()) return;
    if (!active) return;
    if (!clockPaused) showFrame();
    if (!active) return;
    flushNotes();
    // Until the last picture has been decoded the end is not known, so a clock that has caught up
    // with the decoder does not end playback. The small margin absorbs rounding in the clock.
    if (videoDone || !hasVideo) {
      if (!clockPaused && position() >= endMs() - 1e-6) finish(true, "");
    }
  }

  bool tryStart() {
    std::unique_lock<std::mutex> lock(sh->m);
    auto ready = [&] {
      return sh->failed || (sh->opened && sh->audioDone && (!sh->hasVideo || !sh->frames.empty() || sh->videoDone));
    };
    // Under the virtual clock the start waits for the decoder, so that it falls on the same frame
    // in every run. Otherwise this only looks, and tries again at the next frame.
    if (rt.config().virtualClock) sh->cv.wait_for(lock, kWaitCap, ready);
    if (!ready()) return false;
    if (sh->failed) {
      const std::string why = sh->error;
      // finish calls teardown, which takes this same mutex, so the lock must go first; the reason
      // is copied because sh is reset there.
      lock.unlock();
      finish(false, why);
      return false;
    }
    std::vector<int16_t> pcm = std::move(sh->pcm);
    hasVideo = sh->hasVideo;
    width = sh->width;
    height = sh->height;
    // begin sends an event whose listeners may close the player, and that would lock this mutex
    // again.
    lock.unlock();
    begin(pcm);
    return true;
  }

  void begin(const std::vector<int16_t>& pcm) {
    buildView();
    if (!pcm.empty()) sound = audio.fromSamples(pcm.data(), pcm.size() / 2, 2, Audio::kSampleRate, path);
    startAt = rt.now();
    started = true;
    soundLive = std::make_shared<bool>(false);
    if (sound) {
      channel = audio.playAtFullVolume(sound, {.onComplete = [live = soundLive](int, bool) { *live = false; }});
      *soundLive = channel != 0;
    }
    // A pause asked for before the start has only set flags. With pausedAt equal to startAt the
    // clock stays at 0, and the whole wait is added to pausedTotal on resume.
    if (paused()) {
      clockPaused = true;
      pausedAt = startAt;
      if (soundPlaying()) audio.pause(channel);
    }
    if (opt.suspendApp) {
      // Set before the dispatch, so that a listener closing the video during the event still gets
      // the matching resume event.
      announced = true;
      announcing = true;
      Event e;
      e.name = "system";
      e.type = "applicationSuspend";
      rt.dispatchEvent(e);
      announcing = false;
    }
  }

  void showFrame() {
    const double pos = position();
    std::optional<Frame> pick;
    {
      std::unique_lock<std::mutex> lock(sh->m);
      // One deadline for the whole loop, so repeated wake-ups cannot stretch the wait beyond
      // kWaitCap.
      const auto deadline = std::chrono::steady_clock::now() + kWaitCap;
      for (;;) {
        bool popped = false;
        // Only the latest due picture is kept: with 0, 40, 80 and 120 queued and the clock at 90,
        // picture 80 is shown, 0 and 40 are dropped and 120 stays.
        while (!sh->frames.empty() && sh->frames.front().ms <= pos + 1e-6) {
          pick = std::move(sh->frames.front());
          sh->frames.pop_front();
          popped = true;
        }
        if (popped) sh->cv.notify_all();
        // Under the virtual clock, wait until the decoder has shown that no later picture is due.
        if (!rt.config().virtualClock || !sh->frames.empty() || sh->videoDone) break;
        if (sh->cv.wait_until(lock, deadline) == std::cv_status::timeout) break;
      }
      // Takes the worker's final results once. Pictures may still be queued at this point; update
      // goes on until the clock reaches endMs().
      if (sh->videoDone && !videoDone) {
        videoDone = true;
        hasVideo = sh->hasVideo;
        videoEndMs = sh->videoEndMs;
      }
    }
    if (!pick || !image) return;
    auto px = std::make_shared<PixelData>();
    px->path = path;
    px->width = pick->w;
    px->height = pick->h;
    px->argb = std::move(pick->argb);
    px->id = gFrameIds.fetch_add(1);
    image->pixels = std::move(px);
    shownMs = pick->ms;
    ++shown;
  }

  void buildView() {
    Display& d = rt.display();
    const double W = d.contentWidth(), H = d.contentHeight();
    view = d.newGroup(&d.overlay());
    view->name = "video";
    auto screen = d.newRect(W / 2, H / 2, W, H, view.get());
    screen->name = "videoScreen";
    screen->setFillColor(0, 0, 0, 1);
    screen->addEventListener("touch", [](Event&) { return true; });
    screen->addEventListener("tap", [this](Event&) {
      if (opt.controls) showControls();
      return true;
    });
    if (hasVideo) {
      image = std::make_shared<Image>();
      image->name = "videoPicture";
      image->path = path;
      // Fills the content area as far as the aspect allows, so 320x240 in 1024x768 is drawn 3.2
      // times larger. fitSize gives at least 2 for each side, so there is no division by zero.
      const double scale = std::min(W / width, H / height);
      image->setSize(width * scale, height * scale);
      image->x = W / 2;
      image->y = H / 2;
      view->insert(image);
    }
    if (opt.controls) buildControls(W, H);
  }

  void buildControls(double W, double H) {
    Display& d = rt.display();
    controls = d.newGroup(view.get());
    controls->isVisible = false;
    const double bx = W / 2, by = H - 90;
    auto button = d.newCircle(bx, by, 44, controls.get());
    button->name = "videoPlayPause";
    button->setFillColor(0, 0, 0, 0.55);
    button->setStrokeColor(1, 1, 1, 1);
    button->strokeWidth = 3;
    button->addEventListener("tap", [this](Event&) {
      if (userPaused)
        setUserPaused(false);
      else
        setUserPaused(true);
      showControls();
      return true;
    });
    pauseIcon = d.newGroup(controls.get());
    for (double dx : {-11.0, 11.0}) d.newRect(bx + dx, by, 10, 36, pauseIcon.get())->setFillColor(1, 1, 1, 1);
    playIcon = d.newGroup(controls.get());
    playIcon->isVisible = false;
    auto tri = d.newLine(bx - 12, by - 20, bx - 12, by + 20, playIcon.get());
    tri->append(bx + 20, by);
    // Repeats the first point to close the triangle's outline.
    tri->append(bx - 12, by - 20);
    tri->setStrokeColor(1, 1, 1, 1);
    tri->strokeWidth = 5;

    const double cx = W - 70, cy = 70;
    auto close = d.newCircle(cx, cy, 36, controls.get());
    close->name = "videoClose";
    close->setFillColor(0, 0, 0, 0.55);
    close->setStrokeColor(1, 1, 1, 1);
    close->strokeWidth = 3;
    close->addEventListener("tap", [this](Event&) {
      finish(false, "");
      return true;
    });
    for (double s : {-1.0, 1.0}) {
      auto l = d.newLine(cx - 14, cy - 14 * s, cx + 14, cy + 14 * s, controls.get());
      l->setStrokeColor(1, 1, 1, 1);
      l->strokeWidth = 5;
    }
  }

  void showControls() {
    if (!controls) return;
    controls->isVisible = true;
    // Each call drops the old timer, so the buttons stay for the full time after the last tap.
    if (hideTimer) rt.timers().cancel(hideTimer);
    hideTimer = nullptr;
    // While paused the buttons stay, so that play can be found again.
    if (!userPaused)
      hideTimer = rt.timers().performWithDelay(VideoPlayer::kControlsMs, [this] {
        hideTimer = nullptr;
        // pause() does not go through showControls, so this timer can fire during a pause; the
        // test then leaves the buttons up.
        if (controls && !userPaused) controls->isVisible = false;
      });
  }

  void applyPause() {
    const bool p = paused();
    // Acts only when the combined state changes, so a suspend during a user pause does not restart
    // pausedAt. Before the start just the flag is kept, and begin does the rest.
    if (p == clockPaused) return;
    clockPaused = p;
    if (!started) return;
    if (p) {
      pausedAt = rt.now();
      if (soundPlaying()) audio.pause(channel);
    } else {
      pausedTotal += std::max(0.0, rt.now() - pausedAt);
      if (soundPlaying()) audio.resume(channel);
    }
  }

  void setUserPaused(bool p) {
    if (!active) return;
    userPaused = p;
    if (pauseIcon) pauseIcon->isVisible = !p;
    if (playIcon) playIcon->isVisible = p;
    applyPause();
  }

  void setSuspended(bool p) {
    if (!active) return;
    suspended = p;
    applyPause();
  }

  // Ends playback; the completion comes last, so it may destroy the player.
  void finish(bool completed, const std::string& error) {
    if (!error.empty()) {
      print("Video: cannot play \"" + path + "\": " + error);
      rt.display().noteMissing(path);
    }
    Runtime& r = rt;
    // What is needed later is copied to locals, since the callback may destroy the player or start
    // another video, which would overwrite these fields. error may itself refer to failError.
    auto done = std::move(opt.onComplete);
    opt.onComplete = nullptr;
    const bool announce = announced;
    const std::string why = error;
    // Comes before the event and the callback, so that both find the player idle and may call
    // play() again.
    teardown();
    if (announce) {
      Event e;
      e.name = "system";
      e.type = "applicationResume";
      r.dispatchEvent(e);
    }
    if (done) r.guard([&] { done(completed, why); });
  }

  void teardown() {
    active = false;
    started = false;
    failPending = false;
    announced = false;
    if (soundPlaying()) audio.stop(channel);
    if (soundLive) *soundLive = false;
    channel = 0;
    if (sh) {
      {
        // quit is set under the lock because a worker that had just tested its wait condition
        // could otherwise fall asleep after the notify and never wake.
        std::lock_guard<std::mutex> lock(sh->m);
        sh->quit = true;
      }
      sh->cv.notify_all();
    }
    if (worker.joinable()) worker.join();
    // After the join no more lines can be added, so this prints the last of them before sh goes.
    if (sh) flushNotes();
    sh.reset();
    if (hideTimer) rt.timers().cancel(hideTimer);
    hideTimer = nullptr;
    rt.removeEventListenerKey("system", this);
    if (view) view->removeSelf();
    view = controls = playIcon = pauseIcon = nullptr;
    image = nullptr;
  }
};

VideoPlayer::VideoPlayer(Runtime& rt, Audio& audio)
    : rt_(rt), audio_(audio), s_(std::make_unique<State>(rt, audio)) {
  // Failures are reported in one line of our own; FFmpeg's chatter on stderr would only repeat them.
  av_log_set_level(AV_LOG_FATAL);
}

VideoPlayer::~VideoPlayer() {
  s_->teardown();
  if (s_->hook) rt_.removeHook(s_->hook);
}

bool VideoPlayer::play(const std::string& fullPath, VideoOptions options) {
  return s_->play(fullPath, std::move(options));
}
void VideoPlayer::pause() { s_->setUserPaused(true); }
void VideoPlayer::resume() { s_->setUserPaused(false); }
void VideoPlayer::close() {
  // Closing while a missing file's failure is still pending completes with an empty error instead;
  // teardown clears failPending, so the callback runs once.
  if (s_->active) s_->finish(false, "");
}
bool VideoPlayer::isPlaying() const { return s_->active; }
bool VideoPlayer::isPaused() const { return s_->active && s_->paused(); }
bool VideoPlayer::started() const { return s_->started; }
double VideoPlayer::positionMs() const { return s_->position(); }
double VideoPlayer::durationMs() const { return s_->videoDone || !s_->hasVideo ? s_->endMs() : 0; }
double VideoPlayer::shownFrameMs() const { return s_->shownMs; }
int VideoPlayer::framesShown() const { return s_->shown; }
int VideoPlayer::soundChannel() const { return s_->soundPlaying() ? s_->channel : 0; }
SoundPtr VideoPlayer::sound() const { return s_->sound; }
std::shared_ptr<Group> VideoPlayer::view() const { return s_->view; }
std::shared_ptr<Image> VideoPlayer::picture() const { return s_->image; }
bool VideoPlayer::controlsVisible() const { return s_->controls && s_->controls->isVisible; }

}  // namespace platform
