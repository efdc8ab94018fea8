// A private PostgreSQL cluster for one test: made with Debian's initdb in a
// temporary folder, reached on a Unix socket of its own (no TCP port), and
// stopped and removed with the fixture.
#pragma once

#include <string>

#include "support/test_support.h"

namespace test {

class PgCluster {
 public:
  PgCluster();   // initdb and start; throws std::runtime_error with the log when either fails
  ~PgCluster();  // stops it
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // A new, empty database of the cluster, as the league's --database takes it.
  std::string newDatabase(const std::string& name);
  void stop();
  void start();

 private:
  // `tool` of the PostgreSQL binaries with `args`, as the cluster's owner.
  int run(const std::string& tool, const std::string& args, std::string* out = nullptr);

  TempDir dir_;
  std::string data_;     // the cluster's folder
  std::string owner_;    // "runuser -u postgres --" under root (initdb refuses root), else empty
  bool running_ = false;
};

}  // namespace test
