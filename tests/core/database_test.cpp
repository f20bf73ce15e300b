// The database "DWL.db" (seeding of the five tables, relaunch, damage), state-file numbers, the reading counters,
// the prize run, the purse and the award counters.
#include <sqlite3.h>

#include <algorithm>

#include "core/database_db.hpp"
#include "tests/core/core_fixture.hpp"

namespace dawnling::testing {
namespace {

// Runs the real database and state-file code against scratch folders and checks what it leaves in
// "DWL.db", in the small text files and on the console. A test usually calls boot(), which builds
// a fresh runtime and App over the same folders, so a second boot() plays a relaunch and finds
// whatever the test changed in between. Tables are read back through plain SQL, state files
// through doc() and messages through printedLine(). Captured lines pile up across boots, so a test
// clears them before it looks for a message of a later step. Code that rewrites the database file
// closes the connection before the next boot, which then reads the file from disk.
class DatabaseTest : public CoreTest {
 protected:
  // A failed count becomes -1, so a missing table cannot pass for an empty one.
  int64_t count(const std::string& table) { return sql::countRows(app->db, table).value_or(-1); }
  // A failed query gives the same empty list as a query without matches. Check the size or the
  // table's count before indexing a row or relying on a loop over the rows.
  std::vector<sql::Row> rows(const std::string& sqlText) {
    return sql::query(app->db, sqlText).value_or(std::vector<sql::Row>{});
  }
};

TEST_F(DatabaseTest, FreshInstallSeedsTheFiveTables) {
  boot();
  EXPECT_EQ(count("FEATURELOCK"), 12);
  EXPECT_EQ(count("PAGESTATUS"), 11);
  // The 4 and the 3 come from the lists in writeResources(): four entries in each magic colour
  // list, three gallery thumbs. Changing those lists means changing these numbers.
  EXPECT_EQ(count("MAGICCOLORS"), 4);
  EXPECT_EQ(count("MYGALLERY"), 3);
  EXPECT_EQ(count("MYGALLERYVIEW"), 1);

  auto features = rows("SELECT * FROM FEATURELOCK");
  ASSERT_EQ(features.size(), 12u);
  for (size_t i = 0; i < features.size(); ++i) {
    // Ids start at 1 while the array starts at 0, so kFeatureNames[3] is the row with id 4.
    // Reordering the names would move the ids.
    EXPECT_EQ(features[i].integer("id"), static_cast<int64_t>(i + 1));
    EXPECT_EQ(features[i].text("FEATURESELECTED"), kFeatureNames[i]);
    EXPECT_EQ(features[i].integer("NOOFAWARDTIME", -1), 0);
  }
  for (const auto& r : rows("SELECT * FROM PAGESTATUS")) EXPECT_EQ(r.text("MYGALLERYPAGECOLORED"), "false");

  auto colours = rows("SELECT * FROM MAGICCOLORS");
  ASSERT_EQ(colours.size(), 4u);
  // Index 1 is the row with id 2. Its four columns come from four separate files and are matched
  // by position: m2, h2, c2 and n2 are each the second entry of their list.
  EXPECT_EQ(colours[1].integer("id"), 2);
  EXPECT_EQ(colours[1].text("THUMBIMAGE"), "m2.png");
  EXPECT_EQ(colours[1].text("THUMBHOVERIMAGE"), "h2.png");
  EXPECT_EQ(colours[1].text("COLORBG"), "c2.png");
  EXPECT_EQ(colours[1].text("NORMALBG"), "n2.png");
  for (const auto& r : colours) {
    EXPECT_EQ(r.text("STATUS"), "false");
    EXPECT_EQ(r.text("STORYID"), "DWL01");
  }
  auto gallery = rows("SELECT * FROM MYGALLERY");
  ASSERT_EQ(gallery.size(), 3u);
  EXPECT_EQ(gallery[2].text("THUMBIMAGE"), "t3.png");
  EXPECT_EQ(gallery[2].text("TEMPLATEIMAGE"), "p3.png");
  auto view = rows("SELECT * FROM MYGALLERYVIEW");
  ASSERT_EQ(view.size(), 1u);
  // The single view row keeps a whole list as one comma-joined value, without the line break that
  // ends the resource file.
  EXPECT_EQ(view[0].text("WORDSLIST"), "sun,bed,bus");
  EXPECT_EQ(view[0].text("STAMPSLIST"), "s1.png,s2.png");
}

TEST_F(DatabaseTest, RelaunchAddsNoRowAndKeepsWhatChanged) {
  boot();
  // One change goes in by SQL and one through the database's own method, and both have to outlive
  // the relaunches.
  sql::exec(app->db, "UPDATE MAGICCOLORS SET STATUS = 'true' WHERE id = 2");
  app->database->updateMyGalleryPageColored(4);
  boot();
  // Two relaunches send the start-up twice over tables that are already filled. Seeding that
  // ignored the existing rows would show up in the counts below.
  boot();
  EXPECT_EQ(count("FEATURELOCK"), 12);
  EXPECT_EQ(count("PAGESTATUS"), 11);
  EXPECT_EQ(count("MAGICCOLORS"), 4);
  EXPECT_EQ(count("MYGALLERY"), 3);
  EXPECT_EQ(count("MYGALLERYVIEW"), 1);
  EXPECT_EQ(rows("SELECT STATUS FROM MAGICCOLORS WHERE id = 2")[0].text("STATUS"), "true");
  EXPECT_TRUE(app->database->checkMyGalleryPageColored(4));
}

TEST_F(DatabaseTest, DamagedFileIsKeptAsideAndRebuilt) {
  const std::string garbage = "this is not a database at all, just some text that a crash left behind\n";
  // The text has to be in place before the first boot, so that start-up meets it instead of
  // creating a new database.
  writeFile(docs / "DWL.db", garbage + std::string(5000, 'x'));
  boot();
  EXPECT_TRUE(printedLine("\"DWL.db\" is damaged"));
  ASSERT_TRUE(fs::exists(docs / "DWL.db.damaged"));
  std::ifstream kept(docs / "DWL.db.damaged", std::ios::binary);
  // Comparing only the opening text is enough to tell the old file from a new database.
  std::string head(garbage.size(), '\0');
  kept.read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(head, garbage);
  EXPECT_EQ(count("FEATURELOCK"), 12);
  EXPECT_EQ(count("MAGICCOLORS"), 4);
  EXPECT_TRUE(sql::healthy(app->db));
}

TEST_F(DatabaseTest, DatabaseWithDamagedPagesIsRebuilt) {
  boot();
  // The connection is closed first so that it can neither serve cached pages nor write over the
  // junk.
  app->closeDb();
  // Overwrite the pages after the header: the file still starts like a database.
  {
    // Opening with both in and out keeps the existing contents. With out alone the stream would
    // cut the file to nothing, and there would be no intact header left to test.
    std::fstream f(docs / "DWL.db", std::ios::in | std::ios::out | std::ios::binary);
    // With 4096-byte pages this skips page 1, which holds the file header and the schema, and the
    // 8192 bytes of junk cover pages 2 and 3.
    f.seekp(4096);
    std::string junk(8192, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  printed.clear();
  boot();
  EXPECT_TRUE(printedLine("is damaged"));
  EXPECT_TRUE(fs::exists(docs / "DWL.db.damaged"));
  EXPECT_EQ(count("FEATURELOCK"), 12);
  EXPECT_EQ(count("PAGESTATUS"), 11);
}

// Overwrites the pages of one table with garbage; every other table's pages stay as they were.
void damageTable(const fs::path& file, sqlite3* db, const std::string& table) {
  // SQLite records in sqlite_master the page where each table's tree begins. The lookup needs an
  // open connection, so the caller closes the database only afterwards.
  auto root = sql::query(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", {table});
  auto pageSize = sql::query(db, "PRAGMA page_size");
  // A failed ASSERT in a helper returns from the helper only. The test is marked as failed, but
  // the caller carries on.
  ASSERT_TRUE(root && !root->empty() && pageSize && !pageSize->empty());
  const int64_t page = (*root)[0].integer("rootpage");
  const int64_t size = (*pageSize)[0].integer("page_size");
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  // SQLite counts pages from 1, so page 5 of 4096 bytes begins at offset 16384. One page is
  // overwritten, which is the whole table as long as its rows fit on the root page.
  f.seekp((page - 1) * size);
  const std::string junk(static_cast<size_t>(size), '\x5a');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(DatabaseTest, APageOfGarbageKeepsTheIntactRowsOfTheOtherTables) {
  boot();
  // Three tables get values that differ from the seeded ones. Without that, rescued rows could not
  // be told from freshly seeded rows.
  sql::exec(app->db, "UPDATE MAGICCOLORS SET STATUS = 'true' WHERE id IN (1, 3)");
  app->database->updateMyGalleryPageColored(5);
  sql::exec(app->db, "UPDATE FEATURELOCK SET NOOFAWARDTIME = 2 WHERE id = 4");
  sqlite3* db = app->db;
  damageTable(docs / "DWL.db", db, "MYGALLERY");
  app->closeDb();
  printed.clear();
  boot();
  EXPECT_TRUE(printedLine("it is kept as \"DWL.db.damaged\""));
  EXPECT_TRUE(sql::healthy(app->db));
  // What was intact survives; the damaged table is seeded afresh.
  EXPECT_EQ(rows("SELECT id FROM MAGICCOLORS WHERE STATUS = 'true' ORDER BY id").size(), 2u);
  EXPECT_TRUE(app->database->checkMyGalleryPageColored(5));
  EXPECT_EQ(rows("SELECT NOOFAWARDTIME FROM FEATURELOCK WHERE id = 4")[0].integer("NOOFAWARDTIME"), 2);
  EXPECT_EQ(count("MYGALLERY"), 3);
  EXPECT_EQ(count("FEATURELOCK"), 12);
}

TEST_F(DatabaseTest, ASecondDamageKeepsTheFirstCopy) {
  for (int round = 1; round <= 3; ++round) {
    // Each round writes over the database that the previous boot rebuilt, so every boot meets new
    // damage. The round number in the text shows later which copy is which.
    writeFile(docs / "DWL.db", "damage number " + std::to_string(round) + std::string(3000, 'x'));
    printed.clear();
    boot();
    EXPECT_TRUE(printedLine("is damaged")) << round;
    app->closeDb();
  }
  const std::pair<const char*, const char*> kept[] = {
      {"DWL.db.damaged", "damage number 1"}, {"DWL.db.damaged2", "damage number 2"}, {"DWL.db.damaged3", "damage number 3"}};
  for (const auto& [name, head] : kept) {
    std::ifstream f(docs / name, std::ios::binary);
    // "damage number 1" is 15 characters long, so the read stops just before the filler.
    std::string first(15, '\0');
    f.read(first.data(), 15);
    EXPECT_EQ(first, head) << name;
  }
}

TEST_F(DatabaseTest, ATableWithOtherColumnsIsRebuiltOnce) {
  boot();
  sql::exec(app->db, "DROP TABLE MAGICCOLORS");
  // The new table has the right name and an id but none of the other columns, so a check that the
  // table merely exists would let it through.
  sql::exec(app->db, "CREATE TABLE MAGICCOLORS (id INTEGER PRIMARY KEY, SOMETHINGELSE)");
  app->closeDb();
  printed.clear();
  boot();
  EXPECT_TRUE(printedLine("table MAGICCOLORS does not have the columns it should"));
  EXPECT_EQ(count("MAGICCOLORS"), 4);
  EXPECT_EQ(rows("SELECT STATUS FROM MAGICCOLORS WHERE id = 1")[0].text("STATUS"), "false");
  app->closeDb();
  printed.clear();
  // The rebuilt table must satisfy the column check at the next start, otherwise the user's rows
  // would be thrown away at each launch.
  boot();
  EXPECT_FALSE(printedLine("does not have the columns"));
}

TEST_F(DatabaseTest, MissingResourceListLeavesItsTableEmptyUntilNextLaunch) {
  // A row takes one value from each of the four lists, so one missing list leaves the whole table
  // empty instead of half filled. MYGALLERY is seeded all the same.
  fs::remove(res / "data/magiccolorhoverimage.txt");
  boot();
  EXPECT_TRUE(printedLine("\"data/magiccolorhoverimage.txt\" is missing"));
  EXPECT_EQ(count("MAGICCOLORS"), 0);
  EXPECT_EQ(count("MYGALLERY"), 3);
  writeFile(res / "data/magiccolorhoverimage.txt", "h1.png,h2.png,h3.png,h4.png\n");
  boot();
  EXPECT_EQ(count("MAGICCOLORS"), 4);
}

TEST_F(DatabaseTest, ShortPartnerListGivesEmptyEntriesAndSaysSo) {
  // There are still three thumbs, and they set the number of rows. A short list therefore blanks
  // the later entries, whereas a missing list leaves the table empty.
  writeFile(res / "data/mygallerytemplates.txt", "p1.png\n");
  boot();
  EXPECT_TRUE(printedLine("\"data/mygallerytemplates.txt\" has fewer entries"));
  auto gallery = rows("SELECT * FROM MYGALLERY");
  ASSERT_EQ(gallery.size(), 3u);
  EXPECT_EQ(gallery[0].text("TEMPLATEIMAGE"), "p1.png");
  EXPECT_EQ(gallery[2].text("TEMPLATEIMAGE"), "");
}

TEST_F(DatabaseTest, ValuesAreBoundNotWrittenIntoTheStatement) {
  boot();
  // Pasted into a quoted SQL condition, this text would close the quote and add a condition that
  // is true for every row, setting all twelve counters to 7. As a bound value it is just a name
  // that matches no row.
  const std::string hostile = "readtome' OR '1'='1";
  app->database->updateNoOfTimesAwardGivenInfeature(hostile, 7);
  EXPECT_EQ(app->database->getNoOfTimesAwardGivenInfeature(hostile), 0);
  for (const auto& r : rows("SELECT NOOFAWARDTIME FROM FEATURELOCK")) EXPECT_EQ(r.integer("NOOFAWARDTIME"), 0);
  EXPECT_EQ(count("FEATURELOCK"), 12);
}

TEST_F(DatabaseTest, FailingStatementSaysWhatFailed) {
  boot();
  printed.clear();
  EXPECT_FALSE(sql::exec(app->db, "UPDATE NOSUCHTABLE SET A = ?", {int64_t{1}}, "updating the missing table"));
  EXPECT_TRUE(printedLine("Database: updating the missing table failed: no such table: NOSUCHTABLE"));
  // The statement has one parameter and gets no value. SQLite itself would treat an unbound
  // parameter as NULL, so the wrapper has to compare the counts and refuse.
  EXPECT_FALSE(sql::exec(app->db, "UPDATE FEATURELOCK SET NOOFAWARDTIME = ?", {}, "a short update"));
  EXPECT_TRUE(printedLine("Database: a short update failed: 0 values for 1 parameters"));
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
  boot();
  {
    // The inner block sets the lifetime of tx. Leaving it without a commit undoes the delete, so
    // the 0 seen inside becomes 11 again outside.
    sql::Transaction tx(app->db, "a test");
    ASSERT_TRUE(tx.ok());
    sql::exec(app->db, "DELETE FROM PAGESTATUS");
    EXPECT_EQ(count("PAGESTATUS"), 0);
  }
  EXPECT_EQ(count("PAGESTATUS"), 11);
}

TEST_F(DatabaseTest, RowsGoInAllTogetherOrNotAtAll) {
  boot();
  ASSERT_TRUE(sql::exec(app->db, "CREATE TABLE T (k UNIQUE)"));
  EXPECT_TRUE(sql::isEmpty(app->db, "T"));
  // The third row repeats the 1 of the first and breaks the UNIQUE rule after two rows have gone
  // in.
  EXPECT_FALSE(sql::insertRows(app->db, "INSERT INTO T (k) VALUES (?)", {{int64_t{1}}, {int64_t{2}}, {int64_t{1}}},
                               "filling T"));
  EXPECT_TRUE(printedLine("Database: filling T failed"));
  EXPECT_EQ(count("T"), 0) << "the rows before the failing one went back out";
  EXPECT_TRUE(sql::insertRows(app->db, "INSERT INTO T (k) VALUES (?)", {{int64_t{1}}, {int64_t{2}}}, "filling T"));
  EXPECT_EQ(count("T"), 2);
  EXPECT_FALSE(sql::isEmpty(app->db, "T"));
  EXPECT_FALSE(sql::isEmpty(app->db, "NOSUCHTABLE")) << "a table that cannot be counted is not taken for empty";
}

struct NumberCase {
  const char* stored;  // nullptr: no file
  double fallback;
  double expected;
  bool reported;
};

TEST_F(DatabaseTest, LoadFile1ReadsNumbersAndFallsBack) {
  boot();
  // The text "empty" is also what doc() gives for an absent file, so it takes the fallback without
  // a message. "0x10" and "nan", which the C library's strtod would accept, count as garbage here.
  const NumberCase cases[] = {
      {nullptr, 0, 0, false}, {"empty", 7, 7, false}, {"1", 0, 1, false},   {" 42 ", 0, 42, false},
      {"2.5", 0, 2.5, false}, {"abc", 3, 3, true},    {"1x", 3, 3, true},   {"0x10", 5, 5, true},
      {"", 9, 9, true},       {"nan", 4, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    // Without this, the case with no stored text would read the file of an earlier case.
    fs::remove(docs / "flag.txt");
    if (c.stored) app->files().saveFile("flag.txt", c.stored);
    printed.clear();
    EXPECT_EQ(app->utility->loadFile1("flag.txt", c.fallback), c.expected);
    EXPECT_EQ(app->database->loadFile1("flag.txt", c.fallback), c.expected);
    EXPECT_EQ(printedLine("State file \"flag.txt\" holds"), c.reported);
    // Reading must neither create a missing file nor remove a damaged one.
    EXPECT_EQ(fs::exists(docs / "flag.txt"), c.stored != nullptr);
  }
}

TEST_F(DatabaseTest, WholeNumbersParse) {
  EXPECT_EQ(statefile::parseWholeNumber("3"), 3);
  EXPECT_EQ(statefile::parseWholeNumber(" 3.0\n"), 3);
  // A fraction is refused rather than cut to 3, while "3.0" above passes because its value is
  // whole.
  EXPECT_EQ(statefile::parseWholeNumber("3.5"), std::nullopt);
  EXPECT_EQ(statefile::parseWholeNumber("3abc"), std::nullopt);
  // 1e400 lies beyond the range of a double, which ends near 1.8e308.
  EXPECT_EQ(statefile::parseWholeNumber("1e400"), std::nullopt);
  EXPECT_EQ(statefile::parseWholeNumber(""), std::nullopt);
}

struct RewardStep {
  int page;
  int counter;  // "readToMeRewardCount.txt" afterwards
  int sceneno;
};

TEST_F(DatabaseTest, UpdateRewardCountsPagesReachedOneAfterAnother) {
  // In run 1, page 5 comes after 3, so the counter stays at 3; page 6 then follows 5 and makes it
  // 4, and page 1 sets it back to 1. In run 2, going back to 4 and on to 5 again counts nothing
  // twice. The scene number follows the latest page in each case.
  const std::vector<std::vector<RewardStep>> runs = {
      {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {5, 3, 5}, {6, 4, 6}, {1, 1, 1}},
      {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {4, 5, 4}, {5, 5, 5}, {6, 6, 6}},
      {{2, 2, 2}, {1, 1, 1}, {2, 2, 2}},
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE("run " + std::to_string(r + 1));
    boot();
    // boot() keeps the documents, so the counters of the previous run have to be removed by hand.
    for (const char* f : {"readToMeRewardCount.txt", "sceneno.txt"}) fs::remove(docs / f);
    for (const auto& step : runs[r]) {
      SCOPED_TRACE("page " + std::to_string(step.page));
      app->utility->updateReward("readtome", step.page);
      std::string counter = doc("readToMeRewardCount.txt");
      // The counter file may not exist yet, which stands for a count of 1. std::stoi would throw
      // on the text "empty".
      EXPECT_EQ(counter == "empty" ? 1 : std::stoi(counter), step.counter);
      EXPECT_EQ(doc("sceneno.txt"), std::to_string(step.sceneno));
    }
  }
}

TEST_F(DatabaseTest, UpdateRewardKeepsEachModeInItsOwnFile) {
  boot();
  app->utility->updateReward("readmyself", 1);
  app->utility->updateReward("readmyself", 2);
  EXPECT_EQ(doc("readmyselfRewardCount.txt"), "2");
  EXPECT_EQ(doc("readToMeRewardCount.txt"), "empty");
  // A mode name that is neither of the two lands in the read-myself file, where page 1 takes the
  // counter from 2 back to 1.
  app->database->updateReward("other", 1);
  EXPECT_EQ(doc("readmyselfRewardCount.txt"), "1");
}

TEST_F(DatabaseTest, PurseAndAwardCounters) {
  boot();
  auto& db = *app->database;
  EXPECT_EQ(db.getTotalStars(), 20);
  db.addStar(3);
  EXPECT_EQ(doc("TotalStars.txt"), "23");
  EXPECT_EQ(db.getTotalStars(), 23);
  db.updateNoOfTimesAwardGivenInfeature("magiccolor", 1);
  EXPECT_EQ(db.getNoOfTimesAwardGivenInfeature("magiccolor"), 1);
  EXPECT_EQ(db.getNoOfTimesAwardGivenInfeature("nosuchfeature"), 0);
  // A purse this large makes the award count of every feature read 5, including "magiccolor",
  // which stood at 1.
  db.saveStars(5000);
  for (const char* f : kFeatureNames) EXPECT_EQ(db.getNoOfTimesAwardGivenInfeature(f), 5);
  db.saveStars(20);
  // Despite its name, the reset leaves the award counts at 5, not 0. The two reward counters go to
  // 1.
  db.resetNoOfTimesAwardGiven();
  EXPECT_EQ(doc("rewardCount.txt"), "1");
  EXPECT_EQ(doc("rewardCountrms.txt"), "1");
  for (const char* f : kFeatureNames) EXPECT_EQ(db.getNoOfTimesAwardGivenInfeature(f), 5);
  db.displayStarText();
  EXPECT_EQ(db.getStarImage(), nullptr);
  EXPECT_EQ(db.getStarText(), nullptr);
}

TEST_F(DatabaseTest, GalleryMarks) {
  boot();
  auto& db = *app->database;
  EXPECT_FALSE(db.checkMyGalleryPageColored(3));
  db.updateMyGalleryPageColored(3);
  EXPECT_TRUE(db.checkMyGalleryPageColored(3));
  EXPECT_FALSE(db.checkMyGalleryPageColored(12));
  // PAGESTATUS has eleven rows, so page 12 has none. The update changes nothing and adds no row.
  db.updateMyGalleryPageColored(12);
  EXPECT_FALSE(db.checkMyGalleryPageColored(12));
  EXPECT_EQ(count("PAGESTATUS"), 11);
  db.resetMyGalleryPageColored();
  EXPECT_FALSE(db.checkMyGalleryPageColored(3));
}

// One updatePrizeValue call: the page, the expected return value, and the exact texts of
// "GotStars.txt" and "prevValue.txt" afterwards.
struct PrizeStep {
  int index;
  bool answer;
  const char* got;
  const char* prev;
};

TEST_F(DatabaseTest, PrizeRunOfTheColouringPicker) {
  boot();
  // The target is 3. Pages 3 and 4 count 1 and 2; page 6 skips one, so the count falls to 1 and
  // the previous page is stored as 0. Pages 8, 9 and 10 then build up to 3, still answering false.
  // Only the next call, page 11, finds the run complete, answers true and leaves both files as
  // they were.
  const PrizeStep steps[] = {{3, false, "1", "3"}, {4, false, "2", "4"}, {6, false, "1", "0"}, {8, false, "1", "8"},
                             {9, false, "2", "9"}, {10, false, "3", "10"}, {11, true, "3", "10"}};
  for (const auto& s : steps) {
    SCOPED_TRACE("page " + std::to_string(s.index));
    EXPECT_EQ(app->database->updatePrizeValue(s.index, "magiccolor", 3), s.answer);
    EXPECT_EQ(doc("GotStars.txt"), s.got);
    EXPECT_EQ(doc("prevValue.txt"), s.prev);
  }
  EXPECT_EQ(app->database->getNoOfTimesAwardGivenInfeature("magiccolor"), 1);
}

TEST_F(DatabaseTest, PrizeRunOtherCases) {
  boot();
  auto& db = *app->database;
  // Reading modes aim at 9 whatever the target.
  app->files().saveFile("GotStars.txt", "9");
  // Nine stored stars would fall short of the 10 passed in, so a true answer shows that the
  // argument is not used.
  EXPECT_TRUE(db.updatePrizeValue(5, "readmyself", 10));
  EXPECT_EQ(db.getNoOfTimesAwardGivenInfeature("readmyself"), 1);
  // "none" clears the run.
  EXPECT_FALSE(db.updatePrizeValue(0, "none", 100));
  EXPECT_EQ(doc("GotStars.txt"), "0");
  EXPECT_EQ(doc("prevValue.txt"), "0");
  // The gallery counts unmarked pages and starts over on a marked one.
  EXPECT_FALSE(db.updatePrizeValue(2, "mygallery", 5));
  EXPECT_EQ(doc("GotStars.txt"), "1");
  EXPECT_TRUE(db.checkMyGalleryPageColored(2));
  EXPECT_FALSE(db.updatePrizeValue(2, "mygallery", 5));
  EXPECT_EQ(doc("GotStars.txt"), "0");
  // After a home-menu visit every count is 5: nothing changes.
  db.resetNoOfTimesAwardGiven();
  app->files().saveFile("GotStars.txt", "4");
  app->files().saveFile("prevValue.txt", "3");
  // Page 4 follows the stored 3, so a running count would move here. Unchanged files show that the
  // call left the run alone.
  EXPECT_FALSE(db.updatePrizeValue(4, "readtome", 10));
  EXPECT_EQ(doc("GotStars.txt"), "4");
  EXPECT_EQ(doc("prevValue.txt"), "3");
}

TEST_F(DatabaseTest, PrizeRunWithGarbageInItsFilesStartsOver) {
  boot();
  app->files().saveFile("GotStars.txt", "lots");
  app->files().saveFile("prevValue.txt", "??");
  printed.clear();
  EXPECT_FALSE(app->database->updatePrizeValue(3, "magiccolor", 3));
  EXPECT_TRUE(printedLine("\"GotStars.txt\" holds"));
  // printedLine() only tells that a line occurred at least once, so the lines are counted here.
  EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                          [](const std::string& l) { return l.find("\"GotStars.txt\" holds") != std::string::npos; }),
            1)
      << "each damaged file is reported once";
  EXPECT_EQ(doc("GotStars.txt"), "1");
  EXPECT_EQ(doc("prevValue.txt"), "3");
}

TEST_F(DatabaseTest, GoBackFromStoreGoesOnlyToKnownScenes) {
  boot();
  registerScene<FakeScene>("dashboard");
  registerScene<FakeScene>("outline");
  app->utility->setIapCancelTxt("outline");
  app->database->goBackFromStore();
  // The scene change runs on the virtual clock, so time has to be moved on before the new scene is
  // current.
  rt->advance(1000);
  EXPECT_EQ(app->stagehand->getCurrScene(), "outline");
  // This is not the name of a registered scene, so the call prints a line and falls back to the
  // dashboard, which has to be registered for that.
  app->files().saveFile("cancelTxt.txt", "../../etc/passwd");
  app->database->goBackFromStore();
  rt->advance(1000);
  EXPECT_TRUE(printedLine("names no scene"));
  EXPECT_EQ(app->stagehand->getCurrScene(), "dashboard");
}

TEST_F(DatabaseTest, GoBackFromStoreToAStoryPageStopsTheSound) {
  boot();
  registerScene<FakeScene>("story3shot4");
  app->files().saveFile("cancelTxt.txt", "story3shot4");
  app->utility->playJingle();
  // Without a jingle that is really playing, the last check would pass even if nothing had been
  // stopped.
  ASSERT_TRUE(app->audio->isActive(app->utility->jingleChannel()));
  app->database->goBackFromStore();
  // The clock is not advanced after the call, so the sound must have stopped within
  // goBackFromStore() itself, not at the end of the scene change.
  EXPECT_FALSE(app->mainSoundPlayed);
  EXPECT_FALSE(app->audio->isActive(app->utility->jingleChannel()));
}

}  // namespace
}  // namespace dawnling::testing
