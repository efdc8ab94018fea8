// Save folders as real processes meet them: two copies of the game at once,
// saves killed halfway, pipes where files should be.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/files.h"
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
// file, and the next save clears them.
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
  EXPECT_LE(temporaryFiles(h.dir.path()), 2);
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

}  // namespace
