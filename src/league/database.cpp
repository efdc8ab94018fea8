/*
 * Picks the storage engine from the form of the database address, and gives callers one
 * transaction path whichever engine stands behind it.
 */
#include "league/database.h"

#include "league/postgres_database.h"
#include "league/sqlite_database.h"

namespace league {

std::unique_ptr<Database> openDatabase(const std::string& where, int connections) {
  if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0) {
    return std::make_unique<PostgresDatabase>(where, connections);
  }
  // Text without one of those exact prefixes counts as a file path; `connections` then plays no
  // part.
  return std::make_unique<SqliteDatabase>(where);
}

void inTransaction(SqlConnection& connection, const Dialect& dialect, const std::function<void()>& work) {
  connection.run(dialect.beginWrite);
  try {
    work();
  } catch (...) {
    try {
      connection.run("ROLLBACK");
    } catch (const StoreUnavailable&) {
      // The connection is gone: the database drops the transaction itself.
    }
    throw;
  }
  connection.run("COMMIT");
}

}  // namespace league
