// SQLite: one file, write-ahead log, one connection that requests share in
// turn (SQLite writes one at a time anyway).
#pragma once

#include <mutex>
#include <string>

#include "league/database.h"

struct sqlite3;

namespace league {

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(std::string path);
  ~SqliteDatabase() override;
  const Dialect& dialect() const override;
  void withConnection(const std::function<void(SqlConnection&)>& work) override;
  std::string describe() const override { return "SQLite " + path_; }

 private:
  class Connection;
  std::string path_;
  std::mutex mutex_;  // guards connection_
  std::unique_ptr<Connection> connection_;  // null until first use or after a failure to open
};

}  // namespace league
