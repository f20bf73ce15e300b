// Pictures, image sheets and sprites. Files are decoded by SDL_image into straight ARGB8888 pixels, shared
// by every picture of the same file while any of them lives or while they are among the most recently used
// within the picture budget (and decoded again when the file changes). A
// missing or damaged file prints one line naming it, is remembered in missingFiles(), and gives a picture
// with no pixels, which draws as nothing. A picture whose header claims more than kMaxPictureSide pixels a
// side or kMaxPicturePixels in all is refused before anything is decoded, and a refused or failed file is
// not tried again until it changes.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/display.hpp"
#include "platform/runtime.hpp"

namespace platform {

// Joins a relative name to the base folder. A name with a leading slash is kept when that path
// exists or there is no base folder; otherwise its leading slashes are dropped, so "/img/a.png"
// under "/res" becomes "/res/img/a.png".
std::string Display::resolve(const std::string& file, const std::string& baseDir) const {
  const std::string& base = baseDir.empty() ? rt_.config().resourceDir : baseDir;
  if (!file.empty() && file[0] == '/') {
    // A full path when there is one; otherwise the app meant a name inside the folder.
    struct stat st {};
    if (base.empty() || ::stat(file.c_str(), &st) == 0) return file;
    size_t i = file.find_first_not_of('/');
    return base + "/" + (i == std::string::npos ? "" : file.substr(i));
  }
  if (base.empty()) return file;
  return base.back() == '/' ? base + file : base + "/" + file;
}

namespace {

// Each byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by 24
// as an int would reach the sign bit.
uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t le32(const unsigned char* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}

// JPEG: the frame header (SOFn) follows a chain of length-prefixed segments.
std::optional<PictureSize> jpegSize(std::FILE* f) {
  unsigned char b[8];
  // Skips the two-byte start marker that readPictureSize has already checked.
  if (std::fseek(f, 2, SEEK_SET) != 0) return std::nullopt;
  // The bound ends the walk after 1000 segments, however long the chain in the file is.
  for (int guard = 0; guard < 1000; ++guard) {
    if (std::fread(b, 1, 4, f) != 4 || b[0] != 0xFF) return std::nullopt;
    const int marker = b[1];
    const long len = be16(b + 2);
    if (len < 2) return std::nullopt;
    // C4, C8 and CC lie inside the SOFn range but are not frame headers, so they are skipped like
    // other segments.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (std::fread(b, 1, 5, f) != 5) return std::nullopt;
      // The five bytes are one of sample precision, two of height and two of width, so height
      // comes before width.
      return PictureSize{be16(b + 3), be16(b + 1)};
    }
    // The length counts its own two bytes, which are already read: a length of 16 leaves 14 to
    // skip.
    if (std::fseek(f, len - 2, SEEK_CUR) != 0) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// The leading bytes, not the file name's extension, choose the format. Each length test ensures
// that the fields read in its branch really came from the file.
std::optional<PictureSize> readPictureSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  unsigned char h[32] = {};
  const size_t n = std::fread(h, 1, sizeof h, f);
  std::optional<PictureSize> size;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 24 && std::memcmp(h, kPng, 8) == 0) {
    // A PNG starts with its IHDR chunk, which puts width and height at bytes 16 and 20. Widening
    // to 64 bits keeps a huge claim positive, so that the limit check in loadPixels refuses it.
    size = PictureSize{static_cast<int64_t>(be32(h + 16)), static_cast<int64_t>(be32(h + 20))};
  } else if (n >= 4 && h[0] == 0xFF && h[1] == 0xD8) {
    size = jpegSize(f);
  } else if (n >= 10 && (std::memcmp(h, "GIF87a", 6) == 0 || std::memcmp(h, "GIF89a", 6) == 0)) {
    size = PictureSize{le16(h + 6), le16(h + 8)};
  } else if (n >= 26 && h[0] == 'B' && h[1] == 'M') {
    // A negative BMP height means that rows run top-down. The value is widened before its sign is
    // changed, since the lowest 32-bit value has no positive counterpart in 32 bits.
    const int64_t hgt = le32(h + 22);
    size = PictureSize{std::abs(static_cast<int64_t>(le32(h + 18))), hgt < 0 ? -hgt : hgt};
  }
  std::fclose(f);
  return size;
}

void Display::noteMissing(const std::string& path) {
  // The linear search keeps each path once, in the order of first failure.
  if (std::find(missing_.begin(), missing_.end(), path) == missing_.end()) missing_.push_back(path);
}

// Forgets failure marks too, so refused files are tried again. Pictures on display keep their
// pixels through their own pointers.
void Display::clearPixelCache() {
  pixelCache_.clear();
  keptPixels_.clear();
}

namespace {

// Computed from width and height rather than argb, so it also gives the right cost while the
// pixels are still being decoded. A 4096 x 3072 picture takes 48 MB, the whole default budget.
size_t pictureBytes(const PixelData& p) { return size_t(p.width) * size_t(p.height) * sizeof(uint32_t); }

// Decodes a file into px (size and pixels); touches nothing else, so it may run on any thread.
bool decodeInto(const std::string& fullPath, PixelData& px, std::string& why) {
  SDL_Surface* raw = IMG_Load(fullPath.c_str());
  if (!raw) {
    const char* e = IMG_GetError();
    why = e && *e ? e : "cannot decode";
    return false;
  }
  // The limits are checked again here because formats that readPictureSize does not know arrive
  // without a header check.
  if (raw->w > kMaxPictureSide || raw->h > kMaxPictureSide ||
      static_cast<int64_t>(raw->w) * raw->h > kMaxPicturePixels) {
    SDL_FreeSurface(raw);
    why = "it is larger than the picture limit";
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    why = SDL_GetError();
    return false;
  }
  px.width = s->w;
  px.height = s->h;
  px.argb.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  SDL_LockSurface(s);
  // Copied row by row because a surface's pitch may be larger than width * 4.
  for (int row = 0; row < s->h; ++row)
    std::memcpy(px.argb.data() + static_cast<size_t>(row) * s->w,
                static_cast<const uint8_t*>(s->pixels) + row * s->pitch, static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace

// The decoding thread: files one after another, each filling the pixels that pictures already hold.
struct Display::Decoder {
  // The job shares ownership of the pixels, so they outlive pictures dropped before decoding. The
  // time and size tell which version of the file was asked for.
  struct Job {
    std::shared_ptr<PixelData> px;
    int64_t mtime = 0, size = 0;
  };
  struct Failure {
    std::string path;
    int64_t mtime = 0, size = 0;
    std::string why;
  };
  std::mutex m;
  std::condition_variable wake, idle;
  std::deque<Job> jobs;
  std::vector<Failure> failures;
  // Atomic so that collectDecoded can look at it each frame without taking the lock.
  std::atomic<bool> failed{false};
  bool busy = false, stopping = false;
  // Must stay the last member: members are initialised in declaration order, and run() uses the
  // mutex, the queue and the flags at once.
  std::thread thread{[this] { run(); }};

  // The decode under way is finished and queued jobs are dropped. The join comes before the
  // members that the thread uses are destroyed.
  ~Decoder() {
    {
      std::lock_guard<std::mutex> lock(m);
      stopping = true;
    }
    wake.notify_one();
    thread.join();
  }

  void push(Job job) {
    {
      std::lock_guard<std::mutex> lock(m);
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
  }

  void waitIdle() {
    std::unique_lock<std::mutex> lock(m);
    // An empty queue is not enough, since the last job leaves it before its decoding starts; busy
    // covers that time.
    idle.wait(lock, [this] { return jobs.empty() && !busy; });
  }

  void run() {
    // SDL keeps its error text per thread; a thread SDL did not start must free it before it ends.
    struct SdlThreadState {
      ~SdlThreadState() { SDL_TLSCleanup(); }
    } sdlThreadState;
    std::unique_lock<std::mutex> lock(m);
    while (true) {
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      // Tested before the queue, so stopping does not wait for the remaining jobs. They are marked
      // ready with empty pixels, so nobody waits for them in vain.
      if (stopping) {
        for (Job& j : jobs) j.px->ready.store(true, std::memory_order_release);  // nothing to show
        jobs.clear();
        idle.notify_all();
        return;
      }
      Job job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      // Decoding runs without the lock, so the main thread can queue more files meanwhile.
      lock.unlock();
      // Decoded into a local object because the main thread may be reading the shared width and
      // height; only argb is handed over.
      PixelData decoded;
      std::string why;
      bool ok = decodeInto(job.px->path, decoded, why);
      // Pictures were sized from the header, and argb must hold exactly width * height values, so
      // a different decoded size counts as a failure.
      if (ok && (decoded.width != job.px->width || decoded.height != job.px->height)) {
        ok = false;
        why = "its pixels do not match its header";
      }
      if (ok) job.px->argb = std::move(decoded.argb);
      // Stored after argb is in place, with release order, so a thread that loads true with
      // acquire order also sees the pixels.
      job.px->ready.store(true, std::memory_order_release);
      lock.lock();
      busy = false;
      if (!ok) {
        failures.push_back(Failure{job.px->path, job.mtime, job.size, why});
        failed = true;
      }
      // Sent after any failure is recorded, so a collect that follows waitIdle finds it.
      if (jobs.empty()) idle.notify_all();
    }
  }
};

// Defined here, where Decoder is a complete type; the header only declares it and could not delete
// it.
void Display::DecoderDeleter::operator()(Decoder* d) const { delete d; }

void Display::setDecodeBehind(bool on) {
  if (on == decodeBehind_) return;
  // Waits for queued pictures first, because destroying the decoder would drop their jobs and
  // leave them empty.
  if (!on) finishDecoding();
  decodeBehind_ = on;
  if (!on) decoder_.reset();
}

void Display::collectDecoded() {
  if (!decoder_ || !decoder_->failed) return;
  std::vector<Decoder::Failure> failures;
  {
    std::lock_guard<std::mutex> lock(decoder_->m);
    // Swapped out under the lock so that printing does not hold up the decoding thread.
    failures.swap(decoder_->failures);
    decoder_->failed = false;
  }
  for (const auto& f : failures) {
    print("Display: cannot load picture " + f.path + ": " + f.why);
    noteMissing(f.path);
    auto it = pixelCache_.find(f.path);
    // The entry is marked as failed only if it still describes the version that was decoded; a
    // file changed since then keeps its newer entry.
    if (it != pixelCache_.end() && it->second.mtime == f.mtime && it->second.size == f.size)
      it->second = CachedPixels{{}, f.mtime, f.size, it->second.inode, true};
  }
}

void Display::finishDecoding() {
  if (!decoder_) return;
  decoder_->waitIdle();
  collectDecoded();
}

// Checks the file, then the cache, then the header, and only then decodes or queues. A missing
// file is not cached, so every request for it looks again and prints again.
PixelsPtr Display::loadPixels(const std::string& fullPath) {
  struct stat st {};
  const bool there = ::stat(fullPath.c_str(), &st) == 0;
  if (!there || !S_ISREG(st.st_mode)) {
    print("Display: cannot load picture " + fullPath + ": " + (there ? "not a file" : "no such file"));
    noteMissing(fullPath);
    return nullptr;
  }
  const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  auto it = pixelCache_.find(fullPath);
  const uint64_t inode = static_cast<uint64_t>(st.st_ino);
  // Time, size and inode together identify a version of the file; a difference in any of them
  // leads to a new decode.
  if (it != pixelCache_.end() && it->second.mtime == mtime && it->second.size == st.st_size &&
      it->second.inode == inode) {
    if (it->second.failed) return nullptr;  // reported when it failed; not tried again until it changes
    // The cache holds only a weak pointer, so this fails once no picture and no keep list holds
    // the pixels, and the file is decoded again.
    if (auto p = it->second.pixels.lock()) {
      keptPixels_.use(p, pictureBytes(*p));
      return p;
    }
  }
  auto fail = [&](const std::string& why) -> PixelsPtr {
    print("Display: cannot load picture " + fullPath + ": " + why);
    noteMissing(fullPath);
    pixelCache_[fullPath] = CachedPixels{{}, mtime, static_cast<int64_t>(st.st_size), inode, true};
    return nullptr;
  };

  const std::optional<PictureSize> size = readPictureSize(fullPath);
  if (size) {
    // Both sides are checked as well as the product: 8192 x 8192 passes the side limit but has 64
    // Mpixels and is refused.
    if (size->width <= 0 || size->height <= 0 || size->width > kMaxPictureSide ||
        size->height > kMaxPictureSide || size->width * size->height > kMaxPicturePixels)
      return fail("its header claims " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                  " pixels (the limit is " + std::to_string(kMaxPictureSide) + " a side and " +
                  std::to_string(kMaxPicturePixels / (1024 * 1024)) + " Mpixels)");
  }
  auto px = std::make_shared<PixelData>();
  px->path = fullPath;
  px->id = nextPixelsId_++;
  // Without a header size there is nothing to give the picture at once, so such a file is decoded
  // here even with decode-behind on.
  if (decodeBehind_ && size) {
    // The size is the header's; the pixels follow from the decoding thread.
    px->width = int(size->width);
    px->height = int(size->height);
    // Must be cleared before the push, after which the thread may set it at any moment. Relaxed
    // order is enough because the push passes through the mutex.
    px->ready.store(false, std::memory_order_relaxed);
    if (!decoder_) decoder_.reset(new Decoder);
    decoder_->push(Decoder::Job{px, mtime, static_cast<int64_t>(st.st_size)});
  } else {
    std::string why;
    if (!decodeInto(fullPath, *px, why)) return fail(why);
  }
  PixelsPtr shared = px;
  pixelCache_[fullPath] = CachedPixels{shared, mtime, static_cast<int64_t>(st.st_size), inode};
  keptPixels_.use(shared, pictureBytes(*shared));
  return shared;
}

std::shared_ptr<Image> Display::newImage(const std::string& file, NewOptions o, const std::string& baseDir) {
  auto img = std::make_shared<Image>();
  img->path = resolve(file, baseDir);
  img->pixels = loadPixels(img->path);
  // Without pixels the picture keeps its size of 0 x 0, whereas newImageRect sets the asked-for
  // size either way.
  if (img->pixels) img->setSize(img->pixels->width, img->pixels->height);
  img->x = o.x;
  img->y = o.y;
  attach(img, o.parent);
  return img;
}

std::shared_ptr<Image> Display::newImageRect(const std::string& file, double w, double h, NewOptions o,
                                             const std::string& baseDir) {
  auto img = std::make_shared<Image>();
  img->path = resolve(file, baseDir);
  img->pixels = loadPixels(img->path);
  img->setSize(w, h);
  img->x = o.x;
  img->y = o.y;
  attach(img, o.parent);
  return img;
}

SheetPtr Display::newImageSheet(const std::string& file, SheetOptions opts, const std::string& baseDir) {
  auto sheet = std::make_shared<ImageSheet>();
  sheet->path = resolve(file, baseDir);
  sheet->pixels = loadPixels(sheet->path);
  const int pw = sheet->pixels ? sheet->pixels->width : 0;
  const int ph = sheet->pixels ? sheet->pixels->height : 0;
  sheet->frameWidth = opts.width > 0 ? opts.width : pw;
  sheet->frameHeight = opts.height > 0 ? opts.height : ph;
  if (sheet->pixels && sheet->frameWidth > 0 && sheet->frameHeight > 0) {
    // A 1024 x 512 picture with 128 x 128 frames has 8 columns and 4 rows, so 32 frames. Integer
    // division leaves out partial frames at the right and bottom edges.
    sheet->columns = std::max(1, pw / sheet->frameWidth);
    const int rows = std::max(1, ph / sheet->frameHeight);
    const int grid = (pw / sheet->frameWidth) * (ph / sheet->frameHeight);
    // A picture smaller than one frame gives a grid of 0 but still counts as one frame, so
    // numFrames is at least 1.
    sheet->numFrames = opts.numFrames > 0 ? std::min(opts.numFrames, std::max(grid, 1)) : std::max(grid, 1);
    if (opts.numFrames > grid && grid > 0)
      print("Display: sheet " + sheet->path + " has " + std::to_string(grid) + " frames, not " +
            std::to_string(opts.numFrames));
    (void)rows;
  } else {
    // Missing picture: keep the asked-for frames so that sequences still run (they draw nothing).
    sheet->columns = 1;
    sheet->numFrames = std::max(1, opts.numFrames);
  }
  return sheet;
}

// Frames run left to right, then down: with 8 columns of 128 x 128 frames, frame 11 has index 10,
// column 2, row 1, and starts at (256, 128). Numbers out of range give the nearest frame.
std::array<int, 4> ImageSheet::frameRect(int frame) const {
  const int n = std::max(1, numFrames);
  const int i = std::clamp(frame, 1, n) - 1;
  const int cols = std::max(1, columns);
  return {(i % cols) * frameWidth, (i / cols) * frameHeight, frameWidth, frameHeight};
}

std::shared_ptr<Image> Display::newImageFromSheet(const SheetPtr& sheet, int frame, NewOptions o) {
  auto img = std::make_shared<Image>();
  if (sheet) {
    img->path = sheet->path;
    img->pixels = sheet->pixels;
    const auto r = sheet->frameRect(frame);
    img->srcX = r[0];
    img->srcY = r[1];
    img->srcW = r[2];
    img->srcH = r[3];
    img->setSize(r[2], r[3]);
  }
  img->x = o.x;
  img->y = o.y;
  attach(img, o.parent);
  return img;
}

std::shared_ptr<Sprite> Display::newSprite(const SheetPtr& sheet, std::vector<SequenceData> sequences, NewOptions o) {
  auto s = std::make_shared<Sprite>();
  s->sheet = sheet;
  s->sequences = std::move(sequences);
  if (sheet) s->setSize(sheet->frameWidth, sheet->frameHeight);
  // Leaves the sprite holding its first frame; it does not run until play() is called.
  s->setSequence(s->sequences.empty() ? std::string() : s->sequences.front().name);
  s->x = o.x;
  s->y = o.y;
  attach(s, o.parent);
  registerSprite(s);
  return s;
}

void Display::registerSprite(const std::shared_ptr<Sprite>& s) {
  // Held weakly, so registration does not keep a sprite alive. A sprite is to be registered once,
  // since every entry advances it.
  if (s) sprites_.push_back(s);
}

void Display::advanceSprites(double dtMs) {
  // Snapshot first: a sprite listener may make or drop sprites.
  spriteScratch_.clear();
  size_t keep = 0;
  for (size_t i = 0; i < sprites_.size(); ++i) {
    auto s = sprites_[i].lock();
    if (!s) continue;
    // Living entries move down over expired ones in the same pass; keep never passes i, so no
    // unread entry is overwritten. Paused or detached sprites stay registered.
    sprites_[keep++] = sprites_[i];
    if (s->isPlaying() && s->inTree()) spriteScratch_.push_back(std::move(s));
  }
  sprites_.resize(keep);
  for (auto& s : spriteScratch_) s->advance(dtMs);
  spriteScratch_.clear();
}

// Sprite

void Sprite::setSequence(const std::string& name) {
  ++generation_;
  const SequenceData* found = nullptr;
  for (const auto& q : sequences)
    if (q.name == name) {
      found = &q;
      break;
    }
  if (!found && !sequences.empty()) found = &sequences.front();
  // A copy, so the clamping below leaves the sequences list as the app gave it.
  current_ = found ? *found : SequenceData{};
  const int sheetFrames = sheet ? std::max(1, sheet->numFrames) : 1;
  if (!current_.frames.empty()) {
    for (int& f : current_.frames) f = std::clamp(f, 1, sheetFrames);
    count_ = static_cast<int>(current_.frames.size());
  } else {
    current_.start = std::clamp(current_.start, 1, sheetFrames);
    // Frames past the sheet's last one are not played.
    count_ = std::clamp(current_.count, 1, sheetFrames - current_.start + 1);
  }
  playing_ = false;
  ended_ = false;
  rewind();
}

void Sprite::rewind() {
  frameIndex_ = 0;
  loopsDone_ = 0;
  elapsed_ = 0;
  touchContent();
}

// After a pause it goes on from the same frame and elapsed time; after the end it starts over.
// Both send "began", with playing_ already set so that a listener can pause at once.
void Sprite::play() {
  if (playing_) return;
  ++generation_;
  if (ended_) {
    ended_ = false;
    rewind();
  }
  playing_ = true;
  sendPhase(Phase::began);
}

void Sprite::pause() {
  ++generation_;
  playing_ = false;
}

// The frame gets its full time again. Clearing ended_ lets a later play() go on from here instead
// of rewinding; playing_ and the loops done are kept.
void Sprite::setFrame(int f) {
  ++generation_;
  frameIndex_ = std::clamp(f, 1, count_) - 1;
  elapsed_ = 0;
  ended_ = false;
  touchContent();
}

int Sprite::sheetFrame() const {
  // Within the list because frameIndex_ stays below count_, which setSequence sets to the size of
  // the list.
  if (!current_.frames.empty()) return current_.frames[static_cast<size_t>(frameIndex_)];
  return current_.start + frameIndex_;
}

void Sprite::sendPhase(Phase phase) {
  if (!hasListener("sprite")) return;
  Event e;
  e.name = "sprite";
  e.phase = phase;
  e.extra.set<std::string>("sequence", current_.name);
  e.extra.set<int>("frame", frame());
  dispatchEvent(e);
}

void Sprite::advance(double dtMs) {
  if (!playing_ || dtMs <= 0) return;
  // Keep the sprite alive through its listeners.
  auto self = weak_from_this().lock();
  // The floor of 1 ms keeps a zero or tiny sequence time from making the loop below endless.
  const double frameMs = std::max(1.0, current_.time / count_);
  // A negative timeScale counts as 0 and holds the frame.
  elapsed_ += dtMs * std::max(0.0, timeScale);
  if (current_.loopCount <= 0) {
    // With a round of 1000 ms, 5300 ms elapsed becomes 300 + 1000 = 1300, so the sprite lands on
    // the right frame and still sends one full round of events.
    const double whole = frameMs * count_;
    // A very long step cannot loop forever: skip whole rounds of an endless sequence.
    if (elapsed_ > 2 * whole) elapsed_ = std::fmod(elapsed_, whole) + whole;
  }
  // Comparing playing_ alone would miss a listener that pauses and plays again, or switches
  // frames, so the generation is compared after each event.
  const uint64_t gen = generation_;
  while (playing_ && elapsed_ >= frameMs) {
    elapsed_ -= frameMs;
    if (frameIndex_ + 1 < count_) {
      ++frameIndex_;
      touchContent();
      sendPhase(Phase::next);
    } else {
      ++loopsDone_;
      if (current_.loopCount > 0 && loopsDone_ >= current_.loopCount) {
        // State is settled before "ended" is sent, so a listener may call play() to start again.
        // The last frame stays shown.
        playing_ = false;
        ended_ = true;
        elapsed_ = 0;
        sendPhase(Phase::ended);
        return;
      }
      frameIndex_ = 0;
      touchContent();
      sendPhase(Phase::loop);
    }
    if (generation_ != gen) return;  // a listener changed the sequence or paused it
  }
}

}  // namespace platform
