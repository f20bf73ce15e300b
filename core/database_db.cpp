// SQL helpers over sqlite3: bound parameters, checked results, transactions, damaged-file recovery.
#include "core/database_db.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/runtime.hpp"

namespace dawnling::sql {

namespace {

// Runs SQL on a sqlite3 connection and replaces a damaged database file with one rebuilt from its
// readable rows. exec and query both go through prepare, which checks and binds the values, and
// insertRows wraps repeated exec calls in a Transaction. Opening goes through ensureHealthy: open,
// check, and on damage close, move aside, reopen and copy back, with a database in memory as the
// last resort. That path can close the connection it was given, so callers must go on with the
// returned pointer.
void report(const std::string& what, const std::string& sql, sqlite3* db) {
  std::string msg = db ? sqlite3_errmsg(db) : "no database connection";
  platform::print("Database: " + (what.empty() ? sql : what) + " failed: " + msg);
}

// Prepares and binds; null (reported) on failure.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql, const std::vector<Value>& params, const std::string& what) {
  if (!db) {
    report(what, sql, nullptr);
    return nullptr;
  }
  sqlite3_stmt* st = nullptr;
  // SQLite reports success but hands back no statement when the text is empty or just a comment,
  // so the pointer is tested as well as the result code.
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK || !st) {
    report(what, sql, db);
    if (st) sqlite3_finalize(st);
    return nullptr;
  }
  // SQLite reads an unbound parameter as NULL without complaint, so a wrong number of values is
  // refused here, before anything runs.
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(st)) {
    platform::print("Database: " + (what.empty() ? sql : what) + " failed: " + std::to_string(params.size()) +
                    " values for " + std::to_string(sqlite3_bind_parameter_count(st)) + " parameters");
    sqlite3_finalize(st);
    return nullptr;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    // Parameters are numbered from 1 in SQLite, so params[0] goes to parameter 1.
    int idx = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    const Value& v = params[i];
    if (std::holds_alternative<std::nullptr_t>(v)) {
      rc = sqlite3_bind_null(st, idx);
    } else if (auto* n = std::get_if<int64_t>(&v)) {
      rc = sqlite3_bind_int64(st, idx, *n);
    } else if (auto* d = std::get_if<double>(&v)) {
      rc = sqlite3_bind_double(st, idx, *d);
    } else {
      const std::string& s = std::get<std::string>(v);
      // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's values need not outlive
      // this call. Passing the length keeps text with embedded zero bytes whole.
      rc = sqlite3_bind_text(st, idx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
      report(what, sql, db);
      sqlite3_finalize(st);
      return nullptr;
    }
  }
  return st;
}

// Maps SQLite's storage class of this one cell, not the column's declared type, to a Value. Text
// and blobs both come back as std::string.
Value columnValue(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, i);
    case SQLITE_NULL:
      return nullptr;
    default: {
      // The text call must come before the byte count, because it may convert the cell and so
      // change its length. A null pointer, as an empty blob gives, becomes an empty string.
      const unsigned char* t = sqlite3_column_text(st, i);
      int n = sqlite3_column_bytes(st, i);
      return std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n));
    }
  }
}

// Moves a file aside; false when it could be neither renamed nor copied and removed (it is then left in place).
bool moveAside(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (!ec) return true;
  // Renaming can fail across devices or on odd file systems; copying keeps the data all the same.
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec);
  // copy_options::none makes the copy fail when the target exists, so an earlier kept file is not
  // overwritten by this step.
  if (ec) return false;
  std::filesystem::remove(from, ec);
  if (ec) {
    // The original could not be removed, so the copy is taken away again; otherwise the same data
    // would lie under both names while the caller is told nothing moved.
    std::filesystem::remove(to, ec);
    return false;
  }
  return true;
}

// "<file>.damaged", then "<file>.damaged2", "<file>.damaged3", ...: a later damage never replaces a kept copy.
std::string freeDamagedName(const std::string& fullPath) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    std::string name = fullPath + ".damaged" + (n == 1 ? "" : std::to_string(n));
    // The side files count too: a name is free only if its journal and WAL names are also unused,
    // because ensureHealthy moves those files next to the copy.
    if (!std::filesystem::exists(name, ec) && !std::filesystem::exists(name + "-journal", ec) &&
        !std::filesystem::exists(name + "-wal", ec))
      return name;
  }
}

// Makes an SQL identifier by doubling inner quotes: a"b becomes "a""b". Table names cannot be
// bound as parameters, and those read from a damaged file may hold any character.
std::string quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// True when `sql` is one CREATE TABLE statement and nothing else.
bool isOneCreateTable(sqlite3* db, const std::string& sql) {
  if (sql.rfind("CREATE TABLE", 0) != 0) return false;
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  // Preparing compiles the first statement without running it and leaves tail just behind it. For
  // "CREATE TABLE t(a); DROP TABLE t" the tail still holds the DROP, so the text is refused.
  const bool ok = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail) == SQLITE_OK && st;
  if (st) sqlite3_finalize(st);
  if (!ok) return false;
  while (tail && *tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
  return !tail || !*tail;
}

// Copies the rows of one table that can still be read; after a damaged stretch it skips ahead by row id.
int64_t copyReadableRows(sqlite3* from, sqlite3* to, const std::string& table) {
  int64_t copied = 0;
  std::optional<int64_t> last;
  int columns = -1;
  sqlite3_stmt* ins = nullptr;
  // Each pass reads on from the last good row until the end or an error, and the distance skipped
  // doubles while passes yield nothing. If reading breaks after row 10, the next passes ask for
  // rowid > 11, then > 13, then > 17. The upper bound ends the loop when nothing further can be
  // read.
  for (int64_t skip = 1; skip <= (int64_t{1} << 40); skip *= 2) {
    sqlite3_stmt* st = nullptr;
    // Ordering by rowid is what makes the last row read a valid point to resume from. The rowid
    // comes first in the result, ahead of the table's own columns.
    const std::string sql = "SELECT rowid, * FROM " + quoted(table) + (last ? " WHERE rowid > ? ORDER BY rowid" : " ORDER BY rowid");
    if (sqlite3_prepare_v2(from, sql.c_str(), -1, &st, nullptr) != SQLITE_OK || !st) {
      if (st) sqlite3_finalize(st);
      break;
    }
    if (last) sqlite3_bind_int64(st, 1, *last + skip - 1);
    int rc;
    bool progressed = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const int n = sqlite3_column_count(st) - 1;
      // The insert is prepared on the first row, when the column count is known, and reused for
      // the rows after it.
      if (!ins || n != columns) {
        if (ins) sqlite3_finalize(ins);
        ins = nullptr;
        columns = n;
        std::string sqlIns = "INSERT OR IGNORE INTO " + quoted(table) + " VALUES (";
        for (int i = 0; i < n; ++i) sqlIns += i ? ",?" : "?";
        sqlIns += ")";
        if (sqlite3_prepare_v2(to, sqlIns.c_str(), -1, &ins, nullptr) != SQLITE_OK) {
          if (ins) sqlite3_finalize(ins);
          sqlite3_finalize(st);
          return copied;
        }
      }
      // Column 0 is the rowid, which serves as the position and is not inserted, so the table's
      // values start at column 1. Binding the raw value keeps its storage class.
      for (int i = 0; i < n; ++i) sqlite3_bind_value(ins, i + 1, sqlite3_column_value(st, i + 1));
      if (sqlite3_step(ins) == SQLITE_DONE) ++copied;
      sqlite3_reset(ins);
      sqlite3_clear_bindings(ins);
      // The position moves on even when the insert failed, so one refused row cannot hold up the
      // rest.
      last = sqlite3_column_int64(st, 0);
      progressed = true;
    }
    sqlite3_finalize(st);
    // SQLITE_DONE means the end of the table was reached, also when a probe landed beyond the last
    // row; any other code is a read error and leads to another probe.
    if (rc == SQLITE_DONE) break;
    if (progressed) skip = 1;  // a fresh damaged stretch: probe from just past the last good row again
    if (!last) break;          // not one row could be read
  }
  if (ins) sqlite3_finalize(ins);
  return copied;
}

// Copies every table of the damaged file that can still be read into the fresh database.
void recoverInto(sqlite3* fresh, const std::string& damagedPath) {
  // The damaged copy is opened read-only, so recovery leaves its contents as they were.
  sqlite3* old = nullptr;
  if (sqlite3_open_v2(damagedPath.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    if (old) sqlite3_close(old);
    platform::print("Database: nothing could be read back from the damaged copy");
    return;
  }
  std::vector<std::pair<std::string, std::string>> tables;
  sqlite3_stmt* st = nullptr;
  // Takes just the tables; indexes, views and triggers stored as their own schema entries are not
  // carried over. Names starting with "sqlite_" are reserved for SQLite, which refuses to create
  // them. If the listing breaks off, the tables found so far are still recovered.
  if (sqlite3_prepare_v2(old, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                         -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* n = sqlite3_column_text(st, 0);
      const unsigned char* q = sqlite3_column_text(st, 1);
      if (n && q) tables.emplace_back(reinterpret_cast<const char*>(n), reinterpret_cast<const char*>(q));
    }
  }
  if (st) sqlite3_finalize(st);
  int64_t rows = 0;
  int kept = 0;
  // One transaction spans the whole recovery, which spares a disk sync for each inserted row.
  exec(fresh, "BEGIN", {}, "starting the recovery");
  for (const auto& [name, create] : tables) {
    // The schema comes from a damaged file: only a single plain CREATE TABLE statement is run.
    if (!isOneCreateTable(fresh, create) || sqlite3_exec(fresh, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      continue;
    rows += copyReadableRows(old, fresh, name);
    ++kept;
  }
  exec(fresh, "COMMIT", {}, "committing the recovery");
  sqlite3_close(old);
  platform::print("Database: " + std::to_string(rows) + " rows of " + std::to_string(kept) +
                  " tables were read back from the damaged copy");
}

sqlite3* openRaw(const std::string& fullPath) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(fullPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    platform::print("Database: opening \"" + fullPath + "\" failed: " + (db ? sqlite3_errmsg(db) : "out of memory"));
    // A failed open can still hand back a connection that must be closed, and the message above
    // has to be read from it first.
    if (db) sqlite3_close(db);
    return nullptr;
  }
  // Waits up to 1000 ms for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db, 1000);
  return db;
}

sqlite3* openMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    if (db) sqlite3_close(db);
    return nullptr;
  }
  platform::print("Database: using a database in memory for this run; nothing is kept");
  return db;
}

std::string fileName(const std::string& fullPath) {
  return std::filesystem::path(fullPath).filename().string();
}

}  // namespace

// Returns a pointer into this row, valid while the row lives and its values are unchanged. With
// duplicate column names the first match wins.
const Value* Row::get(const std::string& column) const {
  for (size_t i = 0; i < columns.size() && i < values.size(); ++i)
    if (columns[i] == column) return &values[i];
  return nullptr;
}

std::string Row::text(const std::string& column) const {
  const Value* v = get(column);
  if (!v) return "";
  if (auto* s = std::get_if<std::string>(v)) return *s;
  if (auto* n = std::get_if<int64_t>(v)) return std::to_string(*n);
  if (auto* d = std::get_if<double>(v)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  return "";
}

// A floating value loses its fraction (2.9 gives 2, -2.9 gives -2). Text must be a number to its
// very end: "12" gives 12, while "12x" and empty text give the fallback.
int64_t Row::integer(const std::string& column, int64_t fallback) const {
  const Value* v = get(column);
  if (!v) return fallback;
  if (auto* n = std::get_if<int64_t>(v)) return *n;
  if (auto* d = std::get_if<double>(v)) return static_cast<int64_t>(*d);
  if (auto* s = std::get_if<std::string>(v)) {
    char* end = nullptr;
    long long n = std::strtoll(s->c_str(), &end, 10);
    if (end != s->c_str() && *end == '\0') return n;
  }
  return fallback;
}

bool exec(sqlite3* db, const std::string& sql, const std::vector<Value>& params, const std::string& what) {
  sqlite3_stmt* st = prepare(db, sql, params, what);
  if (!st) return false;
  int rc;
  // Rows the statement returns are stepped over and dropped; stopping at the first one could leave
  // the statement unfinished.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  bool ok = rc == SQLITE_DONE;
  if (!ok) report(what, sql, db);
  sqlite3_finalize(st);
  return ok;
}

// The result is either complete or nullopt: an error after some rows discards those already read.
// An empty vector therefore means the query ran and matched nothing.
std::optional<std::vector<Row>> query(sqlite3* db, const std::string& sql, const std::vector<Value>& params,
                                      const std::string& what) {
  sqlite3_stmt* st = prepare(db, sql, params, what);
  if (!st) return std::nullopt;
  std::vector<std::string> cols;
  int n = sqlite3_column_count(st);
  for (int i = 0; i < n; ++i) cols.emplace_back(sqlite3_column_name(st, i));
  std::vector<Row> rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    Row r;
    r.columns = cols;
    for (int i = 0; i < n; ++i) r.values.push_back(columnValue(st, i));
    rows.push_back(std::move(r));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    report(what, sql, db);
    return std::nullopt;
  }
  return rows;
}

std::optional<int64_t> countRows(sqlite3* db, const std::string& table) {
  auto rows = query(db, "SELECT COUNT(*) AS n FROM " + table, {}, "counting the rows of " + table);
  if (!rows || rows->empty()) return std::nullopt;
  return (*rows)[0].integer("n", 0);
}

// A failed count gives false, so a table that cannot be read is not mistaken for one that still
// needs its first rows.
bool isEmpty(sqlite3* db, const std::string& table) {
  auto n = countRows(db, table);
  return n && *n == 0;
}

bool insertRows(sqlite3* db, const std::string& sql, const std::vector<std::vector<Value>>& rows,
                const std::string& what) {
  // Leaving early on a failed row destroys tx uncommitted, which rolls back the rows before it.
  // With no rows at all, an empty transaction is committed and the result is true.
  Transaction tx(db, what);
  if (!tx.ok()) return false;
  for (const auto& row : rows)
    if (!exec(db, sql, row, what)) return false;
  return tx.commit();
}

// The result of BEGIN is kept in begun_, so ok() must be checked before work is done under this
// transaction. SQLite does not nest BEGIN, so one started inside another fails here.
Transaction::Transaction(sqlite3* db, std::string what) : db_(db), what_(std::move(what)) {
  begun_ = exec(db_, "BEGIN", {}, "starting the transaction for " + what_);
}

Transaction::~Transaction() {
  if (begun_ && !done_) exec(db_, "ROLLBACK", {}, "rolling back " + what_);
}

bool Transaction::commit() {
  if (!begun_ || done_) return false;
  // A failed COMMIT leaves done_ false, so the destructor still rolls back and the connection is
  // not left inside an open transaction.
  if (!exec(db_, "COMMIT", {}, "committing " + what_)) return false;
  done_ = true;
  return true;
}

// A sound database answers with the single row "ok"; otherwise each row describes a problem, and
// the first one is passed on in `why`. An error while stepping replaces that text with SQLite's
// own message.
bool healthy(sqlite3* db, std::string* why) {
  if (!db) {
    if (why) *why = "no connection";
    return false;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
    if (why) *why = sqlite3_errmsg(db);
    if (st) sqlite3_finalize(st);
    return false;
  }
  bool ok = true;
  std::string first;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    std::string line = t ? reinterpret_cast<const char*>(t) : "";
    if (line != "ok") {
      ok = false;
      if (first.empty()) first = line;
    }
  }
  if (rc != SQLITE_DONE) {
    ok = false;
    first = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  if (!ok && why) *why = first;
  return ok;
}

sqlite3* ensureHealthy(sqlite3* db, const std::string& fullPath) {
  if (!db) db = openRaw(fullPath);
  if (!db) return openMemory();
  std::string why;
  if (healthy(db, &why)) return db;
  // A database in memory has an empty file name. There is then nothing to move aside, so a new one
  // in memory takes its place.
  const char* file = sqlite3_db_filename(db, "main");
  bool inMemory = !file || !*file;
  // Closed before the file is moved, so that no open handle still works on it. From here the
  // caller's old pointer is dead.
  sqlite3_close(db);
  if (inMemory) return openMemory();
  const std::string name = fileName(fullPath);
  // The name is chosen once and reused for the side files below, so the copy and its journals stay
  // together.
  const std::string kept = freeDamagedName(fullPath);
  if (!moveAside(fullPath, kept)) {
    platform::print("Database: \"" + name + "\" is damaged (" + why + ") and cannot be moved aside; it is left in " +
                    "place as it is");
    return openMemory();
  }
  platform::print("Database: \"" + name + "\" is damaged (" + why + "); it is kept as \"" + fileName(kept) +
                  "\" and a new one is made from what can still be read");
  // Left behind, an old journal or WAL would sit beside the new file under its name, and SQLite
  // could apply it there. They must be moved before the fresh file is opened.
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    std::error_code ec;
    if (std::filesystem::exists(fullPath + side, ec)) moveAside(fullPath + side, kept + side);
  }
  sqlite3* fresh = openRaw(fullPath);
  if (!fresh) return openMemory();
  recoverInto(fresh, kept);
  // The rebuilt file is checked like the first one; if it fails, the run goes on in memory, not on
  // a file already found bad.
  if (!healthy(fresh, &why)) {
    sqlite3_close(fresh);
    return openMemory();
  }
  return fresh;
}

bool ensureTable(sqlite3* db, const std::string& table, const std::vector<std::string>& columns,
                 const std::string& createSql) {
  auto info = query(db, "SELECT name FROM pragma_table_info(?)", {table}, "reading the columns of " + table);
  if (info && !info->empty()) {
    std::vector<std::string> have;
    for (const auto& r : *info) have.push_back(r.text("name"));
    // Names and order must both match: a table with columns (b, a) is dropped when (a, b) is
    // expected, and its rows go with it.
    if (have == columns) return true;
    platform::print("Database: table " + table + " does not have the columns it should; it is made afresh");
    if (!exec(db, "DROP TABLE " + quoted(table), {}, "dropping " + table)) return false;
  }
  return exec(db, createSql, {}, "creating " + table);
}

sqlite3* openChecked(const std::string& fullPath) { return ensureHealthy(nullptr, fullPath); }

}  // namespace dawnling::sql
