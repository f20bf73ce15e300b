// SQL on the app's SQLite connection: statements take their values through bound parameters, every call checks
// its result and prints what failed, transactions roll back unless committed, and a damaged database file is
// moved aside (kept as "<name>.damaged", then "<name>.damaged2", ...) and made afresh from what can still be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace dawnling::sql {

using Value = std::variant<std::nullptr_t, int64_t, double, std::string>;

struct Row {
  std::vector<std::string> columns;
  std::vector<Value> values;
  // The value of a column by name (null when the row has no such column).
  const Value* get(const std::string& column) const;
  // The column as text ("" for null or a missing column); numbers are written as SQLite writes them.
  std::string text(const std::string& column) const;
  // The column as a whole number (fallback for null, a missing column or a text that is no number).
  int64_t integer(const std::string& column, int64_t fallback = 0) const;
};

// Runs one statement; false (and one printed line naming `what` and SQLite's message) on failure.
bool exec(sqlite3* db, const std::string& sql, const std::vector<Value>& params = {},
          const std::string& what = "");
// Runs one query and returns its rows; nullopt (and one printed line) on failure.
std::optional<std::vector<Row>> query(sqlite3* db, const std::string& sql, const std::vector<Value>& params = {},
                                      const std::string& what = "");
// The number of rows of a table; nullopt (printed) when it cannot be counted. The table name must be one of
// the app's own constants: it is not a value and cannot be bound.
std::optional<int64_t> countRows(sqlite3* db, const std::string& table);

// True when the table can be counted and has no row.
bool isEmpty(sqlite3* db, const std::string& table);
// Runs the statement once per row of values inside one transaction: all rows go in, or (printed) none.
bool insertRows(sqlite3* db, const std::string& sql, const std::vector<std::vector<Value>>& rows,
                const std::string& what);

// BEGIN in the constructor; rolls back in the destructor unless commit() succeeded.
class Transaction {
 public:
  Transaction(sqlite3* db, std::string what);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool ok() const { return begun_; }
  bool commit();

 private:
  sqlite3* db_;
  std::string what_;
  bool begun_ = false;
  bool done_ = false;
};

// Whether the connection's file is a sound database ("quick_check" says "ok"); why not, in `why`.
bool healthy(sqlite3* db, std::string* why = nullptr);

// Opens (creating when missing) the database file. A file that is not a sound database is reported and moved
// aside under the first free name of fullPath + ".damaged", ".damaged2", ... (no kept copy is replaced); a new
// file is made in its place holding every row of the old one that can still be read. A damaged file that cannot
// be moved aside is left in place and an in-memory database stands in for the run, as when no file can be
// opened at all. Never null.
sqlite3* openChecked(const std::string& fullPath);

// Checks an open connection; when it is damaged, closes it, moves the file aside and returns a fresh
// connection (the same pointer when it is sound). A null connection is opened from fullPath.
sqlite3* ensureHealthy(sqlite3* db, const std::string& fullPath);

// Makes sure `table` exists with exactly `columns` (in order): a table with other columns is reported once,
// dropped and made again by `createSql`, so its seeding runs afresh. The table name is one of the app's own.
bool ensureTable(sqlite3* db, const std::string& table, const std::vector<std::string>& columns,
                 const std::string& createSql);

}  // namespace dawnling::sql
