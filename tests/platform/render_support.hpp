// Shared fixture of the renderer, input and script tests: a runtime on a temporary folder, a headless host,
// pictures written with IMG_SavePNG, and pixel probes with a tolerance.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/display.hpp"
#include "platform/host.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace rtest {

namespace fs = std::filesystem;
using namespace platform;

// Plain ints rather than bytes, so that -1 can mark a missing pixel and differences between
// channels can go negative.
struct RGB {
  int r = 0, g = 0, b = 0;
};
inline std::ostream& operator<<(std::ostream& o, RGB c) {
  return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Returns -1 in all channels for a null surface or a point outside it, and otherwise reads a
// format of 1 to 4 bytes per pixel.
inline RGB pixel(SDL_Surface* s, int x, int y) {
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return RGB{-1, -1, -1};
  SDL_LockSurface(s);
  // Rows are pitch bytes apart, which may be more than width times pixel size, so the offset is
  // worked out in bytes.
  const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  uint32_t v = 0;
  switch (s->format->BytesPerPixel) {
    case 4: v = *reinterpret_cast<const uint32_t*>(p); break;
    // Three bytes cannot be read as one integer, so they are joined in the machine's byte order,
    // giving the same value a native read would.
    case 3: v = SDL_BYTEORDER == SDL_LIL_ENDIAN ? uint32_t(p[0] | p[1] << 8 | p[2] << 16)
                                                : uint32_t(p[2] | p[1] << 8 | p[0] << 16); break;
    case 2: v = *reinterpret_cast<const uint16_t*>(p); break;
    default: v = *p; break;
  }
  uint8_t r, g, b;
  // The format's masks, or its palette for one-byte pixels, turn the raw value into channels.
  SDL_GetRGB(v, s->format, &r, &g, &b);
  SDL_UnlockSurface(s);
  return RGB{r, g, b};
}

// Reads four bytes at the point, so the surface must have a 32-bit format; -1 means no surface or
// a point outside it.
inline int alphaAt(SDL_Surface* s, int x, int y) {
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return -1;
  const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  uint8_t r, g, b, a;
  SDL_GetRGBA(*reinterpret_cast<const uint32_t*>(p), s->format, &r, &g, &b, &a);
  return a;
}

// Each channel is compared separately: with tol 2, (1, 254, 0) matches (0, 255, 0), but a single
// channel off by 3 does not.
inline bool near(RGB a, RGB b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

struct Probe {
  double x, y;
  RGB want;
  // Leaves room for blending and rounding differences; give 0 for an exact match.
  int tol = 8;
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A fresh runtime and headless host on a temporary folder (resource, documents and temporary inside it).
class RenderTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::testing::TempDir> dir;
  fs::path root;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<Host> host;

  // A test may call this again to change the renderer. The old host goes before the old runtime it
  // refers to, and both before their folder is replaced.
  void start(const std::string& renderer = "software") {
    host.reset();
    rt.reset();
    dir = std::make_unique<platform::testing::TempDir>("dawnling_render");
    root = dir->path();
    fs::create_directories(root / "res");
    fs::create_directories(root / "docs");
    fs::create_directories(root / "tmp");
    RuntimeConfig cfg;
    // Time moves only when a test steps or advances the runtime, and the fixed seed below makes
    // random values repeat, so results do not depend on the machine's speed.
    cfg.virtualClock = true;
    cfg.resourceDir = (root / "res").string();
    cfg.documentsDir = (root / "docs").string();
    cfg.tempDir = (root / "tmp").string();
    cfg.seed = 1;
    rt = std::make_unique<Runtime>(cfg);
    HostConfig hc;
    hc.headless = true;
    hc.renderer = renderer;
    host = std::make_unique<Host>(*rt, hc);
  }
  void SetUp() override { start(); }
  void TearDown() override {
    // Reverse order of creation: the host holds on to the runtime, and the runtime works in the
    // folder.
    host.reset();
    rt.reset();
    dir.reset();
  }

  Display& display() { return rt->display(); }
  // Needs a live host, so tests that replace the host must not call it in between.
  Renderer& renderer() { return *host->renderer(); }
  // Draws the stage now and hands the surface to a SurfacePtr, which frees it.
  SurfacePtr frame() { return SurfacePtr(renderer().renderToSurface()); }

  // Writes a PNG into the resource folder; colour(x, y) gives 0xAARRGGBB.
  std::string writePng(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& colour) {
    // In this format a pixel read as a 32-bit number is 0xAARRGGBB whatever the byte order, so the
    // callback's value can be stored directly.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = colour(x, y);
    const std::string path = (root / "res" / name).string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    // The bare name is returned, not the path, because the file lies in the runtime's resource
    // folder.
    return name;
  }

  // 100x80 picture of four quadrants: red (top left), green (top right), blue (bottom left), white.
  std::string quadrants() {
    return writePng("quad.png", 100, 80, [](int x, int y) -> uint32_t {
      // The borders are half open: x 49 is still red and x 50 is green, and row 40 starts the
      // lower half.
      if (y < 40) return x < 50 ? 0xFFFF0000u : 0xFF00FF00u;
      return x < 50 ? 0xFF0000FFu : 0xFFFFFFFFu;
    });
  }

  // Goes on after a miss, so one run reports every wrong point.
  void expectProbes(SDL_Surface* s, const std::vector<Probe>& probes, const std::string& what) {
    for (const Probe& p : probes) {
      // Coordinates are cut to whole pixels, so 99.7 probes pixel 99.
      const RGB got = pixel(s, int(p.x), int(p.y));
      EXPECT_TRUE(near(got, p.want, p.tol))
          << what << ": at (" << p.x << ", " << p.y << ") want " << p.want << " got " << got;
    }
  }

  // Saves the current stage for people to look at.
  void saveScreen(const std::string& name) {
    fs::create_directories(DAWNLING_SCREENS_DIR);
    EXPECT_TRUE(renderer().captureScreen((fs::path(DAWNLING_SCREENS_DIR) / name).string()));
  }
};

// Counts pixels darker than `level` (all channels) inside a content rectangle.
inline int darkPixels(SDL_Surface* s, int x0, int y0, int x1, int y1, int level = 100) {
  int n = 0;
  // x1 and y1 are exclusive. Clamping to the surface matters for the count as well: pixel() gives
  // -1 outside, which would pass as darker than the level.
  for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x) {
      RGB c = pixel(s, x, y);
      if (c.r < level && c.g < level && c.b < level) ++n;
    }
  return n;
}

}  // namespace rtest
