// morvandel-league: serves the league (the table of runs the server itself
// replayed), or lists and removes runs for a moderator.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>

#include "game/save_folder.h"
#include "league/league_options.h"
#include "league/league_server.h"
#include "league/run_store.h"
#include "league/table_page.h"
#include "platform/game_folders.h"

namespace {

// Returns 2 so that a caller can report and leave in one statement; main passes it on as the exit
// status.
int fail(const std::string& message) {
  std::fprintf(stderr, "morvandel-league: %s\n", message.c_str());
  return 2;
}

// The default database: one SQLite file beside the player's saves.
bool defaultDatabase(std::string& path, std::string& error) {
  const platform::GameFolders folders = platform::gameFolders();
  // On failure `path` stays as it was.
  if (!makeSaveFolder(folders.save, error)) return false;
  path = folders.save + "/league.sqlite3";
  return true;
}

int serve(league::RunStore& store, const league::LeagueOptions& options) {
  // SIGINT and SIGTERM end the server through one watcher thread; every
  // other thread, made after this, leaves them blocked.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  // sigwait needs its signals blocked, and a new thread inherits the mask of the thread that makes
  // it, so this comes before the server and the watcher exist.
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  // Otherwise a write to a socket whose client has gone would raise SIGPIPE and end the process;
  // ignored, the write fails with EPIPE.
  signal(SIGPIPE, SIG_IGN);

  league::LeagueServer server(store, options.limits, options.site);
  std::string error;
  if (!server.bind(options.host, options.port, error)) return fail(error);
  std::fprintf(stderr, "morvandel-league: serving http://%s:%d/ from %s\n", options.host.c_str(), server.port(),
               store.database().describe().c_str());
  std::fflush(stderr);
  // `stopping` is copied in but `server` is held by reference, so the watcher must end before
  // `server` goes out of scope.
  std::thread watcher([&server, stopping] {
    int signal = 0;
    sigwait(&stopping, &signal);
    server.stop();
  });
  server.run();
  // A stop that came another way still lets the watcher end.
  pthread_kill(watcher.native_handle(), SIGTERM);
  // A std::thread destroyed while still joinable calls std::terminate, so the join is needed even
  // when the watcher has already returned.
  watcher.join();
  return 0;
}

int list(league::RunStore& store, std::int64_t limit) {
  std::printf("%-8s %-6s %-16s %10s %5s %9s  %s\n", "ID", "RANK", "NAME", "SCORE", "LEVEL", "TIME", "SENT");
  for (const league::StoredRun& run : store.table(limit, 0)) {
    std::printf("%-8lld %-6lld %-16s %10d %5d %9s  %s\n", static_cast<long long>(run.id),
                static_cast<long long>(run.rank), run.name.c_str(), run.score, run.level,
                league::playTime(run.ticks).c_str(), league::isoTime(run.createdAt).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  league::LeagueOptions options;
  std::string error;
  if (!league::parseLeagueOptions(argc, argv, options, error)) return fail(error + " (see --help)");
  // Answered before the default folder is made or a database opened, so asking for help touches
  // neither.
  if (options.command == league::Command::Help) return std::fputs(league::kLeagueUsage, stdout) < 0 ? 1 : 0;
  if (options.database.empty() && !defaultDatabase(options.database, error)) return fail(error);

  // Two connections per worker, so 4 workers give 8; a worker count of zero or less gives 16.
  const int connections = options.limits.workers > 0 ? options.limits.workers * 2 : 16;
  league::RunStore store(league::openDatabase(options.database, connections));
  try {
    switch (options.command) {
      case league::Command::Serve:
        return serve(store, options);
      case league::Command::List:
        return list(store, options.listLimit);
      case league::Command::Remove:
        if (!store.remove(options.runId)) return fail("no run " + std::to_string(options.runId));
        std::printf("removed run %lld\n", static_cast<long long>(options.runId));
        return 0;
      // Already answered above the switch; the case keeps the list of commands complete.
      case league::Command::Help:
        break;
    }
  } catch (const league::StoreUnavailable& e) {
    return fail(e.what());
  }
  return 0;
}
