// Saving a finished run into the player's folder: made on the first save
// with mode 0700, and a save that fails says where on one stderr line and
// loses nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "game/save_folder.h"
#include "game_harness.h"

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
    h.game->replay->append()->keys = 1;
    recordFinishedRun(*h.game);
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
  recordFinishedRun(*h.game);
  EXPECT_EQ(modeOf(folder), 0750u);
  EXPECT_EQ(test::readFile(folder + "/score.dat").size(), 16u);
}

TEST_F(SaveFolder, AFolderThatCannotBeMadeLeavesTheRunInTheTableAndSaysWhere) {
  // A file where the folder or one above it should be: nothing may replace it.
  test::writeText(h.dir.file("taken"), "mine");
  for (const std::string& folder : {h.dir.file("taken"), h.dir.file("taken/morvandel")}) {
    h.game->scores->destroyAfter();
    testing::internal::CaptureStderr();
    finishRun(folder);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesIn(err), 1) << err;
    EXPECT_NE(err.find(h.dir.file("taken")), std::string::npos) << err;
    EXPECT_EQ(h.game->newRank, 0);
    ASSERT_NE(h.game->scores->next, nullptr);
    EXPECT_EQ(h.game->scores->next->score, 70);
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
  recordFinishedRun(*h.game);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(h.dir.file("gone")));
  EXPECT_EQ(linesIn(err), 1) << err;
  EXPECT_NE(err.find(h.dir.file("gone")), std::string::npos) << err;
  EXPECT_EQ(h.game->newRank, 0);
}

}  // namespace
