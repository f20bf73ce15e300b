// A small rig for unit tests of the core services: a virtual-clock runtime on fresh temporary folders, an App
// without the start-up, and the scene manager; console lines captured. Sounds for the registries are written
// as WAV files into the rig's own resource folder.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/input.hpp"
#include "platform/runtime.hpp"

namespace dawnling::test {

class CoreRig {
 public:
  explicit CoreRig(bool withStagehand = true) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dawnling-core-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    for (const char* d : {"/res", "/res/audio", "/docs", "/tmp", "/other"}) std::filesystem::create_directories(root + d);
    previous_ = platform::setPrintSink([this](const std::string& l) { lines.push_back(l); });
    platform::RuntimeConfig rc;
    rc.virtualClock = true;
    rc.resourceDir = root + "/res";
    rc.documentsDir = root + "/docs";
    rc.tempDir = root + "/tmp";
    rc.seed = 7;
    rt = std::make_unique<platform::Runtime>(rc);
    input = std::make_unique<platform::Input>(*rt);
    app = std::make_unique<App>(*rt);
    if (withStagehand) {
      app->stagehand = std::make_shared<Stagehand>(*app);
    }
  }
  ~CoreRig() {
    app.reset();
    input.reset();
    rt.reset();
    platform::setPrintSink(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  Stagehand& sh() { return *app->stagehand; }
  platform::Display& display() { return rt->display(); }
  void advance(double ms) { rt->advance(ms); }
  void touch(double x, double y, const std::string& phase, int64_t id = 0) { input->injectTouch(x, y, phase, id); }
  void tap(double x, double y, int64_t id = 0) {
    touch(x, y, "began", id);
    touch(x, y, "ended", id);
  }
  bool printed(const std::string& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Steps frames until the scene manager is idle; returns the clock then (or -1 after `limit` ms).
  double runChange(double limit = 5000) {
    const double until = rt->now() + limit;
    while (rt->now() < until) {
      if (!app->stagehand->isChanging()) return rt->now();
      rt->step();
    }
    return app->stagehand->isChanging() ? -1 : rt->now();
  }

  // A mono 16-bit WAV of `ms` milliseconds of a soft tone, at `rel` under `dir` (the resource folder when empty).
  void writeWav(const std::string& rel, double ms, const std::string& dir = "") {
    const int rate = 22050;
    const uint32_t n = static_cast<uint32_t>(rate * ms / 1000.0);
    std::vector<int16_t> s(n);
    for (uint32_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(3000 * std::sin(i * 0.05));
    const std::string path = (dir.empty() ? root + "/res" : dir) + "/" + rel;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + n * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(n * 2);
    f.write(reinterpret_cast<const char*>(s.data()), n * 2);
  }

  // A plain picture of w x h at `rel` in the resource folder.
  void writePng(const std::string& rel, int w, int h) {
    const std::string path = root + "/res/" + rel;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
  }

  std::string root;
  std::vector<std::string> lines;
  std::unique_ptr<platform::Runtime> rt;
  std::unique_ptr<platform::Input> input;
  std::unique_ptr<App> app;

 private:
  platform::PrintSink previous_;
};

}  // namespace dawnling::test
