// What the control-bar and home-menu tests share: the whole app booted headless to the home menu, with small
// stand-in story pages ("story3shot1" .. "story3shot10") that build the bar the way a page does, and helpers
// to tap objects, read the analytics file and see what is still running.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/utility.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"
#include "shell/Tips.hpp"
#include "shell/hud.hpp"
#include "shell/screenBtnControl.hpp"
#include "tests/shell/app_rig.hpp"

namespace dawnling::test {

// What the stand-in pages did, in order ("create:3", "clean1:3", "pause:3", "play:3", "replay:3", "tip:3").
struct PageLog {
  std::vector<std::string> events;
  std::vector<bool> soundAtClean1;  // whether the narration still played when each clean1 began
  int count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
};

inline constexpr const char* kNarration = "audio/backgroundmusic.ogg";

// A story page as far as the bar is concerned: its mode from "read_readmyself.txt", arrows, two toys to hint
// at, a looping "narration" in the registry and a repeating timer of its own, all tidied by clean1.
class StandInPage : public SceneModule, public StoryPageLink {
 public:
  StandInPage(App& app, int page, std::shared_ptr<PageLog> log) : SceneModule(app), page(page), log(std::move(log)) {}
  ~StandInPage() override { clean1(); }

  GroupPtr create(const SceneParams&) override {
    note("create");
    auto& d = app.display();
    const double lx = app.utility->lRatioX, ly = app.utility->lRatioY;
    readToMe = app.files().loadFile("read_readmyself.txt") == "1";
    app.currFeature = readToMe ? "Read_To_Me" : "Wanna_Read";
    group = d.newGroup();
    auto bg = d.newRect(640, 360, 1280, 720, group.get());
    bg->setFillColor(platform::rgb255(250, 226, 170));
    bg->name = "pageBackground";
    rightArrow = d.newCircle(950 * lx, 450 * ly, 40, group.get());
    rightArrow->setFillColor(platform::rgb255(240, 180, 40));
    rightArrow->name = "pageRightArrow";
    if (page > 1) {
      leftArrow = d.newCircle(80 * lx, 450 * ly, 40, group.get());
      leftArrow->setFillColor(platform::rgb255(240, 180, 40));
      leftArrow->name = "pageLeftArrow";
    }
    toyA = d.newCircle(400, 300, 50, group.get());
    toyA->setFillColor(platform::rgb255(220, 80, 80));
    toyA->name = "toyA";
    toyB = d.newCircle(800, 300, 50, group.get());
    toyB->setFillColor(platform::rgb255(80, 120, 220));
    toyB->name = "toyB";
    app.loader->loadAudio(kNarration);
    app.loader->playAudio(kNarration, {.loops = -1});
    ticker = app.runtime.timers().performWithDelay(250, [] {}, 0);

    Hud& bar = *app.hudObj;
    auto tidy = [this] { clean1(); };
    bar.Init(tidy);
    bar.InitSwitchBtn("shot" + std::to_string(page), tidy);
    if (readToMe) {
      bar.InitPauseBtn();
      bar.InitRetryBtn();
      bar.GetRetryBtn()->isVisible = false;
      bar.GetPlayBtn()->isVisible = false;
      bar.SetPauseCallBack([this] { note("pause"); });
      bar.SetPlayCallBack([this] { note("play"); });
      bar.SetRetryCallBack([this] { note("replay"); });
      bar.InitAutoSwipeBtn();
    } else {
      bar.showHelp([this] { note("pause"); }, [this] { note("play"); });
    }
    bar.InitTipsBtn();
    bar.SetTipsCallBack([this] {
      note("tip");
      app.hudObj->InitTip({toyA, toyB});
    });
    bar.BringToFront();
    return group;
  }

  void clean1() override {
    if (ticker) {
      note("clean1");
      const int ch = app.loader ? app.loader->channelOf(kNarration) : 0;
      if (log) log->soundAtClean1.push_back(ch > 0 && app.audio->isActive(ch));
      app.runtime.timers().cancel(ticker);
      ticker = nullptr;
    }
    if (app.loader) app.loader->unloadAudio(kNarration);
    if (app.tips) app.tips->Destroy();
  }
  void backKey() override { app.utility->leavePage(this); }
  void initAgain() override { note("initAgain"); }

  int page;
  bool readToMe = true;
  GroupPtr group;
  platform::ObjectPtr toyA, toyB;
  platform::TimerPtr ticker;

 private:
  std::shared_ptr<PageLog> log;
  void note(const std::string& what) {
    if (log) log->events.push_back(what + ":" + std::to_string(page));
  }
};

struct AnalyticsEvent {
  std::string event;
  std::map<std::string, std::string> params;
  bool operator==(const AnalyticsEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const AnalyticsEvent& e) {
  os << e.event << " {";
  for (const auto& [k, v] : e.params) os << k << "=\"" << v << "\" ";
  return os << "}";
}

// The app at its home menu, with the stand-in pages and the outside links recorded instead of opened.
class ShellRig {
 public:
  explicit ShellRig(std::function<void(App&)> extra = {}) : log(std::make_shared<PageLog>()) {
    AppDriverOptions o;
    auto pageLog = log;
    o.setup = [pageLog, extra](App& app) {
      for (int n = 1; n <= 10; ++n) {
        app.registerScene("story3shot" + std::to_string(n), [n, pageLog](App& a) -> std::unique_ptr<SceneModule> {
          return std::make_unique<StandInPage>(a, n, pageLog);
        });
      }
      app.settings.socialPage = "https://social.example/dawnling";
      app.settings.storeUrl = "https://store.example/bookshelf";
      app.native->openUrlHook = [](const std::string&) {};
      if (extra) extra(app);
    };
    drv = std::make_unique<AppDriver>(o);
    drv->wait(2700);
  }

  App& app() { return drv->app(); }
  Hud& hud() { return *app().hudObj; }
  platform::Runtime& rt() { return drv->runtime(); }

  static platform::Point centre(const platform::ObjectPtr& o) { return centreOf(o); }
  void tap(const platform::ObjectPtr& o) { tapCentre(*drv, o); }
  void tapAt(double x, double y) { drv->tap(x, y); }
  void wait(double ms) { drv->wait(ms); }
  platform::ObjectPtr named(const std::string& name) { return app().display().stage().findByName(name); }

  // From the home menu into page 1 in a reading mode (1 Read to Me, 2 Read Myself).
  void openPage1(int mode) {
    tap(named(mode == 1 ? "dashboardReadToMe" : "dashboardReadMySelf"));
    wait(1000);
    ASSERT_EQ(drv->scene(), "story3shot1");
  }
  StandInPage* page(int n) { return app().stagehand->loaded<StandInPage>("story3shot" + std::to_string(n)); }

  std::vector<AnalyticsEvent> events() {
    std::vector<AnalyticsEvent> out;
    std::ifstream in(drv->documentsDir() + "/" + platform::Analytics::kFileName);
    std::string line;
    while (std::getline(in, line)) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded()) continue;
      AnalyticsEvent e{j.value("event", ""), {}};
      for (auto& [k, v] : j["params"].items()) e.params[k] = v.get<std::string>();
      out.push_back(e);
    }
    return out;
  }
  int countEvents(const AnalyticsEvent& e) {
    int n = 0;
    for (const auto& x : events()) n += x == e;
    return n;
  }

  std::unique_ptr<AppDriver> drv;
  std::shared_ptr<PageLog> log;
};

}  // namespace dawnling::test
