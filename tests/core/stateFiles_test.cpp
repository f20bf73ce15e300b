// The table of state files: every file is declared once with a default that its kind can read, a missing or
// damaged file reads as that default (a damaged one is reported), and the start values are written only where a
// file is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/database.hpp"
#include "core/stateFiles.hpp"
#include "tests/core/core_fixture.hpp"

namespace dawnling::test {
namespace {

TEST(StateFiles, EachFileIsDeclaredOnceWithADefaultItsKindReads) {
  std::set<std::string> names;
  for (const state::File* f : state::all()) {
    SCOPED_TRACE(f->name);
    EXPECT_TRUE(names.insert(f->name).second) << "declared twice";
    EXPECT_TRUE(std::string(f->name).ends_with(".txt"));
    if (f->kind != state::Kind::Text) {
      ASSERT_TRUE(statefile::parseWholeNumber(f->fallback).has_value());
      if (f->kind == state::Kind::Flag) {
        EXPECT_EQ(*statefile::parseWholeNumber(f->fallback), 0);
      }
    }
  }
  // The files the second half of the app hands between its scenes are there.
  for (const char* n : {"gameMode.txt", "insidegame.txt", "insidegamesound.txt", "helpshow.txt", "bestScore.txt",
                        "varivozadhelpshow.txt", "extraTimeForGame.txt", "mchelp.txt", "mchelpshake.txt", "mghelp.txt",
                        "mygallery1.txt", "mgUnsavedImgNo3.txt", "rechelp.txt"})
    EXPECT_TRUE(names.count(n)) << n;
}

TEST(StateFiles, MissingAndDamagedFilesReadAsTheDefault) {
  CoreRig rig(false);
  auto& files = rig.rt->files();
  struct Case {
    const char* stored;  // nullptr: missing
    long long number;
    bool reported;
  };
  // state::gameMode: a whole number whose default is 1.
  const Case cases[] = {{nullptr, 1, false}, {"3", 3, false},    {" 2 ", 2, false}, {"3.0", 3, false},
                        {"2.5", 1, true},    {"three", 1, true}, {"", 1, true},     {"-4", -4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    std::filesystem::remove(rig.dir.path() / "docs" / state::gameMode.name);
    if (c.stored) state::gameMode.save(files, c.stored);
    rig.lines.clear();
    EXPECT_EQ(state::gameMode.number(files), c.number);
    EXPECT_EQ(rig.printed("State file \"gameMode.txt\" holds"), c.reported);
    EXPECT_EQ(state::gameMode.exists(files), c.stored != nullptr) << "reading never creates the file";
    EXPECT_EQ(state::gameMode.stored(files).has_value(), c.stored && !c.reported);
  }
  // A text file reads as its default only while it is missing.
  EXPECT_EQ(state::cancelTxt.text(files), "empty");
  state::cancelTxt.save(files, "story3shot4");
  EXPECT_EQ(state::cancelTxt.text(files), "story3shot4");
  // Flags: missing is off, a damaged value is off, any other number is on.
  EXPECT_FALSE(state::mchelp.flag(files));
  state::mchelp.save(files, "yes");
  EXPECT_FALSE(state::mchelp.flag(files));
  state::mchelp.save(files, 1);
  EXPECT_TRUE(state::mchelp.flag(files));
}

TEST(StateFiles, StartValuesAreWrittenOnlyWhereAFileIsMissing) {
  CoreRig rig(false);
  auto& files = rig.rt->files();
  state::readMode.save(files, 2);
  state::writeStartValues(files);
  EXPECT_EQ(state::readMode.text(files), "2") << "a stored reading mode stays";
  for (const state::File* f : state::all()) {
    SCOPED_TRACE(f->name);
    // A start value of "empty" is written but reads as a missing file, as every "empty" does.
    EXPECT_EQ(f->exists(files), f->start != nullptr && std::string(f->start) != "empty");
    if (f->start && f != &state::readMode) {
      EXPECT_EQ(f->text(files), f->start);
    }
  }
  EXPECT_FALSE(state::readMode.saveIfMissing(files, "1"));
  EXPECT_TRUE(state::bestScore.saveIfMissing(files, "4"));
  EXPECT_EQ(state::bestScore.number(files), 4);
}

}  // namespace
}  // namespace dawnling::test
