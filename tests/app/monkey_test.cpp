// A seeded monkey: random taps, drags, holds, touches, back keys, tilts and shakes on the whole app, most of
// them aimed at whatever takes touches on the screen (buttons, tap zones), with a jump now and then to the
// scene of the catalogue visited least, so that every scene is reached. Each action is a line of the script
// language, run through the script runner; the lines of each seed are written to build/monkey/, and
// `dawnling --headless --seed N --script build/monkey/seed-N.txt` replays the run. A fault that reaches the
// unhandled-error guard fails the test with the seed and the line; the sanitizer build catches the rest.
//
// DAWNLING_MONKEY_SEEDS ("1,2,3") and DAWNLING_MONKEY_EVENTS (per seed) change the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app.hpp"
#include "platform/display.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/script.hpp"
#include "tests/support/app_driver.hpp"

namespace fs = std::filesystem;
using dawnling::test::AppDriver;
using dawnling::test::AppDriverOptions;

namespace {

constexpr double kW = 1280, kH = 720;

struct Target {
  double x, y, area;
};

// The centres of the objects on screen that take touches or taps, clipped to the content area.
void collectTargets(const platform::DisplayObject& o, std::vector<Target>& out) {
  if (!o.isVisible) return;
  if (o.kind() == platform::Kind::Group) {
    for (const auto& c : static_cast<const platform::Group&>(o).children()) collectTargets(*c, out);
  }
  if (!(o.alpha > 0 || o.isHitTestable)) return;
  if (!o.hasListener("tap") && !o.hasListener("touch")) return;
  const platform::Bounds b = o.contentBounds();
  const double x0 = std::max(0.0, b.xMin), x1 = std::min(kW, b.xMax);
  const double y0 = std::max(0.0, b.yMin), y1 = std::min(kH, b.yMax);
  if (x1 <= x0 || y1 <= y0) return;
  out.push_back({(x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) * (y1 - y0)});
}

std::vector<uint64_t> seedsToRun() {
  std::vector<uint64_t> seeds = {11, 23, 37};
  if (const char* env = std::getenv("DAWNLING_MONKEY_SEEDS"); env && *env) {
    seeds.clear();
    std::stringstream in(env);
    for (std::string s; std::getline(in, s, ',');)
      if (!s.empty()) seeds.push_back(std::strtoull(s.c_str(), nullptr, 10));
  }
  return seeds;
}

int eventsPerSeed() {
  if (const char* env = std::getenv("DAWNLING_MONKEY_EVENTS"); env && *env) return std::max(1, std::atoi(env));
  return 1200;
}

class Monkey {
 public:
  // `visits` counts the visits of each scene over all seeds, so that the seeds share out the catalogue.
  Monkey(AppDriver& drv, uint64_t seed, std::map<std::string, int>& visits) : drv_(drv), rng_(seed), visits_(visits) {
    for (const auto& n : drv_.app().sceneNames()) visits_.try_emplace(n, 0);
  }

  // Runs one action; false when it brought a fault to light.
  bool step() {
    const std::string line = nextLine();
    lines_.push_back(line);
    const size_t before = drv_.lines().size();
    drv_.script().runLine(line);
    const auto& printed = drv_.lines();
    for (size_t i = before; i < printed.size(); ++i)
      if (printed[i].find("Handling the unhandled error") != std::string::npos && !expectedLoadFailure(printed[i])) {
        fault_ = printed[i];
        return false;
      }
    const std::string scene = drv_.scene();
    if (scene != lastScene_) {
      ++visits_[scene];
      reached_.insert(scene);
      lastScene_ = scene;
      sinceChange_ = 0;
    } else {
      ++sinceChange_;
    }
    return true;
  }

  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& fault() const { return fault_; }
  const std::set<std::string>& reached() const { return reached_; }

 private:
  AppDriver& drv_;
  std::mt19937_64 rng_;
  std::vector<std::string> lines_;
  std::map<std::string, int>& visits_;
  std::set<std::string> reached_;
  std::string lastScene_, fault_;
  int sinceChange_ = 0;
  int count_ = 0;

  // A button of a scene that is not in the catalogue (not built yet) leads to the scene manager's load-failure
  // alert, which is how the app answers it; a scene of the catalogue that fails to load is a fault.
  bool expectedLoadFailure(const std::string& line) const {
    const std::string mark = "Failed to load module '";
    const size_t at = line.find(mark);
    if (at == std::string::npos) return false;
    const size_t end = line.find('\'', at + mark.size());
    return end != std::string::npos && !visits_.count(line.substr(at + mark.size(), end - at - mark.size()));
  }

  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  static std::string num(double v) {
    std::ostringstream s;
    s.precision(6);
    s << v;
    return s.str();
  }

  // An open alert gets one of its buttons (tapped where it is drawn); the exit question always gets "No", so
  // the run goes on.
  std::string answerAlert() {
    auto top = drv_.app().native->topAlert();
    if (!top || !top->group) return "";
    const auto& labels = top->buttons;
    int index = 0;
    if (top->title == "Exit") {
      for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == "No") index = static_cast<int>(i) + 1;
    } else if (!labels.empty()) {
      index = pick(static_cast<int>(labels.size())) + 1;
    }
    auto button = index ? top->group->findByName("alert.button" + std::to_string(index)) : nullptr;
    if (!button) return "";
    const platform::Bounds b = button->contentBounds();
    return "tap " + num((b.xMin + b.xMax) / 2) + " " + num((b.yMin + b.yMax) / 2);
  }

  std::string leastVisitedScene() {
    std::vector<std::string> least;
    int fewest = 1 << 30;
    for (const auto& [name, n] : visits_) {
      if (n < fewest) {
        fewest = n;
        least.clear();
      }
      if (n == fewest) least.push_back(name);
    }
    return least.empty() ? "dashboard" : least[pick(static_cast<int>(least.size()))];
  }

  std::string nextLine() {
    ++count_;
    // Now and then the monkey taps elsewhere while an alert is up, as a child does; but never while the exit
    // question is up, where a tap on its Yes would end the run.
    const auto top = drv_.app().native->topAlert();
    const bool exitQuestion = top && top->title == "Exit";
    if (drv_.app().native->alertShown() && (exitQuestion || uniform(0, 1) < 0.85)) {
      std::string a = answerAlert();
      if (!a.empty()) return a;
    }
    // A jump keeps the run moving through the catalogue (scenes that nothing opens included).
    if (count_ % 40 == 0 || sinceChange_ > 120) return "scene " + leastVisitedScene();

    std::vector<Target> targets;
    collectTargets(drv_.app().display().stage(), targets);
    collectTargets(drv_.app().display().overlay(), targets);
    // Full-screen catchers are everywhere; the buttons are what a child aims at.
    std::vector<Target> buttons;
    for (const auto& t : targets)
      if (t.area < kW * kH * 0.5) buttons.push_back(t);

    const double r = uniform(0, 1);
    if (r < 0.45 && !buttons.empty()) {
      const Target& t = buttons[pick(static_cast<int>(buttons.size()))];
      return "tap " + num(t.x + uniform(-4, 4)) + " " + num(t.y + uniform(-4, 4));
    }
    if (r < 0.55) return "tap " + num(uniform(0, kW)) + " " + num(uniform(0, kH));
    if (r < 0.63) {
      // Swipes across the page as well as short drags.
      const double x = uniform(0, kW), y = uniform(0, kH);
      const double dx = uniform(-500, 500), dy = uniform(-200, 200);
      return "drag " + num(x) + " " + num(y) + " " + num(x + dx) + " " + num(y + dy) + " " + num(uniform(30, 700));
    }
    if (r < 0.68) {
      double x = uniform(0, kW), y = uniform(0, kH);
      if (!buttons.empty() && uniform(0, 1) < 0.5) {
        const Target& t = buttons[pick(static_cast<int>(buttons.size()))];
        x = t.x;
        y = t.y;
      }
      return "hold " + num(x) + " " + num(y) + " " + num(uniform(100, 1500));
    }
    if (r < 0.72) {
      // A raw touch with its own id: it may begin, move or end out of order, as a second finger does.
      static const char* phases[] = {"began", "moved", "ended", "cancelled"};
      return "touch " + num(uniform(0, kW)) + " " + num(uniform(0, kH)) + " " + phases[pick(4)] + " " +
             std::to_string(pick(3));
    }
    if (r < 0.78) return "key back";
    if (r < 0.82) return "tilt " + num(uniform(-1.5, 1.5)) + " " + num(uniform(-1.5, 1.5)) + " " + num(uniform(-1.5, 1.5));
    if (r < 0.86) return "shake";
    return "wait " + num(std::round(uniform(30, 2500)));
  }
};

fs::path monkeyDir() { return fs::path(AppDriver::screensDir()).parent_path() / "monkey"; }

TEST(Monkey, SeededRunsReachEverySceneWithoutAFault) {
  const int events = eventsPerSeed();
  std::map<std::string, int> reachedBySeeds, visits;
  std::vector<std::string> catalogue;
  for (uint64_t seed : seedsToRun()) {
    AppDriverOptions o;
    o.seed = seed;
    o.stand_in_dashboard = false;
    AppDriver drv(o);
    drv.app().native->openUrlHook = [](const std::string&) {};
    ASSERT_TRUE(drv.waitForScene("dashboard", 10000));
    catalogue = drv.app().sceneNames();
    const double startedAt = drv.runtime().now();
    Monkey monkey(drv, seed, visits);
    bool ok = true;
    for (int i = 0; i < events && ok; ++i) {
      ok = monkey.step();
      if (drv.runtime().quitting()) break;
    }

    std::error_code ec;
    fs::create_directories(monkeyDir(), ec);
    const fs::path file = monkeyDir() / ("seed-" + std::to_string(seed) + ".txt");
    {
      std::ofstream out(file);
      out << "# Monkey run of seed " << seed << "; replay with:\n"
          << "#   dawnling --headless --seed " << seed << " --documents DIR --script " << file.string() << "\n"
          << "wait " << startedAt << "\n";
      for (const auto& l : monkey.lines()) out << l << "\n";
    }
    const auto reached = monkey.reached();
    std::string list;
    for (const auto& n : reached) {
      list += " " + n;
      ++reachedBySeeds[n];
    }
    std::cout << "[monkey] seed " << seed << ": " << monkey.lines().size() << " events, " << reached.size() << " of "
              << catalogue.size() << " scenes:" << list << "\n";
    EXPECT_TRUE(ok) << "seed " << seed << ", event " << monkey.lines().size() << " (\"" << monkey.lines().back()
                    << "\"): " << monkey.fault() << "\nreplay: " << file.string();
    EXPECT_FALSE(drv.runtime().quitting()) << "seed " << seed << ": the app ended during the run";
  }
  std::vector<std::string> never;
  for (const auto& n : catalogue)
    if (!reachedBySeeds.count(n)) never.push_back(n);
  std::string missing;
  for (const auto& n : never) missing += " " + n;
  EXPECT_TRUE(never.empty()) << "scenes no seed reached:" << missing;
}

}  // namespace
