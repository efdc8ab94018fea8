// Saving a finished run into the player's folder: made on the first save
// with mode 0700, and a save that fails says where on one stderr line and
// loses nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "game/files.h"
#include "game/save_folder.h"
#include "game_harness.h"
#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;

unsigned modeOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

int linesIn(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

struct SaveFolder : ::testing::Test {
  test::GameHarness h;

  void finishRun(const std::string& folder) {
    h.game->saveFolder = folder;
    h.game->createSaveFolder = true;
    h.game->score = 70;
    h.game->level = 1;
    h.game->replay.push_back(ReplayEvent{0, 1, 0});
    recordFinishedRun(*h.game, test::runOf(*h.game));
  }
};

TEST_F(SaveFolder, FirstSaveMakesTheFolderAndItsParentsPrivate) {
  const std::string folder = h.dir.file("home/.local/share/morvandel");
  testing::internal::CaptureStderr();
  finishRun(folder);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (const std::string& made : {h.dir.file("home"), h.dir.file("home/.local"), folder}) {
    EXPECT_EQ(modeOf(made), 0700u) << made;
  }
  EXPECT_EQ(test::readFile(folder + "/score.dat").size(), 8u);
  EXPECT_EQ(test::readFile(folder + "/replay.dat").size(), 8u);
  EXPECT_EQ(h.game->replayExists, 1);

  // A second run finds the folder there and keeps its mode.
  chmod(folder.c_str(), 0750);
  h.game->score = 20;
  recordFinishedRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(modeOf(folder), 0750u);
  EXPECT_EQ(test::readFile(folder + "/score.dat").size(), 16u);
}

// The table then shows what the files hold (nothing here), not a run
// that was never saved.
TEST_F(SaveFolder, AFolderThatCannotBeMadeLeavesTheTableAsTheFilesAndSaysWhere) {
  // A file where the folder or one above it should be: nothing may replace it.
  test::writeText(h.dir.file("taken"), "mine");
  for (const std::string& folder : {h.dir.file("taken"), h.dir.file("taken/morvandel")}) {
    h.game->scores.clear();
    testing::internal::CaptureStderr();
    finishRun(folder);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesIn(err), 1) << err;
    EXPECT_NE(err.find(h.dir.file("taken")), std::string::npos) << err;
    EXPECT_EQ(h.game->newRank, -1);
    EXPECT_TRUE(h.game->scores.empty());
    EXPECT_EQ(h.game->replayExists, 0);
    std::vector<unsigned char> mine{'m', 'i', 'n', 'e'};
    EXPECT_EQ(test::readFile(h.dir.file("taken")), mine);
  }
}

// Without the request (a portable game, the simulator's --dir) a missing
// folder is never made; the failure is still reported.
TEST_F(SaveFolder, AMissingFolderIsNotMadeUnlessAsked) {
  h.game->saveFolder = h.dir.file("gone");
  h.game->score = 5;
  testing::internal::CaptureStderr();
  recordFinishedRun(*h.game, test::runOf(*h.game));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(h.dir.file("gone")));
  EXPECT_EQ(linesIn(err), 1) << err;
  EXPECT_NE(err.find(h.dir.file("gone")), std::string::npos) << err;
  EXPECT_EQ(h.game->newRank, -1);
}

std::vector<unsigned char> table(std::initializer_list<std::pair<int, int>> rows) {
  std::vector<unsigned char> b;
  for (const auto& [score, level] : rows) {
    for (const int v : {score, level}) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<unsigned>(v) >> (8 * i)));
    }
  }
  return b;
}

// Something in the way of a save that no start can clear: it is named,
// and it stops only the saves it must. Before, a save that could not be
// finished made every later run NOT SAVED, a folder named "save.pending"
// was reported as "(File exists)" on score.dat, and a pipe there was
// deleted.
TEST_F(SaveFolder, AnObstacleIsNamedAndStopsOnlyTheSavesItMust) {
  const std::string folder = h.dir.path();
  const auto run = [&](int score, std::string& err) {
    h.game->score = score;
    h.game->level = 1;
    h.game->replay.resize(1);
    h.game->replay.push_back(ReplayEvent{1, 1, 0});
    testing::internal::CaptureStderr();
    const bool saved = recordFinishedRun(*h.game, test::runOf(*h.game));
    err = testing::internal::GetCapturedStderr();
    return saved;
  };
  std::string err;

  // A first place whose replay cannot replace "replay.dat" (a folder): the
  // table holds the run, and the replay waits beside it.
  test::writeFile(h.dir.file("score.dat"), table({{100, 1}}));
  ASSERT_EQ(mkdir(h.dir.file("replay.dat").c_str(), 0700), 0);
  h.make();
  EXPECT_TRUE(run(1000, err)) << err;
  EXPECT_EQ(test::readFile(h.dir.file("score.dat")), table({{1000, 1}, {100, 1}}));
  EXPECT_TRUE(test::fileExists(h.dir.file("replay.dat.tmp")));
  EXPECT_NE(err.find("saved in " + folder + "/score.dat; its replay waits in " + folder + "/replay.dat.tmp"),
            std::string::npos) << err;
  EXPECT_NE(err.find("Is a directory"), std::string::npos) << err;
  EXPECT_EQ(h.game->replayExists, 0);

  // A start cannot finish it either. A run below the first needs only the
  // table: saved. A new first place needs the replay: NOT SAVED, naming it.
  h.make();
  EXPECT_EQ(h.game->replayExists, 0);
  EXPECT_TRUE(run(500, err)) << err;
  EXPECT_EQ(test::readFile(h.dir.file("score.dat")), table({{1000, 1}, {500, 1}, {100, 1}}));
  EXPECT_FALSE(run(5000, err));
  EXPECT_NE(err.find("not saved to " + folder + "/replay.dat (Is a directory)"), std::string::npos) << err;
  EXPECT_EQ(test::readFile(h.dir.file("score.dat")), table({{1000, 1}, {500, 1}, {100, 1}}));

  // Once the obstacle goes, the next start finishes the waiting replay.
  ASSERT_EQ(rmdir(h.dir.file("replay.dat").c_str()), 0);
  h.make();
  EXPECT_EQ(h.game->replayExists, 1);
  EXPECT_EQ(test::readFile(h.dir.file("replay.dat")).size(), 8u);
  EXPECT_FALSE(test::fileExists(h.dir.file("save.pending")));

  // Not a file in the record's place: never removed, and named.
  for (const bool pipe : {false, true}) {
    const std::string record = h.dir.file("save.pending");
    ASSERT_EQ(pipe ? mkfifo(record.c_str(), 0600) : mkdir(record.c_str(), 0700), 0);
    h.make();
    EXPECT_TRUE(run(50, err)) << err;  // below the first: the table alone
    EXPECT_FALSE(run(90000, err));
    EXPECT_NE(err.find("not saved to " + record + " (" + (pipe ? "File exists" : "Is a directory") + ")"),
              std::string::npos) << err;
    struct stat st {};
    ASSERT_EQ(lstat(record.c_str(), &st), 0);
    EXPECT_TRUE(pipe ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    ASSERT_EQ(pipe ? unlink(record.c_str()) : rmdir(record.c_str()), 0);
  }
  EXPECT_EQ(test::readFile(h.dir.file("score.dat")).size(), 40u);
}

// Another program holding the folder's lock costs a bounded wait and a
// NOT SAVED that says why, at a save and at a start alike; the files stay.
// Before, the game waited for as long as the lock was held, its window
// frozen.
TEST_F(SaveFolder, ALockHeldByAnotherProgramIsWaitedOnlyBriefly) {
  const std::string folder = h.dir.path();
  test::writeFile(h.dir.file("score.dat"), table({{100, 1}}));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    flock(fd, LOCK_EX);
    if (write(ready[1], "x", 1) != 1) _exit(1);
    sleep(20);  // longer than any test may wait
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  h.make();
  h.game->score = 70;
  h.game->level = 1;
  testing::internal::CaptureStderr();
  const bool saved = recordFinishedRun(*h.game, test::runOf(*h.game));
  const std::string err = testing::internal::GetCapturedStderr();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_FALSE(saved);
  EXPECT_LT(seconds, 10.0);
  EXPECT_NE(err.find("not saved to " + folder + " (another program kept the save folder locked)"), std::string::npos)
      << err;
  EXPECT_EQ(test::readFile(h.dir.file("score.dat")), table({{100, 1}}));
  EXPECT_EQ(h.game->newRank, -1);
  // Free again: saved.
  EXPECT_TRUE(recordFinishedRun(*h.game, test::runOf(*h.game)));
  EXPECT_EQ(test::readFile(h.dir.file("score.dat")), table({{100, 1}, {70, 1}}));
}

// Real failures of a whole run's save, through the simulator: a read-only
// file system and a full one (tmpfs mounts in a namespace of their own, so no
// privilege is needed; skipped where the system allows none) and a file-size
// limit. The run ends normally and one stderr line names the file and why.
TEST(SaveFailure, AReadOnlyOrFullFolderOrASizeLimitIsNamedOnStderr) {
  const bool namespaces = test::runCommand("unshare -rm true 2>/dev/null") == 0;
  struct Case {
    const char* name;
    bool needsNamespace;
    const char* wrap;  // runs the simulator, given as "$@", with the save folder at $0
    const char* reason;
  };
  const Case cases[] = {
      {"read-only folder", true, "unshare -rm sh -c 'mount -t tmpfs -o ro tmpfs \"$0\" && exec \"$@\"'",
       "Read-only file system"},
      {"full disk", true,
       "unshare -rm sh -c 'mount -t tmpfs -o size=8k tmpfs \"$0\" && "
       "{ cat /dev/zero > \"$0/fill\" 2>/dev/null; exec \"$@\"; }'",
       "No space left on device"},
      // Ignored, SIGXFSZ turns into EFBIG on the write.
      {"size limit", false, "sh -c 'trap \"\" XFSZ; ulimit -f 0; exec \"$@\"'", "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNamespace && !namespaces) {
      std::cout << "skipped (no user namespaces): " << c.name << "\n";
      continue;
    }
    test::TempDir dir;
    const std::string saves = dir.file("saves");
    fs::create_directory(saves);
    // One tap starts a run; left alone, the board fills and the run ends.
    test::writeText(dir.file("keys"), "10 1\n15 0\n");
    // Both streams through the pipe: the size limit holds for regular files only.
    const std::string command = std::string(c.wrap) + " " + test::quoted(saves) + " " + MORVANDEL_SIM +
                                " --dir " + test::quoted(saves) + " --keys " + test::quoted(dir.file("keys")) +
                                " --frames 4000 2>&1";
    std::string out;
    EXPECT_EQ(test::runCommand(command, &out), 0) << out;
    std::string json, err;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) (line.rfind("{", 0) == 0 ? json : err) += line + "\n";
    EXPECT_NE(json.find("\"mode\":2"), std::string::npos) << "the run did not end";
    EXPECT_EQ(linesIn(err), 1) << err;
    EXPECT_NE(err.find(saves + "/score.dat"), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

}  // namespace

namespace {

// The simulator's own files: a trace that cannot be written whole is a
// failure with its reason (before: status 0 and 64 KiB of 1.7 MB kept), and
// a key script from an endless source stops at a bound with a clear error
// (before: it grew until the process aborted).
TEST(SimulatorFiles, AFullOutputOrAnEndlessKeyScriptIsAnError) {
  test::TempDir dir;
  std::string err;
  const std::string sim = std::string("timeout 120 ") + MORVANDEL_SIM + " --dir " + test::quoted(dir.path());
  EXPECT_NE(test::runCommand(sim + " --frames 3000 --trace 2>&1 >/dev/full", &err), 0);
  EXPECT_NE(err.find("morvandel-sim: cannot write the output: No space left on device"), std::string::npos) << err;
  EXPECT_EQ(test::runCommand(sim + " --keys /dev/zero --frames 1 2>&1 >/dev/null", &err), 2);
  EXPECT_NE(err.find("key script '/dev/zero' is larger than 64 MiB"), std::string::npos) << err;
}

}  // namespace
