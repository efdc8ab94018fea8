// The real game under Xvfb with the league on: killed while its run is
// being sent, it loses nothing, and the next start sends the run once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>

#include <filesystem>
#include <string>

#include "league/holding_league.h"
#include "league/league_process.h"
#include "support/game_under_x.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The game and its data in `dir` (its process number written to
// dir/game.pid), its saves and settings in `player`, the league at `url`.
std::string environment(const test::TempDir& dir, const test::TempDir& player, const std::string& url) {
  for (const char* folder : {"img", "snd"}) {
    fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
  }
  fs::create_directories(player.file("config/morvandel"));
  test::writeText(player.file("config/morvandel/settings.ini"), "name=KILLED\n");
  test::writeText(dir.file("game.sh"), "echo $$ > game.pid && exec ./morvandel \"$@\"\n");
  return "ALSOFT_DRIVERS=null XDG_DATA_HOME=" + player.file("saves") + " XDG_CONFIG_HOME=" + player.file("config") +
         " ASAN_OPTIONS=detect_leaks=0 MORVANDEL_GAME_COMMAND='sh " + dir.file("game.sh") +
         "' MORVANDEL_GAME_ARGS='--league " + url + "'";
}

int runsOn(const test::LeagueProcess& server) {
  httplib::Client http = server.client();
  const httplib::Result got = http.Get("/api/runs");
  return got ? static_cast<int>(nlohmann::json::parse(got->body).at("runs").size()) : -1;
}

TEST(LeagueGame, AKillDuringASendLosesNothingAndTheNextStartSendsTheRunOnce) {
  test::TempDir dir, player, leagueDir;
  test::LeagueProcess server({"--database", leagueDir.file("league.sqlite3")});
  test::HoldingLeague slow(server, 10);
  const std::string outbox = player.file("saves/morvandel/outbox");
  {
    test::GameUnderX game(dir, environment(dir, player, slow.url()), test::PointerStart::OverGameStart);
    ASSERT_TRUE(game.waitUntil([&] { return !game.windowSize().empty(); }, 120)) << game.finish();
    // A run left alone ends by itself (about 34 s of play at 60 frames a second).
    bool started = false;
    for (int tap = 0; tap < 10 && !started; ++tap) {
      game.click(0.15, 0.5);
      started = game.waitUntil([&] { return slow.received() > 0; }, tap == 0 ? 600 : 5);
    }
    ASSERT_TRUE(started) << "no run reached the league";
    EXPECT_EQ(filesIn(outbox), (std::vector<std::string>{"00000001.run"})) << "kept before it was sent";
    const std::vector<unsigned char> pid = test::readFile(dir.file("game.pid"));
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(::kill(std::stoi(std::string(pid.begin(), pid.end())), SIGKILL), 0);
    game.finish();
  }
  EXPECT_EQ(filesIn(outbox), (std::vector<std::string>{"00000001.run"})) << "the kill lost the run";
  // The held request still reaches the server: the run may be there already.
  test::TempDir next;
  test::GameUnderX again(next, environment(next, player, "http://127.0.0.1:" + std::to_string(server.port())),
                         test::PointerStart::Away);
  EXPECT_TRUE(again.waitUntil([&] { return filesIn(outbox).empty(); }, 120)) << "the outbox was not sent";
  EXPECT_TRUE(again.waitUntil([&] { return runsOn(server) == 1; }, 30)) << "the run is not on the league once";
  const std::string out = again.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_EQ(runsOn(server), 1);
}

}  // namespace
