// Times one frame of story page 1 at its busiest moment, through the whole app on the generated assets: the
// zoom-out of the scenery (5000 to 6000 ms after entry in Read to Me) while the moon sets, the narration plays and
// the words light, updated and drawn on the offscreen GL renderer (and on the software renderer for comparison).
// Each measured frame is one step of the runtime, a draw and a read-back that waits for the GPU. Goal: < 4 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/catalogue.hpp"
#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "platform/files.hpp"
#include "platform/host.hpp"
#include "platform/render.hpp"
#include "platform/runtime.hpp"
#include "story/story3shot1.hpp"

#ifndef DAWNLING_ASSETS_DIR
#define DAWNLING_ASSETS_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace {

constexpr double kZoomStart = 5000, kZoomEnd = 6000;

struct PageBench {
  fs::path dir;
  std::unique_ptr<platform::Runtime> rt;
  std::unique_ptr<platform::Host> host;
  std::unique_ptr<dawnling::App> app;
  double entry = 0;
  bool ok = false;

  explicit PageBench(const std::string& renderer) {
    dir = fs::temp_directory_path() / ("dawnling_bench_story_" + std::to_string(getpid()) + "_" + renderer);
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "tmp");
    platform::RuntimeConfig cfg;
    cfg.virtualClock = true;
    cfg.resourceDir = DAWNLING_ASSETS_DIR;
    cfg.documentsDir = (dir / "docs").string();
    cfg.tempDir = (dir / "tmp").string();
    cfg.seed = 3;
    rt = std::make_unique<platform::Runtime>(cfg);
    platform::HostConfig hc;
    hc.headless = true;
    hc.renderer = renderer;
    host = std::make_unique<platform::Host>(*rt, hc);
    if (!host->ok() || host->rendererName() != renderer) return;
    app = std::make_unique<dawnling::App>(*rt);
    dawnling::installModules(*app);
    app->start();
    for (int i = 0; i < 600 && app->currentScene() != "dashboard"; ++i) rt->step();
    if (app->currentScene() != "dashboard") return;
    auto& files = rt->files();
    files.saveFile("read_readmyself.txt", "1");
    files.saveFile("autoswipe.txt", "1");
    files.saveFile("appInfoScreen.txt", "3");
    enter("fade");
    ok = page() != nullptr;
  }

  ~PageBench() {
    app.reset();
    host.reset();
    rt.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  dawnling::Story3shot1* page() const { return app->stagehand->loaded<dawnling::Story3shot1>("story3shot1"); }

  // Enters the page (again) and runs, undrawn, to the start of the zoom-out; then draws once, so that picture
  // uploads and text rasterising are not timed.
  void enter(const std::string& effect) {
    app->stagehand->changeScene("story3shot1", effect);
    if (auto* p = page()) entry = p->entryTime();
    rt->advance(entry + kZoomStart - rt->now());
    frame();
  }

  void sync() {
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(host->renderer()->sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  }

  void frame() {
    rt->step();
    host->renderer()->draw();
    host->renderer()->present();
    sync();
  }
};

std::map<std::string, std::vector<double>>& samples() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

void zoomOut(benchmark::State& state, const std::string& renderer) {
  PageBench b(renderer);
  if (!b.ok) {
    state.SkipWithError(("renderer " + renderer + " or the page is not available").c_str());
    return;
  }
  auto& mine = samples()[renderer];
  for (auto _ : state) {
    if (b.rt->now() - b.entry > kZoomEnd - 20) {
      // Back to the start of the zoom-out: the page built again (a change to the page on screen).
      state.PauseTiming();
      b.enter("");
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    b.frame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(ms / 1000);
    mine.push_back(ms);
  }
  const auto& st = b.host->renderer()->stats();
  state.counters["copies"] = st.copies;
  state.counters["fills"] = st.rectFills;
  state.counters["geometry"] = st.geometryDraws;
  state.counters["uploads"] = st.textureUploads;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::vector<std::string> renderers = {"opengles2", "software"};
  for (const std::string& r : renderers)
    benchmark::RegisterBenchmark(("story3shot1/zoomOut/" + r).c_str(), zoomOut, r)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(1.0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nSummary (goal: page 1's zoom-out frame < 4 ms on opengles2)\n");
  for (const std::string& r : renderers) {
    const auto& s = samples()[r];
    if (s.empty()) {
      std::printf("  %-10s not measured: renderer not available\n", r.c_str());
      continue;
    }
    const double m = median(s);
    std::printf("  %-10s median %.3f ms a frame over %zu frames%s\n", r.c_str(), m, s.size(),
                r == "opengles2" ? (m < 4 ? "  (goal met)" : "  (GOAL MISSED)") : "");
  }
  return 0;
}
