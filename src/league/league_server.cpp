/*
 * Serves the league over HTTP: a JSON API for sending and reading runs, an HTML table, a health
 * check and, given a site folder, the browser edition. A submitted replay passes the rate limit,
 * the name and secret checks and the parser before it costs any replaying, then waits at the gate
 * for a slot; only a run that reached GAME OVER goes to the store. Store calls go through
 * withStore, which turns an unavailable database into a 503. Handlers run on the HTTP library's
 * threads and share the state in Routes. bind must succeed before run, which blocks until stop.
 */
#include "league/league_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "league/rate_limit.h"
#include "league/replay_gate.h"
#include "league/store_health.h"
#include "league/submission.h"
#include "league/table_page.h"

namespace league {
namespace {

using Json = nlohmann::json;

constexpr std::int64_t kPageRows = 50;
// A larger `limit` is refused with 400, not cut down to this.
constexpr std::int64_t kMostApiRows = 500;

void answerJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump() + "\n", "application/json");
}

// `error` carries a short fixed code for programs, `message` a sentence for people. Handlers
// return this call's void result, to answer and leave in one statement.
void refuse(httplib::Response& res, const Refusal& refusal) {
  answerJson(res, refusal.status, Json{{"error", refusal.code}, {"message", refusal.detail}});
}

Json runJson(const StoredRun& run) {
  return Json{{"id", run.id},     {"rank", run.rank},   {"name", run.name},
              {"score", run.score}, {"level", run.level}, {"ticks", run.ticks},
              {"time", isoTime(run.createdAt)}};
}

// A query parameter as a whole number in [low, high]; `fallback` when absent or empty.
bool numberParam(const httplib::Request& req, const char* name, std::int64_t low, std::int64_t high,
                 std::int64_t fallback, std::int64_t& value, Refusal& refusal) {
  value = fallback;
  const std::string text = req.get_param_value(name);
  if (text.empty()) return true;
  // At most twelve digits keeps std::stoll from overflowing.
  const bool digits = text.size() <= 12 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // On failure `value` may hold a number out of range, so callers must not use it after false.
  if (digits) value = std::stoll(text);
  if (digits && value >= low && value <= high) return true;
  refusal = Refusal{400, "bad_request",
                    std::string(name) + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high)};
  return false;
}

// The HTTP library listens with a backlog of 5, so a burst of new clients
// (64 games at once) finds connections dropped. Linux takes a second
// listen() on a listening socket as a new backlog: the server's socket is
// the one listening on its port.
void widenBacklog(int port) {
  // Closed descriptors and those that are no socket make getsockopt fail and are passed over. A
  // socket numbered 1024 or higher is not found and keeps its old backlog.
  for (int fd = 0; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t size = sizeof listening;
    // SO_ACCEPTCONN is nonzero only on a socket that already listens, so this has to run after the
    // bind.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening == 0) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    // The port lies in a different struct for each address family, and in network byte order,
    // hence the ntohs below.
    const std::uint16_t bound = address.ss_family == AF_INET6
                                    ? reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port
                                    : reinterpret_cast<const sockaddr_in*>(&address)->sin_port;
    if (ntohs(bound) == port) listen(fd, SOMAXCONN);
  }
}

// Replays at once: --workers, or one per core.
int replaySlots(const ServerLimits& limits) {
  // hardware_concurrency may return 0 when the count is unknown; the floor of 1 keeps the gate
  // from having no slots.
  return limits.workers > 0 ? limits.workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

const Refusal kUnavailable{503, "database_unavailable", "the league's database cannot be reached; try again later"};

}  // namespace

// Owns the HTTP server together with the state its handlers share. The handlers capture `this`, so
// the object must stay at one address while the server runs.
class LeagueServer::Routes {
 public:
  Routes(RunStore& store, const ServerLimits& limits, const std::string& site)
      : store_(store),
        limits_(limits),
        gate_(replaySlots(limits)),
        rate_(limits.submissionsPerMinute),
        watchable_(!site.empty()) {
    // Connections wait on the network in threads of their own; the replays
    // that need a core queue at the gate.
    const std::size_t threads = static_cast<std::size_t>(replaySlots(limits)) * 4 + 64;
    // With 8 replay slots this is 8 * 4 + 64 = 96 threads, so table reads can go on while
    // submissions wait at the gate. `threads` is captured by value because the pool is made later,
    // when the server starts to listen.
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_.set_read_timeout(limits.timeoutSeconds, 0);
    http_.set_write_timeout(limits.timeoutSeconds, 0);
    // An idle kept-alive connection holds a pool thread, so it is let go after 5 seconds at most,
    // or sooner with a shorter --timeout.
    http_.set_keep_alive_timeout(std::min(limits.timeoutSeconds, 5));
    http_.set_keep_alive_max_count(1000);
    // An answer goes out whole at once, not after the client's delayed ack.
    http_.set_tcp_nodelay(true);
    // The library answers 413 by itself for a larger body, and the error handler below gives that
    // answer its JSON.
    http_.set_payload_max_length(limits.maxBodyBytes);
    http_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      // The library also calls this for refusals the handlers wrote themselves; a body means the
      // answer is complete and must not be replaced.
      if (!res.body.empty()) return;
      if (res.status == 413) return refuse(res, Refusal{413, "body_too_large", "the replay file is larger than this league accepts"});
      if (res.status == 404) return refuse(res, Refusal{404, "not_found", "no such page"});
      refuse(res, Refusal{res.status, "bad_request", "the request could not be read"});
    });
    if (watchable_) http_.set_mount_point("/play", site);
    // A browser edition served from elsewhere may call the API: it sends
    // no cookies (the secret is a header of its own), so any origin may.
    http_.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      // Set after routing, so that refusals carry the header too; without it a browser would keep
      // the error from the calling page.
      if (req.path.rfind("/api/", 0) == 0) res.set_header("Access-Control-Allow-Origin", "*");
    });
    // Browsers send this preflight before a request with a custom header. The secret's header must
    // be listed under the name that submit reads, or the POST is never sent.
    http_.Options(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.status = 204;
      res.set_header("Access-Control-Allow-Methods", "GET, POST");
      res.set_header("Access-Control-Allow-Headers", "Content-Type, X-Morvandel-Secret");
      res.set_header("Access-Control-Max-Age", "86400");
    });
    http_.Post("/api/runs", [this](const httplib::Request& req, httplib::Response& res) { submit(req, res); });
    http_.Get("/api/runs", [this](const httplib::Request& req, httplib::Response& res) { table(req, res); });
    // The limit of 18 digits keeps std::stoll in the handlers from overflowing; a longer ID
    // matches no route and gets a 404.
    http_.Get(R"(/api/runs/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) { one(req, res); });
    http_.Get(R"(/api/runs/(\d{1,18})/replay\.dat)",
              [this](const httplib::Request& req, httplib::Response& res) { replayFile(req, res); });
    http_.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) { health(res); });
    http_.Get("/", [this](const httplib::Request& req, httplib::Response& res) { page(req, res); });
  }

  httplib::Server& http() { return http_; }
  int port = 0;  // once bound

 private:
  // Runs `work` against the store; a database that cannot be reached
  // answers 503 (and is reported once until it answers again).
  template <typename Work>
  void withStore(httplib::Response& res, Work work) {
    // A `return` inside `work` leaves only the lambda, so a 404 or 403 answered there still counts
    // as the database being reachable. Only StoreUnavailable is caught here; other exceptions go
    // on to the library.
    try {
      work();
      health_.reachable();
    } catch (const StoreUnavailable& e) {
      // The database's own message goes to the health record; the client gets the fixed text.
      health_.unreachable(e.what());
      refuse(res, kUnavailable);
    }
  }

  void submit(const httplib::Request& req, httplib::Response& res) {
    Refusal refusal;
    // Asked first, so requests that fail the later checks go through the limit as well. The
    // address is the connection's peer: players behind one proxy share one allowance.
    if (!rate_.allow(req.remote_addr)) {
      return refuse(res, Refusal{429, "rate_limited", "too many runs from this address; wait a minute"});
    }
    const std::string name = req.get_param_value("name");
    const std::string secret = req.get_header_value("X-Morvandel-Secret");
    if (!validName(name, refusal) || !validSecret(secret, refusal)) return refuse(res, refusal);
    std::vector<ReplayEvent> events;
    if (!parseReplayBytes(req.body, limits_.maxEvents, events, refusal)) return refuse(res, refusal);
    VerifiedRun seen;
    bool over = false;
    {
      // The inner braces end the pass with the replay, so hashing and a slow database hold no
      // slot.
      const ReplayGate::Pass pass(gate_);
      over = verifyReplay(events, limits_.maxTicks, seen);
    }
    if (!over) {
      return refuse(res, Refusal{422, "no_game_over",
                                 "the replay did not reach GAME OVER within " + std::to_string(limits_.maxTicks) + " ticks"});
    }
    // The result recorded is `seen`, from the server's own replay; the client supplies only the
    // name, the secret and the replay bytes. The store is given the secret's hash, not the secret.
    const NewRun run{name, sha256Hex(secret), sha256Hex(req.body), req.body, seen,
                     static_cast<std::int64_t>(std::time(nullptr))};
    withStore(res, [&] {
      const SubmitResult result = store_.submit(run);
      if (result.outcome == SubmitOutcome::NameTaken) {
        return refuse(res, Refusal{403, "name_taken", "the name '" + name + "' belongs to another player"});
      }
      const StoredRun& stored = result.run;
      // 201 is kept for the Stored outcome; another one that is not NameTaken answers 200 with the
      // same fields.
      answerJson(res, result.outcome == SubmitOutcome::Stored ? 201 : 200,
                 Json{{"id", stored.id}, {"rank", stored.rank}, {"score", stored.score}, {"level", stored.level},
                      {"ticks", stored.ticks}});
    });
  }

  void table(const httplib::Request& req, httplib::Response& res) {
    Refusal refusal;
    std::int64_t limit = 0;
    std::int64_t offset = 0;
    if (!numberParam(req, "limit", 1, kMostApiRows, kPageRows, limit, refusal) ||
        !numberParam(req, "offset", 0, 1ll << 40, 0, offset, refusal)) {
      return refuse(res, refusal);
    }
    withStore(res, [&] {
      // An explicit array, so that an empty table is sent as [] and not as null.
      Json runs = Json::array();
      for (const StoredRun& run : store_.table(limit, offset)) runs.push_back(runJson(run));
      answerJson(res, 200, Json{{"runs", runs}, {"limit", limit}, {"offset", offset}});
    });
  }

  void one(const httplib::Request& req, httplib::Response& res) {
    const std::int64_t id = std::stoll(req.matches[1]);
    withStore(res, [&] {
      const std::optional<StoredRun> run = store_.find(id);
      if (!run) return refuse(res, Refusal{404, "not_found", "no run " + std::to_string(id)});
      answerJson(res, 200, runJson(*run));
    });
  }

  void replayFile(const httplib::Request& req, httplib::Response& res) {
    const std::int64_t id = std::stoll(req.matches[1]);
    withStore(res, [&] {
      const std::optional<std::string> bytes = store_.replay(id);
      if (!bytes) return refuse(res, Refusal{404, "not_found", "no run " + std::to_string(id)});
      res.status = 200;
      res.set_header("Content-Disposition", "attachment; filename=\"replay.dat\"");
      res.set_content(*bytes, "application/octet-stream");
    });
  }

  void health(httplib::Response& res) {
    withStore(res, [&] {
      store_.check();
      answerJson(res, 200, Json{{"status", "ok"}});
    });
  }

  void page(const httplib::Request& req, httplib::Response& res) {
    Refusal refusal;
    TablePage table;
    table.pageSize = kPageRows;
    table.watchable = watchable_;
    if (!numberParam(req, "offset", 0, 1ll << 40, 0, table.offset, refusal)) return refuse(res, refusal);
    withStore(res, [&] {
      // One row beyond the page tells whether a next page exists.
      table.runs = store_.table(kPageRows + 1, table.offset);
      // Of the 51 rows asked for, a 51st means there is more and is dropped; exactly 50 make a
      // last page.
      table.more = static_cast<std::int64_t>(table.runs.size()) > kPageRows;
      if (table.more) table.runs.pop_back();
      res.status = 200;
      res.set_content(renderTablePage(table), "text/html; charset=utf-8");
    });
  }

  // Not owned: the store must outlive the server.
  RunStore& store_;
  ServerLimits limits_;
  ReplayGate gate_;
  RateLimit rate_;
  StoreHealth health_;
  bool watchable_;
  // Declared last, so it is destroyed first, while the members its handlers use still exist.
  httplib::Server http_;
};

LeagueServer::LeagueServer(RunStore& store, const ServerLimits& limits, const std::string& site)
    : routes_(std::make_unique<Routes>(store, limits, site)) {}

// Defined here, where Routes is a complete type, as deleting through the unique_ptr requires.
LeagueServer::~LeagueServer() = default;

bool LeagueServer::bind(const std::string& host, int port, std::string& error) {
  httplib::Server& http = routes_->http();
  // One library call returns the port it chose, the other only success; both become a single
  // number, with 0 or less for failure.
  const int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port);
    return false;
  }
  // Stored for port(), which is how a caller that asked for port 0 learns the real one.
  routes_->port = bound;
  widenBacklog(bound);
  return true;
}

int LeagueServer::port() const { return routes_->port; }

void LeagueServer::run() { routes_->http().listen_after_bind(); }

// Called from another thread than run, which is blocked while serving.
void LeagueServer::stop() { routes_->http().stop(); }

}  // namespace league
