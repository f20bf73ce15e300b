// Shared pieces of the platform tests: a scratch folder removed after the test, the console lines a test
// printed, runtimes on the virtual clock (bare, or over a scratch folder with documents and temp inside it),
// and touches handed straight to the display at points found by name.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/runtime.hpp"

namespace platform::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when this goes.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "dawnling-test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder from " + tmpl);
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Keeps the printed lines between startCapture() and stopCapture() (or its end); the sink that was set
// before comes back after.
class PrintCapture {
 public:
  PrintCapture() = default;
  PrintCapture(const PrintCapture&) = delete;
  PrintCapture& operator=(const PrintCapture&) = delete;
  ~PrintCapture() { stopCapture(); }

  void startCapture() {
    if (on_) return;
    old_ = setPrintSink([this](const std::string& l) { lines.push_back(l); });
    on_ = true;
  }
  void stopCapture() {
    if (!on_) return;
    setPrintSink(old_);
    on_ = false;
  }
  bool printed(const std::string& part) const { return linesWith(part) > 0; }
  int linesWith(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }

  std::vector<std::string> lines;

 private:
  PrintSink old_;
  bool on_ = false;
};

// A test that keeps what it prints from SetUp to TearDown.
struct CapturingTest : ::testing::Test, PrintCapture {
  void SetUp() override { startCapture(); }
  void TearDown() override { stopCapture(); }
};

// The virtual clock with a fixed seed and no folders.
inline RuntimeConfig virtualConfig() {
  RuntimeConfig c;
  c.virtualClock = true;
  c.seed = 1;
  return c;
}

// The virtual clock with documents and temp made inside root.
inline RuntimeConfig scratchConfig(const std::string& root) {
  RuntimeConfig c = virtualConfig();
  c.documentsDir = root + "/documents";
  c.tempDir = root + "/temp";
  std::filesystem::create_directories(c.documentsDir);
  std::filesystem::create_directories(c.tempDir);
  return c;
}

// A runtime over a scratch folder (root/documents, root/temp), with printed lines kept.
struct ScratchRuntimeTest : CapturingTest {
  TempDir dir;
  std::string root = dir.path().string();
  RuntimeConfig config = scratchConfig(root);
  Runtime rt{config};
};

// One touch phase delivered to the display as if it came from the screen.
inline void sendTouch(Runtime& rt, double x, double y, Phase phase, int64_t id = 1) {
  Event e{.name = "touch", .phase = phase, .x = x, .y = y, .time = rt.now(), .id = id};
  rt.display().dispatchTouch(e);
}

// The centre of the first overlay object so named, if there is one.
inline std::optional<Point> overlayCentre(Runtime& rt, const std::string& name) {
  auto o = rt.display().overlay().findByName(name);
  if (!o) return std::nullopt;
  const Bounds b = o->contentBounds();
  return Point{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// The same for an object that must be there: a failure, and (0, 0), when it is not.
inline Point centreOf(Runtime& rt, const std::string& name) {
  const std::optional<Point> c = overlayCentre(rt, name);
  EXPECT_TRUE(c) << "no overlay object named " << name;
  return c.value_or(Point{});
}

}  // namespace platform::testing
