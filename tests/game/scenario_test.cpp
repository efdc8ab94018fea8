// The simulator driven by key scripts, as a player would play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_runner.h"

namespace {

using test::Json;
using test::runSim;
using test::TempDir;

std::string script(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

bool played(const Json& frame, const std::string& name) {
  for (const Json& s : frame["sounds"].items) {
    if (s.text == name) return true;
  }
  return false;
}

int le32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<int>(static_cast<unsigned>(b[at]) | static_cast<unsigned>(b[at + 1]) << 8 |
                          static_cast<unsigned>(b[at + 2]) << 16 | static_cast<unsigned>(b[at + 3]) << 24);
}

TEST(Scenario, OutputHasEveryFieldInOrder) {
  TempDir dir;
  const test::SimRun run = runSim(dir, "", "--frames 3");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  ASSERT_EQ(run.lines.size(), 1u);
  const Json j = run.last();
  const std::vector<std::string> fields = {
      "frame", "ticks", "mode", "modeTicks", "replaying", "menuCursor", "replayExists", "playTicks", "nextSpawnTick",
      "nextLevelAt", "spawnCount", "spawnKind", "score", "shownScore", "newRank", "chain", "chainTimeBase",
      "chainTime", "chainActive", "level", "cleared", "kindCount", "blockCount", "stackedCount", "fullTicks", "heat",
      "overheatTicks", "keyHold", "quitRequested", "field", "flaps", "blocks", "sounds", "music"};
  EXPECT_EQ(j.order, fields);
  EXPECT_EQ(j["frame"].i(), 3);
  EXPECT_EQ(j["ticks"].i(), 3);
  EXPECT_EQ(j["keyHold"].size(), 10u);
  EXPECT_EQ(j["field"].order, (std::vector<std::string>{"viewX", "viewY", "zoom", "cellSize", "slideSpeed",
                                                        "fallSteps", "gravity", "spawnInterval", "columns", "rows"}));
  EXPECT_EQ(j["flaps"].size(), 4u);
  EXPECT_EQ(j["flaps"][0].order, (std::vector<std::string>{"column", "flapAngle", "flapOpen", "openBelow"}));
  EXPECT_EQ(j["music"].order, (std::vector<std::string>{"loopStart", "loopLength"}));
  // Reals read back exactly: 0.08 is not a short float.
  EXPECT_EQ(static_cast<float>(j["field"]["zoom"].d()), 0.08f);
  EXPECT_EQ(j["field"]["zoom"].text, "0.0799999982");
}

TEST(Scenario, TapStartsARunFromTheMenu) {
  TempDir dir;
  const test::SimRun run = runSim(dir, script({"1 1", "4 0"}), "--frames 8 --trace");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  ASSERT_EQ(run.lines.size(), 8u);
  const std::vector<Json> f = run.all();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f[i]["mode"].i(), 0) << i;
  EXPECT_EQ(f[2]["keyHold"][0].i(), 3);
  const Json& start = f[3];
  EXPECT_EQ(start["mode"].i(), 1);
  EXPECT_EQ(start["replaying"].i(), 0);
  EXPECT_EQ(start["modeTicks"].i(), 0);
  EXPECT_EQ(start["playTicks"].i(), 1);
  // The run's first tick already levels up to 1 and spawns.
  EXPECT_EQ(start["level"].i(), 1);
  EXPECT_EQ(start["nextLevelAt"].i(), 5);
  EXPECT_EQ(start["spawnCount"].i(), 1);
  EXPECT_EQ(start["blocks"].size(), 1u);
  EXPECT_TRUE(played(start, "LevelUp"));
  EXPECT_EQ(start["field"]["spawnInterval"].d(), 108.0);
  EXPECT_EQ(f[7]["playTicks"].i(), 5);
  EXPECT_EQ(f[7]["modeTicks"].i(), 4);
}

// Holding the action closes the four flaps (1 heat each per tick), and
// the blocks waiting on the top row heat it faster, until it overheats.
TEST(Scenario, HeldActionHeatsAndOverheats) {
  TempDir dir;
  const test::SimRun run = runSim(dir, script({"1 1", "2 0", "20 0x200"}), "--frames 3000 --trace");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const std::vector<Json> f = run.all();
  ASSERT_EQ(f[18]["heat"].i(), 0);
  EXPECT_EQ(f[19]["heat"].i(), 4);  // frame 20: four closing flaps
  for (const Json& flap : f[19]["flaps"].items) {
    EXPECT_EQ(flap["flapOpen"].i(), 0);
    EXPECT_EQ(flap["flapAngle"].d(), 80.0);
  }
  std::size_t over = 0;
  for (std::size_t i = 20; i < f.size() && !over; ++i) {
    ASSERT_GE(f[i]["heat"].i(), f[i - 1]["heat"].i() + 4) << "frame " << i + 1;
    if (f[i]["overheatTicks"].i() != 0) over = i;
  }
  ASSERT_NE(over, 0u) << "never overheated";
  EXPECT_EQ(f[over]["heat"].i(), 6000);
  EXPECT_EQ(f[over]["overheatTicks"].i(), 45);
  // The lock-out opens the flaps although Enter is still held.
  for (int t = 1; t <= 45; ++t) {
    const Json& g = f[over + t];
    EXPECT_EQ(g["overheatTicks"].i(), 45 - t);
    EXPECT_LT(g["heat"].i(), f[over + t - 1]["heat"].i());
    for (const Json& flap : g["flaps"].items) {
      if (flap["flapOpen"].i() == 0) continue;  // blocked by a block under it
      EXPECT_EQ(flap["flapAngle"].d(), std::min(90.0, f[over + t - 1]["flaps"][flap["column"].i()]["flapAngle"].d() + 10));
    }
  }
  EXPECT_EQ(f[over + 45]["keyHold"][9].i(), 60);
  EXPECT_GT(f[over + 46]["heat"].i(), f[over + 45]["heat"].i()) << "heating again after the lock-out";
}

TEST(Scenario, RunLeftAloneEndsInGameOverAndWritesTheFiles) {
  TempDir dir;
  const std::string keys = script({"1 1", "2 0"});
  const test::SimRun run = runSim(dir, keys, "--frames 40000");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const Json end = run.last();
  ASSERT_EQ(end["mode"].i(), 2) << "no game over in 40000 frames";
  EXPECT_EQ(end["newRank"].i(), 0);
  EXPECT_EQ(end["replayExists"].i(), 1);
  const std::vector<unsigned char> score = test::readFile(dir.file("score.dat"));
  ASSERT_EQ(score.size(), 8u);
  EXPECT_EQ(le32(score, 0), end["score"].i());
  EXPECT_EQ(le32(score, 4), end["level"].i());
  EXPECT_TRUE(test::fileExists(dir.file("replay.dat")));
  EXPECT_TRUE(test::readFile(dir.file("replay.dat")).empty()) << "no key changed during the run";

  // The frame of the game over: the field full, with no chain, for more than 120 ticks.
  const int overFrame = end["frame"].i() - end["modeTicks"].i();
  TempDir again;
  const test::SimRun tail = runSim(again, keys, "--trace --frames " + std::to_string(overFrame));
  ASSERT_EQ(tail.status, 0);
  const std::vector<Json> f = tail.all();
  const Json& over = f.back();
  const Json& before = f[f.size() - 2];
  EXPECT_EQ(before["mode"].i(), 1);
  EXPECT_EQ(before["fullTicks"].i(), 120);
  EXPECT_EQ(over["mode"].i(), 2);
  EXPECT_EQ(over["fullTicks"].i(), 121);
  EXPECT_TRUE(played(over, "Finish"));
  EXPECT_EQ(over["stackedCount"].i(), over["field"]["rows"].i() * over["field"]["columns"].i() - over["field"]["columns"].i());

  // A second run that scores no more keeps the first run's replay and ranks behind it.
  const test::SimRun second = runSim(dir, keys, "--frames 40000");
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(second.last()["newRank"].i(), 1);
  EXPECT_EQ(test::readFile(dir.file("score.dat")).size(), 16u);
}

TEST(Scenario, EscapeLeavesTheRunAndThenTheProgram) {
  TempDir dir;
  const test::SimRun run =
      runSim(dir, script({"1 1", "2 0", "100 4", "103 0", "110 4", "111 0"}), "--trace --frames 500");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const std::vector<Json> f = run.all();
  EXPECT_EQ(f[101]["mode"].i(), 1);  // held: nothing yet
  EXPECT_EQ(f[102]["mode"].i(), 0);  // released
  EXPECT_EQ(f[102]["playTicks"].i(), 0);
  EXPECT_EQ(f[102]["blocks"].size(), 0u);  // the run was rebuilt
  EXPECT_EQ(f[102]["quitRequested"].i(), 0);
  // Esc released at the title quits; the simulator stops after that frame.
  ASSERT_EQ(f.size(), 111u);
  EXPECT_EQ(f.back()["quitRequested"].i(), 1);
  EXPECT_FALSE(test::fileExists(dir.file("score.dat"))) << "a run left with Esc is not recorded";
}

TEST(Scenario, MenuWithArrowsPointerAndOneButton) {
  TempDir dir;
  const test::SimRun run = runSim(dir,
                                  script({
                                      "1 0x80",            // Down: 1 -> 3 (no replay yet)
                                      "2 0",               //
                                      "3 0x20",            // Up: 3 -> 1
                                      "4 0",               //
                                      "5 0x40",            // Right: 1 -> 3
                                      "6 0x10",            // Left at once: 3 -> 1
                                      "7 0",               //
                                      "8 move 320 240",    // off every row: 0
                                      "9 move 320 339",    // over "HISCORE REPLAY"
                                      "10 move 320 392",   // over "END GAME"
                                      "11 1",              // hold the button 30 frames: 3 -> 1 at the 24th
                                      "41 0",              // a long press chooses nothing
                                      "50 8",              // a mouse tap chooses "GAME START"
                                      "52 0",
                                  }),
                                  "--trace --frames 60");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const std::vector<Json> f = run.all();
  auto cursor = [&](int frame) { return f[frame - 1]["menuCursor"].i(); };
  EXPECT_EQ(cursor(1), 3);
  EXPECT_EQ(cursor(3), 1);
  EXPECT_EQ(cursor(5), 3);
  EXPECT_EQ(cursor(6), 1);
  EXPECT_EQ(cursor(8), 0);
  EXPECT_EQ(cursor(9), 2);  // the pointer marks the row even without a replay
  EXPECT_EQ(cursor(10), 3);
  EXPECT_EQ(cursor(33), 3);
  EXPECT_EQ(cursor(34), 1);  // 24 ticks held
  EXPECT_EQ(cursor(40), 1);
  EXPECT_EQ(f[40]["mode"].i(), 0);
  EXPECT_EQ(f[51]["mode"].i(), 1);
  EXPECT_EQ(f[50]["mode"].i(), 0);
}

TEST(Scenario, ReplayCheckerNeedsAReplayFile) {
  TempDir dir;
  const test::SimRun run = runSim(dir, "", "--replay");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_NE(run.stderrText.find("replay.dat"), std::string::npos) << run.stderrText;
}

// Like the game: the usage on stdout and a clean exit, with nothing run.
TEST(Scenario, HelpPrintsTheUsage) {
  for (const char* flag : {"--help", "-h", "--frames 5 --help"}) {
    TempDir dir;
    const test::SimRun run = runSim(dir, "", flag);
    EXPECT_EQ(run.status, 0) << flag << ": " << run.stderrText;
    ASSERT_EQ(run.lines.size(), 1u) << flag;
    EXPECT_EQ(run.lines[0].rfind("usage: morvandel-sim [--dir DIR]", 0), 0u) << run.lines[0];
    EXPECT_TRUE(run.stderrText.empty()) << run.stderrText;
    EXPECT_FALSE(test::fileExists(dir.file("score.dat")));
  }
}

TEST(Scenario, BadArgumentsAndScriptsExitWithOneLine) {
  const struct {
    std::string script;
    std::string args;
    std::string message;
  } cases[] = {
      {"", "--bogus", "unknown argument '--bogus'"},
      {"", "--frames", "--frames needs a value"},
      {"", "--frames ten", "--frames needs a whole number"},
      {"", "--shot 5", "--shot needs FRAME:FILE.png"},
      {"", "--shot 0:x.png", "--shot needs FRAME:FILE.png"},
      {"", "--shot 4:a.png --shot 4:b.png", "--shot names frame 4 twice"},
      {"", "--keys /nonexistent/keys.txt", "cannot read key script"},
      {"", "--dir /nonexistent/folder", "no such folder"},
      {"1 1\n# fine\n2 nope\n", "", "line 3: bad key mask 'nope'"},
      {"3 1\n2 0\n", "", "line 2: frame 2 is before"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const test::SimRun run = runSim(dir, c.script, c.args);
    EXPECT_EQ(run.status, 2) << c.args << c.script;
    EXPECT_TRUE(run.lines.empty()) << c.args;
    EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << c.args << c.script << ": " << run.stderrText;
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
  }
}

}  // namespace
