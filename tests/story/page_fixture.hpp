// A run of story page 1 through the whole app: boots to the home menu, enters the page the way a child does (the
// home menu's Read to Me or Read Myself button) and steps the virtual clock to moments counted from the entry.
// "story3shot2" is a small stand-in scene that rebuilds the control bar as a page would, so that a turn can be
// watched; runs made with nextPage = false have no page 2 at all.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/physics.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"
#include "shell/hud.hpp"
#include "story/story3shot1.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {

inline bool sameColour(const platform::Color& a, const platform::Color& b) {
  return std::fabs(a.r - b.r) < 1e-6 && std::fabs(a.g - b.g) < 1e-6 && std::fabs(a.b - b.b) < 1e-6;
}

struct PageRunOptions {
  bool nextPage = true;
  uint64_t seed = 1;
};

class PageRun {
 public:
  explicit PageRun(PageRunOptions o = {})
      : d_(AppDriverOptions{.seed = o.seed, .setup = [o](App& app) {
          if (!o.nextPage) {
            // As if page 2 were missing: its entry gives no module.
            app.registerScene("story3shot2", SceneFactory{});
            return;
          }
          registerTestScene(app, "story3shot2", nullptr, [](TestScene& s, platform::Group&) {
            if (s.appRef().hudObj) s.appRef().hudObj->Init();
          });
        }}) {
    EXPECT_TRUE(d_.waitForScene("dashboard", 6000)) << "start-up reaches the home menu";
    // Let the home menu settle (its taps are locked while it starts).
    d_.wait(1500);
  }

  AppDriver& driver() { return d_; }
  App& app() { return d_.app(); }
  platform::Runtime& rt() { return d_.runtime(); }

  // Enters page 1 from the home menu. mode 1 Read to Me, 2 Read Myself; autoswipe 2 on, 1 off.
  Story3shot1* enter(int mode, int autoswipe = 1) {
    auto& files = rt().files();
    files.saveFile("autoswipe.txt", std::to_string(autoswipe));
    EXPECT_TRUE(d_.tap(mode == 1 ? "dashboardReadToMe" : "dashboardReadMySelf"));
    Story3shot1* p = page();
    EXPECT_NE(p, nullptr) << "the home menu's button builds page 1";
    if (p) entry_ = p->entryTime();
    return p;
  }

  Story3shot1* page() {
    return d_.app().stagehand ? d_.app().stagehand->loaded<Story3shot1>("story3shot1") : nullptr;
  }

  // Steps the clock to `ms` after the entry (never backwards).
  void at(double ms) {
    const double target = entry_ + ms;
    if (target > rt().now()) rt().advance(target - rt().now());
  }
  double sinceEntry() { return d_.runtime().now() - entry_; }

  // When word k (1-based) lights, counted from the entry: the narration delay and the timing table's sum.
  static double wordTime(int k) {
    const auto r = Story3shot1::pageRecord();
    return r.narrationDelay + 1000 * std::accumulate(r.wordTimes.begin(), r.wordTimes.begin() + k, 0.0);
  }
  static double lastWordTime() { return wordTime(26); }

  bool lit(int k) {
    auto* p = page();
    return p && k >= 1 && k <= static_cast<int>(p->wordTexts.size()) &&
           sameColour(p->wordTexts[k - 1]->fillColor(), StoryPage::kHighlight);
  }
  int litCount() {
    int n = 0;
    for (int k = 1; k <= 26; ++k) n += lit(k) ? 1 : 0;
    return n;
  }

  // Whether the page's narration is being heard.
  bool narrationPlaying() {
    auto& loader = *app().loader;
    const int ch = loader.channelOf("audio/shot1/voice_01.ogg");
    return ch > 0 && app().audio->isActive(ch) && !app().audio->isPaused(ch);
  }

  // A tap at the centre of an object, in screen coordinates; it has been delivered when this returns.
  void tapOn(const platform::ObjectPtr& o) {
    const auto b = o->contentBounds();
    tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  void tapAt(double x, double y) {
    d_.tap(x, y);
    rt().step();
  }

  // A swipe on the screen from (x1, y) to (x2, y), as a finger does it.
  void swipe(double x1, double x2, double y = 640) { d_.drag(x1, y, x2, y, 200); }

  Hud* bar() { return app().hudObj.get(); }
  bool shown(const platform::ObjectPtr& o) const { return o && o->isVisible && o->inTree(); }

 private:
  AppDriver d_;
  double entry_ = 0;
};

}  // namespace dawnling::test
