#include "league/pg_cluster.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace test {

PgCluster::PgCluster() : data_(dir_.path() + "/data") {
  if (geteuid() == 0) {
    // The cluster's owner must reach its folder; the folder stays private to
    // the test otherwise.
    owner_ = "runuser -u postgres --";
    chmod(dir_.path().c_str(), 0755);
    runCommand("chown postgres " + dir_.path());
  }
  std::string out;
  if (run("initdb", "-D " + data_ + " -U league -A trust --no-sync --no-locale -E UTF8 >" + dir_.file("initdb.log") + " 2>&1") != 0) {
    runCommand("cat " + dir_.file("initdb.log"), &out);
    throw std::runtime_error("initdb failed: " + out);
  }
  start();
}

PgCluster::~PgCluster() {
  if (running_) stop();
}

void PgCluster::start() {
  // No TCP at all: the socket lives in the cluster's own folder.
  const std::string options = "-c listen_addresses='' -k " + dir_.path() + " -c fsync=off -c max_connections=200";
  if (run("pg_ctl", "-D " + data_ + " -l " + dir_.file("server.log") + " -w -t 60 -o \"" + options + "\" start >/dev/null") != 0) {
    std::string out;
    runCommand("cat " + dir_.file("server.log"), &out);
    throw std::runtime_error("pg_ctl start failed: " + out);
  }
  running_ = true;
}

void PgCluster::stop() {
  run("pg_ctl", "-D " + data_ + " -m fast -w stop >/dev/null");
  running_ = false;
}

std::string PgCluster::newDatabase(const std::string& name) {
  if (run("createdb", "-h " + dir_.path() + " -U league " + name) != 0) throw std::runtime_error("createdb failed");
  return "postgresql:///" + name + "?host=" + dir_.path() + "&user=league";
}

int PgCluster::run(const std::string& tool, const std::string& args, std::string* out) {
  return runCommand(owner_ + " " + MORVANDEL_PG_BIN + "/" + tool + " " + args, out);
}

}  // namespace test
