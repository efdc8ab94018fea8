// A run is never lost by one key, through the real window: Esc opens the
// pause menu; a real SIGTERM or SIGHUP and the window's close keep a live
// run, which the next start offers as RESUME; LAST RUN REPLAY plays the
// last run. (SIGINT is SDL's, as SIGTERM; a game started in the background
// by a script, as here, has it ignored, as it should.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_under_x.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

void copyData(const test::TempDir& dir) {
  for (const char* folder : {"img", "snd"}) {
    if (!fs::exists(dir.file(folder))) fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
  }
}

// The game in `dir`, with the saves and settings of `home` (each start of
// one player's game has a folder of its own, its home the same).
std::string environment(const test::TempDir& dir, const test::TempDir& home) {
  copyData(dir);
  return "ALSOFT_DRIVERS=null XDG_DATA_HOME=" + home.file("saves") + " XDG_CONFIG_HOME=" + home.file("config") +
         " ASAN_OPTIONS=detect_leaks=0 MORVANDEL_XVFB_WM=jwm";
}
std::string environment(const test::TempDir& dir) { return environment(dir, dir); }

std::string saves(const test::TempDir& home, const std::string& file) { return home.file("saves/morvandel/" + file); }

// Window pixels where a word stands in pure white: the marked row of a
// menu, or a word of the HUD.
struct Area {
  int x, y, width, height;
};
constexpr Area kLevelWord{544, 154, 80, 16};       // "LEVEL" on the right: a run or GAME OVER
constexpr Area kContinueRow{210, 268, 220, 20};    // the pause menu's CONTINUE, marked
constexpr Area kEndRunRow{218, 316, 200, 20};      // the pause menu's END RUN, marked
constexpr Area kResumeRow{120, 236, 170, 20};      // the title's RESUME, marked
constexpr Area kLastRunRow{120, 380, 380, 20};     // the title's LAST RUN REPLAY, marked
constexpr Area kFastForward{60, 440, 170, 14};     // "CTRL:>>" while a replay plays

bool white(test::GameUnderX& game, const Area& a) { return game.whitePixels(a.x, a.y, a.width, a.height) > 20; }

// Taps Space until a run is in play (the HUD's LEVEL shows).
bool spaceStartsARun(test::GameUnderX& game) {
  for (int tap = 0; tap < 20; ++tap) {
    game.key("space", 0.15, 0.2);
    if (game.waitUntil([&] { return white(game, kLevelWord); }, 3)) return true;
    if (game.waitForExit(0)) return false;
  }
  return false;
}

// Presses `key` until `area` shows white (a press before the window has
// the keyboard is lost).
bool pressUntil(test::GameUnderX& game, const std::string& key, const Area& area, bool shown = true) {
  for (int press = 0; press < 10; ++press) {
    game.key(key, 0.1, 0.1);
    if (game.waitUntil([&] { return white(game, area) == shown; }, 10)) return true;
  }
  return false;
}

TEST(Window, EscOpensThePauseMenuAndOnlyEndRunLeavesTheRun) {
  test::TempDir dir;
  test::GameUnderX game(dir, environment(dir));
  ASSERT_TRUE(spaceStartsARun(game)) << game.finish();
  EXPECT_FALSE(white(game, kContinueRow));
  ASSERT_TRUE(pressUntil(game, "Escape", kContinueRow)) << "no pause menu\n" << game.finish();
  // Esc again is CONTINUE: the run goes on.
  game.key("Escape", 0.1, 0.1);
  ASSERT_TRUE(game.waitUntil([&] { return !white(game, kContinueRow); }, 60)) << game.finish();
  EXPECT_TRUE(game.waitUntil([&] { return white(game, kLevelWord); }, 60)) << "the run is not there";
  // Down to END RUN and the action: back at the title, nothing saved.
  ASSERT_TRUE(pressUntil(game, "Escape", kContinueRow)) << game.finish();
  game.key("Down", 0.1, 0.1);
  ASSERT_TRUE(game.waitUntil([&] { return white(game, kEndRunRow); }, 60)) << game.finish();
  game.key("space", 0.1, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return !white(game, kLevelWord) && !white(game, kEndRunRow); }, 60));
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_FALSE(test::fileExists(saves(dir, "score.dat")));
  EXPECT_FALSE(test::fileExists(saves(dir, "kept_run.dat"))) << "the title is no run to keep";
}

// Sends `signal` to the game through its window's process id.
void signalGame(test::GameUnderX& game, const char* signal) {
  game.run(std::string("kill -") + signal + " \"$(xdotool search --name '^Morvandel' getwindowpid | head -n 1)\"");
}

TEST(Window, ARunCutShortIsKeptAndTakenUpAtTheNextStart) {
  test::TempDir dir, second, third;
  {
    test::GameUnderX game(dir, environment(dir));
    ASSERT_TRUE(spaceStartsARun(game)) << game.finish();
    signalGame(game, "TERM");
    ASSERT_TRUE(game.waitForExit(60)) << game.finish();
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
  ASSERT_TRUE(test::fileExists(saves(dir, "kept_run.dat"))) << "SIGTERM lost the run";
  EXPECT_FALSE(test::fileExists(saves(dir, "score.dat"))) << "the table changes only when a run ends";
  {
    // RESUME, marked, takes the run up under the pause menu.
    test::GameUnderX game(second, environment(second, dir), test::PointerStart::Resting);
    ASSERT_TRUE(game.waitUntil([&] { return white(game, kResumeRow); }, 120)) << "no RESUME\n" << game.finish();
    bool resumed = false;
    for (int tap = 0; tap < 10 && !resumed; ++tap) {
      game.key("space", 0.15, 0.2);
      resumed = game.waitUntil([&] { return white(game, kContinueRow); }, 5);
    }
    ASSERT_TRUE(resumed) << game.finish();
    EXPECT_FALSE(test::fileExists(saves(dir, "kept_run.dat"))) << "taken up, the file goes";
    game.key("Escape", 0.1, 0.1);
    EXPECT_TRUE(game.waitUntil([&] { return !white(game, kContinueRow) && white(game, kLevelWord); }, 60));
    // The window's close keeps it again.
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
  ASSERT_TRUE(test::fileExists(saves(dir, "kept_run.dat"))) << "the close lost the run";
  {
    // Declined: GAME START begins afresh, and the file goes.
    test::GameUnderX game(third, environment(third, dir), test::PointerStart::Resting);
    ASSERT_TRUE(game.waitUntil([&] { return white(game, kResumeRow); }, 120)) << game.finish();
    ASSERT_TRUE(pressUntil(game, "Down", kResumeRow, false)) << game.finish();
    ASSERT_TRUE(spaceStartsARun(game)) << game.finish();
    EXPECT_FALSE(test::fileExists(saves(dir, "kept_run.dat")));
    // Back to the title (END RUN), so that the close keeps nothing.
    ASSERT_TRUE(pressUntil(game, "Escape", kContinueRow)) << game.finish();
    game.key("Up", 0.1, 0.1);
    ASSERT_TRUE(game.waitUntil([&] { return white(game, kEndRunRow); }, 60)) << game.finish();
    game.key("Return", 0.1, 0.1);
    EXPECT_TRUE(game.waitUntil([&] { return !white(game, kLevelWord); }, 60));
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
  EXPECT_FALSE(test::fileExists(saves(dir, "kept_run.dat")));
}

TEST(Window, SighupKeepsTheRunAsSigtermDoes) {
  test::TempDir dir;
  test::GameUnderX game(dir, environment(dir));
  ASSERT_TRUE(spaceStartsARun(game)) << game.finish();
  signalGame(game, "HUP");
  ASSERT_TRUE(game.waitForExit(60)) << game.finish();
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_TRUE(test::fileExists(saves(dir, "kept_run.dat")));
}

TEST(Window, LastRunReplayPlaysTheLastRun) {
  // A run left alone, from the simulator: its replay serves as the best's
  // and the last one's.
  test::TempDir dir;
  fs::create_directories(dir.file("saves/morvandel"));
  test::writeText(dir.file("tap.keys"), "10 1\n13 0\n");
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + dir.file("saves/morvandel") + " --keys " +
                             dir.file("tap.keys") + " --frames 3000 > /dev/null"),
            0);
  fs::copy_file(saves(dir, "replay.dat"), saves(dir, "last_run.dat"));
  test::GameUnderX game(dir, environment(dir), test::PointerStart::Resting);
  // GAME START, HISCORE REPLAY, then LAST RUN REPLAY.
  ASSERT_TRUE(game.waitUntil([&] { return !white(game, kLastRunRow); }, 120)) << game.finish();
  game.key("Down", 0.1, 0.1);
  ASSERT_TRUE(pressUntil(game, "Down", kLastRunRow)) << "no LAST RUN REPLAY\n" << game.finish();
  bool playing = false;
  for (int tap = 0; tap < 10 && !playing; ++tap) {
    game.key("space", 0.15, 0.2);
    playing = game.waitUntil([&] { return white(game, kFastForward); }, 5);
  }
  EXPECT_TRUE(playing) << "the last run's replay does not play";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_FALSE(test::fileExists(saves(dir, "kept_run.dat"))) << "a replay is no run to keep";
}

}  // namespace
