// PostgreSQL through libpq: a pool of connections made on demand, each
// keeping its prepared statements; a connection that fails is dropped and
// the next request makes a new one, so the server comes back by itself
// once the database does.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "league/database.h"

namespace league {

class PostgresDatabase : public Database {
 public:
  // `uri`: a libpq connection URI. At most `connections` open at once.
  PostgresDatabase(std::string uri, int connections);
  ~PostgresDatabase() override;
  const Dialect& dialect() const override;
  void withConnection(const std::function<void(SqlConnection&)>& work) override;
  std::string describe() const override;

  class Connection;

 private:
  std::unique_ptr<Connection> take();
  void giveBack(std::unique_ptr<Connection> connection);

  std::string uri_;
  int capacity_;
  std::mutex mutex_;                // guards idle_ and open_
  std::condition_variable freed_;   // a connection came back or was dropped
  std::vector<std::unique_ptr<Connection>> idle_;
  int open_ = 0;                    // connections made and not dropped
};

}  // namespace league
