// Times one frame of a synthetic page (a full-screen background, 40 pictures of 100 to 400 points, 30 words,
// 10 rotating sprites, a few scaled groups) updated and drawn through the display tree, against a loop of
// plain SDL calls drawing the same textures at the same places, on the software renderer and the offscreen
// GL renderer; and 10,000 live timers and 10,000 live tweens stepping one frame. Prints the ratios.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/host.hpp"
#include "platform/render.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Draws one page in two ways on the same renderer and compares the times. Generated PNGs go into a
// folder of this process; a Page loads them into a display tree, records the copies of one frame,
// and can then draw either through the tree or by replaying that record. The registered benchmarks
// time the two ways separately, while the closing summary measures them again in alternation for
// its ratio. Pages are cached by renderer name, so both ways share one set of textures, and main
// drops them before deleting the folder.
fs::path benchDir() {
  // The static is initialised by the first call alone, so later calls return the same path. The
  // process id keeps two runs at the same time out of each other's files.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("dawnling_bench_" + std::to_string(getpid()));
    fs::create_directories(d / "res");
    fs::create_directories(d / "docs");
    fs::create_directories(d / "tmp");
    return d;
  }();
  return dir;
}

void writePng(const std::string& name, int w, int h, uint32_t (*colour)(int, int, int, int, int), int seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = colour(x, y, w, h, seed);
  }
  IMG_SavePNG(s, (benchDir() / "res" / name).string().c_str());
  SDL_FreeSurface(s);
}

// A soft disc with a ring: transparent corners, so that blending is measured too.
uint32_t disc(int x, int y, int w, int h, int seed) {
  // Coordinates are taken at pixel centres and scaled to -0.5..0.5, so r is 0.5 at the edge
  // whatever the picture's size. A corner lies near r = 0.7 and comes out transparent.
  const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5, r = std::sqrt(dx * dx + dy * dy);
  if (r > 0.5) return 0;
  // The rim fades from opaque at r = 0.46 to nothing at 0.5; r = 0.48 gives 0.02 / 0.04 * 255, cut
  // to 127.
  const uint32_t a = r > 0.46 ? uint32_t((0.5 - r) / 0.04 * 255) : 255;
  // The mask keeps the seed's colour out of the alpha byte: for seed 7 the sum is 0x11B2257, which
  // is cut to 0x1B2257. It applies to the seeded colour, not to the ring's.
  const uint32_t c = r > 0.3 && r < 0.36 ? 0x203040u : uint32_t(0x40a0e0 + seed * 0x1f3711) & 0xFFFFFF;
  return (a << 24) | c;
}

uint32_t backdrop(int x, int y, int w, int h, int) {
  // The integer division keeps each channel within its byte: across 1280 x 720, red runs from 120
  // to 219 and green from 180 to 239.
  return 0xFF000000u | (uint32_t(120 + 100 * x / w) << 16) | (uint32_t(180 + 60 * y / h) << 8) | 230u;
}

uint32_t sheetCell(int x, int y, int w, int, int) {
  // Cells are numbered along the rows, four to a row: with w = 512, the pixel (300, 200) is in
  // column 2 of row 1, so frame 6.
  const int frame = x / (w / 4) + (y / 128) * 4;
  const int lx = x % 128, ly = y % 128;
  // An 8-pixel transparent border on each side of a cell keeps neighbouring frames apart.
  if (lx < 8 || ly < 8 || lx > 119 || ly > 119) return 0;
  return 0xFF000000u | (uint32_t(40 * frame) << 16) | 0x8040u;
}

void makeAssets() {
  static bool made = false;
  if (made) return;
  made = true;
  writePng("backdrop.png", 1280, 720, backdrop, 0);
  for (int i = 0; i < 8; ++i) writePng("pic" + std::to_string(i) + ".png", 256 + 32 * i, 256 + 32 * i, disc, i);
  writePng("sheet.png", 512, 256, sheetCell, 0);
}

// One page on one renderer.
struct Page {
  // Declared before host so that it is destroyed after it: the Host is built on this Runtime.
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<Host> host;
  std::vector<CopyOp> ops;  // what one of our frames drew, for the plain loop
  bool ok = false;

  explicit Page(const std::string& renderer) {
    makeAssets();
    RuntimeConfig cfg;
    cfg.virtualClock = true;
    cfg.resourceDir = (benchDir() / "res").string();
    cfg.documentsDir = (benchDir() / "docs").string();
    cfg.tempDir = (benchDir() / "tmp").string();
    cfg.seed = 7;
    rt = std::make_unique<Runtime>(cfg);
    HostConfig hc;
    hc.headless = true;
    hc.renderer = renderer;
    host = std::make_unique<Host>(*rt, hc);
    // The name is compared too, so that a Host which came up on another renderer is not measured
    // under this one's name.
    ok = host->ok() && host->rendererName() == renderer;
    if (!ok) return;
    build();
    rt->step();
    frame();  // uploads and text rasterising happen here, not in the timed loop
    // The recorder is attached for a single draw with no step before it, so ops holds the page as
    // the warm-up frame left it. It is detached again so that timed frames neither record nor
    // change the list.
    host->renderer()->setRecorder(&ops);
    host->renderer()->draw();
    host->renderer()->setRecorder(nullptr);
  }

  void build() {
    Display& d = rt->display();
    // The fixed seed gives both renderers the same layout. Positions depend on the order of the
    // uni() calls, so an added call shifts what is placed after it.
    std::mt19937 rng(11);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    d.newImageRect("backdrop.png", 1280, 720, {.x = 640, .y = 360});
    std::vector<GroupPtr> groups;
    for (double s : {0.75, 1.25, 0.9}) {
      auto g = d.newGroup();
      g->x = uni(200, 1000);
      g->y = uni(150, 550);
      g->xScale = g->yScale = s;
      groups.push_back(g);
    }
    for (int i = 0; i < 40; ++i) {
      const double size = uni(100, 400);
      // Each fifth picture goes into a scaled group, the three taken in turn: i = 35 gives 7 % 3,
      // group 1. Its position is then relative to the group, hence the ranges around zero below.
      Group* parent = i % 5 == 0 ? groups[i / 5 % groups.size()].get() : nullptr;
      auto im = d.newImageRect("pic" + std::to_string(i % 8) + ".png", size, size,
                               {.parent = parent, .x = parent ? uni(-200, 200) : uni(0, 1280),
                                .y = parent ? uni(-150, 150) : uni(0, 720)});
      if (i % 7 == 0) im->xScale = -1;
      if (i % 4 == 0) im->alpha = 0.8;
    }
    static const char* words[30] = {"Once",  "upon", "a",      "time",  "a",     "little", "owl",   "could",
                                    "not",   "sleep", "so",    "she",   "flew",  "over",   "the",   "sleepy",
                                    "town",  "and",  "counted", "every", "star",  "until",  "the",   "moon",
                                    "smiled", "and", "said",   "good",  "night", "owl"};
    for (int i = 0; i < 30; ++i) {
      Group* parent = i % 10 == 0 ? groups[i / 10].get() : nullptr;
      auto t = d.newText({.text = words[i], .x = 80.0 + (i % 10) * 120, .y = 560.0 + (i / 10) * 50,
                          .fontSize = 34, .parent = parent});
      t->setFillColor(0.1, 0.1, 0.3);
    }
    auto sheet = d.newImageSheet("sheet.png", {.width = 128, .height = 128, .numFrames = 8});
    SequenceData spin;
    spin.name = "spin";
    spin.start = 1;
    spin.count = 8;
    spin.time = 800;
    for (int i = 0; i < 10; ++i) {
      auto sp = d.newSprite(sheet, {spin}, {.x = 100.0 + i * 115, .y = 120});
      sp->setSequence("spin");
      sp->play();
      TweenParams turn;
      // 3.6e8 degrees over 1e9 ms is 0.36 degrees a ms, one full turn a second.
      turn.time = 1e9;
      turn.rotation = 3.6e8;  // a steady turn for the whole run
      rt->tweens().to(sp, turn);
    }
  }

  void sync() {
    // Reading one pixel waits for the GPU to finish the frame, so both loops are timed to completion.
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(host->renderer()->sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  }

  // Includes rt->step(), so the time covers updating the animations as well as drawing. plainFrame
  // has no such step and repeats one frozen frame.
  void frame() {
    rt->step();
    host->renderer()->draw();
    host->renderer()->present();
    sync();
  }

  void plainFrame() {
    SDL_Renderer* r = host->renderer()->sdl();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const CopyOp& op : ops) {
      const SDL_Rect src{op.srcX, op.srcY, op.srcW, op.srcH};
      const SDL_FRect dst{op.dstX, op.dstY, op.dstW, op.dstH};
      // Blend mode, colour and alpha belong to the texture, not to the copy. Pictures share
      // textures, so they are set again before each copy.
      SDL_SetTextureBlendMode(op.texture, SDL_BlendMode(op.blend));
      SDL_SetTextureColorMod(op.texture, op.r, op.g, op.b);
      SDL_SetTextureAlphaMod(op.texture, op.a);
      SDL_RenderCopyExF(r, op.texture, &src, &dst, op.angle, nullptr, SDL_RendererFlip(op.flip));
    }
    SDL_RenderPresent(r);
    sync();
  }
};

std::map<std::string, std::unique_ptr<Page>>& pages() {
  static std::map<std::string, std::unique_ptr<Page>> all;
  return all;
}

// A Page that failed stays in the map with ok false, so later calls return nullptr without trying
// that renderer again.
Page* page(const std::string& renderer) {
  auto& p = pages()[renderer];
  if (!p) p = std::make_unique<Page>(renderer);
  return p->ok ? p.get() : nullptr;
}

void pageOurs(benchmark::State& state, std::string renderer) {
  Page* p = page(renderer);
  if (!p) {
    state.SkipWithError((renderer + " renderer not available").c_str());
    return;
  }
  // The page is built before this loop, outside the timing, and is reused when the library calls
  // the function again with another iteration count.
  for (auto _ : state) p->frame();
  state.counters["copies"] = p->host->renderer()->stats().copies;
  state.counters["textRenders"] = p->host->renderer()->stats().textRenders;
}

void pagePlain(benchmark::State& state, std::string renderer) {
  Page* p = page(renderer);
  if (!p) {
    state.SkipWithError((renderer + " renderer not available").c_str());
    return;
  }
  for (auto _ : state) p->plainFrame();
  state.counters["copies"] = double(p->ops.size());
}

void timersAndTweens(benchmark::State& state) {
  RuntimeConfig cfg;
  cfg.virtualClock = true;
  cfg.resourceDir = (benchDir() / "res").string();
  cfg.documentsDir = (benchDir() / "docs").string();
  cfg.tempDir = (benchDir() / "tmp").string();
  cfg.seed = 3;
  Runtime rt(cfg);
  std::mt19937 rng(5);
  int fired = 0;
  for (int i = 0; i < 10000; ++i) {
    const double delay = std::uniform_real_distribution<double>(500, 60000)(rng);
    rt.timers().performWithDelay(delay, [&fired] { ++fired; }, 0);
  }
  std::vector<std::shared_ptr<RectShape>> rects;
  for (int i = 0; i < 1000; ++i) rects.push_back(rt.display().newRect(i % 1280, i % 720, 10, 10));
  for (int i = 0; i < 10000; ++i) {
    TweenParams p;
    // About eleven and a half days, so that no tween ends during the run.
    p.time = 1e9;
    switch (i % 4) {
      case 0: p.x = 1000; break;
      case 1: p.y = 600; break;
      case 2: p.rotation = 360; break;
      default: p.alpha = 0.2; break;
    }
    p.easing = i % 2 ? Easing(easing::inOutQuad) : Easing();
    // Ten tweens land on each rectangle, and since 1000 is a multiple of 4 they share one
    // property: rectangle 5 gets i = 5, 1005, 2005 and so on, each moving y. Odd i means y or
    // alpha, so those two use inOutQuad and the others the default easing.
    rt.tweens().to(rects[i % rects.size()], p);
  }
  rt.step();
  for (auto _ : state) rt.step();
  state.counters["liveTimers"] = double(rt.timers().liveCount());
  state.counters["liveTweens"] = double(rt.tweens().liveCount());
  // The 1 added is the untimed step before the loop, whose firings are counted too.
  state.counters["firedPerFrame"] = double(fired) / double(state.iterations() + 1);
}

// Our frame and the plain frame in turns, so that both see the same load on a shared machine; the medians.
struct Interleaved {
  double ours = 0, plain = 0;
};
// Needs at least one round, as the median reads an element. With 60 rounds it takes index 30, the
// upper of the two middle values. A missing page gives zeros, which main recognises by plain <= 0.
Interleaved interleaved(const std::string& renderer, int rounds) {
  Page* p = page(renderer);
  if (!p) return {};
  std::vector<double> a, b;
  using clock = std::chrono::steady_clock;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = clock::now();
    p->frame();
    const auto t1 = clock::now();
    p->plainFrame();
    const auto t2 = clock::now();
    a.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    b.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  return {median(a), median(b)};
}

// Keeps each run's time per iteration, for the summary.
class Collect : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    // The adjusted time is in the run's own unit; dividing by the unit's multiplier gives seconds,
    // and 1e3 makes them ms: 850 microseconds become 850 / 1e6 * 1e3 = 0.85. A later run of the
    // same name replaces the earlier one.
    for (const Run& r : runs)
      if (!r.error_occurred && r.iterations > 0) 
        ms[r.run_name.function_name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::vector<std::string> renderers = {"software", "opengles2"};
  for (const std::string& r : renderers) {
    // Real time, because waiting for the GPU in sync() may cost little CPU time.
    benchmark::RegisterBenchmark(("page/ours/" + r).c_str(), pageOurs, r)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("page/plainSDL/" + r).c_str(), pagePlain, r)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RegisterBenchmark("timersAndTweens/10000each", timersAndTweens)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nSummary (goals: ours / plain SDL <= 1.3 on each renderer, < 4 ms a frame on opengles2,\n"
              "10,000 timers and 10,000 tweens < 1 ms a frame)\n");
  // This measures afresh through page(), so these lines appear even when a filter left the page
  // benchmarks out. The timers line below needs its benchmark to have run.
  for (const std::string& r : renderers) {
    const Interleaved m = interleaved(r, 60);
    if (m.plain <= 0) {
      std::printf("  page on %-10s  not measured: renderer not available\n", r.c_str());
      continue;
    }
    std::printf("  page on %-10s  ours %.3f ms, plain SDL %.3f ms a frame (medians, taken in turns), ratio %.2f\n",
                r.c_str(), m.ours, m.plain, m.ours / m.plain);
  }
  auto tt = reporter.ms.find("timersAndTweens/10000each");
  if (tt != reporter.ms.end()) std::printf("  timers and tweens  %.3f ms a frame\n", tt->second);
  // Destroys the pages' Hosts and Runtimes while their folders still exist, and before static
  // objects are torn down at exit.
  pages().clear();
  std::error_code ec;
  fs::remove_all(benchDir(), ec);
  return 0;
}
