// The Windows game under wine with a sound device that stops taking samples:
// waveOut on wine's ALSA, whose default PCM writes into a pipe nobody reads
// (tests/desktop/stuck_pipe.h). Wine's own audio thread waits in the pipe,
// and waveOut's calls wait on it. A run still plays, with frames coming, and
// the window's close ends the game by itself.
#include <gtest/gtest.h>

#include <string>

#include "desktop/stuck_game.h"
#include "desktop/stuck_pipe.h"
#include "support/game_under_x.h"
#include "support/test_support.h"
#include "wine_support.h"

namespace {

TEST(WindowsStuckDevice, ARunPlaysAndTheCloseEndsTheGameWhileTheSoundDeviceTakesNoSamples) {
  test::TempDir dir;
  test::StuckPipe pipe(dir.path());
  ASSERT_TRUE(pipe.ok());
  const std::string command = "bash " + std::string(MORVANDEL_SOURCE_DIR) + "/tests/windows/wine-run.sh " +
                              test::wine::windowsPath(test::wine::program("morvandel.exe"));
  test::GameUnderX game(dir, "MORVANDEL_XVFB_WM=jwm " + test::wine::environment() +
                                 " ALSA_CONFIG_PATH=" + pipe.alsaConfigPath() +
                                 " MORVANDEL_GAME_COMMAND=" + test::wine::quoted(command),
                        test::PointerStart::Away);
  // A run asks for sound at every tick: the game finds the device stuck. A
  // tap while the game still loads can be lost: tap again until then.
  bool started = false;
  for (int tap = 0; tap < 60 && !started; ++tap) {
    game.key("space", 0.15);
    started = game.waitUntil([&] { return test::linesSaying(dir, test::kDeviceStopped) == 1; }, 3);
  }
  ASSERT_TRUE(started) << "no run, or no word of the stuck device\n" << game.finish();
  EXPECT_TRUE(test::framesKeepComing(game)) << "the run stands still";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace
