// The game's side of the league against a real server on 127.0.0.1 with
// SQLite: a run sent and ranked, a name of another player's refused and
// shown, the league away and then the outbox sent at the next start, and
// an outbox entry that is damaged or one too many.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/comforts.h"
#include "app/league_client.h"
#include "app/league_outbox.h"
#include "app/league_table.h"
#include "app/league_secret.h"
#include "app/session.h"
#include "league/holding_league.h"
#include "league/league_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

const test::SimReplay& tappingRun() {
  static const test::SimReplay run = test::simReplay(test::tappingKeys(41, 3000));
  return run;
}

const test::SimReplay& idleRun() {
  static const test::SimReplay run = test::simReplay("1 1\n3 0\n");
  return run;
}

std::string urlOf(const test::LeagueProcess& server) { return "http://127.0.0.1:" + std::to_string(server.port()); }

// Polls as the frames do until the league has answered the last run.
bool settle(LeagueClient& client, int seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    client.poll();
    if (!client.busy() && client.line().state != FrameLeagueState::Sending) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Json table(const test::LeagueProcess& server) {
  httplib::Client http = server.client();
  const httplib::Result got = http.Get("/api/runs?limit=50");
  return got ? Json::parse(got->body) : Json();
}

struct Player {
  test::TempDir dir;
  std::string outbox() const { return dir.file("saves/outbox"); }
  LeagueClient client() const { return LeagueClient(outbox(), dir.file("config")); }
};

TEST(LeagueClient, ARunIsSentAndRankedAndANameOfAnotherIsRefused) {
  test::TempDir dir;
  test::LeagueProcess server({"--database", dir.file("league.sqlite3")});
  Player anne, other;
  LeagueClient client = anne.client();
  client.setAddress(urlOf(server));
  client.submit(bytesOf(idleRun().bytes), "ANNE");
  EXPECT_EQ(client.line().state, FrameLeagueState::Sending);
  ASSERT_TRUE(settle(client));
  EXPECT_EQ(client.line().state, FrameLeagueState::Ranked) << client.line().reason;
  EXPECT_EQ(client.line().rank, 1);
  client.submit(bytesOf(tappingRun().bytes), "ANNE");
  ASSERT_TRUE(settle(client));
  EXPECT_EQ(client.line().rank, 1) << "the better run goes first";
  EXPECT_TRUE(filesIn(anne.outbox()).empty());
  // The secret is made once, kept, and the league knows the name by it.
  std::string error;
  const std::string secret = leagueSecret(anne.dir.file("config"), error);
  EXPECT_EQ(secret.size(), 48u) << error;
  EXPECT_EQ(leagueSecret(anne.dir.file("config"), error), secret);

  LeagueClient thief = other.client();
  thief.setAddress(urlOf(server));
  thief.submit(bytesOf(idleRun().bytes), "ANNE");
  ASSERT_TRUE(settle(thief));
  EXPECT_EQ(thief.line().state, FrameLeagueState::NotSent);
  EXPECT_STREQ(thief.line().reason, "NAME TAKEN");
  // Refused for good: kept aside, never sent again.
  EXPECT_EQ(filesIn(other.outbox()), (std::vector<std::string>{"00000001.run.refused"}));
  const Json runs = table(server).at("runs");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].at("name"), "ANNE");
  EXPECT_EQ(runs[0].at("score"), tappingRun().score);
}

// With the league away the runs wait in the outbox, in order; the next
// start sends every one of them once.
TEST(LeagueClient, ARunTheLeagueDidNotAnswerGoesAtTheNextStart) {
  Player anne;
  {
    LeagueClient client = anne.client();
    client.setAddress("http://127.0.0.1:1");  // nothing listens there
    for (const test::SimReplay* run : {&idleRun(), &tappingRun()}) {
      client.submit(bytesOf(run->bytes), "ANNE");
      ASSERT_TRUE(settle(client));
      EXPECT_EQ(client.line().state, FrameLeagueState::NotSent);
      EXPECT_STREQ(client.line().reason, "NO ANSWER, KEPT");
    }
  }
  EXPECT_EQ(filesIn(anne.outbox()), (std::vector<std::string>{"00000001.run", "00000002.run"}));
  test::TempDir dir;
  test::LeagueProcess server({"--database", dir.file("league.sqlite3")});
  LeagueClient next = anne.client();
  next.setAddress(urlOf(server));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 4000 && !filesIn(anne.outbox()).empty(); ++i) {
    next.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("the outbox of 2 runs was sent in %.3f s\n", seconds);
  EXPECT_TRUE(filesIn(anne.outbox()).empty());
  ASSERT_TRUE(settle(next));
  EXPECT_EQ(next.line().state, FrameLeagueState::None) << "no run of this start was shown";
  EXPECT_EQ(table(server).at("runs").size(), 2u);
}

// Nothing goes, and no secret is made, while the league is off; a damaged
// entry is set aside, not sent and not lost; the outbox keeps a bounded
// number of runs and says when it is full.
TEST(LeagueClient, OffSendsNothingAndTheOutboxIsSafeAndBounded) {
  Player anne;
  LeagueClient off = anne.client();
  off.submit(bytesOf(idleRun().bytes), "ANNE");
  off.poll();
  EXPECT_EQ(off.line().state, FrameLeagueState::None);
  EXPECT_TRUE(filesIn(anne.outbox()).empty());
  EXPECT_FALSE(fs::exists(anne.dir.file("config/league.secret")));

  Outbox outbox(anne.outbox());
  std::string error;
  const std::string kept = outbox.add("ANNE", {1, 2, 3}, error);
  ASSERT_EQ(kept, "00000001.run") << error;
  OutboxRun run;
  ASSERT_TRUE(outbox.read(kept, run));
  EXPECT_EQ(run.name, "ANNE");
  EXPECT_EQ(run.replay, (Bytes{1, 2, 3}));
  // One byte changed in the replay: the check no longer holds.
  Bytes bytes = test::readFile(anne.outbox() + "/" + kept);
  bytes.back() ^= 1;
  test::writeFile(anne.outbox() + "/" + kept, bytes);
  test::writeText(anne.outbox() + "/00000002.run.tmp", "half");
  EXPECT_FALSE(outbox.read(kept, run));
  EXPECT_EQ(filesIn(anne.outbox()), (std::vector<std::string>{"00000001.run.damaged", "00000002.run.tmp"}));
  EXPECT_TRUE(outbox.waiting().empty());
  EXPECT_EQ(filesIn(anne.outbox()), (std::vector<std::string>{"00000001.run.damaged"}));

  EXPECT_EQ(outbox.add("ANNE", {}, error), "00000002.run") << "an entry kept aside keeps its name";
  for (int i = 1; i < kMaxOutboxRuns; ++i) ASSERT_FALSE(outbox.add("ANNE", {}, error).empty()) << error;
  EXPECT_EQ(outbox.add("ANNE", {}, error), "");
  EXPECT_EQ(error, "full");
  LeagueClient full = anne.client();
  full.setAddress("http://127.0.0.1:1");
  full.submit({}, "ANNE");
  EXPECT_STREQ(full.line().reason, "OUTBOX FULL");
  full.submit({}, "");
  EXPECT_STREQ(full.line().reason, "NO NAME: SET ONE IN F2");
}

// A league that holds its answer 10 s: the game's frames go on meanwhile, GAME OVER says
// SENDING, a tap takes the game back to the title, and the rank comes once
// the answer does. The frame times are printed for the record.
TEST(LeagueClient, NoFrameWaitsForAnAnswerHeldTenSeconds) {
  test::TempDir dir;
  test::LeagueProcess server({"--database", dir.file("league.sqlite3")});
  test::HoldingLeague league(server, 10);

  Settings settings;
  settings.name = "HOLD";
  settings.leagueUrl = league.url();
  settings.leagueOn = true;
  Comforts comforts(settings, settings, std::string());
  SessionOptions options;
  options.withRenderer = false;
  options.dataFolder = dir.path();
  options.game.saveFolder = dir.file("saves");
  options.game.createSaveFolder = true;
  options.leagueSecretFolder = dir.file("config");
  Session session(options);
  TickCommand tap;
  tap.keys = keyBit(KeySpace);
  comforts.frameStep(session, tap, 60);
  for (int i = 0; i < 40000 && session.game().mode != GameMode::GameOver; ++i) comforts.frameStep(session, {}, 60);
  ASSERT_EQ(session.game().mode, GameMode::GameOver);
  EXPECT_EQ(session.frame().league.state, FrameLeagueState::Sending);

  // Frames paced at 60 a second while the league holds the answer.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  double longest = 0, total = 0;
  int frames = 0;
  bool tapped = false;
  bool leftWhileHeld = false;  // the tap took the game to the title before the answer came
  const auto sending = [&] { return session.league()->line().state == FrameLeagueState::Sending; };
  while (sending() && Clock::now() - begin < std::chrono::seconds(30)) {
    const Clock::time_point start = Clock::now();
    // Half a second in: a tap at GAME OVER, taken at once.
    const bool tapNow = !tapped && start - begin > std::chrono::milliseconds(500) && session.game().modeTicks > 10;
    comforts.frameStep(session, tapNow ? tap : TickCommand{}, 60);
    if (tapNow) tapped = true;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    longest = std::max(longest, ms);
    total += ms;
    ++frames;
    if (tapped && !leftWhileHeld) leftWhileHeld = session.game().mode == GameMode::Title && sending();
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  std::printf("while the answer was held: %d frames in %.2f s (%.1f a second), frame step mean %.3f ms, longest %.3f ms\n",
              frames, seconds, frames / seconds, total / frames, longest);
  EXPECT_GE(seconds, 9.0) << "the answer came before the hold ended";
  EXPECT_GT(frames, 90) << "frames stopped while the answer was held";
  EXPECT_TRUE(leftWhileHeld);
  comforts.frameStep(session, {}, 60);
  EXPECT_EQ(session.league()->line().state, FrameLeagueState::Ranked) << session.league()->line().reason;
  EXPECT_EQ(session.league()->line().rank, 1);
}

// L at the title: LOADING, then the league's top ten (a name with a quote
// read back whole), CANNOT REACH THE LEAGUE when nothing answers, and a
// second L goes back to the player's own table.
TEST(LeagueClient, TheTitleShowsTheLeaguesTopTen) {
  test::TempDir dir;
  test::LeagueProcess server({"--database", dir.file("league.sqlite3")});
  httplib::Client http = server.client();
  ASSERT_EQ(test::postRun(http, "\"Q\" 2", "secret-of-player-q", tappingRun().bytes)->status, 201);
  ASSERT_EQ(test::postRun(http, "ANNE", "secret-of-player-a", idleRun().bytes)->status, 201);
  const auto shown = [](LeagueTable& table) {
    for (int i = 0; i < 6000 && table.frame().state == FrameLeagueTableState::Loading; ++i) {
      table.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return table.frame().state;
  };
  LeagueTable table;
  table.toggle(urlOf(server));
  EXPECT_EQ(table.frame().state, FrameLeagueTableState::Loading);
  ASSERT_EQ(shown(table), FrameLeagueTableState::Shown);
  ASSERT_EQ(table.frame().count, 2);
  EXPECT_STREQ(table.frame().rows[0].name, "\"Q\" 2");
  EXPECT_EQ(table.frame().rows[0].score, tappingRun().score);
  EXPECT_EQ(table.frame().rows[1].level, idleRun().level);
  table.toggle(urlOf(server));
  EXPECT_EQ(table.frame().state, FrameLeagueTableState::Hidden);
  table.toggle("http://127.0.0.1:1");
  EXPECT_EQ(shown(table), FrameLeagueTableState::Unreachable);
  table.toggle("");
  table.toggle("");
  EXPECT_EQ(table.frame().state, FrameLeagueTableState::Off);
}

TEST(LeagueClient, AnswersAreRead) {
  EXPECT_EQ(answeredRank("{\"id\": 4, \"rank\": 12, \"score\": 5}"), 12);
  EXPECT_EQ(answeredRank("{\"error\":\"name_taken\"}"), 0);
  EXPECT_EQ(answeredError("{\"error\": \"name_taken\", \"message\": \"x\"}"), "name_taken");
}

}  // namespace
