// The league over HTTP: the API, the table page and the browser edition,
// on one address. It keeps no state of its own beyond the rate limit's
// counts: any number of servers can share one database.
#pragma once

#include <memory>
#include <string>

#include "league/league_options.h"
#include "league/run_store.h"

namespace league {

class LeagueServer {
 public:
  // `store` outlives the server. `site`: the browser edition's folder, or empty.
  LeagueServer(RunStore& store, const ServerLimits& limits, const std::string& site);
  ~LeagueServer();
  LeagueServer(const LeagueServer&) = delete;
  LeagueServer& operator=(const LeagueServer&) = delete;

  // Binds `host`:`port` (0: any free port). False with the reason in `error`.
  bool bind(const std::string& host, int port, std::string& error);
  // The bound port.
  int port() const;
  // Answers requests until stop(); returns then.
  void run();
  // Ends run() from any thread (a signal's watcher).
  void stop();

 private:
  class Routes;
  std::unique_ptr<Routes> routes_;
};

}  // namespace league
