// Shared fixture of the list tests: an App on the virtual clock over the generated assets, without the start-up
// (the list modules load on first use; pictures come straight from the display), with touches injected between
// frames and frames stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/utility.hpp"
#include "lists/RView.hpp"
#include "lists/horizontalscroll.hpp"
#include "lists/horizontalscrollRecording.hpp"
#include "lists/horizontalscrollWeb.hpp"
#include "lists/horizontalscrollWebOffline.hpp"
#include "lists/momentumList.hpp"
#include "lists/scrollClass.hpp"
#include "lists/scrollView1.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::listtest {

using Step = MomentumList::Step;

// The page strip's pictures (180 x 120 each).
inline std::vector<std::string> thumbs(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("art/UI/story" + std::to_string((i - 1) % 10 + 1) + "free.png");
  return v;
}

// The horizontal module of that name, loaded on first use.
inline MomentumList& horizontalModule(App& app, const std::string& name) {
  if (name == "scrollClass") return *ScrollClass::load(app);
  if (name == "horizontalscrollRecording") return *HorizontalscrollRecording::load(app);
  if (name == "horizontalscrollWeb") return *HorizontalscrollWeb::load(app);
  if (name == "horizontalscrollWebOffline") return *HorizontalscrollWebOffline::load(app);
  EXPECT_EQ(name, "horizontalscroll") << "no list module of that name";
  return *Horizontalscroll::load(app);
}

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AppDriverOptions options;
    options.start = false;
    driver = std::make_unique<test::AppDriver>(options);
    ScrollClass::load(app());
    Horizontalscroll::load(app());
  }
  void TearDown() override { driver.reset(); }

  App& app() { return driver->app(); }
  platform::Runtime& rt() { return driver->runtime(); }
  platform::Display& display() { return rt().display(); }
  double now() { return rt().now(); }

  void touch(double x, double y, Phase phase) { driver->touch(x, y, phase); }
  void step(double ms = 10) { rt().step(ms); }
  void steps(int n, double ms = 10) {
    for (int i = 0; i < n; ++i) step(ms);
  }
  // Press, move by (dx, dy) in `moves` equal moves one frame apart, and release where the finger stops.
  void drag(double x, double y, double dx, double dy, int moves = 1, double frameMs = 10) {
    touch(x, y, Phase::began);
    step(frameMs);
    for (int i = 1; i <= moves; ++i) {
      touch(x + dx * i / moves, y + dy * i / moves, Phase::moved);
      step(frameMs);
    }
    touch(x + dx, y + dy, Phase::ended);
  }
  // The middle of an object on the screen.
  static platform::Point middle(const platform::DisplayObject& o) {
    const auto b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  static bool whole(double v) { return v == std::floor(v); }

  std::unique_ptr<test::AppDriver> driver;
};

}  // namespace dawnling::listtest
