// The recordings database and the texts of the recorder's rows: lengths rounded up to whole seconds, dates
// without leading zeros, rows split at their file name, rows kept per page, names with quotes taken as values,
// and a damaged database file replaced by a working one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/app.hpp"
#include "platform/files.hpp"
#include "studio/recordingStore.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling {
namespace {

using test::AppDriver;
using test::AppDriverOptions;

TEST(RecordingTexts, LengthsAreWholeSecondsRoundedUp) {
  struct Case {
    double ms;
    const char* text;
  };
  // 59200 ms gives "01:00" because the rounding to 60 seconds comes before the split into minutes.
  // Splitting first would give "00:60". Minutes are not carried into hours, so 6000 seconds read
  // "100:00".
  for (Case c : {Case{6000, "00:06"}, Case{15000, "00:15"}, Case{75000, "01:15"}, Case{59200, "01:00"},
                 Case{6000.5, "00:07"}, Case{1, "00:01"}, Case{0, "00:00"}, Case{600000, "10:00"},
                 Case{6000000, "100:00"}}) {
    EXPECT_EQ(recordings::lengthText(c.ms), c.text) << c.ms;
  }
}

TEST(RecordingTexts, DatesHaveNoLeadingZeros) {
  std::tm may6{};
  may6.tm_year = 2025 - 1900;
  // tm_mon counts from 0, so 4 is May, and tm_year counts from 1900. dateText has to undo both
  // offsets.
  may6.tm_mon = 4;
  may6.tm_mday = 6;
  EXPECT_EQ(recordings::dateText(may6), "2025/5/6");
  std::tm dec31{};
  dec31.tm_year = 2024 - 1900;
  dec31.tm_mon = 11;
  dec31.tm_mday = 31;
  EXPECT_EQ(recordings::dateText(dec31), "2024/12/31");
}

TEST(RecordingTexts, ARowSplitsAfterItsFileName) {
  const std::string blanks(10, ' ');
  struct Case {
    std::string data, name, date;
  };
  // "Story_2_Taif.aif" contains "aif" before its extension, so a search for those letters without
  // the dot would cut the name short. The single blank in "ab 1" belongs to the name. A text with
  // nothing after the name, such as the empty row's, comes back whole with an empty date.
  for (const Case& c : {Case{"Story_2_Taif.aif" + blanks + "2025/5/6" + blanks + "00:06", "Story_2_Taif.aif",
                             "2025/5/6" + blanks + "00:06"},
                        Case{"Story_10_ab 1.aif" + blanks + "2024/12/31" + blanks + "01:15", "Story_10_ab 1.aif",
                             "2024/12/31" + blanks + "01:15"},
                        Case{"No recording saved", "No recording saved", ""},
                        Case{"Story_1_x.aif", "Story_1_x.aif", ""}}) {
    const auto parts = recordings::splitRowData(c.data);
    EXPECT_EQ(parts.name, c.name) << c.data;
    EXPECT_EQ(parts.date, c.date) << c.data;
  }
  // The way back: the name, date and time are joined by ten blanks each, and the first two fields
  // do not appear in the text.
  EXPECT_EQ(recordings::rowData({1, "2", "Story_2_Mila.aif", "2025/5/6", "00:06"}),
            "Story_2_Mila.aif" + blanks + "2025/5/6" + blanks + "00:06");
}

struct RecordingStoreTest : ::testing::Test {
  // The app is not started, because the store needs no scene, only the app's files.
  AppDriver drv{AppDriverOptions{.start = false}};
  std::string dbPath() { return drv.app().files().path("st_recordings3.db", platform::Dir::Documents); }
};

TEST_F(RecordingStoreTest, RowsArePerPageAndNamesAreValues) {
  {
    RecordingStore store(drv.app(), 3);
    // Opening the store creates its file, before any row is added.
    EXPECT_TRUE(std::filesystem::exists(dbPath()));
    EXPECT_TRUE(store.rowsOf(2).empty());
    EXPECT_TRUE(store.add(2, "Story_2_Mila.aif", "2025/5/6", "00:06"));
    EXPECT_TRUE(store.add(2, "Story_2_O'Neil.aif", "2025/5/6", "00:15"));
    EXPECT_TRUE(store.add(10, "Story_10_Mila.aif", "2025/5/7", "01:15"));
    EXPECT_TRUE(store.nameExists("Story_2_O'Neil.aif"));
    EXPECT_FALSE(store.nameExists("Story_3_Mila.aif"));
    // Pasted into a query as text, this name would make the condition true for the rows stored
    // above. Taken as a value, it matches none.
    EXPECT_FALSE(store.nameExists("x' OR '1'='1"));
    ASSERT_EQ(store.rowsOf(2).size(), 2u);
    // Rows come back in the order they were added, so index 1 is the second one.
    EXPECT_EQ(store.rowsOf(2)[1].name, "Story_2_O'Neil.aif");
    EXPECT_EQ(store.rowsOf(2)[1].time, "00:15");
    EXPECT_EQ(store.rowsOf(10).size(), 1u) << "page 10 is not page 1";
    EXPECT_TRUE(store.rowsOf(1).empty());
    EXPECT_TRUE(store.remove("Story_2_Mila.aif"));
    EXPECT_FALSE(store.nameExists("Story_2_Mila.aif"));
  }
  // The first store went out of scope at the end of the block, so these rows can only come from
  // the file.
  RecordingStore again(drv.app(), 3);  // a later visit finds what was stored
  ASSERT_EQ(again.rowsOf(2).size(), 1u);
  EXPECT_EQ(again.rowsOf(2)[0].date, "2025/5/6");
  EXPECT_EQ(RecordingStore::fileName(3), "st_recordings3.db");
}

TEST_F(RecordingStoreTest, ADamagedFileIsMovedAsideAndTheStoreWorks) {
  // 3000 letters are no database. The temporary stream closes at the end of the statement, so the
  // bytes are on disk before the store opens the file.
  std::ofstream(dbPath(), std::ios::binary) << std::string(3000, 'x');
  RecordingStore store(drv.app(), 3);
  EXPECT_TRUE(drv.printed("st_recordings3.db"));
  EXPECT_TRUE(store.add(1, "Story_1_a.aif", "2025/5/6", "00:01"));
  EXPECT_EQ(store.rowsOf(1).size(), 1u);
  store.close();
  EXPECT_FALSE(store.add(1, "Story_1_b.aif", "2025/5/6", "00:01")) << "a closed store stores nothing";
  EXPECT_TRUE(store.nameExists("Story_1_b.aif")) << "a closed store claims every name, so nothing is overwritten";
}

}  // namespace
}  // namespace dawnling
