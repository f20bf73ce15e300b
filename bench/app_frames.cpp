// Real frames of the whole app on the generated assets, on the window's renderer (the X server when DISPLAY
// is set, else SDL's offscreen driver) and on the headless software renderer: the idle home menu, page 1's
// zoom-out, page turns with the page-flip effect (first visits and later ones) and a whole Read to Me page.
// Each reports the main thread's CPU per frame and the longest frame; the home menu and the zoom-out also
// replay the very draw list of each frame with plain SDL calls on the same renderer, and the figures are
// printed as ratios measured in this one run. Memory is read over 500 page turns.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "app/catalogue.hpp"
#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "platform/files.hpp"
#include "platform/host.hpp"
#include "platform/render.hpp"
#include "platform/runtime.hpp"

#ifndef DAWNLING_ASSETS_DIR
#define DAWNLING_ASSETS_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace {

double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
double threadMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }
double processMs() { return cpuMs(CLOCK_PROCESS_CPUTIME_ID); }
double wallMs() { return cpuMs(CLOCK_MONOTONIC); }

// Resident and peak memory of this process in MB.
double statusMb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::string(key).size()) / 1024.0;
  return 0;
}

struct Stats {
  std::vector<double> ms;
  void add(double v) { ms.push_back(v); }
  double mean() const { return ms.empty() ? 0 : std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size(); }
  double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double median() const {
    if (ms.empty()) return 0;
    std::vector<double> v = ms;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  }
};

// Sends a recorded draw list with plain SDL calls, as a program without a display tree would.
void replay(SDL_Renderer* r, const platform::DrawList& list) {
  SDL_SetRenderDrawColor(r, list.clear.r, list.clear.g, list.clear.b, 255);
  SDL_RenderClear(r);
  for (const platform::DrawOp& op : list.ops) {
    const SDL_Rect src{op.srcX, op.srcY, op.srcW, op.srcH};
    const SDL_FRect dst{op.dstX, op.dstY, op.dstW, op.dstH};
    switch (op.type) {
      case platform::DrawOp::Type::Copy:
      case platform::DrawOp::Type::CopyEx:
        SDL_SetTextureBlendMode(op.tex, SDL_BlendMode(op.blend));
        SDL_SetTextureColorMod(op.tex, op.r, op.g, op.b);
        SDL_SetTextureAlphaMod(op.tex, op.a);
        if (op.type == platform::DrawOp::Type::Copy)
          SDL_RenderCopyF(r, op.tex, &src, &dst);
        else
          SDL_RenderCopyExF(r, op.tex, &src, &dst, op.angle, nullptr, SDL_RendererFlip(op.flip));
        break;
      case platform::DrawOp::Type::Geometry:
        if (op.tex) {
          SDL_SetTextureBlendMode(op.tex, SDL_BLENDMODE_BLEND);
          SDL_SetTextureColorMod(op.tex, 255, 255, 255);
          SDL_SetTextureAlphaMod(op.tex, 255);
        }
        SDL_RenderGeometry(r, op.tex, list.verts.data() + op.first, op.count, nullptr, 0);
        break;
      case platform::DrawOp::Type::FillRect:
        SDL_SetRenderDrawColor(r, op.r, op.g, op.b, op.a);
        SDL_RenderFillRectF(r, &dst);
        break;
    }
  }
}

struct AppRun {
  fs::path dir;
  std::unique_ptr<platform::Runtime> rt;
  std::unique_ptr<platform::Host> host;
  std::unique_ptr<dawnling::App> app;
  bool window = false;
  bool drawHeadless = true;  // off: headless frames are not drawn, as in the app
  bool ok = false;

  explicit AppRun(bool inWindow) : window(inWindow) {
    dir = fs::temp_directory_path() / ("dawnling_bench_frames_" + std::to_string(getpid()) + (window ? "_w" : "_h"));
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "tmp");
    platform::RuntimeConfig cfg;
    cfg.virtualClock = true;  // frames are paced here, so that every run plays the same frames
    cfg.resourceDir = DAWNLING_ASSETS_DIR;
    cfg.documentsDir = (dir / "docs").string();
    cfg.tempDir = (dir / "tmp").string();
    cfg.seed = 3;
    cfg.writeBehind = true;
    cfg.decodeBehind = true;
    rt = std::make_unique<platform::Runtime>(cfg);
    platform::HostConfig hc;
    hc.headless = !window;
    hc.exitOnUnconsumedBack = false;
    host = std::make_unique<platform::Host>(*rt, hc);
    if (!host->ok()) return;
    app = std::make_unique<dawnling::App>(*rt);
    dawnling::installModules(*app);
    app->start();
    for (int i = 0; i < 900 && app->currentScene() != "dashboard"; ++i) rt->step();
    if (app->currentScene() != "dashboard") return;
    auto& files = rt->files();
    files.saveFile("read_readmyself.txt", "1");
    files.saveFile("autoswipe.txt", "1");
    files.saveFile("appInfoScreen.txt", "3");
    ok = true;
  }
  ~AppRun() {
    app.reset();
    host.reset();
    rt.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  platform::Renderer& renderer() { return *host->renderer(); }
  // One frame of the app: headless it is drawn here as the window's host draws its own (unchanged frames are
  // skipped, unless forced); returns the main thread's CPU ms.
  double frame(bool forceDraw = false) {
    const double t0 = threadMs();
    if (forceDraw) renderer().invalidate();
    rt->step();
    if (!window && drawHeadless) renderer().drawIfChanged();
    return threadMs() - t0;
  }
  // Paces frames at 60 a second on the wall clock.
  void pace(double frameStartWall) {
    const double left = 1000.0 / 60 - (wallMs() - frameStartWall);
    if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(int64_t(left * 1000)));
  }
  double replayFrame() {
    const platform::DrawList list = renderer().lastList();
    const double t0 = threadMs();
    replay(renderer().sdl(), list);
    if (window) SDL_RenderPresent(renderer().sdl());
    return threadMs() - t0;
  }
  void settle(double ms) { rt->advance(ms); }
};

struct Figures {
  std::vector<std::string> lines;
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    lines.push_back(buf);
    std::printf("%s\n", buf);
    std::fflush(stdout);
  }
};

void homeMenu(AppRun& run, const std::string& name, Figures& out) {
  run.settle(1000);  // after its first second
  // Idle, paced like the window's loop: the process's CPU over the wall time is the cores it takes.
  Stats idle;
  const double w0 = wallMs(), p0 = processMs();
  for (int i = 0; i < 180; ++i) {
    const double f = wallMs();
    idle.add(run.frame());
    run.pace(f);
  }
  const double cores = (processMs() - p0) / (wallMs() - w0);
  Stats forced, plain;
  for (int i = 0; i < 120; ++i) {
    forced.add(run.frame(true));
    plain.add(run.replayFrame());
  }
  out.add("  %-9s home menu idle: %.2f%% of one core (goal < 2%%), %.3f ms main-thread CPU a frame, longest %.3f ms",
          name.c_str(), cores * 100, idle.mean(), idle.max());
  out.add("  %-9s home menu drawn: %.3f ms a frame against %.3f ms replayed with plain SDL: %.2fx (goal <= 1.1x)",
          name.c_str(), forced.median(), plain.median(), forced.median() / std::max(plain.median(), 1e-6));
}

void zoomOut(AppRun& run, const std::string& name, Figures& out) {
  Stats mine, plain;
  for (int lap = 0; lap < 3; ++lap) {
    run.app->stagehand->changeScene("story3shot1", lap == 0 ? "fade" : "");
    run.settle(5000 + 1000);  // the page's zoom-out starts 5 s after it is entered
    for (int i = 0; i < 55; ++i) {
      mine.add(run.frame(true));
      plain.add(run.replayFrame());
    }
  }
  out.add("  %-9s page 1 zoom-out: %.3f ms a frame against %.3f ms replayed: %.2fx (goal <= 1.1x), longest %.3f ms",
          name.c_str(), mine.median(), plain.median(), mine.median() / std::max(plain.median(), 1e-6), mine.max());
}

// Turns through the book with the page-flip effect; returns the longest frame of each turn.
Stats turns(AppRun& run, int count, int framesPerTurn, int* pageNo) {
  Stats longest;
  for (int t = 0; t < count; ++t) {
    *pageNo = *pageNo % 10 + 1;
    const double t0 = threadMs();
    run.app->stagehand->changeScene("story3shot" + std::to_string(*pageNo), "mypageflipLeft");
    double worst = threadMs() - t0;
    for (int i = 0; i < framesPerTurn; ++i) worst = std::max(worst, run.frame());
    longest.add(worst);
  }
  return longest;
}

void pageTurns(AppRun& run, const std::string& name, Figures& out) {
  run.drawHeadless = false;
  int page = 1;
  run.app->stagehand->changeScene("story3shot1", "");
  run.settle(2000);
  const Stats first = turns(run, 9, 60, &page);
  const Stats later = turns(run, 20, 60, &page);
  out.add("  %-9s page turn, first visits: longest frame %.1f ms (median of turns %.1f ms)", name.c_str(),
          first.max(), first.median());
  out.add("  %-9s page turn, later visits: longest frame %.1f ms (median of turns %.1f ms; goal < 16 ms)",
          name.c_str(), later.max(), later.median());
  run.drawHeadless = true;
}

void readToMePage(AppRun& run, const std::string& name, Figures& out) {
  run.app->stagehand->changeScene("story3shot1", "fade");
  Stats f;
  for (int i = 0; i < 60 * 30; ++i) f.add(run.frame());
  out.add("  %-9s page 1 in Read to Me, 30 s: %.3f ms a frame, longest %.1f ms", name.c_str(), f.mean(), f.max());
}

// These turns run far faster than real time: the decoding threads are let finish before memory is read.
void drain(AppRun& run) {
  run.rt->display().finishDecoding();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  for (int i = 0; i < 10; ++i) run.frame();
}

void memory(AppRun& run, Figures& out) {
  run.drawHeadless = false;
  int page = 1;
  turns(run, 20, 50, &page);
  drain(run);
  const double before = statusMb("VmRSS:");
  turns(run, 500, 50, &page);
  drain(run);
  const double after = statusMb("VmRSS:");
  out.add("  headless  500 page turns: resident %.1f MB before, %.1f MB after: %+.1f MB (goal < 2 MB)", before, after,
          after - before);
}

}  // namespace

// Sections named on the command line (home, zoom, turns, read, memory, window, headless) run alone.
std::vector<std::string> gOnly;
bool named(const std::string& what) { return std::find(gOnly.begin(), gOnly.end(), what) != gOnly.end(); }
bool wanted(const std::string& section) {
  const bool anySection = std::any_of(gOnly.begin(), gOnly.end(), [](const std::string& n) {
    return n != "window" && n != "headless";
  });
  return !anySection || named(section);
}

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) gOnly.push_back(argv[i]);
  if (!named("window") && !named("headless")) {
    // Each host in a process of its own, so that each one's memory is its own.
    for (const char* host : {"window", "headless"}) {
      std::vector<std::string> args(argv, argv + argc);
      args.push_back(host);
      std::vector<char*> cargs;
      for (std::string& a : args) cargs.push_back(a.data());
      cargs.push_back(nullptr);
      pid_t child = 0;
      if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, cargs.data(), environ) != 0) {
        std::printf("  cannot start the %s run\n", host);
        continue;
      }
      int status = 0;
      waitpid(child, &status, 0);
    }
    return 0;
  }
  const bool bothHosts = false;
  Figures out;
  std::printf("Frames of the app (main-thread CPU; replays send the same draw list with plain SDL)\n");
  if (named("window"))
    std::printf("  (in the window our frames include reading the window's events; the replays read none)\n");
  if (bothHosts || named("window")) {
    AppRun w(true);
    if (!w.ok) {
      std::printf("  the window could not be opened or the app did not reach its home menu\n");
    } else {
      const std::string name = "window:" + w.host->rendererName();
      if (wanted("home")) homeMenu(w, name, out);
      if (wanted("zoom")) zoomOut(w, name, out);
      if (wanted("turns")) pageTurns(w, name, out);
      if (wanted("read")) readToMePage(w, name, out);
      out.add("  %-9s peak memory over the whole book: %.1f MB (goal < 200 MB)", name.c_str(), statusMb("VmHWM:"));
    }
  }
  if (bothHosts || named("headless")) {
    AppRun h(false);
    if (!h.ok) {
      std::printf("  the headless app did not reach its home menu\n");
    } else {
      if (wanted("home")) homeMenu(h, "headless", out);
      if (wanted("zoom")) zoomOut(h, "headless", out);
      if (wanted("turns")) pageTurns(h, "headless", out);
      if (wanted("memory")) memory(h, out);
    }
  }
  std::printf("\nSummary\n");
  for (const std::string& l : out.lines) std::printf("%s\n", l.c_str());
  return 0;
}
