// Helpers shared by the scenario tests of story pages 2, 3 and 10 and of the end pop-up: a run of the whole app
// that enters a page (from the home menu, or straight through the scene manager) and steps the virtual clock to
// moments counted from the page's entry.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <string>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"
#include "story/pageEngine.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {

// Stand-ins for the two game pickers that the end pop-up leads to (in place of the real ones, so that the
// tests see each change in the log).
inline void registerPickers(App& app, const std::shared_ptr<SceneLog>& log) {
  for (const char* name : {"matchThemUpLevel", "basketGameLevel"}) registerTestScene(app, name, log);
}

// The mean colour (0..255 each) of a screen rectangle of a saved screenshot; all -1 when it cannot be read.
struct Rgb {
  double r = -1, g = -1, b = -1;
};
inline Rgb meanColour(const std::string& file, int x0, int y0, int w, int h) {
  Rgb out;
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return out;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return out;
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = y0; y < y0 + h && y < s->h; ++y)
    for (int x = x0; x < x0 + w && x < s->w; ++x) {
      const uint32_t px = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
      r += (px >> 16) & 255;
      g += (px >> 8) & 255;
      b += px & 255;
      ++n;
    }
  SDL_FreeSurface(s);
  if (n) out = {r / n, g / n, b / n};
  return out;
}
inline std::string screenFile(const std::string& name) { return AppDriver::screensDir() + "/" + name; }

inline bool sameRgb(const platform::Color& a, const platform::Color& b) {
  return std::fabs(a.r - b.r) < 1e-6 && std::fabs(a.g - b.g) < 1e-6 && std::fabs(a.b - b.b) < 1e-6;
}

class StoryRun {
 public:
  explicit StoryRun(uint64_t seed = 1)
      : log_(std::make_shared<SceneLog>()),
        d_(AppDriverOptions{.seed = seed, .setup = [this](App& app) { registerPickers(app, log_); }}) {
    EXPECT_TRUE(d_.waitForScene("dashboard", 6000)) << "start-up reaches the home menu";
    d_.wait(1500);  // the home menu's taps are locked while it starts
  }

  AppDriver& driver() { return d_; }
  App& app() { return d_.app(); }
  platform::Runtime& rt() { return d_.runtime(); }
  std::shared_ptr<SceneLog> log() { return log_; }

  // The reading mode (1 Read to Me, 2 Read Myself) and auto-swipe (2 on, 1 off) that pages read at entry.
  void settings(int mode, int autoswipe) {
    rt().files().saveFile("read_readmyself.txt", std::to_string(mode));
    rt().files().saveFile("autoswipe.txt", std::to_string(autoswipe));
  }

  // Enters page n straight through the scene manager (as the page strip does) and marks the entry.
  template <class Page>
  Page* enter(int n, int mode, int autoswipe = 1) {
    settings(mode, autoswipe);
    app().currFeature = mode == 1 ? "Read_To_Me" : "Wanna_Read";
    app().stagehand->changeScene("story3shot" + std::to_string(n), "fade");
    Page* p = page<Page>(n);
    EXPECT_NE(p, nullptr) << "page " << n << " is built";
    if (p) mark(p->entryTime());
    return p;
  }
  // Enters page 1 from the home menu's button, as a child does.
  void enterFromHome(int mode, int autoswipe) {
    rt().files().saveFile("autoswipe.txt", std::to_string(autoswipe));
    EXPECT_TRUE(d_.tap(mode == 1 ? "dashboardReadToMe" : "dashboardReadMySelf"));
  }

  template <class Page>
  Page* page(int n) {
    return app().stagehand ? app().stagehand->loaded<Page>("story3shot" + std::to_string(n)) : nullptr;
  }
  void mark(double entry) { entry_ = entry; }
  double entry() const { return entry_; }

  // Steps the clock to `ms` after the entry (never backwards).
  void at(double ms) {
    const double target = entry_ + ms;
    if (target > rt().now()) rt().advance(target - rt().now());
  }
  double sinceEntry() { return rt().now() - entry_; }

  // When word k lights, counted from the entry: the narration delay and the timing table's sum, in ms.
  static double wordTime(const PageRecord& r, int k) {
    return r.narrationDelay + 1000 * std::accumulate(r.wordTimes.begin(), r.wordTimes.begin() + k, 0.0);
  }

  static bool lit(const StoryPage* p, int k) {
    return p && k >= 1 && k <= static_cast<int>(p->wordTexts.size()) &&
           sameRgb(p->wordTexts[k - 1]->fillColor(), StoryPage::kHighlight);
  }
  static int litCount(const StoryPage* p) {
    int n = 0;
    for (size_t k = 1; p && k <= p->wordTexts.size(); ++k) n += lit(p, static_cast<int>(k)) ? 1 : 0;
    return n;
  }

  // Whether a loaded sound of `loader` is being heard (path with its ending).
  bool playing(const std::string& path) {
    auto& loader = *app().loader;
    const int ch = loader.channelOf(path);
    return ch > 0 && loader.ownerOf(ch) == path && app().audio->isActive(ch) && !app().audio->isPaused(ch);
  }

  // A tap at the centre of an object on the screen.
  void tapOn(const platform::ObjectPtr& o) {
    const auto b = o->contentBounds();
    d_.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  void tapAt(double x, double y) { d_.tap(x, y); }
  // A swipe on the screen from (x1, y) to (x2, y), as a finger does it.
  void swipe(double x1, double x2, double y = 680) { d_.drag(x1, y, x2, y, 200); }

  Hud* bar() { return app().hudObj.get(); }
  static bool shown(const platform::ObjectPtr& o) { return o && o->isVisible && o->inTree(); }

  // Whether the scene manager reported that a scene could not be loaded.
  bool loadFailureShown() {
    return app().native->alertShown() && app().native->topAlertTitle() == "Stagehand Class - ERROR";
  }

 private:
  std::shared_ptr<SceneLog> log_;
  AppDriver d_;
  double entry_ = 0;
};

}  // namespace dawnling::test
