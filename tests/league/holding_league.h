// A proxy on 127.0.0.1 in front of a real league that holds each
// submission's answer a while before it passes the request on: a league
// that is slow to answer.
#pragma once

#include <httplib.h>

#include <atomic>
#include <thread>

#include "league/league_process.h"

namespace test {

class HoldingLeague {
 public:
  // Holds each POST /api/runs `seconds`, then asks `server` and answers as it does.
  HoldingLeague(const LeagueProcess& server, int seconds);
  ~HoldingLeague();
  HoldingLeague(const HoldingLeague&) = delete;
  HoldingLeague& operator=(const HoldingLeague&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Submissions that came in so far (counted as they arrive).
  int received() const { return received_; }

 private:
  httplib::Server proxy_;
  std::atomic<int> received_{0};
  int port_ = 0;
  std::thread serving_;
};

}  // namespace test
