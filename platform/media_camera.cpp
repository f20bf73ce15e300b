// Still frames from a V4L2 capture device: YUYV converted here, MJPEG decoded by SDL_image. read() is used
// when the driver offers it, memory-mapped streaming otherwise; every wait is bounded by poll().
#include "platform/media_camera.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::camera {

namespace {

// A signal can interrupt an ioctl before it has done its work; such a call is repeated instead of
// being taken for a device error.
int xioctl(int fd, unsigned long req, void* arg) {
  int r;
  do r = ioctl(fd, req, arg);
  while (r < 0 && errno == EINTR);
  return r;
}

// Sorted as text, so "video10" comes before "video2". An unreadable /dev gives an empty list,
// which the callers treat as no camera.
std::vector<std::string> devices() {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator("/dev", ec)) {
    std::string n = e.path().filename().string();
    if (n.rfind("video", 0) == 0) out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool canCapture(int fd, v4l2_capability& cap) {
  if (xioctl(fd, VIDIOC_QUERYCAP, &cap) < 0) return false;
  // One piece of hardware can offer several nodes. device_caps describes the node opened,
  // capabilities the whole device, so the former is preferred when the driver fills it in;
  // otherwise a node that delivers no pictures could pass.
  uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
  return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & (V4L2_CAP_READWRITE | V4L2_CAP_STREAMING));
}

uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

SDL_Surface* fromYuyv(const uint8_t* data, size_t len, int w, int h, int stride) {
  // A short frame is refused, as the loops would read past its end. At 1280 x 720 a row needs 2560
  // bytes and the frame 1843200.
  if (stride < w * 2 || len < static_cast<size_t>(stride) * h) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y) {
    // Rows are found by the driver's stride, which may include padding beyond w * 2.
    const uint8_t* row = data + static_cast<size_t>(y) * stride;
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x + 1 < w; x += 2) {
      // Four bytes hold two pixels: each has its own brightness, and both share u and v.
      // Brightness starts at 16, and the colour parts are centred on 128.
      int y0 = row[x * 2] - 16, u = row[x * 2 + 1] - 128, y1 = row[x * 2 + 2] - 16, v = row[x * 2 + 3] - 128;
      for (int k = 0; k < 2; ++k) {
        int c = 298 * (k ? y1 : y0);
        // Fixed-point arithmetic scaled by 256, where 128 rounds. White, 235 with neutral colour,
        // gives 298 * 219 + 128 = 65390, shifted to 255; 16 gives 0. Values outside the range go
        // past these ends, hence the clamp.
        uint8_t r = clamp8((c + 409 * v + 128) >> 8);
        uint8_t g = clamp8((c - 100 * u - 208 * v + 128) >> 8);
        uint8_t b = clamp8((c + 516 * u + 128) >> 8);
        out[x + k] = 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
      }
    }
  }
  return s;
}

SDL_Surface* decode(const uint8_t* data, size_t len, const v4l2_pix_format& f) {
  if (f.pixelformat == V4L2_PIX_FMT_YUYV)
    return fromYuyv(data, len, static_cast<int>(f.width), static_cast<int>(f.height),
                    static_cast<int>(f.bytesperline ? f.bytesperline : f.width * 2));
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(len));
  // The 1 makes SDL_image close the stream even when decoding fails, so it is not freed here.
  SDL_Surface* img = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!img) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(img);
  return s;
}

// False means a timeout or a failed poll. An error condition on the device also counts as
// readable, and the read or dequeue that follows then reports it.
bool waitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  int r;
  do r = poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

}  // namespace

bool present() {
  for (auto& d : devices()) {
    // Opened without blocking, so a busy or silent device cannot hold up the caller.
    int fd = open(d.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    v4l2_capability cap{};
    bool ok = canCapture(fd, cap);
    close(fd);
    if (ok) return true;
  }
  return false;
}

// Tries the devices in order and returns the first picture, which the caller must free. A device
// that fails at any stage is closed before the next is tried. The deadline is set anew for each,
// so several silent cameras add up their timeouts.
SDL_Surface* captureStill(std::string& error, int timeoutMs) {
  const int settleFrames = 6;  // the first frames of a webcam are dark while its exposure settles
  for (auto& d : devices()) {
    int fd = open(d.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    v4l2_capability cap{};
    if (!canCapture(fd, cap)) {
      close(fd);
      continue;
    }
    uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = 1280;
    fmt.fmt.pix.height = 720;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    // A driver may accept the request yet put another format into the structure, so success alone
    // is not enough and the returned pixel format is compared. The size may change in the same
    // way, which is why pix is copied afterwards.
    if (xioctl(fd, VIDIOC_S_FMT, &fmt) < 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV) {
      fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_MJPEG;
      if (xioctl(fd, VIDIOC_S_FMT, &fmt) < 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_MJPEG) {
        error = d + ": neither YUYV nor MJPEG frames are offered";
        close(fd);
        continue;
      }
    }
    const v4l2_pix_format pix = fmt.fmt.pix;
    SDL_Surface* result = nullptr;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto leftMs = [&] {
      auto l = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Kept at zero or above, because poll takes a negative time as waiting without end.
      return static_cast<int>(std::max<int64_t>(0, l.count()));
    };

    if (caps & V4L2_CAP_READWRITE) {
      std::vector<uint8_t> buf(std::max<size_t>(pix.sizeimage, size_t(pix.width) * pix.height * 2));
      std::vector<uint8_t> last;
      // Only frames that arrived are counted, and each replaces the one before, so the sixth is
      // normally used. When time runs out earlier, the latest one received has to do.
      for (int i = 0; i < settleFrames && leftMs() > 0;) {
        if (!waitReadable(fd, leftMs())) break;
        ssize_t n = read(fd, buf.data(), buf.size());
        if (n < 0) {
          if (errno == EAGAIN) continue;
          break;
        }
        last.assign(buf.begin(), buf.begin() + n);
        ++i;
      }
      if (!last.empty()) result = decode(last.data(), last.size(), pix);
    } else {
      v4l2_requestbuffers req{};
      req.count = 4;
      req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      req.memory = V4L2_MEMORY_MMAP;
      std::vector<std::pair<void*, size_t>> maps;
      // The driver may grant another number of buffers than the four asked for and writes it back
      // into req.count, which the loop below follows.
      bool ok = xioctl(fd, VIDIOC_REQBUFS, &req) == 0 && req.count > 0;
      for (uint32_t i = 0; ok && i < req.count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        ok = xioctl(fd, VIDIOC_QUERYBUF, &b) == 0;
        if (!ok) break;
        void* p = mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, b.m.offset);
        if (p == MAP_FAILED) {
          ok = false;
          break;
        }
        // Noted before the buffer is queued, so that a failure there still gets it unmapped at the
        // end.
        maps.push_back({p, b.length});
        ok = xioctl(fd, VIDIOC_QBUF, &b) == 0;
      }
      v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      ok = ok && xioctl(fd, VIDIOC_STREAMON, &type) == 0;
      std::vector<uint8_t> last;
      for (int i = 0; ok && i < settleFrames && leftMs() > 0;) {
        if (!waitReadable(fd, leftMs())) break;
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd, VIDIOC_DQBUF, &b) < 0) {
          if (errno == EAGAIN) continue;
          break;
        }
        if (b.index < maps.size()) {
          auto* p = static_cast<uint8_t*>(maps[b.index].first);
          // Copied out before the buffer is queued again, since the driver may then overwrite it.
          // The length is capped at the mapped size.
          last.assign(p, p + std::min<size_t>(b.bytesused, maps[b.index].second));
        }
        xioctl(fd, VIDIOC_QBUF, &b);
        ++i;
      }
      // Streaming stops before the buffers are unmapped. This part also runs after a failed setup,
      // where the result of the call does not matter.
      xioctl(fd, VIDIOC_STREAMOFF, &type);
      for (auto& m : maps) munmap(m.first, m.second);
      if (!last.empty()) result = decode(last.data(), last.size(), pix);
    }
    close(fd);
    if (result) return result;
    error = d + ": no frame could be read";
  }
  if (error.empty()) error = "no camera";
  return nullptr;
}

}  // namespace platform::camera
