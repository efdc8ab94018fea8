// A live run driven by a long, varied key script is played back from its
// saved replay; every play tick of the playback must equal the live run's.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "sim_runner.h"

namespace {

using test::TempDir;

using test::Lcg;

// Taps and holds of every action key, overheating holds, idle stretches,
// arrows, Ctrl and pointer moves; no Esc. After the last line nothing is
// pressed and the board fills up by itself.
std::string variedScript(std::uint64_t seed) {
  Lcg r{seed};
  const unsigned actions[] = {1u << 0, 1u << 1, 1u << 3, 1u << 9};
  const unsigned others[] = {1u << 4, 1u << 5, 1u << 6, 1u << 7, 1u << 8};
  std::string s = "1 1\n3 0\n";
  int frame = 10;
  while (frame < 4500) {
    const unsigned pick = r.next(10);
    unsigned mask = 0;
    int length = 0;
    if (pick < 3) {
      length = 10 + static_cast<int>(r.next(80));  // idle
    } else if (pick < 6) {
      mask = actions[r.next(4)];
      length = 1 + static_cast<int>(r.next(30));  // a tap or a short hold
    } else if (pick < 7) {
      mask = actions[r.next(4)] | actions[r.next(4)];
      length = 100 + static_cast<int>(r.next(400));  // long enough to overheat
    } else if (pick < 9) {
      mask = others[r.next(5)] | (r.next(2) ? actions[r.next(4)] : 0u);
      length = 1 + static_cast<int>(r.next(40));
    } else {
      s += std::to_string(frame) + " move " + std::to_string(r.next(640)) + " " + std::to_string(r.next(480)) + "\n";
      length = 1 + static_cast<int>(r.next(10));
    }
    s += std::to_string(frame) + " " + std::to_string(mask) + "\n";
    frame += length;
    s += std::to_string(frame) + " 0\n";
    frame += 1 + static_cast<int>(r.next(8));
  }
  return s;
}

// The line without the fields that belong to the input devices or to the
// frame rather than to the simulation of the run.
std::string simulated(const std::string& line) {
  std::string out = line;
  for (const char* name : {"frame", "ticks", "menuCursor", "replaying", "replayExists", "newRank", "keyHold", "sounds"}) {
    const std::string key = std::string("\"") + name + "\":";
    const std::size_t at = out.find(key);
    if (at == std::string::npos) continue;
    std::size_t end = at + key.size();
    if (out[end] == '[') end = out.find(']', end) + 1;
    else
      while (end < out.size() && out[end] != ',' && out[end] != '}') ++end;
    if (end < out.size() && out[end] == ',') ++end;
    out.erase(at, end - at);
  }
  return out;
}

using TickKey = std::tuple<int, int, int>;  // mode, playTicks, modeTicks

// A top-level integer field of a line, read without parsing the whole line
// (the traces are long, and the sanitizer build is slow at it).
int intField(const std::string& line, const char* name) {
  const std::string key = std::string("\"") + name + "\":";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) throw std::runtime_error(std::string("no field ") + name);
  return std::atoi(line.c_str() + at + key.size());
}

std::string soundsOf(const std::string& line) {
  const std::string key = "\"sounds\":[";
  const std::size_t at = line.find(key) + key.size();
  return line.substr(at, line.find(']', at) - at);
}

struct Tick {
  int mode, playTicks, modeTicks, ticks, score, level, newRank, overheatTicks;
};

struct Trace {
  std::vector<std::string> states;  // simulated part of each line of the run
  std::vector<std::string> sounds;  // the sounds of each line, as written
  std::map<TickKey, std::size_t> index;
  std::vector<Tick> lines;
};

// The lines of the run from its first Play tick up to `extra` lines after
// its game over.
Trace runOf(const test::SimRun& run, int extra) {
  Trace t;
  bool started = false;
  int overAt = -1;
  for (const std::string& line : run.lines) {
    const Tick k{intField(line, "mode"),  intField(line, "playTicks"), intField(line, "modeTicks"),
                 intField(line, "ticks"), intField(line, "score"),     intField(line, "level"),
                 intField(line, "newRank"), intField(line, "overheatTicks")};
    if (!started && k.mode != 1) continue;
    started = true;
    if (k.mode == 0) break;
    if (k.mode == 2 && overAt < 0) overAt = static_cast<int>(t.states.size());
    t.index[{k.mode, k.playTicks, k.modeTicks}] = t.states.size();
    t.states.push_back(simulated(line));
    t.sounds.push_back(soundsOf(line));
    t.lines.push_back(k);
    if (overAt >= 0 && static_cast<int>(t.states.size()) > overAt + extra) break;
  }
  return t;
}

class Determinism : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const test::SimRun run = test::runSim(*dir_, variedScript(20261218), "--trace --frames 30000");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    live_ = new Trace(runOf(run, 12));
  }
  static void TearDownTestSuite() {
    delete live_;
    delete dir_;
    live_ = nullptr;
    dir_ = nullptr;
  }

  // Plays the saved replay back and checks every traced line against the
  // live tick with the same mode, play tick and mode tick.
  void checkPlayback(const std::string& keys, bool fastForward) {
    ASSERT_NE(live_, nullptr);
    TempDir copy;
    test::writeFile(copy.file("replay.dat"), test::readFile(dir_->file("replay.dat")));
    const test::SimRun run = test::runSim(copy, keys, "--replay --trace");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const Trace replay = runOf(run, 0);
    ASSERT_FALSE(replay.states.empty());
    EXPECT_EQ(replay.lines.back().mode, 2) << "the playback reached no game over";
    std::size_t previous = 0;
    int compared = 0;
    for (std::size_t i = 0; i < replay.states.size(); ++i) {
      const Tick& j = replay.lines[i];
      const TickKey key{j.mode, j.playTicks, j.modeTicks};
      const auto it = live_->index.find(key);
      ASSERT_NE(it, live_->index.end()) << "no live tick for play tick " << std::get<1>(key);
      ASSERT_EQ(replay.states[i], live_->states[it->second]) << "play tick " << std::get<1>(key);
      // The effects of a fast-forwarded frame are those of its ten ticks.
      std::string sounds;
      for (std::size_t k = (i == 0 ? it->second : previous + 1); k <= it->second; ++k) {
        if (!live_->sounds[k].empty()) sounds += (sounds.empty() ? "" : ",") + live_->sounds[k];
      }
      ASSERT_EQ(replay.sounds[i], sounds) << "play tick " << std::get<1>(key);
      if (fastForward && i > 2) {
        ASSERT_GE(j.ticks - replay.lines[i - 1].ticks, j.mode == 1 ? 10 : 1);
      }
      previous = it->second;
      ++compared;
    }
    const Tick& end = replay.lines.back();
    const Tick& liveEnd = live_->lines[live_->index.at({2, end.playTicks, 0})];
    EXPECT_EQ(end.score, liveEnd.score);
    // What score.dat holds for the live run is what the replay scores.
    const std::vector<unsigned char> table = test::readFile(dir_->file("score.dat"));
    ASSERT_EQ(table.size(), 8u);
    const int stored = static_cast<int>(table[0] | table[1] << 8 | table[2] << 16 | static_cast<unsigned>(table[3]) << 24);
    EXPECT_EQ(end.score, stored);
    EXPECT_GT(compared, fastForward ? 100 : 1000);
  }

  static TempDir* dir_;
  static Trace* live_;
};

TempDir* Determinism::dir_ = nullptr;
Trace* Determinism::live_ = nullptr;

TEST_F(Determinism, LiveRunIsVariedAndEndsInGameOver) {
  ASSERT_NE(live_, nullptr);
  const Tick& end = live_->lines.back();
  EXPECT_EQ(end.mode, 2);
  EXPECT_EQ(end.newRank, 0);
  EXPECT_GT(test::readFile(dir_->file("replay.dat")).size(), 8u * 50);
  int overheats = 0, maxLevel = 0;
  for (std::size_t i = 1; i < live_->lines.size(); ++i) {
    if (live_->lines[i].overheatTicks == 45 && live_->lines[i - 1].overheatTicks != 45) ++overheats;
    maxLevel = std::max(maxLevel, live_->lines[i].level);
  }
  EXPECT_GT(overheats, 0);
  EXPECT_GT(end.score, 0);
  EXPECT_GT(maxLevel, 1);
}

TEST_F(Determinism, PlaybackEqualsTheLiveRunTickByTick) { checkPlayback("", false); }

TEST_F(Determinism, FastForwardedPlaybackEqualsTheLiveRun) {
  checkPlayback("1 0x100\n", true);  // Ctrl held from the first frame
}

#ifdef MORVANDEL_REFERENCE_SIM
// The simulator of the optimised build beside this one: identical keys must
// give identical runs, to the byte, whatever the build type. `make test`
// builds the optimised tree first and hands its simulator to this one.
std::string runWith(const std::string& sim, const TempDir& dir, const std::string& args) {
  std::string out;
  const int status = test::runCommand(sim + " --dir '" + dir.path() + "' " + args + " 2>/dev/null", &out);
  EXPECT_EQ(status, 0) << sim << " " << args;
  return out;
}

std::string firstDifference(const std::string& a, const std::string& b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  const std::size_t at = static_cast<std::size_t>(ia - a.begin());
  const std::size_t line = static_cast<std::size_t>(std::count(a.begin(), ia, '\n')) + 1;
  return "first difference on line " + std::to_string(line) + ": ..." + a.substr(at, 60) + " against ..." +
         std::string(ib, b.end()).substr(0, 60);
}

TEST(CrossBuild, EveryBuildTypeRunsTheSameGameToTheByte) {
  TempDir here, reference;
  test::writeText(here.file("keys.txt"), variedScript(20261218));
  const std::string live = "--keys '" + here.file("keys.txt") + "' --trace --frames 30000";
  const std::string mine = runWith(MORVANDEL_SIM, here, live);
  const std::string theirs = runWith(MORVANDEL_REFERENCE_SIM, reference, live);
  ASSERT_FALSE(mine.empty());
  EXPECT_TRUE(mine == theirs) << firstDifference(mine, theirs);
  for (const char* file : {"score.dat", "replay.dat"}) {
    EXPECT_EQ(test::readFile(here.file(file)), test::readFile(reference.file(file))) << file;
  }
  const std::string replayed = runWith(MORVANDEL_SIM, here, "--replay");
  EXPECT_FALSE(replayed.empty());
  EXPECT_EQ(replayed, runWith(MORVANDEL_REFERENCE_SIM, reference, "--replay"));
}
#endif

}  // namespace
