// morvandel-league's command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace league {

enum class Command { Serve, List, Remove, Help };

struct ServerLimits {
  std::size_t maxBodyBytes = 1 << 20;   // a request body larger is refused (413)
  std::size_t maxEvents = 100000;       // key changes per replay
  std::int64_t maxTicks = 3 * 60 * 60 * 60;  // Play ticks replayed before a run without GAME OVER is refused (3 h)
  int submissionsPerMinute = 30;        // per client address; 0: no limit
  int timeoutSeconds = 10;              // to read a request or write an answer
  int workers = 0;                      // replays at once; 0: one per core
};

struct LeagueOptions {
  Command command = Command::Serve;
  std::string host = "127.0.0.1";
  int port = 8080;                      // 0: any free port (the listening line says which)
  std::string database;                 // empty: league.sqlite3 in the player's data folder
  std::string site;                     // the browser edition's folder, served under /play/; empty: none
  ServerLimits limits;
  std::int64_t runId = 0;               // remove
  std::int64_t listLimit = 100;         // list
};

extern const char* const kLeagueUsage;

// False with the reason in `error`.
bool parseLeagueOptions(int argc, char** argv, LeagueOptions& options, std::string& error);

}  // namespace league
