// Files with write-behind: reads see every write at once, the disk follows in the order of the writes, flush
// and the store's end put everything on disk, a failed write is reported, and a process killed at any moment
// leaves every file whole and the files no further apart than the order of their writes allows.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/platform_fixture.hpp"
#include "platform/files.hpp"

namespace {

namespace fs = std::filesystem;
using platform::Dir;
using platform::Files;
using platform::testing::PrintCapture;
using platform::testing::TempDir;

std::optional<std::string> onDisk(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Store {
  TempDir dir{"dawnling_behind"};
  fs::path docs = dir.path() / "docs";
  Files files{(dir.path() / "res").string(), docs.string(), (dir.path() / "tmp").string(), true};
};

TEST(FilesBehindTest, ReadsSeeEveryWriteAtOnceAndTheDiskFollows) {
  Store s;
  ASSERT_TRUE(s.files.writeBehind());
  struct Step {
    const char* what;
    std::function<void(Files&)> act;
    const char* name;
    const char* value;  // loadFile's answer right after the step
  };
  const Step steps[] = {
      {"first save", [](Files& f) { f.saveFile("stars.txt", "1"); }, "stars.txt", "1"},
      {"saved again", [](Files& f) { f.saveFile("stars.txt", "2"); }, "stars.txt", "2"},
      {"two lines read as the first", [](Files& f) { f.saveFile("mode.txt", "read\nmyself"); }, "mode.txt", "read"},
      {"in a subfolder", [](Files& f) { f.saveFile("gallery/last.txt", "7"); }, "gallery/last.txt", "7"},
      {"removed", [](Files& f) { f.remove("stars.txt", Dir::Documents); }, "stars.txt", "empty"},
      {"saved after removal", [](Files& f) { f.saveFile("stars.txt", "3"); }, "stars.txt", "3"},
      {"refused name", [](Files& f) { EXPECT_FALSE(f.saveFile("../out.txt", "x")); }, "../out.txt", "empty"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.act(s.files);
    EXPECT_EQ(s.files.loadFile(st.name), st.value);
    EXPECT_EQ(s.files.exists(st.name, Dir::Documents), std::string(st.value) != "empty");
  }
  EXPECT_EQ(s.files.line("mode.txt", Dir::Documents, 2), "myself");
  EXPECT_EQ(s.files.lineCount("mode.txt", Dir::Documents), 2);
  EXPECT_EQ(s.files.readText("gallery/last.txt", Dir::Documents), "7");

  s.files.flush();
  EXPECT_EQ(onDisk(s.docs / "stars.txt"), "3");
  EXPECT_EQ(onDisk(s.docs / "mode.txt"), "read\nmyself");
  EXPECT_EQ(onDisk(s.docs / "gallery" / "last.txt"), "7");
  EXPECT_FALSE(fs::exists(s.dir.path() / "out.txt"));
  // Once written, reads come from the disk again (a change made there shows).
  std::ofstream(s.docs / "stars.txt") << "9";
  EXPECT_EQ(s.files.loadFile("stars.txt"), "9");
  const std::vector<std::string> names = s.files.list(Dir::Documents);
  EXPECT_EQ(names, (std::vector<std::string>{"gallery", "mode.txt", "stars.txt"})) << "no temporary file left";
}

TEST(FilesBehindTest, ARemovalIsNotUndoneByAnEarlierWriteAndTheEndFlushes) {
  TempDir dir("dawnling_behind_end");
  const fs::path docs = dir.path() / "docs";
  {
    Files f((dir.path() / "res").string(), docs.string(), (dir.path() / "tmp").string(), true);
    for (int i = 0; i < 200; ++i) f.saveFile("gone.txt", std::string(2000, char('a' + i % 26)));
    EXPECT_TRUE(f.remove("gone.txt", Dir::Documents));
    EXPECT_FALSE(f.remove("never.txt", Dir::Documents));
    for (int i = 0; i <= 100; ++i) f.saveFile("count.txt", std::to_string(i));
  }
  EXPECT_FALSE(fs::exists(docs / "gone.txt"));
  EXPECT_EQ(onDisk(docs / "count.txt"), "100") << "the store's end waits for its writes";
}

TEST(FilesBehindTest, AFailedWriteIsReportedAndReadsShowTheDisk) {
  Store s;
  s.files.saveFile("ok.txt", "1");
  s.files.flush();
  // A file where the subfolder should be: the write cannot be made.
  std::ofstream(s.docs / "blocked") << "x";
  PrintCapture out;
  out.startCapture();
  EXPECT_TRUE(s.files.saveFile("blocked/v.txt", "2"));
  s.files.flush();
  EXPECT_TRUE(out.printed("Files: cannot write")) << "reported on the event thread";
  EXPECT_EQ(s.files.loadFile("blocked/v.txt"), "empty");
  EXPECT_EQ(s.files.loadFile("ok.txt"), "1");
}

// A child process saves two files in turn as fast as it can and is killed with SIGKILL at some moment; every
// file is then missing (not yet written) or holds one whole value, and the second is never ahead of the first.
TEST(FilesBehindTest, AKillAtAnyMomentLeavesEveryFileWhole) {
  auto value = [](int i) { return std::to_string(i) + ":" + std::string(5000 + i % 7 * 1000, char('a' + i % 26)); };
  auto indexOf = [&](const std::optional<std::string>& text) -> int {
    if (!text) return -1;
    const size_t colon = text->find(':');
    if (colon == std::string::npos || colon == 0) return -2;
    const int i = std::stoi(text->substr(0, colon));
    return *text == value(i) ? i : -2;
  };
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir("dawnling_behind_kill");
    const fs::path docs = dir.path() / "docs";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      Files f((dir.path() / "res").string(), docs.string(), (dir.path() / "tmp").string(), true);
      for (int i = 0;; ++i) {
        f.saveFile("first.txt", value(i));
        f.saveFile("second.txt", value(i));
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // a busy game, not a flood
        if (i == 20) {
          const char c = 1;
          (void)!::write(ready[1], &c, 1);
        }
      }
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 7));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const int first = indexOf(onDisk(docs / "first.txt"));
    const int second = indexOf(onDisk(docs / "second.txt"));
    EXPECT_NE(first, -2) << "first.txt is torn";
    EXPECT_NE(second, -2) << "second.txt is torn";
    EXPECT_TRUE(second == first || second == first - 1) << first << " then " << second;
  }
}

}  // namespace
