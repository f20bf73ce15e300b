// Files: names confined to their folder, the store of small values (missing, empty, binary and huge files),
// atomic writes, lines and line counts, split, list, rename and remove.
#include <fstream>

#include "tests/platform/core_fixture.hpp"

namespace coretest {
namespace {

using platform::Dir;
using platform::Files;
using FilesTest = CoreTest;

// A refused name must fail the same way at each entry point: safeName says no, path gives an empty
// string, and reads, writes, removal, renaming and listing answer as if there were nothing there.
TEST_F(FilesTest, NamesCannotLeaveTheirFolder) {
  struct Case {
    std::string name;
    bool ok;
  };
  // Dots count only as a whole path part, so "a..b.txt" passes while "a/.." is refused although it
  // would resolve to the folder itself. The explicit length 3 keeps the NUL inside the last name;
  // without it the string would end at "a" and be a valid name.
  const Case cases[] = {
      {"score.txt", true},         {"art/UI/x.png", true},      {"a..b.txt", true},       {"./x.txt", true},
      {"", false},                 {"../x.txt", false},         {"..", false},            {"a/../../x", false},
      {"a/..", false},             {"/etc/passwd", false},      {"a\\..\\b", false},      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Files::safeName(c.name), c.ok) << c.name;
    EXPECT_EQ(files().path(c.name, Dir::Documents).empty(), !c.ok) << c.name;
  }
  // Refused names neither write nor read outside.
  EXPECT_FALSE(files().saveFile("../escape.txt", "x"));
  EXPECT_FALSE(fs::exists(root / "escape.txt"));
  // A refused read gives the same "empty" as a missing file, so the caller cannot tell them apart;
  // only the printed line shows the refusal.
  EXPECT_EQ(files().loadFile("../docs/../escape.txt"), "empty");
  EXPECT_FALSE(files().saveFile("/tmp/dawnling_escape.txt", "x"));
  EXPECT_FALSE(fs::exists("/tmp/dawnling_escape.txt"));
  EXPECT_FALSE(files().readText("../res", Dir::Documents).has_value());
  EXPECT_FALSE(files().remove("../res", Dir::Documents));
  EXPECT_FALSE(files().rename("x", "../x", Dir::Documents));
  EXPECT_TRUE(files().list(Dir::Documents, "..").empty());
  EXPECT_GE(printedContaining("Files: refused the name"), 4);
}

TEST_F(FilesTest, StoreOfSmallValues) {
  EXPECT_EQ(files().loadFile("autoswipe.txt"), "empty");
  EXPECT_TRUE(files().saveFile("autoswipe.txt", "2"));
  EXPECT_EQ(files().loadFile("autoswipe.txt"), "2");
  EXPECT_TRUE(files().saveFile("autoswipe.txt", "1"));
  EXPECT_EQ(files().loadFile("autoswipe.txt"), "1");
  EXPECT_TRUE(files().saveFile("sub/dir/v.txt", "deep"));  // folders are made inside documents
  EXPECT_EQ(files().loadFile("sub/dir/v.txt"), "deep");
  // No temporary files are left behind.
  for (const auto& name : files().list(Dir::Documents)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// The files are written straight to disk, past the store, so loadFile meets bytes that its own
// save did not produce. It answers with the first line, without its line ending or stray control
// bytes, and cut to 4096 characters.
TEST_F(FilesTest, BadStateFilesReadWithoutHarm) {
  const fs::path docs = root / "docs";
  struct Case {
    std::string name;
    std::string content;
    std::string expected;
  };
  std::string binary;
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  // 5 << 20 is 5,242,880 sevens before the first line break, so the length limit ends the value
  // and not the line.
  const std::string huge = std::string(5 << 20, '7') + "\n8";
  // An existing file with no content reads as "", distinct from the "empty" of a missing one. NUL
  // bytes are dropped without ending the value: the four bytes of nul.txt give "4x".
  const Case cases[] = {
      {"empty.txt", "", ""},
      {"crlf.txt", "3\r\n", "3"},
      {"two.txt", "1\n2\n", "1"},
      {"binary.txt", binary, "\t"},  // bytes up to the first line break: only the tab survives
      {"nul.txt", std::string("4\0\0x", 4), "4x"},
      {"huge.txt", huge, std::string(4096, '7')},
  };
  for (const auto& c : cases) {
    // The unnamed stream closes at the end of this statement, so the content is on disk before
    // loadFile opens it.
    std::ofstream(docs / c.name, std::ios::binary) << c.content;
    EXPECT_EQ(files().loadFile(c.name), c.expected) << c.name;
  }
  // A folder under a file's name counts as missing for both kinds of read.
  fs::create_directories(docs / "folder.txt");
  EXPECT_EQ(files().loadFile("folder.txt"), "empty");
  EXPECT_FALSE(files().readText("folder.txt", Dir::Documents).has_value());
  EXPECT_EQ(files().readText("huge.txt", Dir::Documents, 10)->size(), 10u);
}

TEST_F(FilesTest, LinesAndSplit) {
  struct Case {
    std::string content;
    int count;
    std::vector<std::string> lines;
  };
  // A line break ends a line and does not open another: "a\nb\n" has two lines, "\n" has one empty
  // line and "" has none.
  const Case cases[] = {
      {"", 0, {}},
      {"a", 1, {"a"}},
      {"a\nb", 2, {"a", "b"}},
      {"a\nb\n", 2, {"a", "b"}},
      {"a\r\n\r\nc", 3, {"a", "", "c"}},
      {"\n", 1, {""}},
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string name = "data/l" + std::to_string(i++) + ".txt";
    ASSERT_TRUE(files().writeText(name, Dir::Resource, c.content));
    EXPECT_EQ(files().lineCount(name, Dir::Resource), c.count) << c.content;
    for (size_t n = 0; n < c.lines.size(); ++n)
      EXPECT_EQ(files().line(name, Dir::Resource, static_cast<int>(n + 1)), c.lines[n]) << c.content;
    EXPECT_FALSE(files().line(name, Dir::Resource, c.count + 1).has_value()) << c.content;
    EXPECT_FALSE(files().line(name, Dir::Resource, 0).has_value()) << c.content;
  }
  EXPECT_EQ(files().lineCount("nothing.txt", Dir::Resource), 0);
  EXPECT_FALSE(files().line("nothing.txt", Dir::Resource, 1).has_value());

  struct SplitCase {
    std::string s;
    std::vector<std::string> parts;
  };
  // Each separator adds one part and empty parts are kept, so ",a," with two commas gives three,
  // and an empty string still gives one.
  const SplitCase splits[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a,,b", {"a", "", "b"}},
      {",a,", {"", "a", ""}},
      {"x.png,y.png", {"x.png", "y.png"}},
  };
  for (const auto& c : splits) EXPECT_EQ(Files::split(c.s, ','), c.parts) << c.s;
}

TEST_F(FilesTest, FoldersListRenameRemove) {
  EXPECT_EQ(files().dir(Dir::Documents), (root / "docs").string());
  EXPECT_TRUE(fs::is_directory(root / "tmp"));  // made at start
  ASSERT_TRUE(files().writeText("b.jpg", Dir::Documents, "B"));
  ASSERT_TRUE(files().writeText("a.jpg", Dir::Documents, "A"));
  // b.jpg was written first, so this order comes from the names and not from the time of writing.
  EXPECT_EQ(files().list(Dir::Documents), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_TRUE(files().rename("a.jpg", "b.jpg", Dir::Documents));  // replaces
  EXPECT_EQ(files().readText("b.jpg", Dir::Documents), "A");
  EXPECT_FALSE(files().exists("a.jpg", Dir::Documents));
  EXPECT_FALSE(files().rename("a.jpg", "c.jpg", Dir::Documents));
  EXPECT_TRUE(files().remove("b.jpg", Dir::Documents));
  EXPECT_FALSE(files().remove("b.jpg", Dir::Documents));
  EXPECT_TRUE(files().list(Dir::Documents).empty());
  EXPECT_TRUE(files().list(Dir::Documents, "none").empty());
}

TEST(FilesAtomicTest, WriteReplacesWholeOrNothing) {
  // The process id keeps test runs going on at the same time out of each other's folder, which the
  // entry count below relies on.
  const fs::path dir = fs::temp_directory_path() / ("dawnling_atomic_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string target = (dir / "v.txt").string();
  ASSERT_TRUE(Files::writeAtomic(target, "old"));
  // A write into a folder that does not exist fails and leaves nothing behind.
  std::vector<std::string> lines;
  // The sink holds a reference to the local lines, so the former sink is put back before the test
  // goes on.
  auto old = platform::setPrintSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(Files::writeAtomic((dir / "no" / "v.txt").string(), "new"));
  platform::setPrintSink(old);
  EXPECT_EQ(lines.size(), 1u);
  ASSERT_TRUE(Files::writeAtomic(target, std::string(100000, 'n')));
  std::ifstream in(target);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got.size(), 100000u);
  // Only v.txt may remain: a leftover temporary file, or a "no" folder made by the failed write,
  // would raise the count to 2.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace coretest
