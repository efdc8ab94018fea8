// The simulator driven by key scripts, as a player would play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_runner.h"

namespace {

using test::Json;
using test::runSim;
using test::TempDir;

// Ends every line with a newline, the last one too; an empty list gives an empty script.
std::string script(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Looks through the sounds listed for this one frame, so a sound from an earlier frame does not
// count.
bool played(const Json& frame, const std::string& name) {
  for (const Json& s : frame.at("sounds")) {
    if (s == name) return true;
  }
  return false;
}

// Reads four bytes, lowest first, so 44, 1, 0, 0 gives 44 + 256 = 300. The bytes become unsigned
// before the shift, as a high byte moved up by 24 would not fit a signed int. The caller must make
// sure that at + 3 is inside the vector.
int le32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<int>(static_cast<unsigned>(b[at]) | static_cast<unsigned>(b[at + 1]) << 8 |
                          static_cast<unsigned>(b[at + 2]) << 16 | static_cast<unsigned>(b[at + 3]) << 24);
}

TEST(Scenario, OutputHasEveryFieldInOrder) {
  TempDir dir;
  const test::SimRun run = runSim(dir, "", "--frames 3");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  // Without --trace there is one line for the whole run, the state after the last frame, not one
  // for each of the three.
  ASSERT_EQ(run.lines.size(), 1u);
  const Json j = run.last();
  const std::vector<std::string> fields = {
      "frame", "ticks", "mode", "modeTicks", "replaying", "menuCursor", "replayExists", "playTicks", "nextSpawnTick",
      "nextLevelAt", "spawnCount", "spawnKind", "score", "shownScore", "newRank", "chain", "chainTimeBase",
      "chainTime", "chainActive", "level", "cleared", "kindCount", "blockCount", "stackedCount", "fullTicks", "heat",
      "overheatTicks", "keyHold", "quitRequested", "field", "flaps", "blocks", "sounds", "music"};
  // Comparing the key lists as vectors checks the order as well as the names, so a field that is
  // added, dropped or moved in the output has to be changed here too.
  EXPECT_EQ(test::keysOf(j), fields);
  EXPECT_EQ(j.at("frame").get<int>(), 3);
  EXPECT_EQ(j.at("ticks").get<int>(), 3);
  EXPECT_EQ(j.at("keyHold").size(), 10u);
  EXPECT_EQ(test::keysOf(j.at("field")), (std::vector<std::string>{"viewX", "viewY", "zoom", "cellSize", "slideSpeed",
                                                        "fallSteps", "gravity", "spawnInterval", "columns", "rows"}));
  EXPECT_EQ(j.at("flaps").size(), 4u);
  EXPECT_EQ(test::keysOf(j.at("flaps").at(0)), (std::vector<std::string>{"column", "flapAngle", "flapOpen", "openBelow"}));
  EXPECT_EQ(test::keysOf(j.at("music")), (std::vector<std::string>{"loopStart", "loopLength"}));
  // Reals read back exactly: 0.08 is not a short float.
  EXPECT_EQ(static_cast<float>(j.at("field").at("zoom").get<double>()), 0.08f);
  // The float nearest to 0.08 is about 0.0799999982. Nine significant digits are enough to get the
  // same float back, while a shorter form could hide a changed bit.
  EXPECT_NE(run.lines[0].find("\"zoom\":0.0799999982,"), std::string::npos) << run.lines[0];
}

TEST(Scenario, TapStartsARunFromTheMenu) {
  TempDir dir;
  // The key goes down at frame 1 and up at frame 4. The run starts on the release, so frames 1 to
  // 3 are still in the menu. With --trace there is one line per frame, and f[i] is frame i + 1.
  const test::SimRun run = runSim(dir, script({"1 1", "4 0"}), "--frames 8 --trace");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  ASSERT_EQ(run.lines.size(), 8u);
  const std::vector<Json> f = run.all();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f[i].at("mode").get<int>(), 0) << i;
  // Slot 0 belongs to mask bit 1 and has counted frames 1, 2 and 3.
  EXPECT_EQ(f[2].at("keyHold").at(0).get<int>(), 3);
  const Json& start = f[3];
  EXPECT_EQ(start.at("mode").get<int>(), 1);
  EXPECT_EQ(start.at("replaying").get<int>(), 0);
  EXPECT_EQ(start.at("modeTicks").get<int>(), 0);
  EXPECT_EQ(start.at("playTicks").get<int>(), 1);
  // The run's first tick already levels up to 1 and spawns.
  EXPECT_EQ(start.at("level").get<int>(), 1);
  EXPECT_EQ(start.at("nextLevelAt").get<int>(), 5);
  EXPECT_EQ(start.at("spawnCount").get<int>(), 1);
  EXPECT_EQ(start.at("blocks").size(), 1u);
  EXPECT_TRUE(played(start, "LevelUp"));
  EXPECT_EQ(start.at("field").at("spawnInterval").get<double>(), 108.0);
  // Four frames after the start, both counters have moved by four: playTicks from 1 to 5 and
  // modeTicks from 0 to 4.
  EXPECT_EQ(f[7].at("playTicks").get<int>(), 5);
  EXPECT_EQ(f[7].at("modeTicks").get<int>(), 4);
}

// Holding the action closes the four flaps (1 heat each per tick), and
// the blocks waiting on the top row heat it faster, until it overheats.
TEST(Scenario, HeldActionHeatsAndOverheats) {
  TempDir dir;
  // The tap on frames 1 and 2 starts the run. Mask 0x200 is bit 9, which is why the hold is read
  // from keyHold slot 9 further down. It is never released in this script.
  const test::SimRun run = runSim(dir, script({"1 1", "2 0", "20 0x200"}), "--frames 3000 --trace");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const std::vector<Json> f = run.all();
  ASSERT_EQ(f[18].at("heat").get<int>(), 0);
  EXPECT_EQ(f[19].at("heat").get<int>(), 4);  // frame 20: four closing flaps
  for (const Json& flap : f[19].at("flaps")) {
    EXPECT_EQ(flap.at("flapOpen").get<int>(), 0);
    EXPECT_EQ(flap.at("flapAngle").get<double>(), 80.0);
  }
  // Zero stands for not found. The search starts at index 20, so it can't be mistaken for a real
  // result.
  std::size_t over = 0;
  for (std::size_t i = 20; i < f.size() && !over; ++i) {
    ASSERT_GE(f[i].at("heat").get<int>(), f[i - 1].at("heat").get<int>() + 4) << "frame " << i + 1;
    if (f[i].at("overheatTicks").get<int>() != 0) over = i;
  }
  ASSERT_NE(over, 0u) << "never overheated";
  EXPECT_EQ(f[over].at("heat").get<int>(), 6000);
  EXPECT_EQ(f[over].at("overheatTicks").get<int>(), 45);
  // The lock-out opens the flaps although Enter is still held.
  for (int t = 1; t <= 45; ++t) {
    // The countdown reads 44 on the first frame after overheating and 0 on the 45th, and the heat
    // must fall on every one of them.
    const Json& g = f[over + t];
    EXPECT_EQ(g.at("overheatTicks").get<int>(), 45 - t);
    EXPECT_LT(g.at("heat").get<int>(), f[over + t - 1].at("heat").get<int>());
    for (const Json& flap : g.at("flaps")) {
      if (flap.at("flapOpen").get<int>() == 0) continue;  // blocked by a block under it
      // The flap's column serves as its index in the previous frame's list, so the list must be in
      // column order for the two angles to belong to the same flap.
      const Json& earlier = f[over + t - 1].at("flaps").at(flap.at("column").get<std::size_t>());
      // An opening flap turns 10 degrees per tick and stops at 90: from 80 it goes to 90 and then
      // stays.
      EXPECT_EQ(flap.at("flapAngle").get<double>(), std::min(90.0, earlier.at("flapAngle").get<double>() + 10));
    }
  }
  // The lock-out does not clear the hold: the count still stands at 60, and heating resumes on the
  // next frame without a new press.
  EXPECT_EQ(f[over + 45].at("keyHold").at(9).get<int>(), 60);
  EXPECT_GT(f[over + 46].at("heat").get<int>(), f[over + 45].at("heat").get<int>()) << "heating again after the lock-out";
}

TEST(Scenario, RunLeftAloneEndsInGameOverAndWritesTheFiles) {
  TempDir dir;
  const std::string keys = script({"1 1", "2 0"});
  // The frame count is a generous limit, not the expected length. The run ends earlier, and the
  // remaining frames pass in the game over state.
  const test::SimRun run = runSim(dir, keys, "--frames 40000");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const Json end = run.last();
  ASSERT_EQ(end.at("mode").get<int>(), 2) << "no game over in 40000 frames";
  EXPECT_EQ(end.at("newRank").get<int>(), 0);
  EXPECT_EQ(end.at("replayExists").get<int>(), 1);
  const std::vector<unsigned char> score = test::readFile(dir.file("score.dat"));
  // One record is eight bytes, the score and then the level. The size is asserted first because
  // le32 does not check its range.
  ASSERT_EQ(score.size(), 8u);
  EXPECT_EQ(le32(score, 0), end.at("score").get<int>());
  EXPECT_EQ(le32(score, 4), end.at("level").get<int>());
  EXPECT_TRUE(test::fileExists(dir.file("replay.dat")));
  // The release at frame 2 is what starts the run, so it is not a key change within it.
  EXPECT_TRUE(test::readFile(dir.file("replay.dat")).empty()) << "no key changed during the run";

  // The frame of the game over: the field full, with no chain, for more than 120 ticks.
  const int overFrame = end.at("frame").get<int>() - end.at("modeTicks").get<int>();
  TempDir again;
  // The same keys in a fresh folder must play out the same way, or the last line would not be the
  // game over. Stopping at that frame puts the change at the end of the trace, with the last frame
  // of play just before it.
  const test::SimRun tail = runSim(again, keys, "--trace --frames " + std::to_string(overFrame));
  ASSERT_EQ(tail.status, 0);
  const std::vector<Json> f = tail.all();
  const Json& over = f.back();
  const Json& before = f[f.size() - 2];
  EXPECT_EQ(before.at("mode").get<int>(), 1);
  EXPECT_EQ(before.at("fullTicks").get<int>(), 120);
  EXPECT_EQ(over.at("mode").get<int>(), 2);
  EXPECT_EQ(over.at("fullTicks").get<int>(), 121);
  EXPECT_TRUE(played(over, "Finish"));
  // The stacked blocks fill all rows but one. A field of 10 rows and 8 columns would give 80 - 8 =
  // 72.
  EXPECT_EQ(over.at("stackedCount").get<int>(), over.at("field").at("rows").get<int>() * over.at("field").at("columns").get<int>() - over.at("field").at("columns").get<int>());

  // A second run that scores no more keeps the first run's replay and ranks behind it.
  const test::SimRun second = runSim(dir, keys, "--frames 40000");
  // This uses dir and not again, so the first run's score is there to rank against. The file then
  // holds two records of eight bytes.
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(second.last().at("newRank").get<int>(), 1);
  EXPECT_EQ(test::readFile(dir.file("score.dat")).size(), 16u);
}

TEST(Scenario, EscapeLeavesTheRunAndThenTheProgram) {
  TempDir dir;
  const test::SimRun run =
      runSim(dir, script({"1 1", "2 0", "100 4", "103 0", "110 4", "111 0"}), "--trace --frames 500");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const std::vector<Json> f = run.all();
  EXPECT_EQ(f[101].at("mode").get<int>(), 1);  // held: nothing yet
  EXPECT_EQ(f[102].at("mode").get<int>(), 0);  // released
  EXPECT_EQ(f[102].at("playTicks").get<int>(), 0);
  EXPECT_EQ(f[102].at("blocks").size(), 0u);  // the run was rebuilt
  EXPECT_EQ(f[102].at("quitRequested").get<int>(), 0);
  // Esc released at the title quits; the simulator stops after that frame.
  ASSERT_EQ(f.size(), 111u);
  EXPECT_EQ(f.back().at("quitRequested").get<int>(), 1);
  EXPECT_FALSE(test::fileExists(dir.file("score.dat"))) << "a run left with Esc is not recorded";
}

TEST(Scenario, MenuWithArrowsPointerAndOneButton) {
  TempDir dir;
  // Frames 1 to 7 move the cursor with the arrows, 8 to 10 with the pointer, and from 11 on a
  // single button does the work. The steps build on each other: a change to one moves the starting
  // row of those after it.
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
  // Takes the frame number as the script writes it, counted from 1, and turns it into an index
  // counted from 0.
  auto cursor = [&](int frame) { return f[frame - 1].at("menuCursor").get<int>(); };
  EXPECT_EQ(cursor(1), 3);
  EXPECT_EQ(cursor(3), 1);
  EXPECT_EQ(cursor(5), 3);
  EXPECT_EQ(cursor(6), 1);
  EXPECT_EQ(cursor(8), 0);
  EXPECT_EQ(cursor(9), 2);  // the pointer marks the row even without a replay
  EXPECT_EQ(cursor(10), 3);
  // The button is down from frame 11, so frame 33 is the 23rd frame held and frame 34 the 24th.
  // The cursor moves on the 24th and wraps from the last row to row 1.
  EXPECT_EQ(cursor(33), 3);
  EXPECT_EQ(cursor(34), 1);  // 24 ticks held
  // The pointer still rests where frame 10 put it, over row 3, but without a new move it does not
  // take the cursor back.
  EXPECT_EQ(cursor(40), 1);
  EXPECT_EQ(f[40].at("mode").get<int>(), 0);
  // The tap goes down at frame 50 and up at frame 52. Play begins on the release, and the check
  // below shows that frame 51 is still the menu.
  EXPECT_EQ(f[51].at("mode").get<int>(), 1);
  EXPECT_EQ(f[50].at("mode").get<int>(), 0);
}

TEST(Scenario, ReplayCheckerNeedsAReplayFile) {
  TempDir dir;
  // The folder is new and holds no replay. The exit status is 2, as for bad arguments, and the
  // message has to name the file that was looked for.
  const test::SimRun run = runSim(dir, "", "--replay");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_NE(run.stderrText.find("replay.dat"), std::string::npos) << run.stderrText;
}

// --digest: one line a frame, the frame and 16 hex digits of the state. The
// same keys give the same lines; keys that differ from some frame on part
// the digests from that frame on, and not before.
TEST(Scenario, DigestLinesFollowTheStateFrameByFrame) {
  const std::string tapAt10 = "10 1\n12 0\n40 2\n90 0\n";
  const std::string tapAt10HoldLater = "10 1\n12 0\n40 2\n120 0\n";
  TempDir first, again, other;
  const test::SimRun a = runSim(first, tapAt10, "--digest --frames 300");
  const test::SimRun b = runSim(again, tapAt10, "--digest --frames 300");
  const test::SimRun c = runSim(other, tapAt10HoldLater, "--digest --frames 300");
  ASSERT_EQ(a.status, 0) << a.stderrText;
  ASSERT_EQ(a.lines.size(), 300u);
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    const std::string& line = a.lines[i];
    const std::string frame = std::to_string(i + 1) + " ";
    ASSERT_EQ(line.rfind(frame, 0), 0u) << line;
    ASSERT_EQ(line.size(), frame.size() + 16) << line;
    EXPECT_EQ(line.find_first_not_of("0123456789abcdef", frame.size()), std::string::npos) << line;
  }
  EXPECT_EQ(a.lines, b.lines);
  ASSERT_EQ(c.lines.size(), 300u);
  for (std::size_t i = 0; i < 300; ++i) {
    const int frame = static_cast<int>(i) + 1;
    if (frame < 90) {
      EXPECT_EQ(a.lines[i], c.lines[i]) << "frame " << frame;
    } else if (frame <= 120) {
      EXPECT_NE(a.lines[i], c.lines[i]) << "frame " << frame;  // the hold and its heat differ
    }
  }
  // A title left alone still changes (its ticks count), so no two frames match.
  EXPECT_NE(a.lines[0].substr(2), a.lines[1].substr(2));
}

// Like the game: the usage on stdout and a clean exit, with nothing run.
TEST(Scenario, HelpPrintsTheUsage) {
  // The last case puts --help after a valid option: it must still win, with no frame run and no
  // state line printed.
  for (const char* flag : {"--help", "-h", "--frames 5 --help"}) {
    TempDir dir;
    const test::SimRun run = runSim(dir, "", flag);
    EXPECT_EQ(run.status, 0) << flag << ": " << run.stderrText;
    ASSERT_EQ(run.lines.size(), 1u) << flag;
    // Searching backwards from position 0 can match at the very start or not at all, so this is a
    // prefix test.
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
      {"", "--trace --digest", "--trace and --digest print different lines"},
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
