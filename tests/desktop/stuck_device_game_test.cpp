// The real game in a private X server with a sound device that stops taking
// samples (stuck_pipe.h): it draws on, a run is played and saved, Esc and
// the close work; when the device takes samples again the sound comes back
// and nothing else changes. Frames are seen coming as the window's picture
// changes (the title's crosses turn, a run's blocks move), which holds at
// any frame rate; the frame rate itself is measured outside the suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/stuck_game.h"
#include "desktop/stuck_pipe.h"
#include "support/game_under_x.h"

namespace {

namespace fs = std::filesystem;

using test::framesKeepComing;
using test::kDeviceBack;
using test::kDeviceStopped;
using test::linesSaying;

// "MORVANDEL" on the title, in window pixels: white while the title shows.
bool titleShows(test::GameUnderX& game) { return game.whitePixels(100, 180, 440, 44) > 20; }

TEST(StuckDevice, TheGamePlaysSavesAndClosesWhileItsSoundDeviceTakesNoSamples) {
  test::TempDir dir;
  for (const char* folder : {"img", "snd"}) {
    fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
  }
  test::StuckPipe pipe(dir.path());
  ASSERT_TRUE(pipe.ok());
  // The sanitizer build would fail the exit on what the desktop libraries
  // under SDL (D-Bus) never free.
  test::GameUnderX game(dir, pipe.environment() + " XDG_DATA_HOME=" + dir.file("saves") +
                                 " XDG_CONFIG_HOME=" + dir.file("config") + " ASAN_OPTIONS=detect_leaks=0");
  ASSERT_TRUE(game.waitUntil([&] { return titleShows(game); }, 120)) << game.finish();
  EXPECT_TRUE(framesKeepComing(game)) << "the title stands still";

  // A run asks for sound at every tick: the game finds the device stuck.
  bool started = false;
  for (int tap = 0; tap < 30 && !started; ++tap) {
    game.key("space", 0.15, 0.2);
    started = game.waitUntil([&] { return linesSaying(dir, kDeviceStopped) == 1; }, 5);
  }
  ASSERT_TRUE(started) << "no run, or no word of the stuck device\n" << game.finish();
  EXPECT_TRUE(framesKeepComing(game)) << "the run stands still";
  // Esc's pause menu, END RUN: the run ends, and another starts; left
  // alone, it ends and is saved.
  game.key("Escape", 0.15, 0.2);
  game.key("Down", 0.15, 0.2);
  game.key("space", 0.15, 0.2);
  ASSERT_TRUE(game.waitUntil([&] { return titleShows(game); }, 60)) << "Esc left no title\n" << game.finish();
  for (int tap = 0; tap < 30 && titleShows(game); ++tap) game.key("space", 0.15, 0.5);
  ASSERT_FALSE(titleShows(game)) << game.finish();
  const std::string score = dir.file("saves/morvandel/score.dat");
  // 2014 ticks: under 4 minutes down to 10 frames a second.
  ASSERT_TRUE(game.waitUntil([&] { return test::fileExists(score); }, 600)) << "no GAME OVER saved\n" << game.finish();
  EXPECT_EQ(test::readFile(score).size(), 8u) << "one run, one hiscore record";
  EXPECT_TRUE(test::fileExists(dir.file("saves/morvandel/replay.dat")));
  EXPECT_EQ(pipe.loudSamples(), 0u) << "a stuck device was heard";

  // The device takes samples again: the music of GAME OVER is heard, the
  // game goes on.
  pipe.startReading();
  EXPECT_TRUE(game.waitUntil([&] { return linesSaying(dir, kDeviceBack) == 1; }, 60)) << "no word of the device's return";
  EXPECT_TRUE(game.waitUntil([&] { return pipe.loudSamples() > 44100; }, 60)) << "no sound came back";
  EXPECT_TRUE(framesKeepComing(game)) << "the game stands still with its sound back";

  // Stuck again, and closed while stuck: the game ends by itself, with 0.
  pipe.stopReading();
  EXPECT_TRUE(game.waitUntil([&] { return linesSaying(dir, kDeviceStopped) == 2; }, 60)) << "the second stall went unsaid";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_EQ(linesSaying(dir, kDeviceStopped), 2u) << out;
}

}  // namespace
