/*
 * Turns the command line into a LeagueOptions, or into one line that says what is wrong with it.
 * An optional command word comes first, then options as pairs of name and value, and the command
 * decides which options are accepted. Numbers are checked against their range before they are
 * stored, and a field with no option on the line keeps the value it came in with. Parsing stops at
 * the first error, so options read before it are already set.
 */
#include "league/league_options.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace league {

// The defaults quoted in this text are written a second time as initialisers in LeagueOptions and
// ServerLimits, so a change to one needs the other: 1048576 is the 1 << 20 there, 648000 is 3 * 60
// * 60 * 60.
const char* const kLeagueUsage =
    "usage: morvandel-league [OPTION]...            serve the league over HTTP\n"
    "       morvandel-league list [--database DB] [--limit N]   print the table\n"
    "       morvandel-league remove ID [--database DB]          delete one run\n"
    "\n"
    "Every run sent to POST /api/runs is replayed by the game's own rules from a\n"
    "fresh game to its GAME OVER; the table ranks what the server saw.\n"
    "\n"
    "  --listen HOST:PORT   address to serve on (default 127.0.0.1:8080; port 0: any free port)\n"
    "  --database DB        a SQLite file (default: league.sqlite3 in the player's data folder,\n"
    "                       $XDG_DATA_HOME/morvandel) or postgresql://USER@HOST/NAME\n"
    "  --site DIR           the browser edition (build-web/site) served under /play/, for the\n"
    "                       table's watch links\n"
    "  --workers N          replays at once (default: one per core)\n"
    "  --max-body BYTES     largest replay file accepted (default 1048576)\n"
    "  --max-events N       most key changes in one replay (default 100000)\n"
    "  --max-ticks N        Play ticks replayed before a run with no GAME OVER is refused\n"
    "                       (default 648000, three hours)\n"
    "  --rate-limit N       runs accepted per minute from one address (default 30; 0: no limit)\n"
    "  --timeout SECONDS    to read a request or write an answer (default 10)\n"
    "  --limit N            rows that list prints (default 100)\n"
    "  --help               print this and exit\n";

namespace {

// Takes digits only, so a sign, a space or an empty text is refused. `value` is written even when
// the range check then fails.
bool wholeNumber(const std::string& text, long long low, long long high, long long& value) {
  // Eighteen digits stay below 10^18, which a long long holds, so std::stoll cannot throw.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  value = std::stoll(text);
  return value >= low && value <= high;
}

bool parseListen(const std::string& text, LeagueOptions& options) {
  // The last colon splits the text, so a host may hold colons itself: "::1:8080" gives host "::1"
  // and port 8080. An empty host or port is refused, and `options` changes only once both parts
  // pass.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  long long port = 0;
  if (!wholeNumber(text.substr(colon + 1), 0, 65535, port)) return false;
  options.host = text.substr(0, colon);
  options.port = static_cast<int>(port);
  return true;
}

}  // namespace

bool parseLeagueOptions(int argc, char** argv, LeagueOptions& options, std::string& error) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t i = 0;
  if (i < args.size() && args[i] == "list") {
    options.command = Command::List;
    ++i;
  } else if (i < args.size() && args[i] == "remove") {
    options.command = Command::Remove;
    ++i;
    long long id = 0;
    if (i >= args.size() || !wholeNumber(args[i], 1, 1ll << 62, id)) {
      error = "remove needs the ID of a run";
      return false;
    }
    options.runId = id;
    ++i;
  }
  // Each pass takes a name and its value, so an option given twice keeps the later value.
  for (; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Tested before a value is asked for, since it has none; whatever follows it is not read.
    if (name == "--help") {
      options.command = Command::Help;
      return true;
    }
    if (i + 1 >= args.size()) {
      error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument '" + name + "'";
      return false;
    }
    const std::string& value = args[++i];
    long long n = 0;
    // Shared by the numeric options: leaves the number in `n`, or a message with the option's name
    // and range in `error`.
    const auto number = [&](long long low, long long high) {
      if (wholeNumber(value, low, high, n)) return true;
      error = name + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" + value + "'";
      return false;
    };
    const bool serving = options.command == Command::Serve;
    if (name == "--database") {
      options.database = value;
    } else if (name == "--limit" && options.command == Command::List) {
      if (!number(1, 1000000)) return false;
      options.listLimit = n;
    } else if (!serving) {
      // The options below belong to serving, so list and remove stop here.
      error = "unknown option '" + name + "' for this command";
      return false;
    } else if (name == "--listen") {
      if (!parseListen(value, options)) {
        error = "--listen takes HOST:PORT, not '" + value + "'";
        return false;
      }
    } else if (name == "--site") {
      options.site = value;
    } else if (name == "--workers") {
      if (!number(1, 1024)) return false;
      options.limits.workers = static_cast<int>(n);
    } else if (name == "--max-body") {
      if (!number(8, 1ll << 30)) return false;
      options.limits.maxBodyBytes = static_cast<std::size_t>(n);
    } else if (name == "--max-events") {
      if (!number(1, 1ll << 23)) return false;
      options.limits.maxEvents = static_cast<std::size_t>(n);
    } else if (name == "--max-ticks") {
      if (!number(1, 1ll << 40)) return false;
      // Stored without a cast to int: the bound of 2^40 is past an int's range.
      options.limits.maxTicks = n;
    } else if (name == "--rate-limit") {
      if (!number(0, 1000000)) return false;
      options.limits.submissionsPerMinute = static_cast<int>(n);
    } else if (name == "--timeout") {
      if (!number(1, 3600)) return false;
      options.limits.timeoutSeconds = static_cast<int>(n);
    } else {
      // --limit ends here too when serving, as only list takes it.
      error = "unknown option '" + name + "'";
      return false;
    }
  }
  return true;
}

}  // namespace league
