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

namespace coretest {

namespace fs = std::filesystem;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    root = fs::temp_directory_path() / ("dawnling_core_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(root);
    fs::create_directories(root / "res");
    oldSink = platform::setPrintSink([this](const std::string& l) { printed.push_back(l); });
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
    platform::setPrintSink(oldSink);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  virtual void configure(platform::RuntimeConfig&) {}

  platform::Display& display() { return rt->display(); }
  platform::TimerService& timers() { return rt->timers(); }
  platform::TweenService& tweens() { return rt->tweens(); }
  platform::Files& files() { return rt->files(); }

  int printedContaining(const std::string& part) const {
    int n = 0;
    for (const auto& l : printed)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }

  fs::path root;
  std::unique_ptr<platform::Runtime> rt;
  std::vector<std::string> printed;
  platform::PrintSink oldSink;
};

}  // namespace coretest
