// A morvandel-league program started by a test on 127.0.0.1 with a port the
// system picks, and an HTTP client for it.
#pragma once

#include <sys/types.h>

#include <httplib.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

class LeagueProcess {
 public:
  // Starts the server with `args` (--listen is added) and waits for its
  // listening line; throws std::runtime_error with its stderr when it ends
  // first or says nothing within a minute.
  explicit LeagueProcess(const std::vector<std::string>& args);
  ~LeagueProcess();  // SIGTERM, then waits
  LeagueProcess(const LeagueProcess&) = delete;
  LeagueProcess& operator=(const LeagueProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  httplib::Client client() const;
  // What it wrote to stderr so far.
  std::string errors() const;
  // Waits until stderr holds `text`; false after `seconds`.
  bool waitForError(const std::string& text, int seconds = 60) const;
  // SIGKILL, as a crash or a power cut of the process.
  void kill9();

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// POSTs `replay` as a run under `name` with `secret`.
httplib::Result postRun(httplib::Client& client, const std::string& name, const std::string& secret,
                        const std::string& replay);

// morvandel-league with `args` (a moderation command), its stdout in `out`; the exit status.
int leagueCommand(const std::string& args, std::string& out);

// A replay made by the simulator from `keys` (a key script): the bytes of
// the replay.dat it wrote, and the score, level and Play ticks it reports.
struct SimReplay {
  std::string bytes;
  int score = 0;
  int level = 0;
  long long ticks = 0;
};
SimReplay simReplay(const std::string& keys);

// A key script that starts a run and taps the action every `pace` frames
// for `frames` frames, then leaves the board to fill.
std::string tappingKeys(int pace, int frames);

}  // namespace test
