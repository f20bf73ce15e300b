// The reward purse, award counters, gallery marks, prize run and reading counters (see database.hpp).
#include "core/database.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/app.hpp"
#include "core/database_db.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

// Rewards and progress live in two stores: state files hold the star total, the prize run and the
// reading counts, while the SQLite tables FEATURELOCK and PAGESTATUS hold the awards given per
// feature and the coloured gallery pages. The Database constructor opens app_.db if needed and
// seeds empty tables, so it must run before the queries. updatePrizeValue joins the stores: it
// reads the run from the files, checks the feature's award count and writes to either side. The
// order of the names below fixes the FEATURELOCK ids, 1 to 12.
const char* const kFeatureNames[12] = {"readtome",       "readmyself",       "magiccolor",    "mygallery",
                                       "recording",      "avatar",           "game1easylevel", "game1mediumlevel",
                                       "game1hardlevel", "game2easylevel",   "game2mediumlevel", "game2hardlevel"};

namespace statefile {

// The whole trimmed text must be one number: " 7 " gives 7, while "12abc" and blank text give
// nullopt.
std::optional<double> parseNumber(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return std::nullopt;
  std::string s = text.substr(b, e - b);
  // Plain decimal notation only: no hexadecimal, infinities or NaN from strtod.
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The end check catches text whose characters are all allowed but form no single number: in
  // "1-2" strtod stops after the 1. The finite check catches overflow, as in "1e999".
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> parseWholeNumber(const std::string& text) {
  auto v = parseNumber(text);
  // The value counts, not the notation: "5.0" and "1e3" pass, "2.5" does not. Up to 9.0e15 a
  // double still holds every whole number exactly and the cast cannot overflow.
  if (!v || std::floor(*v) != *v || std::fabs(*v) > 9.0e15) return std::nullopt;
  return static_cast<long long>(*v);
}

double loadNumber(platform::Files& files, const std::string& name, double fallback) {
  std::string text = files.loadFile(name);
  // The text "empty" stands for no value and gives the fallback silently; only text that fails to
  // parse is logged.
  if (text == "empty") return fallback;
  if (auto v = parseNumber(text)) return *v;
  platform::print("State file \"" + name + "\" holds \"" + text.substr(0, 40) + "\", which is no number; " +
                  "reading it as the default");
  return fallback;
}

long long loadWholeNumber(platform::Files& files, const std::string& name, long long fallback) {
  std::string text = files.loadFile(name);
  if (text == "empty") return fallback;
  if (auto v = parseWholeNumber(text)) return *v;
  platform::print("State file \"" + name + "\" holds \"" + text.substr(0, 40) + "\", which is no whole number; " +
                  "reading it as the default");
  return fallback;
}

}  // namespace statefile

// Counts pages read in order, each once per run. Pages 1, 2, 3 give 3; going back to 2 and on to 3
// adds nothing, because 3 is not above highWater_; page 4 then gives 4. Page 1 starts a new run.
// Any mode but "readtome" uses the other counter.
void ReadingCounter::update(const std::string& mode, int pageNo) {
  const state::File& counter = mode == "readtome" ? state::readToMeRewardCount : state::readmyselfRewardCount;
  if (pageNo == 1) {
    highWater_ = 1;
    counter.save(files_, 1);
  } else {
    long long last = state::sceneno.number(files_);
    if (pageNo == last + 1 && pageNo > highWater_) {
      counter.save(files_, counter.number(files_) + 1);
      highWater_ = pageNo;
    }
  }
  // Saved last, since the test above needs the page of the previous call.
  state::sceneno.save(files_, pageNo);
}

Database::Database(App& app) : app_(app), readingCounter_(app.files()) {
  // A handle that is already open is reused. It belongs to the App, which closes it after this
  // object is gone, so the destructor leaves it alone.
  if (!app_.db) app_.db = sql::openChecked(app_.files().path("DWL.db", platform::Dir::Documents));
  createPageTable();
  createFeatureLockTable();
}

Database::~Database() { removeStarText(); }

void Database::createPageTable() {
  sqlite3* db = app_.db;
  // Seeds only an empty table, so marks from earlier runs survive a restart.
  if (!sql::ensureTable(db, "PAGESTATUS", {"id", "MYGALLERYPAGECOLORED"},
                        "CREATE TABLE IF NOT EXISTS PAGESTATUS (id INTEGER PRIMARY KEY, MYGALLERYPAGECOLORED)") ||
      !sql::isEmpty(db, "PAGESTATUS"))
    return;
  std::vector<std::vector<sql::Value>> rows;
  for (int id = 1; id <= 11; ++id) rows.push_back({int64_t{id}, std::string("false")});
  sql::insertRows(db, "INSERT INTO PAGESTATUS (id, MYGALLERYPAGECOLORED) VALUES (?, ?)", rows, "seeding PAGESTATUS");
}

void Database::createFeatureLockTable() {
  sqlite3* db = app_.db;
  if (!sql::ensureTable(db, "FEATURELOCK", {"id", "FEATURESELECTED", "NOOFAWARDTIME"},
                        "CREATE TABLE IF NOT EXISTS FEATURELOCK (id INTEGER PRIMARY KEY, FEATURESELECTED, NOOFAWARDTIME)") ||
      !sql::isEmpty(db, "FEATURELOCK"))
    return;
  std::vector<std::vector<sql::Value>> rows;
  for (int i = 1; i <= 12; ++i) rows.push_back({int64_t{i}, std::string(kFeatureNames[i - 1]), int64_t{0}});
  sql::insertRows(db, "INSERT INTO FEATURELOCK (id, FEATURESELECTED, NOOFAWARDTIME) VALUES (?, ?, ?)", rows,
                  "seeding FEATURELOCK");
}

double Database::loadFile1(const std::string& name, double fallback) {
  return statefile::loadNumber(app_.files(), name, fallback);
}

int Database::getTotalStars() { return static_cast<int>(state::totalStars.number(app_.files())); }

void Database::addStar(int n) {
  int total = getTotalStars() + n;
  state::totalStars.save(app_.files(), total);
  if (starText_) starText_->setText(std::to_string(total));
}

// Replaces the total and, unlike addStar, leaves a shown star text as it is.
void Database::saveStars(int n) { state::totalStars.save(app_.files(), n); }

void Database::displayStarText() { removeStarText(); }

void Database::changeTotalStarValue(const std::string& text) {
  if (starText_) starText_->setText(text);
}

void Database::removeStarText() {
  if (starImage_) starImage_->removeSelf();
  if (starText_) starText_->removeSelf();
  starImage_.reset();
  starText_.reset();
}

int Database::getNoOfTimesAwardGivenInfeature(const std::string& feature) {
  int count = 0;
  auto rows = sql::query(app_.db,
                         "SELECT NOOFAWARDTIME FROM FEATURELOCK WHERE FEATURESELECTED = ? ORDER BY id LIMIT 1",
                         {feature}, "reading the award count of " + feature);
  if (rows && !rows->empty()) count = static_cast<int>((*rows)[0].integer("NOOFAWARDTIME", 0));
  // From 5000 stars on, the stored count is ignored and 5 is returned, which is over the limit of
  // 2 in updatePrizeValue, so no more prizes are given.
  if (getTotalStars() >= 5000) count = 5;
  return count;
}

void Database::updateNoOfTimesAwardGivenInfeature(const std::string& feature, int n) {
  // FEATURESELECTED is not unique, so the subquery picks the lowest id, the same row that the
  // reading query uses.
  sql::exec(app_.db,
            "UPDATE FEATURELOCK SET NOOFAWARDTIME = ? WHERE id = "
            "(SELECT id FROM FEATURELOCK WHERE FEATURESELECTED = ? ORDER BY id LIMIT 1)",
            {int64_t{n}, feature}, "writing the award count of " + feature);
}

// Sets every count to 5, not 0, so updatePrizeValue gives no prize afterwards.
void Database::resetNoOfTimesAwardGiven() {
  state::rewardCount.save(app_.files(), 1);
  state::rewardCountrms.save(app_.files(), 1);
  sql::exec(app_.db, "UPDATE FEATURELOCK SET NOOFAWARDTIME = ?", {int64_t{5}}, "resetting the award counts");
}

// Returns true when a prize is due. The target is tested before this call's page is counted: with
// target 9, pages 1 to 9 bring gotStars to 9 and the next call returns true.
bool Database::updatePrizeValue(int index, const std::string& feature, int target) {
  auto& files = app_.files();
  if (feature == "none") {
    state::gotStars.save(files, "0");
    state::prevValue.save(files, "0");
    return false;
  }
  const int n = getNoOfTimesAwardGivenInfeature(feature);
  if (n >= 2) return false;
  const int got = static_cast<int>(state::gotStars.number(files));
  const int prev = static_cast<int>(state::prevValue.number(files));
  if (feature == "readtome" || feature == "readmyself") target = 9;
  if (got == target) {
    // The run itself is not cleared here; a call with "none" does that.
    updateNoOfTimesAwardGivenInfeature(feature, n + 1);
    return true;
  }
  if (feature != "mygallery") {
    // A prevValue of 0 means no page to follow on from. After page 3, page 4 extends the run; a
    // gap or a repeated page takes the next branch and drops the count to 1.
    if (prev != 0 && index - prev == 1) {
      state::gotStars.save(files, std::to_string(got + 1));
      state::prevValue.save(files, std::to_string(index));
    } else if (prev != 0) {
      state::gotStars.save(files, "1");
      state::prevValue.save(files, "0");
    } else {
      state::gotStars.save(files, "1");
      state::prevValue.save(files, std::to_string(index));
    }
  } else if (!checkMyGalleryPageColored(index)) {
    // Gallery pages count in any order, but only when newly coloured; a page already marked sets
    // the count back to 0.
    updateMyGalleryPageColored(index);
    state::gotStars.save(files, std::to_string(got + 1));
  } else {
    state::gotStars.save(files, "0");
  }
  return false;
}

bool Database::checkMyGalleryPageColored(int id) {
  auto rows = sql::query(app_.db, "SELECT MYGALLERYPAGECOLORED FROM PAGESTATUS WHERE id = ?", {int64_t{id}},
                         "reading the gallery mark of page " + std::to_string(id));
  // A failed query or a missing row reads as not coloured.
  return rows && !rows->empty() && (*rows)[0].text("MYGALLERYPAGECOLORED") == "true";
}

void Database::updateMyGalleryPageColored(int id) {
  sql::exec(app_.db, "UPDATE PAGESTATUS SET MYGALLERYPAGECOLORED = ? WHERE id = ?", {std::string("true"), int64_t{id}},
            "marking gallery page " + std::to_string(id));
}

void Database::resetMyGalleryPageColored() {
  sql::exec(app_.db, "UPDATE PAGESTATUS SET MYGALLERYPAGECOLORED = ?", {std::string("false")},
            "clearing the gallery marks");
}

void Database::goBackFromStore() {
  std::string name = state::cancelTxt.text(app_.files());
  if (!app_.hasScene(name)) {
    platform::print("\"" + std::string(state::cancelTxt.name) + "\" names no scene (\"" + name.substr(0, 40) + "\"); going to the home menu");
    name = "dashboard";
  }
  // Tested after the fallback, so an unknown name replaced by "dashboard" does not stop the audio.
  // The rfind from position 0 matches names that begin with "story3shot".
  if (name.rfind("story3shot", 0) == 0 || name == "recording" || name == "avatarVideo" || name == "matchemup" ||
      name == "varivozad") {
    if (app_.audio) app_.audio->stopAll();
    app_.mainSoundPlayed = false;
  }
  if (app_.stagehand) app_.stagehand->changeScene(name, "fade");
}

}  // namespace dawnling
