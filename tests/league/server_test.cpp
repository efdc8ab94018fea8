// The league program over real HTTP on 127.0.0.1: runs the simulator made,
// sent as the game sends them, replayed and ranked; the refusals; the page;
// moderation; both engines, two servers on one PostgreSQL, an outage and a
// kill.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "league/league_process.h"
#include "league/pg_cluster.h"

namespace {

using Json = nlohmann::json;
using test::LeagueProcess;

const std::string kSecretA = "secret-of-player-a";
const std::string kSecretB = "secret-of-player-b";

const test::SimReplay& tappingRun() {
  static const test::SimReplay run = test::simReplay(test::tappingKeys(41, 3000));
  return run;
}

const test::SimReplay& idleRun() {
  static const test::SimReplay run = test::simReplay("1 1\n3 0\n");
  return run;
}

Json body(const httplib::Result& result) { return Json::parse(result->body); }

TEST(LeagueServer, VerifiesRanksAndServesRuns) {
  test::TempDir dir;
  test::writeText(dir.file("index.html"), "<p>the browser edition</p>");
  LeagueProcess server({"--database", dir.file("league.sqlite3"), "--site", dir.path()});
  httplib::Client client = server.client();

  const test::SimReplay& run = tappingRun();
  httplib::Result first = test::postRun(client, "ANNA", kSecretA, run.bytes);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 201) << first->body;
  const Json stored = body(first);
  EXPECT_EQ(stored.at("score"), run.score);
  EXPECT_EQ(stored.at("level"), run.level);
  EXPECT_EQ(stored.at("ticks"), run.ticks);
  EXPECT_EQ(stored.at("rank"), 1);

  httplib::Result again = test::postRun(client, "ANNA", kSecretA, run.bytes);
  ASSERT_EQ(again->status, 200);
  EXPECT_EQ(body(again), stored);

  // A name with every mark the page must escape, and a lower run.
  httplib::Result second = test::postRun(client, "<B>\"'", kSecretB, idleRun().bytes);
  ASSERT_EQ(second->status, 201) << second->body;
  const std::int64_t id = stored.at("id");

  const Json table = body(client.Get("/api/runs?limit=10&offset=0"));
  ASSERT_EQ(table.at("runs").size(), 2u);
  const Json& top = table.at("runs")[0];
  EXPECT_EQ(top.at("name"), "ANNA");
  EXPECT_EQ(top.at("rank"), 1);
  EXPECT_EQ(top.at("id"), id);
  EXPECT_EQ(table.at("runs")[1].at("name"), "<B>\"'");
  EXPECT_EQ(body(client.Get("/api/runs?offset=1")).at("runs")[0].at("rank"), 2);
  EXPECT_EQ(body(client.Get("/api/runs?limit=&offset=")).at("runs").size(), 2u);

  const Json one = body(client.Get(("/api/runs/" + std::to_string(id)).c_str()));
  EXPECT_EQ(one.at("score"), run.score);
  EXPECT_EQ(one.at("time").get<std::string>().size(), 20u);
  httplib::Result file = client.Get(("/api/runs/" + std::to_string(id) + "/replay.dat").c_str());
  EXPECT_EQ(file->body, run.bytes);
  EXPECT_EQ(file->get_header_value("Content-Type"), "application/octet-stream");
  EXPECT_EQ(client.Get("/api/runs/999")->status, 404);
  EXPECT_EQ(body(client.Get("/api/runs?limit=0")).at("error"), "bad_request");
  EXPECT_EQ(client.Get("/healthz")->status, 200);
  // The API allows a page of another origin, secret header and all.
  EXPECT_EQ(file->get_header_value("Access-Control-Allow-Origin"), "*");
  httplib::Result preflight = client.Options("/api/runs");
  EXPECT_EQ(preflight->status, 204);
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("X-Morvandel-Secret"), std::string::npos);

  httplib::Result page = client.Get("/");
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("&lt;B&gt;&quot;&#39;"), std::string::npos);
  EXPECT_EQ(page->body.find("<B>"), std::string::npos);
  EXPECT_NE(page->body.find("href=\"/play/?replay=/api/runs/" + std::to_string(id) + "/replay.dat\""), std::string::npos);
  EXPECT_NE(page->body.find(std::to_string(run.score)), std::string::npos);
  EXPECT_EQ(client.Get("/play/")->body, "<p>the browser edition</p>");
}

TEST(LeagueServer, RefusesWithAReasonAndStoresNothing) {
  test::TempDir dir;
  LeagueProcess server({"--database", dir.file("league.sqlite3"), "--max-body", "4096", "--max-events", "40",
                        "--max-ticks", "5000"});
  httplib::Client client = server.client();
  const test::SimReplay manyEvents = test::simReplay(test::tappingKeys(31, 1300));  // 82 events
  const test::SimReplay longRun = test::simReplay(test::tappingKeys(200, 600));     // 6 events, 7244 ticks
  const test::SimReplay fits = test::simReplay(test::tappingKeys(60, 700));         // 22 events, 2015 ticks
  ASSERT_GT(manyEvents.bytes.size(), 40u * 8);
  ASSERT_GT(longRun.ticks, 5000);
  ASSERT_LE(fits.ticks, 5000);
  struct Case {
    const char* what;
    std::string name, secret, bytes;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"not a replay", "ANNA", kSecretA, "GIF89a not a replay", 400, "not_a_replay"},
      {"too many key changes", "ANNA", kSecretA, manyEvents.bytes, 413, "too_many_events"},
      {"a body past the cap", "ANNA", kSecretA, std::string(8192, '\0'), 413, "body_too_large"},
      {"no GAME OVER within the tick cap", "ANNA", kSecretA, longRun.bytes, 422, "no_game_over"},
      {"a bad name", "anna", kSecretA, fits.bytes, 400, "bad_name"},
      {"no name", "", kSecretA, fits.bytes, 400, "bad_name"},
      {"no secret", "ANNA", "", fits.bytes, 400, "bad_secret"},
  };
  for (const Case& c : cases) {
    httplib::Result result = test::postRun(client, c.name, c.secret, c.bytes);
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body;
    EXPECT_EQ(body(result).at("error"), c.code) << c.what;
    EXPECT_FALSE(body(result).at("message").get<std::string>().empty()) << c.what;
  }
  EXPECT_EQ(body(client.Get("/api/runs")).at("runs").size(), 0u);
  ASSERT_EQ(test::postRun(client, "ANNA", kSecretA, fits.bytes)->status, 201);
  httplib::Result stolen = test::postRun(client, "ANNA", kSecretB, std::string());
  EXPECT_EQ(stolen->status, 403);
  EXPECT_EQ(body(stolen).at("error"), "name_taken");
  EXPECT_EQ(body(client.Get("/api/runs")).at("runs").size(), 1u);
}

TEST(LeagueServer, LimitsEachAddressRate) {
  test::TempDir dir;
  LeagueProcess server({"--database", dir.file("league.sqlite3"), "--rate-limit", "2"});
  httplib::Client client = server.client();
  EXPECT_EQ(test::postRun(client, "ANNA", kSecretA, tappingRun().bytes)->status, 201);
  EXPECT_EQ(test::postRun(client, "ANNA", kSecretA, tappingRun().bytes)->status, 200);
  httplib::Result third = test::postRun(client, "ANNA", kSecretA, idleRun().bytes);
  EXPECT_EQ(third->status, 429);
  EXPECT_EQ(body(third).at("error"), "rate_limited");
  EXPECT_EQ(body(client.Get("/api/runs")).at("runs").size(), 1u);
}

TEST(LeagueServer, ModeratorListsAndRemovesRuns) {
  test::TempDir dir;
  const std::string database = dir.file("league.sqlite3");
  std::int64_t id = 0;
  {
    LeagueProcess server({"--database", database});
    httplib::Client client = server.client();
    id = body(test::postRun(client, "ANNA", kSecretA, tappingRun().bytes)).at("id");
    // Moderation works beside a running server.
    std::string out;
    ASSERT_EQ(test::leagueCommand("list --database " + database, out), 0) << out;
    EXPECT_NE(out.find("ANNA"), std::string::npos) << out;
    EXPECT_NE(out.find(std::to_string(tappingRun().score)), std::string::npos) << out;
    ASSERT_EQ(test::leagueCommand("remove " + std::to_string(id) + " --database " + database, out), 0) << out;
    EXPECT_EQ(client.Get(("/api/runs/" + std::to_string(id)).c_str())->status, 404);
  }
  std::string out;
  EXPECT_EQ(test::leagueCommand("remove " + std::to_string(id) + " --database " + database, out), 2);
  EXPECT_NE(out.find("no run"), std::string::npos);
}

TEST(LeagueServer, HelpNamesEveryOption) {
  std::string out;
  ASSERT_EQ(test::leagueCommand("--help", out), 0);
  for (const char* option : {"--listen", "--database", "--site", "--workers", "--max-body", "--max-events",
                             "--max-ticks", "--rate-limit", "--timeout", "--limit", "list", "remove"}) {
    EXPECT_NE(out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(test::leagueCommand("--listen nowhere", out), 2);
  EXPECT_NE(out.find("--listen"), std::string::npos);
}

TEST(LeagueServer, ASqliteFileThatCannotBeOpenedAnswersUnavailable) {
  test::TempDir dir;
  LeagueProcess server({"--database", dir.file("gone/league.sqlite3")});
  httplib::Client client = server.client();
  httplib::Result result = test::postRun(client, "ANNA", kSecretA, idleRun().bytes);
  EXPECT_EQ(result->status, 503);
  EXPECT_EQ(body(result).at("error"), "database_unavailable");
  EXPECT_TRUE(server.waitForError("the database is unreachable"));
  // Once the folder is there, the same server stores runs.
  std::filesystem::create_directory(dir.file("gone"));
  EXPECT_EQ(test::postRun(client, "ANNA", kSecretA, idleRun().bytes)->status, 201);
}

TEST(LeagueServer, ByDefaultTheTableLivesInThePlayersDataFolder) {
  test::TempDir home;
  std::string out;
  ASSERT_EQ(test::runCommand("XDG_DATA_HOME=" + home.path() + " " + MORVANDEL_LEAGUE + " list 2>&1", &out), 0) << out;
  EXPECT_TRUE(test::fileExists(home.file("morvandel/league.sqlite3")));
}

// A client that sends half a request and waits holds its own connection
// until the read timeout, and holds up no one else's run.
TEST(LeagueServer, ASlowClientHoldsUpNoOne) {
  test::TempDir dir;
  LeagueProcess server({"--database", dir.file("league.sqlite3"), "--workers", "1", "--timeout", "10"});
  std::vector<int> slow;
  for (int i = 0; i < 8; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string part = "POST /api/runs?name=SLOW HTTP/1.1\r\nContent-Length: 600\r\n";
    ASSERT_EQ(send(fd, part.data(), part.size(), 0), static_cast<ssize_t>(part.size()));
    slow.push_back(fd);
  }
  // Answered while the slow ones still hold their connections: this client
  // gives up well before the server would give up on them.
  httplib::Client client = server.client();
  client.set_read_timeout(5, 0);
  httplib::Result answer = test::postRun(client, "ANNA", kSecretA, tappingRun().bytes);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 201);
  // The server gives up on each slow one (an error answer at most), and
  // closes it: the client reads the end of the stream, not its own timeout.
  for (int fd : slow) {
    timeval wait{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
    }
    EXPECT_EQ(got, 0);
    close(fd);
  }
}

TEST(LeagueServer, LinksNoDrawingOrSound) {
  std::string out;
  ASSERT_EQ(test::runCommand(std::string("readelf -d ") + MORVANDEL_LEAGUE, &out), 0);
  for (const char* library : {"libGL", "libEGL", "libSDL2", "libopenal", "libvorbis", "libpng"}) {
    EXPECT_EQ(out.find(library), std::string::npos) << library;
  }
}

// Two servers, one PostgreSQL: what one stores the other shows, a name
// claimed through one is refused through the other, and the same run sent
// to both at once is one row.
TEST(LeaguePostgres, TwoServersShareOneDatabase) {
  test::PgCluster cluster;
  const std::string database = cluster.newDatabase("league");
  LeagueProcess a({"--database", database});
  LeagueProcess b({"--database", database});
  httplib::Client toA = a.client();
  httplib::Client toB = b.client();
  ASSERT_EQ(test::postRun(toA, "ANNA", kSecretA, tappingRun().bytes)->status, 201);
  const Json seen = body(toB.Get("/api/runs"));
  ASSERT_EQ(seen.at("runs").size(), 1u);
  EXPECT_EQ(seen.at("runs")[0].at("score"), tappingRun().score);
  EXPECT_EQ(test::postRun(toB, "ANNA", kSecretB, idleRun().bytes)->status, 403);

  std::vector<int> statuses(8);
  std::vector<std::thread> senders;
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    senders.emplace_back([&, i] {
      httplib::Client client = (i % 2 ? a : b).client();
      statuses[i] = test::postRun(client, "BO", kSecretB, idleRun().bytes)->status;
    });
  }
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 201), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 7);
  EXPECT_EQ(body(toA.Get("/api/runs")).at("runs").size(), 2u);
}

TEST(LeaguePostgres, AnswersUnavailableWhileTheDatabaseIsDownAndComesBack) {
  test::PgCluster cluster;
  LeagueProcess server({"--database", cluster.newDatabase("league")});
  httplib::Client client = server.client();
  ASSERT_EQ(test::postRun(client, "ANNA", kSecretA, idleRun().bytes)->status, 201);

  cluster.stop();
  httplib::Result down = test::postRun(client, "ANNA", kSecretA, tappingRun().bytes);
  EXPECT_EQ(down->status, 503);
  EXPECT_EQ(body(down).at("error"), "database_unavailable");
  EXPECT_EQ(client.Get("/healthz")->status, 503);
  EXPECT_EQ(client.Get("/")->status, 503);
  EXPECT_TRUE(server.waitForError("the database is unreachable"));

  cluster.start();
  EXPECT_EQ(test::postRun(client, "ANNA", kSecretA, tappingRun().bytes)->status, 201);
  EXPECT_EQ(client.Get("/healthz")->status, 200);
  EXPECT_TRUE(server.waitForError("the database is reachable again"));
  EXPECT_EQ(body(client.Get("/api/runs")).at("runs").size(), 2u);
}

// Distinct runs: the idle run with one tap moved along (each reaches GAME
// OVER by itself), so that every submission is a row of its own.
std::string distinctRun(int i) {
  std::string bytes(16, '\0');
  const int frame = 10 + i;
  bytes[0] = static_cast<char>(frame & 0xff);
  bytes[1] = static_cast<char>(frame >> 8);
  bytes[4] = 1;
  bytes[8] = static_cast<char>((frame + 3) & 0xff);
  bytes[9] = static_cast<char>((frame + 3) >> 8);
  return bytes;
}

// A kill -9 in the middle of a stream of submissions: after a restart every
// run the server answered for is there once, and no row is torn.
void killInTheMiddle(const std::string& database) {
  std::set<std::int64_t> answered;
  std::mutex mutex;
  std::atomic<int> sent{0};
  {
    LeagueProcess server({"--database", database, "--rate-limit", "0"});
    std::vector<std::thread> senders;
    for (int s = 0; s < 4; ++s) {
      senders.emplace_back([&, s] {
        httplib::Client client = server.client();
        client.set_read_timeout(5, 0);
        for (int i = s; i < 400; i += 4) {
          httplib::Result result = test::postRun(client, "ANNA", kSecretA, distinctRun(i));
          if (!result) return;
          if (result->status == 201 || result->status == 200) {
            const std::lock_guard<std::mutex> hold(mutex);
            answered.insert(body(result).at("id").get<std::int64_t>());
          }
          ++sent;
        }
      });
    }
    while (sent.load() < 40) std::this_thread::yield();
    server.kill9();
    for (std::thread& t : senders) t.join();
  }
  LeagueProcess again({"--database", database});
  httplib::Client client = again.client();
  const Json table = body(client.Get("/api/runs?limit=500"));
  std::set<std::int64_t> present;
  for (const Json& row : table.at("runs")) {
    present.insert(row.at("id").get<std::int64_t>());
    // Every row is whole: its replay is all there.
    httplib::Result file = client.Get(("/api/runs/" + std::to_string(row.at("id").get<std::int64_t>()) + "/replay.dat").c_str());
    ASSERT_EQ(file->body.size(), 16u);
  }
  for (std::int64_t id : answered) EXPECT_EQ(present.count(id), 1u) << id;
  EXPECT_GE(present.size(), answered.size());
  // Storing goes on where it stopped.
  EXPECT_EQ(test::postRun(client, "ANNA", kSecretA, distinctRun(1000))->status, 201);
}

TEST(LeagueServer, AKillLosesNoAnsweredRunAndTearsNone) {
  test::TempDir dir;
  killInTheMiddle(dir.file("league.sqlite3"));
}

TEST(LeaguePostgres, AKillLosesNoAnsweredRunAndTearsNone) {
  test::PgCluster cluster;
  killInTheMiddle(cluster.newDatabase("league"));
}

}  // namespace
