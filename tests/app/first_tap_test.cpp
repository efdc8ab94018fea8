// A newcomer's first tap: with the pointer left alone, the first Space at the
// title starts a run. The window opening under a resting pointer is no move
// of the player's and must leave "GAME START" marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "support/game_under_x.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(FirstTap, SpaceStartsARunWhenThePointerWasNeverMoved) {
  for (test::PointerStart pointer : {test::PointerStart::Resting, test::PointerStart::Away}) {
    SCOPED_TRACE(pointer == test::PointerStart::Resting ? "pointer resting in the window" : "pointer off the window");
    test::TempDir dir;
    for (const char* folder : {"img", "snd"}) {
      fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
    }
    // The title is silent and a run starts with its music.
    test::writeText(dir.file("openal.conf"),
                    "[general]\nsample-type = int16\n[wave]\nfile = " + dir.file("out.wav") + "\n");
    test::GameUnderX game(dir,
                          "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + dir.file("openal.conf") +
                              " XDG_DATA_HOME=" + dir.file("saves") + " ASAN_OPTIONS=detect_leaks=0",
                          pointer);
    auto runStarted = [&] {
      const test::Recording r = test::readRecording(dir.file("out.wav"));
      return std::any_of(r.mono.begin(), r.mono.end(), [](double s) { return std::abs(s) > 1000; });
    };
    // A tap while the game still loads can be lost, so Space is tapped until
    // the run is on; with the mark cleared no number of taps would start it.
    bool started = false;
    for (int tap = 0; tap < 60 && !started; ++tap) {
      game.key("space", 0.15);
      started = game.waitUntil(runStarted, 2);
    }
    const std::string out = game.finish();
    EXPECT_TRUE(started) << out;
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
}

}  // namespace
