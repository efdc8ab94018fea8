// Save folders as real processes meet them: two copies of the game at once,
// saves killed halfway, pipes where files should be.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/files.h"
#include "shared/little_endian.h"
#include "game_harness.h"
#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;

int temporaryFiles(const std::string& folder) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp") != std::string::npos) ++n;
  }
  return n;
}

// Copies of the simulator started together in one folder, each playing one
// run to "GAME OVER": every run is in the table.
TEST(SharedFolder, CopiesRunningAtOnceKeepEveryRun) {
  test::TempDir dir;
  test::writeText(dir.file("keys.txt"), "1 1\n2 0\n");
  constexpr int kCopies = 6;
  std::string command;
  for (int i = 0; i < kCopies; ++i) {
    command += std::string(MORVANDEL_SIM) + " --dir " + test::quoted(dir.path()) + " --keys " +
               test::quoted(dir.file("keys.txt")) + " --frames 2100 >/dev/null & ";
  }
  ASSERT_EQ(test::runCommand(command + "wait"), 0);
  EXPECT_EQ(test::readFile(dir.file("score.dat")).size(), 8u * kCopies);
  EXPECT_TRUE(test::fileExists(dir.file("replay.dat")));
}

// Saves killed at random points leave at most one temporary file per saved
// file (score.dat, replay.dat, names.dat), and the next save clears them.
TEST(SharedFolder, KilledSavesLeaveNoPileOfTemporaryFiles) {
  test::GameHarness h(false);
  h.make();
  for (int i = 1; i <= 2000; ++i) h.game->replay.push_back(ReplayEvent{i, 0, 0});
  test::Lcg random{13};
  for (int kill = 0; kill < 40; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        h.game->score += 1;
        recordRun(*h.game, test::runOf(*h.game));
      }
    }
    usleep(2000 + 1000 * random.next(20));
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  EXPECT_LE(temporaryFiles(h.dir.path()), 3);
  h.game->score = 1;
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(temporaryFiles(h.dir.path()), 0);
}

// A named pipe in place of every file the game reads: start-up goes on as
// if each were missing instead of waiting for a writer.
TEST(SharedFolder, PipesInPlaceOfTheFilesDoNotBlockStartUp) {
  test::TempDir dir;
  const fs::path sim = dir.file("morvandel-sim");
  fs::copy_file(MORVANDEL_SIM, sim);
  fs::permissions(sim, fs::perms::owner_all, fs::perm_options::add);
  for (const char* folder : {"img", "snd"}) {
    fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
  }
  for (const char* name : {"score.dat", "replay.dat", "snd/bgm.ogg", "snd/hit_1.wav", "img/font.png", "img/panel.png"}) {
    fs::remove(dir.file(name));
    ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0) << name;
  }
  std::string out;
  // The shot makes the game load its textures too.
  const int status = test::runCommand("timeout 60 " + sim.string() + " --dir " + test::quoted(dir.path()) +
                                          " --frames 2 --shot 2:" + test::quoted(dir.file("shot.png")) + " 2>&1",
                                      &out);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\"replayExists\":0"), std::string::npos) << out;
  EXPECT_TRUE(test::fileExists(dir.file("shot.png")));
}

// The save pair of a folder, as bytes.
struct SavePair {
  std::vector<unsigned char> table, replay;
  bool operator==(const SavePair& o) const { return table == o.table && replay == o.replay; }
};

SavePair pairIn(const test::TempDir& dir) {
  return {test::readFile(dir.file("score.dat")), test::readFile(dir.file("replay.dat"))};
}

void putPair(const test::TempDir& dir, const SavePair& pair) {
  test::writeFile(dir.file("score.dat"), pair.table);
  test::writeFile(dir.file("replay.dat"), pair.replay);
}

// The "score" of the simulator's last JSON line.
int lastScore(const std::string& out) {
  const std::size_t at = out.rfind("\"score\":");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 8);
}

// A save killed at each of its file steps in turn (strace's fault
// injection: the Nth call of a syscall kills the process): after the next
// start, the table and the replay are both the old ones or both the new
// ones, nothing of the save is left over, and the replay scores exactly
// the table's first row. Before the intent record, a kill at the second
// rename left the new first place with the old run's replay.
TEST(SharedFolder, ASaveKilledAtAnyFileStepLeavesAMatchingPair) {
  ASSERT_EQ(test::runCommand("strace -V >/dev/null 2>&1"), 0) << "strace is needed (scripts/install-deps.sh)";
  const std::string sim = MORVANDEL_SIM;
  // The old pair: a run of 0 points. The new one: the first run of the
  // golden live script, 24,360 points, over at frame 14,941.
  test::TempDir dir;
  test::writeText(dir.file("short.keys"), "1 1\n2 0\n");
  const std::string keys = std::string(MORVANDEL_SOURCE_DIR) + "/tests/game/golden/live.keys";
  const std::string folder = " --dir " + test::quoted(dir.path());
  const std::string newRun = sim + folder + " --keys " + test::quoted(keys) + " --frames 14945 >/dev/null 2>&1";
  ASSERT_EQ(test::runCommand(sim + folder + " --keys " + test::quoted(dir.file("short.keys")) + " --frames 2100 >/dev/null"), 0);
  const SavePair before = pairIn(dir);
  const std::string steps = "link,linkat,rename,renameat,renameat2,unlink,unlinkat,fsync,fdatasync,write";
  // The leak checker of a sanitizer build cannot work under ptrace.
  const std::string strace = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -o ";
  ASSERT_EQ(test::runCommand(strace + test::quoted(dir.file("steps.log")) + " -e trace=" + steps + " " + newRun), 0);
  const SavePair after = pairIn(dir);
  ASSERT_NE(after.table, before.table);
  ASSERT_NE(after.replay, before.replay);

  // How often the new run makes each call.
  std::map<std::string, int> calls;
  {
    const std::vector<unsigned char> log = test::readFile(dir.file("steps.log"));
    std::istringstream in(std::string(log.begin(), log.end()));
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string pid, call;
      words >> pid >> call;
      const std::size_t paren = call.find('(');
      if (paren != std::string::npos) ++calls[call.substr(0, paren)];
    }
  }
  EXPECT_GE(calls["fsync"], 4);  // the files, the record and the folder
  int kills = 0;
  for (const auto& [call, count] : calls) {
    for (int n = 1; n <= count; ++n) {
      const std::string where = call + " #" + std::to_string(n);
      for (const char* name : {"score.dat", "replay.dat", "score.dat.tmp", "replay.dat.tmp", "save.pending"}) {
        fs::remove(dir.file(name));
      }
      putPair(dir, before);
      const int status = test::runCommand(strace + "/dev/null -e trace=" + call + " -e inject=" + call +
                                          ":signal=KILL:when=" + std::to_string(n) + " " + newRun);
      kills += status != 0;
      std::string out;
      ASSERT_EQ(test::runCommand(sim + folder + " --replay --frames 100000 2>&1", &out), 0) << where << ": " << out;
      const SavePair now = pairIn(dir);
      EXPECT_TRUE(now == before || now == after) << where << ": table of " << now.table.size() << " bytes, replay of "
                                                 << now.replay.size();
      ASSERT_GE(now.table.size(), 8u) << where;
      const int firstRow = static_cast<int>(readLe32(now.table.data()));
      EXPECT_EQ(lastScore(out), firstRow) << where;
      EXPECT_EQ(temporaryFiles(dir.path()), 0) << where;
      EXPECT_FALSE(test::fileExists(dir.file("save.pending"))) << where;
    }
  }
  EXPECT_GE(kills, 10);
}

}  // namespace
