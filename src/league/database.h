// The storage interface: a SQL database reached through prepared
// statements only, with SQLite and PostgreSQL behind it. The league's
// queries (run_store.cpp) and its schema (schema.cpp) are written once, in
// the SQL both understand, with the few differences in a Dialect.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace league {

// The database cannot be reached or refused to work (the server answers
// 503 and tries again with the next request).
class StoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One parameter of a statement.
struct SqlValue {
  enum class Kind { Integer, Text, Blob } kind = Kind::Text;
  std::int64_t integer = 0;
  std::string bytes;  // Text or Blob

  static SqlValue of(std::int64_t v) { return SqlValue{Kind::Integer, v, {}}; }
  static SqlValue text(std::string v) { return SqlValue{Kind::Text, 0, std::move(v)}; }
  static SqlValue blob(std::string v) { return SqlValue{Kind::Blob, 0, std::move(v)}; }
};

// A result row: each column as text (integers in decimal), blobs as their
// raw bytes.
using SqlRow = std::vector<std::string>;

// Where the two engines' SQL differs.
struct Dialect {
  const char* name;          // "sqlite" or "postgresql"
  const char* serialKey;     // an integer primary key the database numbers
  const char* blobType;      // raw bytes
  const char* beginWrite;    // starts a transaction that will write
  const char* migrationLock; // taken inside the migration's transaction; empty: beginWrite suffices
};

// One open connection; used by one thread at a time.
class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  // Runs `sql` (placeholders $1, $2, ... in order) as a prepared statement,
  // kept for the connection's life, with `params`. Throws StoreUnavailable.
  virtual std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
};

class Database {
 public:
  virtual ~Database() = default;
  virtual const Dialect& dialect() const = 0;
  // Calls `work` with a connection of its own for the call. A connection
  // that failed is dropped and made again by a later call. Throws
  // StoreUnavailable when none can be had, and what `work` throws.
  virtual void withConnection(const std::function<void(SqlConnection&)>& work) = 0;
  // What the database is, for log lines (no password).
  virtual std::string describe() const = 0;
};

// `where` is a postgresql:// or postgres:// URI (libpq's connection string)
// or the path of a SQLite file, made when missing. `connections` bounds
// the connections open at once. Connects lazily: an unreachable database
// gives StoreUnavailable on use, not here.
std::unique_ptr<Database> openDatabase(const std::string& where, int connections);

// Runs `work` in a transaction begun with the dialect's beginWrite: committed
// when it returns, rolled back when it throws (and the exception goes on).
void inTransaction(SqlConnection& connection, const Dialect& dialect, const std::function<void()>& work);

}  // namespace league
