// Saving a finished run into the player's folder: made on the first save
// with mode 0700, and a save that fails says where on one stderr line and
// loses nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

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

TEST_F(SaveFolder, AFolderThatCannotBeMadeLeavesTheRunInTheTableAndSaysWhere) {
  // A file where the folder or one above it should be: nothing may replace it.
  test::writeText(h.dir.file("taken"), "mine");
  for (const std::string& folder : {h.dir.file("taken"), h.dir.file("taken/morvandel")}) {
    h.game->scores.clear();
    testing::internal::CaptureStderr();
    finishRun(folder);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesIn(err), 1) << err;
    EXPECT_NE(err.find(h.dir.file("taken")), std::string::npos) << err;
    EXPECT_EQ(h.game->newRank, 0);
    ASSERT_FALSE(h.game->scores.empty());
    EXPECT_EQ(h.game->scores[0].score, 70);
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
  EXPECT_EQ(h.game->newRank, 0);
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
