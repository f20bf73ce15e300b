// Shared fixture of the platform core tests: a runtime on the virtual clock over fresh temporary folders,
// with printed lines captured.
#pragma once

// GCC 12 flags designated initializers that leave out fields with default values (TweenParams{.time = 5}).
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"
#include "tests/support/platform_fixture.hpp"

namespace coretest {

namespace fs = std::filesystem;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "res");
    capture.startCapture();
    platform::RuntimeConfig cfg;
    cfg.resourceDir = (root / "res").string();
    cfg.documentsDir = (root / "docs").string();
    cfg.tempDir = (root / "tmp").string();
    cfg.seed = 1;
    configure(cfg);
    rt = std::make_unique<platform::Runtime>(cfg);
  }
  void TearDown() override {
    rt.reset();
    capture.stopCapture();
  }
  virtual void configure(platform::RuntimeConfig&) {}

  platform::Display& display() { return rt->display(); }
  platform::TimerService& timers() { return rt->timers(); }
  platform::TweenService& tweens() { return rt->tweens(); }
  platform::Files& files() { return rt->files(); }

  int printedContaining(const std::string& part) const { return capture.linesWith(part); }

  platform::testing::TempDir dir{"dawnling_core"};
  fs::path root = dir.path();
  platform::testing::PrintCapture capture;
  std::vector<std::string>& printed = capture.lines;
  std::unique_ptr<platform::Runtime> rt;
};

}  // namespace coretest
