// league-load: sends many distinct runs from many clients at once to a
// morvandel-league it starts, on SQLite and on a private PostgreSQL, and
// reports runs verified a second, latency and the server's CPU per run;
// then checks the table: every accepted run there once, every refused one
// absent. With --kill the server is killed (SIGKILL) halfway and restarted,
// and what went unanswered is sent again.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "league/league_process.h"
#include "league/pg_cluster.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Options {
  int runs = 10000;
  int clients = 64;
  bool kill = false;
  std::vector<std::string> engines{"sqlite", "postgresql"};
};

// Run i: a tap whose start and length depend on i, so that every run is
// its own bytes; each reaches GAME OVER by itself (about 2000 ticks).
// Every tenth is sent under a name the league refuses.
std::string runBytes(int i) {
  // The pair (i % 1000, i / 1000) differs for every i, which keeps the runs distinct. Run 2345 has
  // frame 355 and hold 5: bytes 0 to 3 hold 355, lowest byte first (63 01 00 00 in hex), and bytes
  // 8 to 11 hold 360.
  const int frame = 10 + i % 1000;
  const int hold = 3 + i / 1000;
  const auto put = [](std::string& bytes, std::size_t at, int value) {
    for (int b = 0; b < 4; ++b) bytes[at + static_cast<std::size_t>(b)] = static_cast<char>((value >> (8 * b)) & 0xff);
  };
  std::string bytes(16, '\0');
  put(bytes, 0, frame);
  bytes[4] = 1;
  put(bytes, 8, frame + hold);
  return bytes;
}

// Both the sender and the final check ask this, so the name sent and the answer expected agree:
// runs 9, 19, 29 and so on.
bool refusedByDesign(int i) { return i % 10 == 9; }

// One slot per run, indexed by run number. A status still 0 after sending is what marks a run to
// be sent again.
struct Outcome {
  int status = 0;           // 0: no answer (the server was gone)
  std::int64_t id = 0;      // for 200 and 201
  double milliseconds = 0;  // request to answer
};

// User and system CPU time of a process so far, from Linux's /proc; callers subtract two readings.
// The process must still exist, since an empty text makes substr throw.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may hold spaces, so counting starts after the last
  // ')', at field 3. Fields 14 and 15 are in clock ticks: 250 + 50 at 100 ticks a second make 3 s.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Sends the runs `todo` from `clients` threads; stops early (the rest
// unanswered) once `stopAfter` answers came, when given.
void send(const test::LeagueProcess& server, const std::vector<int>& todo, int clients, std::vector<Outcome>& outcomes,
          const std::function<void()>& halfway) {
  // The threads share one counter, and next++ gives each position in the list to one thread only.
  // Each therefore writes its own slots of outcomes without a lock, as long as the list names no
  // run twice and the vector isn't resized meanwhile.
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> answered{0};
  std::once_flag half;
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&] {
      httplib::Client client = server.client();
      client.set_keep_alive(true);
      for (std::size_t k = next++; k < todo.size(); k = next++) {
        const int i = todo[k];
        // Name and secret both come from i % 97, so a given player always shows the same secret.
        const std::string name = refusedByDesign(i) ? "bad name" : "P" + std::to_string(i % 97);
        const auto start = Clock::now();
        httplib::Result result = test::postRun(client, name, "secret-of-player-" + std::to_string(i % 97), runBytes(i));
        Outcome& o = outcomes[static_cast<std::size_t>(i)];
        o.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // An unanswered run keeps status 0 and the thread goes on to the next one, so after a kill
        // the rest of the list is still tried.
        if (!result) {
          std::fprintf(stderr, "run %d: %s\n", i, httplib::to_string(result.error()).c_str());
          continue;
        }
        o.status = result->status;
        if (o.status == 200 || o.status == 201) o.id = Json::parse(result->body).at("id").get<std::int64_t>();
        // Any HTTP answer counts here, refusals included. The thread that brings the count to half
        // the list runs the callback while the others keep sending; with fewer than two runs it
        // never fires.
        if (halfway && ++answered == todo.size() / 2) std::call_once(half, halfway);
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// The table's ids, paged through the API.
std::vector<std::int64_t> tableIds(const test::LeagueProcess& server) {
  httplib::Client client = server.client();
  std::vector<std::int64_t> ids;
  // A page shorter than 500 ends the loop, so 9000 rows take 18 full pages and an empty one.
  // Repeated ids are kept for the caller to detect, and a failed page throws rather than pass for
  // the end.
  for (std::int64_t offset = 0;; offset += 500) {
    httplib::Result page = client.Get(("/api/runs?limit=500&offset=" + std::to_string(offset)).c_str());
    if (!page || page->status != 200) throw std::runtime_error("cannot read the table");
    const Json runs = Json::parse(page->body).at("runs");
    for (const Json& run : runs) ids.push_back(run.at("id").get<std::int64_t>());
    if (runs.size() < 500) return ids;
  }
}

bool bench(const std::string& engine, const Options& options) {
  // The folder and the cluster are declared before the server, so they are destroyed after it and
  // the database outlives its user.
  test::TempDir dir;
  std::unique_ptr<test::PgCluster> cluster;
  std::string database = dir.file("league.sqlite3");
  if (engine == "postgresql") {
    cluster = std::make_unique<test::PgCluster>();
    database = cluster->newDatabase("league");
  }
  const std::vector<std::string> args{"--database", database, "--rate-limit", "0"};
  std::vector<Outcome> outcomes(static_cast<std::size_t>(options.runs));
  std::vector<int> all(static_cast<std::size_t>(options.runs));
  for (int i = 0; i < options.runs; ++i) all[static_cast<std::size_t>(i)] = i;

  double cpu = 0;
  // The clock starts before the server does, so the rate includes its start and any restart; the
  // CPU figure leaves out what was used before the first reading.
  const auto start = Clock::now();
  auto server = std::make_unique<test::LeagueProcess>(args);
  const double cpuAtStart = cpuSeconds(server->pid());
  if (options.kill) {
    double cpuAtKill = 0;
    test::LeagueProcess* victim = server.get();
    send(*server, all, options.clients, outcomes, [&] {
      // Read before the kill, while the process is still there to ask.
      cpuAtKill = cpuSeconds(victim->pid()) - cpuAtStart;
      victim->kill9();
    });
    cpu += cpuAtKill;
    // The same arguments name the same database, so rows stored before the kill count in the final
    // check.
    server = std::make_unique<test::LeagueProcess>(args);
    std::vector<int> unanswered;
    for (int i = 0; i < options.runs; ++i) {
      if (outcomes[static_cast<std::size_t>(i)].status == 0) unanswered.push_back(i);
    }
    std::printf("%s: killed halfway; %zu runs unanswered, sent again to a new server\n", engine.c_str(), unanswered.size());
    const double cpuRestart = cpuSeconds(server->pid());
    send(*server, unanswered, options.clients, outcomes, nullptr);
    cpu += cpuSeconds(server->pid()) - cpuRestart;
  } else {
    send(*server, all, options.clients, outcomes, nullptr);
    cpu = cpuSeconds(server->pid()) - cpuAtStart;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::vector<double> latencies;
  std::set<std::int64_t> accepted;
  int refused = 0, wrong = 0;
  for (int i = 0; i < options.runs; ++i) {
    const Outcome& o = outcomes[static_cast<std::size_t>(i)];
    latencies.push_back(o.milliseconds);
    const bool ok = o.status == 201 || o.status == 200;
    // An accepted run that should have been refused counts as wrong, as does one still unanswered
    // after the second sending.
    if (ok && !refusedByDesign(i)) accepted.insert(o.id);
    else if (o.status == 400 && refusedByDesign(i)) ++refused;
    else {
      ++wrong;
      std::fprintf(stderr, "%s: run %d answered %d\n", engine.c_str(), i, o.status);
    }
  }
  const std::vector<std::int64_t> ids = tableIds(*server);
  const std::set<std::int64_t> present(ids.begin(), ids.end());
  // Equal sizes rule out a repeated id: 1, 2, 2 gives a set of 2 against 3 rows. Equal sets rule
  // out both a lost run and a row nobody was told of.
  const bool once = present.size() == ids.size();
  const bool exact = present == accepted;
  std::printf("%s: %d runs (%zu accepted, %d refused, %d otherwise) from %d clients in %.1f s: %.0f runs verified/s, "
              "p50 %.1f ms, p99 %.1f ms, server CPU %.2f ms/run\n",
              engine.c_str(), options.runs, accepted.size(), refused, wrong, options.clients, seconds,
              static_cast<double>(accepted.size() + static_cast<std::size_t>(refused)) / seconds, percentile(latencies, 0.5),
              percentile(latencies, 0.99), 1000 * cpu / options.runs);
  std::printf("%s: table %zu rows: %s\n", engine.c_str(), ids.size(),
              once && exact && wrong == 0 ? "every accepted run once, no refused one"
                                           : "MISMATCH with the answers");
  std::fflush(stdout);
  return once && exact && wrong == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option without its value falls through to the usage message and exit code 2.
    if (arg == "--runs" && i + 1 < argc) options.runs = std::stoi(argv[++i]);
    else if (arg == "--clients" && i + 1 < argc) options.clients = std::stoi(argv[++i]);
    else if (arg == "--engine" && i + 1 < argc) options.engines = {argv[++i]};
    else if (arg == "--kill") options.kill = true;
    else {
      std::fprintf(stderr, "usage: league-load [--runs N] [--clients N] [--engine sqlite|postgresql] [--kill]\n");
      return 2;
    }
  }
  bool ok = true;
  // bench() stands before the &&, so a mismatch on one engine doesn't keep the next from running.
  for (const std::string& engine : options.engines) ok = bench(engine, options) && ok;
  return ok ? 0 : 1;
}
