// The recordings of one story: the database "st_recordings" + story + ".db" in the documents folder with its
// table recordings (id, shot, name, date, time), every statement with bound values; and the texts of the
// recorder's list (a row's data, its name and date parts, a length as mm:ss, a date as y/m/d).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace dawnling {

class App;

struct StoredRecording {
  int64_t id = 0;
  std::string shot, name, date, time;
};

class RecordingStore {
 public:
  // Opens (a damaged file is moved aside and its readable rows kept) and makes the table if it is missing.
  RecordingStore(App& app, int story);
  ~RecordingStore();  // closes
  RecordingStore(const RecordingStore&) = delete;
  RecordingStore& operator=(const RecordingStore&) = delete;

  static std::string fileName(int story);  // "st_recordings3.db"

  // The rows of a page in the order the database gives them; empty when the query fails (printed).
  std::vector<StoredRecording> rowsOf(int page);
  // Whether a row holds this file name; a failing query answers true, so that nothing is overwritten.
  bool nameExists(const std::string& fileName);
  bool add(int page, const std::string& fileName, const std::string& date, const std::string& time);
  // Deletes the rows of a file name; false when the statement fails.
  bool remove(const std::string& fileName);
  void close();
  bool open() const { return db_ != nullptr; }

 private:
  sqlite3* db_ = nullptr;
};

namespace recordings {

inline constexpr const char* kNoRecording = "No recording saved";
inline const std::string kTenBlanks(10, ' ');

// A row's data: name, ten blanks, date, ten blanks, time.
std::string rowData(const StoredRecording& r);
// The name part (up to and including the first ".aif") and the date part (from the first digit after it);
// data without ".aif" is all name and no date.
struct RowParts {
  std::string name, date;
};
RowParts splitRowData(const std::string& data);
// A length in ms as whole seconds rounded up, "mm:ss" with at least two digits each (59.2 s: "01:00").
std::string lengthText(double ms);
// A local date as year/month/day without leading zeros ("2025/5/6").
std::string dateText(const std::tm& local);

}  // namespace recordings

}  // namespace dawnling
