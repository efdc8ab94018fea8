// The game's side of the league: every finished live run goes into the
// outbox, then to the league in the background (platform/http_transport.h)
// with the player's name and secret; what became of it is GAME OVER's
// league line. No call ever waits on the network.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/league_outbox.h"
#include "platform/http_transport.h"
#include "render/frame.h"

class LeagueClient {
 public:
  // The outbox lives in `outboxFolder`; the secret in `secretFolder`
  // (league_secret.h), made at the first run sent.
  LeagueClient(std::string outboxFolder, std::string secretFolder);

  // The league's address ("http://HOST:PORT"), or empty while it is off:
  // then nothing is kept nor sent. Runs waiting in the outbox go once an
  // address is given, oldest first.
  void setAddress(const std::string& url);
  // A finished live run, `replay` the bytes of its replay.dat, made under
  // `name` (empty: none): kept in the outbox and sent.
  void submit(const std::vector<unsigned char>& replay, const std::string& name);
  // Once a frame: takes a finished answer, starts the next request. After
  // a request that reached no league (or a busy one) it sends nothing more
  // until the next run or start.
  void poll();

  // What became of the last run submitted.
  const FrameLeague& line() const { return line_; }
  // Whether a request is in flight.
  bool busy() const { return call_ != nullptr; }

 private:
  void start(const OutboxRun& run);
  void finish(const platform::HttpAnswer& answer);
  void say(FrameLeagueState state, const char* reason = "", int rank = 0);

  Outbox outbox_;
  std::string secretFolder_;
  std::string url_;
  std::string secret_;
  std::unique_ptr<platform::HttpCall> call_;
  std::string inFlight_;     // the outbox entry being sent
  std::string latest_;       // the entry of the last run submitted, while it waits
  bool paused_ = false;      // a request reached no league: wait for the next run or start
  FrameLeague line_;
};

// The league's answer to a submission, read: its rank (201 or 200), or the
// refusal's code ("name_taken"); empty for a body that says neither.
int answeredRank(const std::string& body);
std::string answeredError(const std::string& body);
