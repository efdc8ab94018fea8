#include "league/sqlite_database.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <thread>

namespace league {
namespace {

const Dialect kSqlite{"sqlite", "INTEGER PRIMARY KEY AUTOINCREMENT", "BLOB", "BEGIN IMMEDIATE", ""};

// A writer that finds the file locked (the moderation commands beside a
// running server) waits this long before the request fails.
constexpr int kBusyMilliseconds = 5000;

// SQLite numbers parameters ?1, ?2, ...: the shared SQL's $1 becomes ?1.
std::string sqliteParameters(std::string sql) {
  for (char& c : sql) {
    if (c == '$') c = '?';
  }
  return sql;
}

}  // namespace

class SqliteDatabase::Connection : public SqlConnection {
 public:
  explicit Connection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreUnavailable("cannot open " + path + ": " + reason);
    }
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    // The log makes a commit one append; NORMAL syncing keeps every
    // commit through a kill of the process (a power cut may lose the last).
    useWriteAheadLog();
    run("PRAGMA synchronous=NORMAL");
    run("PRAGMA foreign_keys=ON");
  }

  ~Connection() override {
    for (auto& entry : statements_) sqlite3_finalize(entry.second);
    sqlite3_close(db_);
  }

  std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& params = {}) override {
    sqlite3_stmt* statement = prepared(sql);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) bind(statement, static_cast<int>(i + 1), params[i]);
    std::vector<SqlRow> rows;
    for (;;) {
      const int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) fail("cannot run '" + sql.substr(0, 40) + "'");
      SqlRow row;
      const int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, c));
        const int size = sqlite3_column_bytes(statement, c);
        row.emplace_back(data ? std::string(data, static_cast<std::size_t>(size)) : std::string());
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    return rows;
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    throw StoreUnavailable("SQLite: " + what + ": " + sqlite3_errmsg(db_));
  }

  // The mode is kept in the file, set by whoever opens it first. Changing it
  // does not wait on the busy handler, so a connection that finds another
  // at work tries again.
  void useWriteAheadLog() {
    for (int waited = 0;; waited += 10) {
      char* message = nullptr;
      const int result = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, &message);
      sqlite3_free(message);
      if (result == SQLITE_OK) return;
      if (result != SQLITE_BUSY || waited >= kBusyMilliseconds) fail("cannot use a write-ahead log");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  sqlite3_stmt* prepared(const std::string& sql) {
    const auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    const std::string text = sqliteParameters(sql);
    if (sqlite3_prepare_v2(db_, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) fail("cannot prepare '" + sql + "'");
    statements_.emplace(sql, statement);
    return statement;
  }

  void bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
    int result = SQLITE_OK;
    switch (value.kind) {
      case SqlValue::Kind::Integer:
        result = sqlite3_bind_int64(statement, index, value.integer);
        break;
      case SqlValue::Kind::Text:
        result = sqlite3_bind_text(statement, index, value.bytes.data(), static_cast<int>(value.bytes.size()),
                                   SQLITE_TRANSIENT);
        break;
      case SqlValue::Kind::Blob:
        result = sqlite3_bind_blob(statement, index, value.bytes.data(), static_cast<int>(value.bytes.size()),
                                   SQLITE_TRANSIENT);
        break;
    }
    if (result != SQLITE_OK) fail("cannot bind a parameter");
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;  // by the shared SQL text
};

SqliteDatabase::SqliteDatabase(std::string path) : path_(std::move(path)) {}

SqliteDatabase::~SqliteDatabase() = default;

const Dialect& SqliteDatabase::dialect() const { return kSqlite; }

void SqliteDatabase::withConnection(const std::function<void(SqlConnection&)>& work) {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (!connection_) connection_ = std::make_unique<Connection>(path_);
  work(*connection_);
}

}  // namespace league
