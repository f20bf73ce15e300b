// Times one frame of a list of 1,000 items coasting after a fast flick: the horizontal momentum list, the
// vertical list of text rows and the scroll container of pictures, on the virtual clock, each frame updated
// and drawn on the headless software renderer. One iteration is one frame, so each case's time is its mean
// frame time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/app.hpp"
#include "lists/RView.hpp"
#include "lists/horizontalscroll.hpp"
#include "lists/scrollView1.hpp"
#include "platform/display.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/runtime.hpp"

#ifndef DAWNLING_ASSETS_DIR
#define DAWNLING_ASSETS_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kItems = 1000;
constexpr double kFrameMs = 1000.0 / 60;

// A runtime on the virtual clock over the generated assets, and an App without the start-up.
struct Rig {
  fs::path dir;
  std::unique_ptr<platform::Runtime> rt;
  std::unique_ptr<platform::Host> host;  // headless, software renderer
  std::unique_ptr<dawnling::App> app;
  std::unique_ptr<platform::Input> input;
  Rig() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dir = fs::temp_directory_path() / ("dawnling_lists_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "tmp");
    platform::RuntimeConfig rc;
    rc.resourceDir = DAWNLING_ASSETS_DIR;
    rc.documentsDir = (dir / "docs").string();
    rc.tempDir = (dir / "tmp").string();
    rc.seed = 1;
    rt = std::make_unique<platform::Runtime>(rc);
    host = std::make_unique<platform::Host>(*rt, platform::HostConfig{});
    app = std::make_unique<dawnling::App>(*rt);
    input = std::make_unique<platform::Input>(*rt);
  }
  ~Rig() {
    input.reset();
    app.reset();
    host.reset();
    rt.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A fast flick along one axis: 200 points a frame for three frames from (x, y).
  void flick(double x, double y, double dx, double dy) {
    input->injectTouch(x, y, "began");
    rt->step(kFrameMs);
    for (int i = 1; i <= 3; ++i) {
      input->injectTouch(x + dx * i, y + dy * i, "moved");
      rt->step(kFrameMs);
    }
    input->injectTouch(x + dx * 3, y + dy * 3, "ended");
  }
};

// Runs frames while `coasting()`; `again()` puts the list back and flicks it again, outside the timing.
template <class Coasting, class Again>
void coastFrames(benchmark::State& state, Rig& rig, Coasting coasting, Again again) {
  for (auto _ : state) {
    if (!coasting()) {
      state.PauseTiming();
      again();
      state.ResumeTiming();
    }
    rig.rt->step(kFrameMs);
    rig.host->renderer()->draw();
  }
}

void BM_HorizontalListFlick(benchmark::State& state) {
  Rig rig;
  auto m = dawnling::Horizontalscroll::load(*rig.app);
  dawnling::ListParams p;
  for (int i = 0; i < kItems; ++i) p.data.push_back("art/UI/story" + std::to_string(i % 10 + 1) + "free.png");
  auto list = m->newList(p);
  list->y = 360;
  auto again = [&] {
    if (list->tween) rig.rt->tweens().cancel(list->tween);
    list->x = 0;
    rig.flick(700, 360, -200, 0);
  };
  again();
  coastFrames(state, rig, [&] { return m->running(dawnling::MomentumList::Step::Coast); }, again);
}
BENCHMARK(BM_HorizontalListFlick)->Unit(benchmark::kMillisecond);

void BM_RViewFlick(benchmark::State& state) {
  Rig rig;
  auto m = dawnling::RView::load(*rig.app);
  dawnling::RViewParams p;
  for (int i = 0; i < kItems; ++i) p.data.push_back("Recording " + std::to_string(i + 1));
  p.default_ = "";
  auto list = m->newList(p);
  auto again = [&] {
    if (list->tween) rig.rt->tweens().cancel(list->tween);
    list->y = list->top;
    rig.flick(640, 600, 0, -200);
  };
  again();
  coastFrames(state, rig, [&] { return m->running(dawnling::MomentumList::Step::Coast); }, again);
}
BENCHMARK(BM_RViewFlick)->Unit(benchmark::kMillisecond);

void BM_ScrollContainerFlick(benchmark::State& state) {
  Rig rig;
  auto view = dawnling::ScrollView1::load(*rig.app)->create({.top = 10, .bottom = 600});
  for (int i = 0; i < kItems; ++i) {
    platform::NewOptions o;
    o.parent = view.get();
    o.x = 240 + (i % 3) * 400;
    o.y = 110 + (i / 3) * 230;
    rig.app->display().newImage("art/UI/story" + std::to_string(i % 10 + 1) + "free.png", o);
  }
  auto again = [&] {
    if (view->tween) rig.rt->tweens().cancel(view->tween);
    view->y = view->top;
    rig.flick(640, 600, 0, -200);
  };
  again();
  coastFrames(state, rig, [&] { return view->coasting(); }, again);
}
BENCHMARK(BM_ScrollContainerFlick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
