// The photo library as a folder with an in-app picker on the overlay, saving into it, and the camera (a V4L2
// still, or the fake). Pictures are decoded here, scaled down with a box filter and handed over through a
// uniquely named file of the temporary folder, so the display's decode cache never serves a stale picture.
#include "platform/media.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/files.hpp"
#include "platform/media_camera.hpp"
#include "platform/native.hpp"
#include "platform/render.hpp"
#include "platform/runtime.hpp"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Eight cells make a page. The page count, the first file of a page and the slot positions derive
// from these values, but the panel's size in showPickerPage is fixed and has to be adapted by hand
// when the grid grows.
constexpr int kColumns = 4, kRows = 2, kPerPage = kColumns * kRows;
// kStep runs from centre to centre, so 265 leaves a gap of 15 between cells 250 wide. Four columns
// span 3 * 265 + 250 = 1045 of the panel's 1120.
constexpr double kCellW = 250, kCellH = 200, kStep = 265;

const Color kDim{0, 0, 0, 0.5};
const Color kCell{0.93, 0.94, 0.96, 1};
const Color kCellDown{0.78, 0.84, 0.95, 1};
const Color kButton{0.2, 0.48, 0.88, 1};
const Color kButtonDown{0.12, 0.33, 0.66, 1};

// Goes by the extension, in either case, without opening the file. Hidden names are refused, and
// so are the temporary names used while saving: "a.png.tmp12" ends in "tmp12", so libraryPictures
// does not list a half-written file.
bool isPictureName(const std::string& name) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos || name[0] == '.') return false;
  std::string ext = name.substr(dot + 1);
  // tolower is undefined for negative values, which a plain char can hold for bytes of a UTF-8
  // name; hence the cast to unsigned char first.
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "gif" || ext == "webp" ||
         ext == "tga" || ext == "tif" || ext == "tiff";
}

// The result keeps its dot and is ready to be appended to a name: "A.JPEG" gives ".jpg", "b.PNG"
// gives ".png".
std::string extensionOf(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".jpeg" ? ".jpg" : ext;
}

// A box-filtered copy that fits inside maxW x maxH (never enlarged). ARGB8888 in and out.
SDL_Surface* fitInside(SDL_Surface* src, double maxW, double maxH) {
  const int sw = src->w, sh = src->h;
  // The tighter side decides and 1.0 forbids enlarging. With a box of 640 x 480, a picture of 1000
  // x 200 gives min(1, 0.64, 2.4) = 0.64, so 640 x 128. The max below keeps a very thin picture at
  // least one pixel wide and high.
  double k = std::min({1.0, maxW / sw, maxH / sh});
  int dw = std::max(1, static_cast<int>(sw * k + 0.5)), dh = std::max(1, static_cast<int>(sh * k + 0.5));
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) return nullptr;
  // Nothing to scale, but the caller still gets a surface of its own to free. Blending is switched
  // off so that the blit copies the alpha values instead of mixing the pixels with the empty
  // target.
  if (dw == sw && dh == sh) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    return dst;
  }
  for (int y = 0; y < dh; ++y) {
    // Target row y averages the source rows y0 up to but not including y1. From 1000 rows to 480,
    // row 1 takes rows 2 and 3 (1000 / 480 = 2, 2000 / 480 = 4). At least one row is taken, so n
    // below cannot be zero.
    int y0 = y * sh / dh, y1 = std::max(y0 + 1, (y + 1) * sh / dh);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + static_cast<size_t>(y) * dst->pitch);
    for (int x = 0; x < dw; ++x) {
      int x0 = x * sw / dw, x1 = std::max(x0 + 1, (x + 1) * sw / dw);
      // The colour sums grow by up to 255 * 255 per source pixel; 32 bits would overflow after
      // about 66000 pixels in one box.
      uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
      for (int yy = y0; yy < y1; ++yy) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                      static_cast<size_t>(yy) * src->pitch);
        for (int xx = x0; xx < x1; ++xx) {
          uint32_t p = row[xx];
          uint32_t pa = p >> 24;
          a += pa;
          r += ((p >> 16) & 255) * pa;  // weighted by alpha so transparent pixels lend no colour
          g += ((p >> 8) & 255) * pa;
          b += (p & 255) * pa;
          ++n;
        }
      }
      // Alpha is averaged over the pixel count, colour over the alpha sum. An opaque red pixel
      // beside a fully transparent one gives alpha 255 / 2 = 127 and red 255 * 255 / 255 = 255:
      // half transparent, yet still full red. A box without any alpha would divide by zero, so it
      // becomes 0.
      uint32_t oa = static_cast<uint32_t>(a / n);
      uint32_t orr = a ? static_cast<uint32_t>(r / a) : 0, og = a ? static_cast<uint32_t>(g / a) : 0,
               ob = a ? static_cast<uint32_t>(b / a) : 0;
      out[x] = (oa << 24) | (orr << 16) | (og << 8) | ob;
    }
  }
  return dst;
}

// The conversion is needed because fitInside reads the pixels directly as 32-bit words, whatever
// layout the file had. The caller frees the result; null means that loading or converting failed.
SDL_Surface* loadArgb(const std::string& path) {
  SDL_Surface* img = IMG_Load(path.c_str());
  if (!img) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(img);
  return s;
}

// PNG through a temporary name and a rename, so a reader never sees half a file.
bool writePng(SDL_Surface* s, const std::string& path) {
  // A failure to create the folder is not checked here, since the write that follows then fails
  // too and reports it.
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // The temporary file sits beside the target because a rename replaces a file in one step only
  // within one file system. The process id keeps two running programs from writing to the same
  // temporary name.
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  if (IMG_SavePNG(s, tmp.c_str()) != 0) {
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

// The counter separates names within this process, the process id those of programs sharing the
// temporary folder: process 4711 gets "4711-1", then "4711-2".
std::string uniqueTag() {
  static std::atomic<uint64_t> n{1};
  return std::to_string(getpid()) + "-" + std::to_string(n++);
}

}  // namespace

struct Media::Impl {
  // The picker while it is shown.
  GroupPtr picker;
  // Belongs to the open picker; closePicker moves it out and calls it, so one request is answered
  // at most once.
  PictureResult onPick;
  // Listed once in selectPhoto and kept while paging, so files arriving in the folder meanwhile do
  // not shift the pages.
  std::vector<std::string> files;  // all pictures, newest first
  std::vector<std::string> pageItems;
  // Runs parallel to pageItems: false marks a cell that shows "?" and that pickerChoose refuses.
  std::vector<bool> pageUsable;
  int page = 1;
  ListenerId keyListener = 0, hook = 0;
  // Results that wait for the next frame (fakes, camera captures).
  struct Pending {
    PictureResult fn;
    std::string path;   // the picture to deliver ("" = nothing)
    // True for a capture's own temporary file, which is deleted after delivery. It must stay false
    // for the fakes, whose path names a file of the test or script.
    bool ownsPath = false;
    std::string error;  // printed on the event thread
  };
  // Guards pending, which camera workers fill from their own threads. The other fields are touched
  // on the event thread alone.
  std::mutex mutex;
  std::deque<Pending> pending;
  struct Worker {
    std::thread thread;
    // Shared with the thread itself, so the flag keeps its place when the vector moves or erases
    // its records.
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> workers;
  // The number is not used, only the lifetime: touch handlers hold a weak pointer to it and do
  // nothing once the Impl is gone.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
};

std::string Media::defaultLibraryDir() {
  // A variable that is set but empty counts as unset. With neither variable usable the path starts
  // at the current directory.
  const char* xdg = std::getenv("XDG_PICTURES_DIR");
  if (xdg && *xdg) return std::string(xdg) + "/Dawnling";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/Pictures/Dawnling";
}

Media::Media(Runtime& rt, Native& native)
    : libraryDir(defaultLibraryDir()), impl_(std::make_unique<Impl>()), rt_(rt), native_(native) {
  impl_->keyListener = rt_.addEventListener(
      "key",
      [this](Event& e) {
        // Without an open picker, or for another key or phase, the listener returns false and
        // leaves the event alone. Closing here answers the request with null, just as Cancel does.
        if (e.phase != Phase::down || e.keyName != "back" || !impl_->picker) return false;
        closePicker(nullptr);
        return true;
      },
      this);
  // Asleep until a result is queued or a worker starts; it goes back to sleep once both have drained.
  impl_->hook = rt_.addHook(FramePhase::Input, [this](double) { deliverPending(); }, false);
}

void Media::wake() { rt_.setHookAwake(impl_->hook, true); }

void Media::deliverPending() {
  // A worker queues its result before it says it is done: one found done here may have been delivered on an
  // earlier frame, so finished workers are joined whether or not anything is queued.
  for (auto& w : impl_->workers)
    if (*w.done && w.thread.joinable()) w.thread.join();
  // Joined threads are no longer joinable, which is how finished workers are told from busy ones.
  // Destroying a thread that is still joinable would end the program, so the join above has to
  // come first.
  std::erase_if(impl_->workers, [](const Impl::Worker& w) { return !w.thread.joinable(); });
  std::unique_lock<std::mutex> lock(impl_->mutex);
  if (impl_->pending.empty()) {  // a worker still busy (nothing is made: an empty deque allocates)
    if (impl_->workers.empty()) rt_.setHookAwake(impl_->hook, false);
    return;
  }
  // The whole queue is taken out and the lock released before any callback runs. A callback may
  // call capturePhoto or selectPhoto, which lock the same mutex and would deadlock here; what they
  // queue is left for a later run of the hook.
  std::deque<Impl::Pending> batch;
  batch.swap(impl_->pending);
  lock.unlock();
  for (auto& p : batch) {
    if (!p.error.empty()) print(p.error);
    std::shared_ptr<Image> img = p.path.empty() ? nullptr : deliverable(p.path);
    // Only after deliverable has read the file. A failed capture has an empty path here, and the
    // error code keeps the removal from throwing.
    if (p.ownsPath) {
      std::error_code ec;
      fs::remove(p.path, ec);
    }
    if (p.fn) rt_.guard([&] { p.fn(img); });
  }
  // With no worker left nothing can be queued from another thread: an empty queue stays empty until the
  // event thread queues again (and wakes the hook).
  lock.lock();
  if (impl_->pending.empty() && impl_->workers.empty()) rt_.setHookAwake(impl_->hook, false);
}

// The listener and the hook go first, so that nothing calls back into a half-destroyed object.
// Joining may block until a running capture ends, but a worker still writes to the Impl and must
// finish before it is freed. Results still queued, and the request of an open picker, are dropped
// without a call.
Media::~Media() {
  rt_.removeEventListener("key", impl_->keyListener);
  rt_.removeHook(impl_->hook);
  for (auto& w : impl_->workers)
    if (w.thread.joinable()) w.thread.join();
  if (impl_->picker) impl_->picker->removeSelf();
}

bool Media::hasCamera() const {
  // A fake decides alone, even when it says there is no camera; otherwise the devices are probed
  // again on each call.
  if (fakeCamera) return fakeCamera->present;
  return camera::present();
}

// Tests the setting, not the disk: the folder may not exist yet, as the save functions create it
// when needed.
bool Media::hasPhotoLibrary() const { return !libraryDir.empty(); }

// Decodes, shrinks to the maximum size, writes a fresh PNG and lets the display load that, so
// pictures from the library, the fakes and the camera all take the same way. Null comes back on a
// failure at any step, with no image left on the stage.
std::shared_ptr<Image> Media::deliverable(const std::string& fullPath) {
  SDL_Surface* src = loadArgb(fullPath);
  if (!src) {
    print("media: cannot read the picture " + fullPath + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* fit = fitInside(src, maxPictureWidth, maxPictureHeight);
  SDL_FreeSurface(src);
  if (!fit) return nullptr;
  const std::string base = rt_.files().dir(Dir::Temporary);
  const std::string name = "media/picture-" + uniqueTag() + ".png";
  bool ok = writePng(fit, base + "/" + name);
  SDL_FreeSurface(fit);
  if (!ok) {
    print("media: cannot write a picture into the temporary folder");
    return nullptr;
  }
  Display& d = rt_.display();
  auto img = d.newImage(name, NewOptions{.x = d.contentWidth() / 2.0, .y = d.contentHeight() / 2.0}, base);
  std::error_code ec;
  fs::remove(base + "/" + name, ec);  // decoded already; the name is never used again
  // The display may return an object without pixels; it is taken off the stage again, so the app
  // receives either a usable picture or null.
  if (!img || !img->pixels) {
    if (img) img->removeSelf();
    return nullptr;
  }
  return img;
}

void Media::capturePhoto(PictureResult onResult) {
  // The fake takes the same queue as a real capture, so the callback does not run inside this call
  // in either case. An absent camera queues an empty path, which arrives as null.
  if (fakeCamera) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!fakeCamera->present) print("media: this machine has no camera");
    impl_->pending.push_back({std::move(onResult), fakeCamera->present ? fakeCamera->photo : "", false, ""});
    wake();
    return;
  }
  // The capture blocks for a moment: it runs on a worker thread and its frame is delivered on a later frame.
  std::string out = rt_.files().dir(Dir::Temporary) + "/media/camera-" + uniqueTag() + ".png";
  // The worker gets the bare Impl pointer, not this; it stays valid because the destructor joins
  // the workers before releasing the Impl.
  Impl* impl = impl_.get();
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread t([impl, out, done, fn = std::move(onResult)]() mutable {
    std::string error;
    SDL_Surface* s = camera::captureStill(error);
    std::string path;
    if (s) {
      if (writePng(s, out)) path = out;
      SDL_FreeSurface(s);
    }
    // An empty path with a surface means that the PNG could not be written. captureStill may then
    // have left no text, hence the substitute.
    if (path.empty()) error = "media: the camera gave no picture: " + (error.empty() ? "cannot write it" : error);
    SDL_TLSCleanup();  // SDL's per-thread error text, kept for threads SDL did not start
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->pending.push_back({std::move(fn), path, true, error});
    *done = true;
  });
  // The record is added on the event thread right after the start, so the hook stays awake while
  // the thread runs even though nothing is queued yet.
  impl_->workers.push_back({std::move(t), done});
  wake();
}

std::vector<std::string> Media::libraryPictures() const {
  struct Entry {
    std::string path;
    fs::file_time_type time;
  };
  std::vector<Entry> found;
  std::error_code ec;
  if (libraryDir.empty() || !fs::is_directory(libraryDir, ec)) return {};
  // Lists the folder itself, not its subfolders. The error-code forms do not throw: if reading
  // breaks off, the loop ends and the pictures found so far are returned.
  for (auto it = fs::directory_iterator(libraryDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2) || !isPictureName(it->path().filename().string())) continue;
    found.push_back({it->path().string(), it->last_write_time(e2)});
  }
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    // Equal times, common after copying a batch of files, fall back to the path, so the order is
    // the same on each listing.
    return a.time != b.time ? a.time > b.time : a.path < b.path;
  });
  std::vector<std::string> out;
  for (auto& e : found) out.push_back(e.path);
  return out;
}

// ---- the picker ----

void Media::selectPhoto(PictureResult onResult) {
  // The empty string is a valid fake meaning cancel, so the test is whether the option is set, not
  // whether it holds text. A picker already open is left as it is.
  if (fakeLibraryPick) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->pending.push_back({std::move(onResult), *fakeLibraryPick, false, ""});
    wake();
    return;
  }
  if (impl_->picker) closePicker(nullptr);  // one picker at a time: the older request is cancelled
  native_.setKeyboardFocus(nullptr);
  // Stored after the older picker is closed: closePicker calls whatever is in onPick, so the new
  // request would otherwise be cancelled at once.
  impl_->onPick = std::move(onResult);
  impl_->files = libraryPictures();
  showPickerPage(1);
}

bool Media::pickerShown() const { return impl_->picker != nullptr; }
std::vector<std::string> Media::pickerItems() const {
  std::vector<std::string> out;
  for (auto& p : impl_->pageItems) out.push_back(fs::path(p).filename().string());
  return out;
}
int Media::pickerPage() const { return impl_->picker ? impl_->page : 0; }
int Media::pickerPageCount() const {
  // Rounds up: 17 pictures give (17 + 7) / 8 = 3 pages. An empty library still has one page, which
  // carries the notice.
  return std::max<int>(1, static_cast<int>((impl_->files.size() + kPerPage - 1) / kPerPage));
}

void Media::showPickerPage(int page) {
  Display& d = rt_.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  // Each page is built from scratch in a new group, so removing the old group takes its cells,
  // buttons and listeners with it.
  if (impl_->picker) impl_->picker->removeSelf();
  impl_->page = std::clamp(page, 1, pickerPageCount());
  impl_->picker = d.newGroup(&d.overlay());
  impl_->picker->name = "picker";
  Group* g = impl_->picker.get();
  std::weak_ptr<int> alive = impl_->alive;

  auto dim = d.newRect(W / 2, H / 2, W, H, g);
  dim->setFillColor(kDim);
  // The dimmed rectangle covers the whole content area and consumes touches and taps, so the scene
  // below does not react while the picker is open.
  auto swallow = [](Event&) { return true; };
  dim->addEventListener("touch", swallow);
  dim->addEventListener("tap", swallow);
  auto panel = d.newRoundedRect(W / 2, H / 2, 1120, 660, 24, g);
  panel->setFillColor(1, 1, 1);
  panel->setStrokeColor(0.72, 0.74, 0.8);
  panel->strokeWidth = 2;
  auto title = d.newText(TextOptions{.text = "Choose a picture", .x = W / 2, .y = H / 2 - 290, .fontSize = 32,
                                     .align = Align::Center, .parent = g});
  title->setFillColor(0.12, 0.13, 0.18);

  // A press that acts when the finger comes up on the same object.
  auto pressable = [this, alive](const std::shared_ptr<RectShape>& r, Color up, Color down,
                                 std::function<void()> action) {
    // The listener is stored in the shape itself; a strong pointer in it would be a cycle that
    // keeps the shape alive for good.
    std::weak_ptr<RectShape> wr = r;
    r->addEventListener("touch", [this, alive, wr, up, down, action](Event& e) {
      auto r = wr.lock();
      if (!r || alive.expired()) return true;
      bool inside = r->contentBounds().contains(e.x, e.y);
      if (e.phase == Phase::began) {
        // Focus brings the later phases of this finger here even when it leaves the shape. That is
        // what lets a press be taken back by sliding off, and the colour be restored at the end.
        rt_.display().setFocus(r, e.id);
        r->setFillColor(down);
      } else if (e.phase == Phase::moved) {
        r->setFillColor(inside ? down : up);
      } else if (e.phase == Phase::ended || e.phase == Phase::cancelled) {
        rt_.display().setFocus(nullptr, e.id);
        r->setFillColor(up);
        // The action comes last because it may close the picker or build another page, which
        // removes this very shape. The locked pointer r keeps it alive until the handler returns.
        if (e.phase == Phase::ended && inside) action();
      }
      return true;
    });
    r->addEventListener("tap", [](Event&) { return true; });
  };

  impl_->pageItems.clear();
  impl_->pageUsable.clear();
  // Page 2 starts at file 8. On the last page the loop below stops at the end of the list and
  // leaves the other slots empty.
  const size_t first = static_cast<size_t>(impl_->page - 1) * kPerPage;
  const std::string tempBase = rt_.files().dir(Dir::Temporary);
  for (size_t i = first; i < impl_->files.size() && i < first + kPerPage; ++i) {
    const std::string& path = impl_->files[i];
    int slot = static_cast<int>(i - first);
    // The columns lie symmetrically about the centre. Slot 5 is column 1 of row 1: x = W/2 + (1 -
    // 1.5) * 265 = W/2 - 132.5 and y = H/2 - 95 + 220 = H/2 + 125.
    double cx = W / 2 + (slot % kColumns - (kColumns - 1) / 2.0) * kStep;
    double cy = H / 2 - 95 + (slot / kColumns) * (kCellH + 20);
    auto cell = d.newRoundedRect(cx, cy, kCellW, kCellH, 14, g);
    cell->name = "picker.item" + std::to_string(slot + 1);
    cell->setFillColor(kCell);
    impl_->pageItems.push_back(path);

    // Thumbnails are small files of the temporary folder, named after the picture's path, size and time.
    std::error_code ec;
    // A changed picture gets another size or time and thus another thumbnail name, so an outdated
    // one is not picked up. An unchanged picture finds its file again and is not decoded a second
    // time.
    auto size = fs::file_size(path, ec);
    auto time = fs::last_write_time(path, ec).time_since_epoch().count();
    std::string thumb = "media/thumb-" +
                        std::to_string(std::hash<std::string>{}(path + "|" + std::to_string(size) + "|" +
                                                                 std::to_string(time))) + ".png";
    bool usable = fs::exists(tempBase + "/" + thumb, ec);
    if (!usable) {
      if (SDL_Surface* src = loadArgb(path)) {
        // The box is 20 smaller than the cell both ways, which leaves a margin of at least 10
        // around the thumbnail.
        if (SDL_Surface* t = fitInside(src, kCellW - 20, kCellH - 20)) {
          usable = writePng(t, tempBase + "/" + thumb);
          SDL_FreeSurface(t);
        }
        SDL_FreeSurface(src);
      } else {
        print("media: cannot read the picture " + path + ": " + IMG_GetError());
      }
    }
    if (usable) {
      auto img = d.newImage(thumb, NewOptions{.parent = g, .x = cx, .y = cy}, tempBase);
      usable = img && img->pixels;
    }
    if (!usable) {
      auto q = d.newText(TextOptions{.text = "?", .x = cx, .y = cy, .fontSize = 60, .align = Align::Center,
                                     .parent = g});
      q->setFillColor(0.6, 0.6, 0.65);
    }
    // Pushed for unusable cells as well, to keep the index in step with pageItems.
    impl_->pageUsable.push_back(usable);
    int index = slot + 1;
    pressable(cell, kCell, kCellDown, [this, index] { pickerChoose(index); });
  }
  if (impl_->files.empty()) {
    auto none = d.newText(TextOptions{.text = "There are no pictures in the photo library yet.", .x = W / 2,
                                      .y = H / 2 - 40, .fontSize = 26, .align = Align::Center, .parent = g});
    none->name = "picker.empty";
    none->setFillColor(0.3, 0.32, 0.38);
  }

  auto button = [&](const std::string& name, const std::string& label, double x, double w,
                    std::function<void()> action) {
    auto b = d.newRoundedRect(x, H / 2 + 270, w, 60, 14, g);
    b->name = name;
    b->setFillColor(kButton);
    auto t = d.newText(TextOptions{.text = label, .x = x, .y = H / 2 + 270, .fontSize = 26,
                                   .align = Align::Center, .parent = g});
    t->setFillColor(1, 1, 1);
    pressable(b, kButton, kButtonDown, std::move(action));
  };
  button("picker.cancel", "Cancel", W / 2, 220, [this] { pickerCancel(); });
  if (impl_->page > 1) button("picker.prev", "<", W / 2 - 240, 90, [this] { pickerPrevPage(); });
  if (impl_->page < pickerPageCount()) button("picker.next", ">", W / 2 + 240, 90, [this] { pickerNextPage(); });
}

bool Media::pickerChoose(int index) {
  // The index counts from 1 within the page shown, not within the library.
  if (!impl_->picker || index < 1 || index > static_cast<int>(impl_->pageItems.size())) return false;
  if (!impl_->pageUsable[index - 1]) return false;
  std::string path = impl_->pageItems[index - 1];
  auto img = deliverable(path);
  // A file that became unreadable since the page was built leaves the picker open, so the user can
  // choose another.
  if (!img) return false;
  closePicker(img);
  return true;
}

bool Media::pickerCancel() {
  if (!impl_->picker) return false;
  closePicker(nullptr);
  return true;
}

bool Media::pickerNextPage() {
  if (!impl_->picker || impl_->page >= pickerPageCount()) return false;
  showPickerPage(impl_->page + 1);
  return true;
}

bool Media::pickerPrevPage() {
  if (!impl_->picker || impl_->page <= 1) return false;
  showPickerPage(impl_->page - 1);
  return true;
}

void Media::closePicker(std::shared_ptr<Image> result) {
  // The picker's state is cleared and the callback moved out before it is called, so the callback
  // may call selectPhoto and open a new picker without this function wiping it afterwards.
  if (impl_->picker) impl_->picker->removeSelf();
  impl_->picker = nullptr;
  impl_->pageItems.clear();
  impl_->pageUsable.clear();
  auto fn = std::move(impl_->onPick);
  impl_->onPick = nullptr;
  if (fn) rt_.guard([&] { fn(result); });
}

// ---- saving ----

std::string Media::uniqueLibraryPath(const std::string& ext) const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = libraryDir + "/Dawnling-" + stamp;
  std::error_code ec;
  std::string path = base + ext;
  // Two saves within one second get the same stamp: the first takes the plain name, the next "-2",
  // then "-3". The name is only looked up, not reserved.
  for (int n = 2; fs::exists(path, ec); ++n) path = base + "-" + std::to_string(n) + ext;
  return path;
}

std::string Media::saveFile(const std::string& fullPath) {
  std::error_code ec;
  if (!fs::is_regular_file(fullPath, ec) || !isPictureName(fs::path(fullPath).filename().string())) {
    print("media: not a picture file, nothing saved: " + fullPath);
    return "";
  }
  fs::create_directories(libraryDir, ec);
  // The name is chosen after the folder is created, and the copy goes to a temporary name first,
  // so a picture appears in the library only when complete.
  std::string dest = uniqueLibraryPath(extensionOf(fullPath));
  std::string tmp = dest + ".tmp" + std::to_string(getpid());
  fs::copy_file(fullPath, tmp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(tmp, dest, ec);
  if (ec) {
    fs::remove(tmp, ec);
    print("media: cannot save into the photo library " + libraryDir);
    return "";
  }
  return dest;
}

// The surface stays the caller's; saveRendered is the variant that frees it.
std::string Media::saveSurface(SDL_Surface* surface) {
  if (!surface) {
    print("media: no picture to save");
    return "";
  }
  std::error_code ec;
  fs::create_directories(libraryDir, ec);
  std::string dest = uniqueLibraryPath(".png");
  if (!writePng(surface, dest)) {
    print("media: cannot save into the photo library " + libraryDir + ": " + IMG_GetError());
    return "";
  }
  return dest;
}

std::string Media::saveObject(Renderer& renderer, const DisplayObject& obj) {
  return saveRendered(renderer.renderObjectToSurface(obj, true));
}

std::string Media::saveRendered(SDL_Surface* s) {
  if (!s) {
    print("media: the object to save draws nothing on the screen");
    return "";
  }
  std::string out = saveSurface(s);
  SDL_FreeSurface(s);
  return out;
}

bool Media::captureObjectTo(const DisplayObject& obj, const std::string& fullPath) {
  if (!renderer) {
    print("media: no renderer to make a picture of the screen with; nothing written to " + fullPath);
    return false;
  }
  std::error_code ec;
  fs::create_directories(fs::path(fullPath).parent_path(), ec);
  SDL_Surface* s = renderer->renderObjectToSurface(obj, true, true);
  if (!s) {
    print("media: the object to picture draws nothing on the screen; nothing written to " + fullPath);
    return false;
  }
  // Qualified because the plain name would find the member saveSurface, which writes into the
  // library. This one takes the path given.
  const bool ok = platform::saveSurface(s, fullPath);
  SDL_FreeSurface(s);
  return ok;
}

std::string Media::captureObjectToLibrary(const DisplayObject& obj) {
  if (!renderer) {
    print("media: no renderer to make a picture of the screen with; nothing saved");
    return "";
  }
  return saveRendered(renderer->renderObjectToSurface(obj, true, true));
}

}  // namespace platform
