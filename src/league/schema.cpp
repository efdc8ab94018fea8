#include "league/schema.h"

#include <ctime>
#include <string>
#include <vector>

namespace league {
namespace {

// {key} is the dialect's numbered primary key and {blob} its byte type. A
// migration, once released, never changes: a new one follows it.
const std::vector<std::vector<std::string>>& migrations() {
  static const std::vector<std::vector<std::string>> steps{
      // 1: players own their names by a secret's hash; runs are found by
      // their bytes' hash, ranked by score then by age.
      {"CREATE TABLE players (name TEXT PRIMARY KEY, secret_hash TEXT NOT NULL, created_at BIGINT NOT NULL)",
       "CREATE TABLE runs (id {key}, name TEXT NOT NULL REFERENCES players (name), score INTEGER NOT NULL, "
       "level INTEGER NOT NULL, ticks BIGINT NOT NULL, created_at BIGINT NOT NULL, "
       "content_hash TEXT NOT NULL UNIQUE, replay {blob} NOT NULL)",
       "CREATE INDEX runs_by_rank ON runs (score DESC, id)"},
  };
  return steps;
}

std::string spelled(std::string sql, const Dialect& dialect) {
  const auto put = [&sql](const std::string& token, const std::string& text) {
    for (std::size_t at = sql.find(token); at != std::string::npos; at = sql.find(token, at + text.size())) {
      sql.replace(at, token.size(), text);
    }
  };
  put("{key}", dialect.serialKey);
  put("{blob}", dialect.blobType);
  return sql;
}

int appliedVersion(SqlConnection& connection) {
  const std::vector<SqlRow> rows = connection.run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  return rows.empty() ? 0 : std::stoi(rows[0][0]);
}

}  // namespace

int latestSchemaVersion() { return static_cast<int>(migrations().size()); }

void migrate(SqlConnection& connection, const Dialect& dialect) {
  // A current schema is only read, so that a server on a read-only replica
  // starts too.
  try {
    if (appliedVersion(connection) == latestSchemaVersion()) return;
  } catch (const StoreUnavailable&) {
    // No schema yet (or no database: the transaction below says which).
  }
  inTransaction(connection, dialect, [&] {
    if (*dialect.migrationLock) connection.run(dialect.migrationLock);
    connection.run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
    const int applied = appliedVersion(connection);
    if (applied > latestSchemaVersion()) {
      throw std::runtime_error("the database has schema version " + std::to_string(applied) +
                               ", newer than this server's " + std::to_string(latestSchemaVersion()));
    }
    for (int version = applied + 1; version <= latestSchemaVersion(); ++version) {
      for (const std::string& sql : migrations()[static_cast<std::size_t>(version - 1)]) {
        connection.run(spelled(sql, dialect));
      }
      connection.run("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                     {SqlValue::of(version), SqlValue::of(static_cast<std::int64_t>(std::time(nullptr)))});
    }
  });
}

}  // namespace league
