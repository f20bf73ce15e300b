// The recordings database and the texts of its rows.
#include "studio/recordingStore.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/app.hpp"
#include "core/database_db.hpp"
#include "platform/files.hpp"

namespace dawnling {

// Keeps one story's recordings in an SQLite file and turns its rows into list text and back. The
// constructor opens the connection in db_, which the queries and writes share. While db_ is null,
// rowsOf is empty and add and remove return false, but nameExists answers true. The functions in
// the recordings namespace work on plain values and need no open store.
RecordingStore::RecordingStore(App& app, int story) {
  const std::string path = app.files().path(fileName(story), platform::Dir::Documents);
  // With no path the rows live in memory and vanish when the connection closes.
  db_ = sql::openChecked(path.empty() ? ":memory:" : path);
  sql::exec(db_,
            "CREATE TABLE IF NOT EXISTS recordings (id INTEGER PRIMARY KEY autoincrement, shot, name, date, time);",
            {}, "the recordings table");
}

RecordingStore::~RecordingStore() { close(); }

std::string RecordingStore::fileName(int story) { return "st_recordings" + std::to_string(story) + ".db"; }

void RecordingStore::close() {
  if (db_) sqlite3_close_v2(db_);
  // Nulling the handle lets the destructor follow an explicit close without closing twice.
  db_ = nullptr;
}

std::vector<StoredRecording> RecordingStore::rowsOf(int page) {
  std::vector<StoredRecording> out;
  if (!db_) return out;
  // The page goes in as a string here and in add: shot has no declared type, so SQLite would not
  // match the number 3 with the text "3".
  auto rows = sql::query(db_, "SELECT id, shot, name, date, time FROM recordings WHERE shot = ?",
                         {std::to_string(page)}, "the recordings of a page");
  if (!rows) return out;
  for (const auto& r : *rows)
    out.push_back({r.integer("id"), r.text("shot"), r.text("name"), r.text("date"), r.text("time")});
  return out;
}

bool RecordingStore::nameExists(const std::string& fileName) {
  if (!db_) return true;
  auto rows = sql::query(db_, "SELECT 1 FROM recordings WHERE name = ? LIMIT 1", {fileName}, "a recording's name");
  return !rows || !rows->empty();
}

bool RecordingStore::add(int page, const std::string& fileName, const std::string& date, const std::string& time) {
  return db_ && sql::exec(db_, "INSERT INTO recordings (shot, name, date, time) VALUES (?, ?, ?, ?)",
                          {std::to_string(page), fileName, date, time}, "a new recording");
}

bool RecordingStore::remove(const std::string& fileName) {
  return db_ && sql::exec(db_, "DELETE FROM recordings WHERE name = ?", {fileName}, "a deleted recording");
}

namespace recordings {

std::string rowData(const StoredRecording& r) { return r.name + kTenBlanks + r.date + kTenBlanks + r.time; }

RowParts splitRowData(const std::string& data) {
  const size_t at = data.find(".aif");
  if (at == std::string::npos) return {data, ""};
  RowParts p{data.substr(0, at + 4), ""};
  for (size_t i = at + 4; i < data.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(data[i]))) {
      // Takes everything to the end, so a time after the date stays in this part.
      p.date = data.substr(i);
      break;
    }
  return p;
}

std::string lengthText(double ms) {
  // The 1e-9 keeps a rounding error just above a whole second from adding one; 61500 ms gives 62,
  // shown as "01:02". Zero, negative and NaN lengths give 0.
  const long long seconds = ms > 0 ? static_cast<long long>(std::ceil(ms / 1000 - 1e-9)) : 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", seconds / 60, seconds % 60);
  return buf;
}

std::string dateText(const std::tm& local) {
  // tm counts years from 1900 and months from 0, so 125 and 4 become 2025/5.
  return std::to_string(local.tm_year + 1900) + "/" + std::to_string(local.tm_mon + 1) + "/" +
         std::to_string(local.tm_mday);
}

}  // namespace recordings

}  // namespace dawnling
