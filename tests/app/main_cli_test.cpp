// The `dawnling` command line: its options, a headless script run, the real executable and its signals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_cli.hpp"
#include "platform/runtime.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {
namespace {

namespace fs = std::filesystem;

// Tests the command line at three levels: the parser alone, runDawnling called inside the test
// process, and the built executable started through the shell. The runs take their script from a
// temporary folder whose name holds the process id, so that parallel test processes stay apart,
// and they are judged by exit status and mostly by printed text too. In-process runs swap the
// global print sink and must put the old one back. The tests of the executable are skipped when it
// has not been built.
TEST(CommandLineTest, Options) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string assets, documents, script;
    bool headless;
    uint64_t seed;
  };
  // The seeds probe the edge of uint64_t: 18446744073709551615 is 2^64 - 1 and must pass, one more
  // must be refused. "-3" is listed because strtoull-style parsing would wrap it to a huge number
  // instead of failing.
  const Case cases[] = {
      {{}, true, "/def", "", "", false, 0},
      {{"--headless", "--script", "s.txt", "--seed", "42", "--assets", "/a", "--documents", "/d"},
       true, "/a", "/d", "s.txt", true, 42},
      {{"--seed", "x1"}, false, "", "", "", false, 0},
      {{"--seed", "-3"}, false, "", "", "", false, 0},
      {{"--seed", "18446744073709551615"}, true, "/def", "", "", false, 18446744073709551615ull},
      {{"--seed", "9999999999999999999"}, true, "/def", "", "", false, 9999999999999999999ull},
      {{"--seed", "18446744073709551616"}, false, "", "", "", false, 0},
      {{"--seed", "123456789012345678901"}, false, "", "", "", false, 0},
      {{"--script"}, false, "", "", "", false, 0},
      {{"--fullscreen"}, false, "", "", "", false, 0},
  };
  for (const auto& c : cases) {
    std::string error;
    auto cl = parseCommandLine(c.args, "/def", error);
    ASSERT_EQ(cl.has_value(), c.ok) << error;
    // A refused line must explain itself in error; the other expected values of such a case are
    // not compared.
    if (!cl) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(cl->assets, c.assets);
    EXPECT_EQ(cl->documents, c.documents);
    EXPECT_EQ(cl->script, c.script);
    EXPECT_EQ(cl->headless, c.headless);
    EXPECT_EQ(cl->seed, c.seed);
  }
}

// Writes a script file and returns its path.
std::string script(const std::string& dir, const std::string& text) {
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is handed out. A second call with the same folder replaces the script.
  std::ofstream(dir + "/s.txt") << text;
  return dir + "/s.txt";
}

TEST(CommandLineTest, HeadlessScriptReachesTheFirstSceneAndFailedExpectsSetTheStatus) {
  const std::string dir = (fs::temp_directory_path() / ("dawnling-cli-" + std::to_string(::getpid()))).string();
  struct Case {
    const char* text;
    int status;
  };
  // The two scripts differ only in the scene they expect, so the change of status from 0 to 1
  // comes from the failed expect alone.
  const Case cases[] = {
      {"wait 2700\nexpect scene dashboard\n", 0},
      {"wait 2700\nexpect scene nowhere\n", 1},
  };
  std::vector<std::string> lines;
  // The sink holds a reference to lines, so it must be replaced before lines goes out of scope.
  auto prev = platform::setPrintSink([&](const std::string& l) { lines.push_back(l); });
  for (const auto& c : cases) {
    CommandLine cl;
    cl.assets = DAWNLING_ASSETS_DIR;
    cl.documents = dir + "/docs";
    cl.headless = true;
    cl.seed = 3;
    cl.script = script(dir, c.text);
    const int status = runDawnling(cl, [](App& app) {
      if (!app.hasScene("dashboard")) registerTestScene(app, "dashboard", nullptr);
    });
    EXPECT_EQ(status, c.status) << c.text;
  }
  platform::setPrintSink(prev);
  fs::remove_all(dir);
}

// The real executable, when it has been built beside the resource folder.
TEST(CommandLineTest, TheExecutableRunsAScriptHeadless) {
  const fs::path exe = fs::path(DAWNLING_ASSETS_DIR).parent_path() / "dawnling";
  if (!fs::exists(exe)) GTEST_SKIP() << "dawnling is not built at " << exe;
  const std::string dir = (fs::temp_directory_path() / ("dawnling-exe-" + std::to_string(::getpid()))).string();
  const std::string s = script(dir, "wait 2700\nprint scene\nexpect scene dashboard\n");
  // Until the home menu exists the first change cannot load "dashboard": the expect then fails (status 1).
  bool hasDashboard = false;
  {
    AppDriverOptions o;
    o.stand_in_dashboard = false;
    o.start = false;
    AppDriver probe(o);
    hasDashboard = probe.app().hasScene("dashboard");
  }
  // The redirection of stderr comes after that of stdout, so both streams end up in out.txt.
  const std::string cmd = exe.string() + " --headless --seed 5 --documents " + dir + "/docs --script " + s + " > " +
                          dir + "/out.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  // std::system returns a wait status, not an exit code; WEXITSTATUS means something only after a
  // normal exit.
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), hasDashboard ? 0 : 1);
  std::ifstream out(dir + "/out.txt");
  std::string all((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  // Without a home menu the app is still in "main", which is what the script's print then shows.
  EXPECT_NE(all.find(hasDashboard ? "dashboard" : "main"), std::string::npos) << all;
  fs::remove_all(dir);
}

// A signal ends a headless script run at the next frame, however long the line it is in.
TEST(CommandLineTest, ASignalStopsAHeadlessScriptAtTheNextFrame) {
  const fs::path exe = fs::path(DAWNLING_ASSETS_DIR).parent_path() / "dawnling";
  if (!fs::exists(exe)) GTEST_SKIP() << "dawnling is not built at " << exe;
  const std::string dir = (fs::temp_directory_path() / ("dawnling-sig-" + std::to_string(::getpid()))).string();
  std::string days;
  for (int i = 0; i < 10; ++i) days += "wait 86400000\n";  // ten days of virtual time: far longer than the test
  const std::string s = script(dir, days);
  // timeout sends SIGTERM after one second; --preserve-status passes on the program's own status
  // where timeout would otherwise return 124.
  const std::string cmd = "timeout --preserve-status -s TERM 1 " + exe.string() + " --headless --documents " + dir + "/docs --script " +
                          s + " > " + dir + "/out.txt 2>&1";
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = std::system(cmd.c_str());
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_TRUE(WIFEXITED(rc));
  // 128 + 15 = 143 is also the usual status for a process that a signal killed outright, so the
  // printed line checked below is what shows that the program noticed the signal and ended by
  // itself.
  EXPECT_EQ(WEXITSTATUS(rc), 128 + SIGTERM);
  // A wide bound, since the time includes the start of the program and the one second before the
  // signal; it only has to tell a prompt stop from playing out the waits.
  EXPECT_LT(secs, 20.0);
  std::ifstream out(dir + "/out.txt");
  std::string all((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("stopped by signal 15"), std::string::npos) << all;
  fs::remove_all(dir);
}

TEST(CommandLineTest, AScriptNamingAFolderExitsNonZero) {
  const std::string dir = (fs::temp_directory_path() / ("dawnling-dir-" + std::to_string(::getpid()))).string();
  // The script path exists but is a folder. On Linux opening a folder for reading can succeed and
  // fail only at the first read, so the run must report it and not treat it as an empty script
  // that passes.
  fs::create_directories(dir + "/folder");
  std::vector<std::string> lines;
  auto prev = platform::setPrintSink([&](const std::string& l) { lines.push_back(l); });
  CommandLine cl;
  cl.assets = DAWNLING_ASSETS_DIR;
  cl.documents = dir + "/docs";
  cl.headless = true;
  cl.script = dir + "/folder";
  EXPECT_EQ(runDawnling(cl, [](App& app) {
              if (!app.hasScene("dashboard")) registerTestScene(app, "dashboard", nullptr);
            }),
            1);
  platform::setPrintSink(prev);
  // Status 1 alone could come from another failure; the message ties it to the folder.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("not a file") != std::string::npos; }));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dawnling::test
