// The gallery and colouring tables (MYGALLERY, MYGALLERYVIEW, MAGICCOLORS): created when missing and seeded, in
// one transaction each, from the resource lists only while they are empty, so a relaunch adds no row. A missing
// list leaves its table empty (and so seeded at the next launch); a short partner list gives empty entries.
#include <sqlite3.h>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/database_db.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {

// Line 1 of a resource list split at ","; nullopt (reported) when the list is missing.
std::optional<std::vector<std::string>> readList(platform::Files& files, const std::string& name,
                                                 const std::string& table) {
  auto line = files.line(name, platform::Dir::Resource, 1);
  if (!line) {
    platform::print("Database: \"" + name + "\" is missing; " + table + " is left empty");
    return std::nullopt;
  }
  // A list with Windows line ends leaves a carriage return on the line, which would otherwise
  // become part of the last entry.
  std::string text = *line;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return Utility::split(text, ",");
}

// The caller keeps one warned flag per list, so a partner list that is ten entries short is
// reported once and not ten times.
std::string entry(const std::vector<std::string>& list, size_t i, const std::string& listName, bool& warned) {
  if (i < list.size()) return list[i];
  if (!warned) {
    platform::print("Database: \"" + listName + "\" has fewer entries than its partner list; the missing ones are empty");
    warned = true;
  }
  return "";
}

}  // namespace

void Utility::createTables() {
  // The health check may hand back a different handle, so the result replaces app_.db before
  // anything else uses it. A copy of the handle taken earlier must not be used after this call.
  app_.db = sql::ensureHealthy(app_.db, app_.files().path("DWL.db", platform::Dir::Documents));
  sqlite3* db = app_.db;
  sql::ensureTable(db, "MYGALLERY", {"id", "THUMBIMAGE", "TEMPLATEIMAGE", "STORYID"},
                   "CREATE TABLE IF NOT EXISTS MYGALLERY (id INTEGER PRIMARY KEY, THUMBIMAGE, TEMPLATEIMAGE, STORYID)");
  sql::ensureTable(db, "MYGALLERYVIEW", {"id", "WORDSLIST", "STAMPSLIST", "STORYID"},
                   "CREATE TABLE IF NOT EXISTS MYGALLERYVIEW (id INTEGER PRIMARY KEY, WORDSLIST, STAMPSLIST, STORYID)");
  sql::ensureTable(db, "MAGICCOLORS", {"id", "THUMBIMAGE", "THUMBHOVERIMAGE", "COLORBG", "NORMALBG", "STATUS", "STORYID"},
                   "CREATE TABLE IF NOT EXISTS MAGICCOLORS (id INTEGER PRIMARY KEY, THUMBIMAGE, THUMBHOVERIMAGE, "
                   "COLORBG, NORMALBG, STATUS, STORYID)");
  // Seeding comes last because its emptiness tests and inserts need the three tables to exist.
  updateTable("DWL01");
}

// Seeds each table on its own, so one that is already filled does not stop the others. The
// emptiness test looks at the whole table and not at storyCode: once rows exist, a call with
// another code adds nothing.
void Utility::updateTable(const std::string& storyCode) {
  sqlite3* db = app_.db;
  auto& files = app_.files();

  if (sql::isEmpty(db, "MYGALLERY")) {
    auto thumbs = readList(files, "data/mygallerythumbs.txt", "MYGALLERY");
    auto templates = readList(files, "data/mygallerytemplates.txt", "MYGALLERY");
    // Both lists must be present, or no row is written. The thumbs list sets the number of rows: 5
    // thumbs with 3 templates give 5 rows, the last two with an empty TEMPLATEIMAGE, while surplus
    // templates are ignored.
    if (thumbs && templates) {
      bool warned = false;
      std::vector<std::vector<sql::Value>> rows;
      for (size_t i = 0; i < thumbs->size(); ++i)
        rows.push_back({(*thumbs)[i], entry(*templates, i, "data/mygallerytemplates.txt", warned), storyCode});
      sql::insertRows(db, "INSERT INTO MYGALLERY (THUMBIMAGE, TEMPLATEIMAGE, STORYID) VALUES (?, ?, ?)", rows,
                      "seeding MYGALLERY");
    }
  }

  // Unlike the other two tables this one gets a single row, with the word line and the stamp line
  // stored whole and not split at the commas. If both files are missing, the message names the
  // words file.
  if (sql::isEmpty(db, "MYGALLERYVIEW")) {
    auto words = files.line("data/mygallerywords.txt", platform::Dir::Resource, 1);
    auto stamps = files.line("data/mygallerystamps.txt", platform::Dir::Resource, 1);
    if (!words || !stamps) {
      platform::print(std::string("Database: \"") + (!words ? "data/mygallerywords.txt" : "data/mygallerystamps.txt") +
                      "\" is missing; MYGALLERYVIEW is left empty");
    } else {
      sql::insertRows(db, "INSERT INTO MYGALLERYVIEW (WORDSLIST, STAMPSLIST, STORYID) VALUES (?, ?, ?)",
                      {{*words, *stamps, storyCode}}, "seeding MYGALLERYVIEW");
    }
  }

  if (sql::isEmpty(db, "MAGICCOLORS")) {
    auto images = readList(files, "data/magiccolorimage.txt", "MAGICCOLORS");
    auto hovers = readList(files, "data/magiccolorhoverimage.txt", "MAGICCOLORS");
    auto normals = readList(files, "data/magiccolornormalbg.txt", "MAGICCOLORS");
    auto colours = readList(files, "data/magiccolorcolorbg.txt", "MAGICCOLORS");
    // Entries of the four lists belong together by position, so their order in the files matters.
    // The values are pushed in the column order of the INSERT, where COLORBG stands before
    // NORMALBG although the lists are read the other way round. STATUS starts as the text "false",
    // not as a number.
    if (images && hovers && normals && colours) {
      bool warnedH = false, warnedC = false, warnedN = false;
      std::vector<std::vector<sql::Value>> rows;
      for (size_t i = 0; i < images->size(); ++i)
        rows.push_back({(*images)[i], entry(*hovers, i, "data/magiccolorhoverimage.txt", warnedH),
                        entry(*colours, i, "data/magiccolorcolorbg.txt", warnedC),
                        entry(*normals, i, "data/magiccolornormalbg.txt", warnedN), std::string("false"), storyCode});
      sql::insertRows(db,
                      "INSERT INTO MAGICCOLORS (THUMBIMAGE, THUMBHOVERIMAGE, COLORBG, NORMALBG, STATUS, STORYID) "
                      "VALUES (?, ?, ?, ?, ?, ?)",
                      rows, "seeding MAGICCOLORS");
    }
  }
}

// A thin pass to the state file reader, which is given the fallback along with the name.
double Utility::loadFile1(const std::string& name, double fallback) {
  return statefile::loadNumber(app_.files(), name, fallback);
}

}  // namespace dawnling
