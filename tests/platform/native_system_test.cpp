// Opening addresses (only http, https and mailto; the address reaches xdg-open as one argument, never a
// shell), system information, the install id kept in the documents folder, exit and the rating prompt.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

// These tests cover the services of Native that reach outside the program: the opener for
// addresses, system data, a file in the documents folder and the exit request. The fixture holds
// native by pointer, so a test can replace it to imitate a later run on the same folder, and
// TearDown can destroy it before the base class cleans up. Tests that change PATH put it back
// before their first assertion.
struct SystemTest : testing::ScratchRuntimeTest {
  std::unique_ptr<Native> native = std::make_unique<Native>(rt);

  void TearDown() override {
    native.reset();
    ScratchRuntimeTest::TearDown();
  }
};

TEST_F(SystemTest, OpenUrlAcceptsOnlyWebAndMailAddresses) {
  std::vector<std::string> hooked;
  native->openUrlHook = [&](const std::string& u) { hooked.push_back(u); };
  struct Case {
    std::string url;
    bool opened;
  } cases[] = {
      {"https://example.com/store?id=1&x=2", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:someone@example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"", false},
      {"--help", false},
      {"https://example.com/\nrm -rf /", false},
  };
  std::vector<std::string> expected;
  for (auto& c : cases) {
    EXPECT_EQ(native->openURL(c.url), c.opened) << c.url;
    if (c.opened) expected.push_back(c.url);
  }
  EXPECT_EQ(hooked, expected);
  EXPECT_EQ(native->openedUrls, expected);
  EXPECT_TRUE(printed("openURL refused"));
}

TEST_F(SystemTest, AddressReachesXdgOpenAsOneArgument) {
  // A stand-in xdg-open on PATH writes down how many arguments it got and the first one.
  std::string bin = root + "/bin";
  fs::create_directories(bin);
  std::string out = root + "/opened.txt";
  {
    // The inner scope closes the stream, so the script is complete on disk before it is run.
    std::ofstream s(bin + "/xdg-open");
    // The script writes to a ".tmp" name and then renames it, so once the waiting loop sees the
    // file, both of its lines are there.
    s << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << out << ".tmp' && mv '" << out << ".tmp' '" << out
      << "'\n";
  }
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

  std::string marker = root + "/injected";
  // Holds a semicolon, a command substitution and both kinds of quote. If a shell parsed it, touch
  // could create the marker file.
  std::string url = "https://example.com/a?b=1;touch " + marker + "&c=$(touch " + marker + ")'\"";
  bool opened = native->openURL(url);
  // Restored before the assertion, because a failed ASSERT returns at once and would leave later
  // tests with the changed PATH.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(opened);

  // The opener may still be running when openURL returns, so its file is awaited for up to 200
  // times 10 ms, about two seconds.
  for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(native->openedUrls, std::vector<std::string>{url});
}

TEST_F(SystemTest, MissingOpenerIsAClearFailure) {
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH is replaced here, not extended, so an xdg-open installed on the machine cannot be found.
  setenv("PATH", (root + "/nothing-here").c_str(), 1);
  bool opened = native->openURL("https://example.com");
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(printed("xdg-open"));
  EXPECT_TRUE(native->openedUrls.empty());
}

TEST_F(SystemTest, SystemInformation) {
  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  EXPECT_EQ(native->platformName(), "Linux");
  EXPECT_EQ(native->platformVersion(), u.release);
  EXPECT_FALSE(native->model().empty());
}

TEST_F(SystemTest, InstallIdIsKeptAndRepaired) {
  std::string id = native->installId();
  ASSERT_EQ(id.size(), 36u);
  // The text has groups of 8, 4, 4, 4 and 12 digits with hyphens between, so index 14 (8+1+4+1) is
  // the first digit of the third group, which holds the version.
  EXPECT_EQ(id[14], '4');  // a random (version 4) UUID
  EXPECT_EQ(native->installId(), id);
  EXPECT_EQ(rt.files().loadFile("installid.txt"), id);

  // A new object has nothing remembered from the earlier calls, so the same id can only come from
  // the file.
  native = std::make_unique<Native>(rt);  // a later run
  EXPECT_EQ(native->installId(), id);

  // Content that is no valid id is replaced by a new one and reported, not returned.
  rt.files().saveFile("installid.txt", "garbage\x01");
  native = std::make_unique<Native>(rt);
  std::string fresh = native->installId();
  EXPECT_EQ(fresh.size(), 36u);
  EXPECT_NE(fresh, id);
  EXPECT_TRUE(printed("damaged"));

  // Another install gets another id.
  fs::remove(root + "/documents/installid.txt");
  native = std::make_unique<Native>(rt);
  EXPECT_NE(native->installId(), fresh);
}

TEST_F(SystemTest, FlagsExitAndRatingPrompt) {
  native->setIdleTimer(false);
  EXPECT_FALSE(native->idleTimer());
  native->setStatusBarHidden(true);
  EXPECT_TRUE(native->statusBarHidden());

  std::vector<std::string> hooked;
  native->openUrlHook = [&](const std::string& u) { hooked.push_back(u); };
  // An empty address is only reported. A given one goes out through the same hook as openURL.
  native->showRatingPrompt("");
  EXPECT_TRUE(printed("no store address"));
  EXPECT_TRUE(hooked.empty());
  native->showRatingPrompt("https://store.example/app");
  EXPECT_EQ(hooked, std::vector<std::string>{"https://store.example/app"});

  EXPECT_FALSE(rt.quitting());
  native->requestExit();
  EXPECT_TRUE(native->exitRequested());
  EXPECT_TRUE(rt.quitting());
}

}  // namespace
}  // namespace platform
