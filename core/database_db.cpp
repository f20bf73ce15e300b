// SQL helpers over sqlite3: bound parameters, checked results, transactions, damaged-file recovery.
#include "core/database_db.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/runtime.hpp"

namespace dawnling::sql {

namespace {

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
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK || !st) {
    report(what, sql, db);
    if (st) sqlite3_finalize(st);
    return nullptr;
  }
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(st)) {
    platform::print("Database: " + (what.empty() ? sql : what) + " failed: " + std::to_string(params.size()) +
                    " values for " + std::to_string(sqlite3_bind_parameter_count(st)) + " parameters");
    sqlite3_finalize(st);
    return nullptr;
  }
  for (size_t i = 0; i < params.size(); ++i) {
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

Value columnValue(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, i);
    case SQLITE_NULL:
      return nullptr;
    default: {
      const unsigned char* t = sqlite3_column_text(st, i);
      int n = sqlite3_column_bytes(st, i);
      return std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n));
    }
  }
}

void moveAside(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::remove(to, ec);
  std::filesystem::rename(from, to, ec);
  if (ec) {
    // Renaming can fail across devices or on odd file systems; copying keeps the data all the same.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    std::filesystem::remove(from, ec);
  }
}

sqlite3* openRaw(const std::string& fullPath) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(fullPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    platform::print("Database: opening \"" + fullPath + "\" failed: " + (db ? sqlite3_errmsg(db) : "out of memory"));
    if (db) sqlite3_close(db);
    return nullptr;
  }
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
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  bool ok = rc == SQLITE_DONE;
  if (!ok) report(what, sql, db);
  sqlite3_finalize(st);
  return ok;
}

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

bool isEmpty(sqlite3* db, const std::string& table) {
  auto n = countRows(db, table);
  return n && *n == 0;
}

bool insertRows(sqlite3* db, const std::string& sql, const std::vector<std::vector<Value>>& rows,
                const std::string& what) {
  Transaction tx(db, what);
  if (!tx.ok()) return false;
  for (const auto& row : rows)
    if (!exec(db, sql, row, what)) return false;
  return tx.commit();
}

Transaction::Transaction(sqlite3* db, std::string what) : db_(db), what_(std::move(what)) {
  begun_ = exec(db_, "BEGIN", {}, "starting the transaction for " + what_);
}

Transaction::~Transaction() {
  if (begun_ && !done_) exec(db_, "ROLLBACK", {}, "rolling back " + what_);
}

bool Transaction::commit() {
  if (!begun_ || done_) return false;
  if (!exec(db_, "COMMIT", {}, "committing " + what_)) return false;
  done_ = true;
  return true;
}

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
  const char* file = sqlite3_db_filename(db, "main");
  bool inMemory = !file || !*file;
  sqlite3_close(db);
  if (inMemory) return openMemory();
  std::string name = fileName(fullPath);
  platform::print("Database: \"" + name + "\" is damaged (" + why + "); it is kept as \"" + name +
                  ".damaged\" and a new one is made");
  moveAside(fullPath, fullPath + ".damaged");
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    std::error_code ec;
    if (std::filesystem::exists(fullPath + side, ec)) moveAside(fullPath + side, fullPath + ".damaged" + side);
  }
  sqlite3* fresh = openRaw(fullPath);
  if (!fresh) return openMemory();
  if (!healthy(fresh, &why)) {
    sqlite3_close(fresh);
    return openMemory();
  }
  return fresh;
}

sqlite3* openChecked(const std::string& fullPath) { return ensureHealthy(nullptr, fullPath); }

}  // namespace dawnling::sql
