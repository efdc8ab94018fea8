// Every system call that touches the save folder, in a save, in the settle
// at start and in the repair of a damaged table, made in turn to kill the
// game or to fail with ENOSPC or EIO (strace's fault injection): after the
// next start the table and the replay are both the old ones or both the
// new ones, no row is lost, the replay scores the table's first row, and
// what the game said matches what is on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shared/little_endian.h"
#include "game_harness.h"
#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Folder = std::map<std::string, Bytes>;  // file name -> bytes

std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

Folder folderOf(const test::TempDir& dir) {
  Folder files;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = test::readFile(entry.path().string());
  }
  return files;
}

void restore(const test::TempDir& dir, const Folder& files) {
  for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : files) test::writeFile(dir.file(name), bytes);
}

// The names in the folder that start with `prefix`.
std::vector<std::string> namesStarting(const test::TempDir& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

int lastScore(const std::string& out) {
  const std::size_t at = out.rfind("\"score\":");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 8);
}

struct Record {
  int score, level;
};

Bytes tableOf(const std::vector<Record>& rows) {
  Bytes b(rows.size() * 8);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      b[8 * i + k] = static_cast<unsigned char>(static_cast<unsigned>(rows[i].score) >> (8 * k));
      b[8 * i + 4 + k] = static_cast<unsigned char>(static_cast<unsigned>(rows[i].level) >> (8 * k));
    }
  }
  return b;
}

bool growing(const std::string& call) {
  for (const char* c : {"write", "fsync", "fdatasync", "openat", "link", "linkat", "rename", "renameat", "renameat2"}) {
    if (call == c) return true;
  }
  return false;
}

class FaultSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::runCommand("strace -V >/dev/null 2>&1"), 0) << "strace is needed (scripts/install-deps.sh)";
  }

  std::string sim(const std::string& args) const {
    return std::string(MORVANDEL_SIM) + " --dir " + test::quoted(dir.path()) + " " + args;
  }
  // The paths of the save folder, for strace to follow the calls on them.
  std::string paths() const {
    std::string p = " -P " + test::quoted(dir.path());
    for (const char* name : {"score.dat", "replay.dat", "score.dat.tmp", "replay.dat.tmp", "save.pending",
                             "score.dat.damaged", "score.dat.damaged.2", "replay.dat.damaged", "replay.dat.damaged.2"}) {
      p += " -P " + test::quoted(dir.file(name));
    }
    return p;
  }

  // Which calls of `command`, counted per system call from 1, touch the
  // save folder: those naming its paths, and the writes and flushes of a
  // file in it (a temporary file has no name, so these are counted among
  // all writes and flushes: the others, such as a sanitizer's own probes,
  // are left alone). Each run starts from the files `start`.
  std::map<std::string, std::vector<int>> census(const std::string& command, const Folder& start) const {
    std::map<std::string, std::vector<int>> calls;
    for (const bool byPath : {true, false}) {
      restore(dir, start);
      const std::string log = scratch.file("census.log");
      const std::string filter = byPath ? paths() : std::string(" -y -e trace=write,fsync,fdatasync");
      EXPECT_EQ(test::runCommand(kStrace + "-o " + test::quoted(log) + filter + " " + command + " >/dev/null 2>&1"), 0);
      std::map<std::string, int> seen;
      std::istringstream in(textOf(test::readFile(log)));
      for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string pid, call;
        words >> pid >> call;
        const std::size_t paren = call.find('(');
        if (paren == std::string::npos) continue;
        const std::string name = call.substr(0, paren);
        if (unfiltered(name) == byPath) continue;
        const int n = ++seen[name];
        if (byPath || line.find("<" + dir.path() + "/") != std::string::npos ||
            line.find("<" + dir.path() + ">") != std::string::npos) {
          calls[name].push_back(n);
        }
      }
    }
    return calls;
  }

  static bool unfiltered(const std::string& call) { return call == "write" || call == "fsync" || call == "fdatasync"; }

  // `command` with the Nth `call` made to `fault` ("signal=KILL",
  // "error=ENOSPC"); its stderr in `err`.
  int injected(const std::string& command, const std::string& call, int n, const std::string& fault,
               std::string& err) const {
    const std::string errFile = scratch.file("err.txt");
    // A run that hangs (a lock never let go) is stopped, and counts as a fault.
    const int status = test::runCommand("timeout 120 " + kStrace + "-o /dev/null" + (unfiltered(call) ? std::string() : paths()) +
                                        " -e trace=" + call + " -e inject=" + call + ":" + fault +
                                        ":when=" + std::to_string(n) + " " + command + " >/dev/null 2>" +
                                        test::quoted(errFile));
    err = textOf(test::readFile(errFile));
    return status;
  }

  // Every call of `command`, with every fault; `check` looks at each outcome.
  void sweep(const std::string& command, const Folder& start,
             const std::function<void(const std::string& where, bool killed, const std::string& err)>& check) {
    const std::map<std::string, std::vector<int>> calls = census(command, start);
    for (const auto& [call, indexes] : calls) {
      for (const int n : indexes) {
        for (const char* fault : {"signal=KILL", "error=ENOSPC", "error=EIO"}) {
          // Only a call that makes or grows something meets a full disk.
          if (std::string(fault) == "error=ENOSPC" && !growing(call)) continue;
          const std::string where = call + " #" + std::to_string(n) + " " + fault;
          restore(dir, start);
          std::string err;
          if (injected(command, call, n, fault, err) == 124) ADD_FAILURE() << where << ": the game hung";
          const bool killed = std::string(fault) == "signal=KILL";
          (killed ? kills : errors) += 1;
          const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
          check(where, killed, err);
          const int failuresAfter = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
          faults += failuresAfter > failuresBefore;
          if (::testing::Test::HasFatalFailure()) return;
        }
      }
    }
  }

  // A start that settles the folder, then one that plays its replay to
  // GAME OVER: the replay's score, or -1 with none.
  int settledStart() const {
    std::string out;
    EXPECT_EQ(test::runCommand(sim("--frames 1 >/dev/null 2>&1")), 0);
    if (!fs::is_regular_file(dir.file("replay.dat"))) return -1;
    EXPECT_EQ(test::runCommand(sim("--replay --frames 100000 2>/dev/null"), &out), 0);
    return lastScore(out);
  }

  void expectSettled(const std::string& where) const {
    EXPECT_TRUE(namesStarting(dir, "save.pending").empty()) << where;
    for (const char* name : {"score.dat.tmp", "replay.dat.tmp"}) EXPECT_FALSE(fs::exists(dir.file(name))) << where;
  }

  void report(const char* what) const {
    std::printf("%s: %d kill points, %d error points, %d faults found\n", what, kills, errors, faults);
  }

  // The leak checker of a sanitizer build cannot work under ptrace.
  const std::string kStrace = "env ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f ";
  test::TempDir dir, scratch;
  const std::string newRunKeys = std::string(MORVANDEL_SOURCE_DIR) + "/tests/game/golden/live.keys";
  // The first run of the golden live script: 24,360 points, over at frame 14,941.
  const std::string newRun = sim("--keys " + test::quoted(newRunKeys) + " --frames 14945");
  int kills = 0, errors = 0, faults = 0;
};

// The old pair: two runs of 0 points, the replay the first one's. The new
// pair: a first place of 24,360 points before them.
TEST_F(FaultSweep, ASaveKeepsAPairAndEveryRowAndSaysTheTruth) {
  test::writeText(scratch.file("short.keys"), "1 1\n2 0\n");
  const std::string shortRun = sim("--keys " + test::quoted(scratch.file("short.keys")) + " --frames 2100 >/dev/null 2>&1");
  ASSERT_EQ(test::runCommand(shortRun), 0);
  ASSERT_EQ(test::runCommand(shortRun), 0);
  const Folder before = folderOf(dir);
  ASSERT_EQ(before.at("score.dat").size(), 16u);
  ASSERT_EQ(test::runCommand(newRun + " >/dev/null 2>&1"), 0);
  const Folder after = folderOf(dir);
  ASSERT_EQ(after.at("score.dat").size(), 24u);
  ASSERT_NE(after.at("replay.dat"), before.at("replay.dat"));

  sweep(newRun, before, [&](const std::string& where, bool killed, const std::string& err) {
    const int replayScore = settledStart();
    const Folder now = folderOf(dir);
    const bool old = now.count("score.dat") && now.at("score.dat") == before.at("score.dat") &&
                     now.count("replay.dat") && now.at("replay.dat") == before.at("replay.dat");
    const bool fresh = now.count("score.dat") && now.at("score.dat") == after.at("score.dat") &&
                       now.count("replay.dat") && now.at("replay.dat") == after.at("replay.dat");
    EXPECT_TRUE(old || fresh) << where << ": " << err;
    ASSERT_TRUE(now.count("score.dat")) << where;
    EXPECT_EQ(replayScore, static_cast<int>(readLe32(now.at("score.dat").data()))) << where;
    expectSettled(where);
    if (!killed && err.find("morvandel-sim: cannot look at folder") != std::string::npos) {
      // No run was played.
      EXPECT_TRUE(old) << where;
    } else if (!killed) {
      // NOT SAVED exactly when the run is not in the files.
      const bool notSaved = err.find("was not saved") != std::string::npos;
      EXPECT_EQ(notSaved, old) << where << ": " << err;
    }
  });
  report("save");
}

// The settle at start of a save killed between its two renames: the table
// already new, the replay waiting beside its file. Whatever stops it, the
// next start finishes it.
TEST_F(FaultSweep, TheSettleAtStartFinishesADecidedSave) {
  ASSERT_EQ(test::runCommand(newRun + " >/dev/null 2>&1"), 0);
  const Folder after = folderOf(dir);
  restore(dir, {});
  std::string err;
  injected(newRun, "rename", 2, "signal=KILL", err);
  const Folder interrupted = folderOf(dir);
  ASSERT_TRUE(interrupted.count("save.pending"));
  ASSERT_TRUE(interrupted.count("replay.dat.tmp"));

  sweep(sim("--frames 1"), interrupted, [&](const std::string& where, bool, const std::string& message) {
    const int replayScore = settledStart();
    const Folder now = folderOf(dir);
    EXPECT_EQ(now.count("score.dat") ? now.at("score.dat") : Bytes{}, after.at("score.dat")) << where << ": " << message;
    EXPECT_EQ(now.count("replay.dat") ? now.at("replay.dat") : Bytes{}, after.at("replay.dat")) << where;
    EXPECT_EQ(replayScore, 24360) << where;
    expectSettled(where);
  });
  report("settle");
}

// The repair of a damaged table: once with a row no run can produce first
// (its replay goes aside with it), once further down (the replay stays).
TEST_F(FaultSweep, TheRepairOfADamagedTableLosesNothingAndSaysWhatIsOnDisk) {
  ASSERT_EQ(test::runCommand(newRun + " >/dev/null 2>&1"), 0);
  const Bytes replay = test::readFile(dir.file("replay.dat"));
  const Bytes newRow = test::readFile(dir.file("score.dat"));
  ASSERT_EQ(newRow.size(), 8u);
  const std::vector<Record> real{{24360, static_cast<int>(readLe32(newRow.data() + 4))}, {500, 5}};
  struct Case {
    const char* name;
    std::vector<Record> rows;
    bool firstDropped;
  };
  const Case cases[] = {
      {"first row", {{2147483647, 1}, real[0], real[1]}, true},
      {"later row", {real[0], {505, 3}, real[1]}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes damaged = tableOf(c.rows);
    const Bytes good = tableOf(real);
    const Folder start{{"score.dat", damaged}, {"replay.dat", replay}};
    sweep(sim("--frames 1"), start, [&](const std::string& where, bool, const std::string& err) {
      // What the line says is there, as the run left the folder.
      const Folder left = folderOf(dir);
      const auto holds = [&](const std::string& name, const Bytes& bytes) {
        return left.count(name) && left.at(name) == bytes;
      };
      const std::size_t kept = err.find("kept as " + dir.path() + "/");
      if (kept != std::string::npos) {
        const std::size_t from = kept + 9 + dir.path().size();
        const std::string name = err.substr(from, err.find_first_of(",;\n", from) - from);
        EXPECT_TRUE(holds(name, damaged)) << where << ": " << err;
      }
      const std::size_t keptReplay = err.find("replay of its first row as " + dir.path() + "/");
      if (keptReplay != std::string::npos) {
        const std::size_t from = keptReplay + 28 + dir.path().size();
        const std::string name = err.substr(from, err.find_first_of(",;\n", from) - from);
        EXPECT_TRUE(holds(name, replay)) << where << ": " << err;
        EXPECT_FALSE(left.count("replay.dat")) << where;
      }
      if (err.find("the table goes on with") != std::string::npos) {
        EXPECT_TRUE(holds("score.dat", good)) << where;
      }
      if (err.find("stays as") != std::string::npos) {
        EXPECT_TRUE(holds("score.dat", damaged)) << where << ": " << err;
      }

      // The next start: the real rows, the damaged bytes kept once, and a
      // replay only of the first row.
      const int replayScore = settledStart();
      const Folder now = folderOf(dir);
      EXPECT_EQ(now.count("score.dat") ? now.at("score.dat") : Bytes{}, good) << where << ": " << err;
      const std::vector<std::string> copies = namesStarting(dir, "score.dat.damaged");
      ASSERT_EQ(copies.size(), 1u) << where;
      EXPECT_EQ(now.at(copies[0]), damaged) << where;
      if (c.firstDropped) {
        EXPECT_FALSE(now.count("replay.dat")) << where;
        const std::vector<std::string> replays = namesStarting(dir, "replay.dat.damaged");
        ASSERT_EQ(replays.size(), 1u) << where;
        EXPECT_EQ(now.at(replays[0]), replay) << where;
      } else {
        EXPECT_EQ(replayScore, 24360) << where;
      }
      expectSettled(where);
    });
    if (HasFatalFailure()) return;
  }
  report("repair");
}

}  // namespace
