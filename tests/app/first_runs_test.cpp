// A newcomer's first runs through the real window, under a window manager:
// the window manager's doings are no moves of the player's, short taps
// count, the game explains itself and keeps its word about saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/game_under_x.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDesktop = "MORVANDEL_XVFB_SCREEN=1920x1080x24 MORVANDEL_XVFB_WM=jwm ";

// The game's data, its saves and settings in the test's folder, and the
// mixed sound recorded to dir/out.wav (the title is silent; a run or a
// replay starts the music).
std::string environment(const test::TempDir& dir, const std::string& extra) {
  for (const char* folder : {"img", "snd"}) {
    fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
  }
  test::writeText(dir.file("openal.conf"),
                  "[general]\nsample-type = int16\n[wave]\nfile = " + dir.file("out.wav") + "\n");
  return "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + dir.file("openal.conf") + " XDG_DATA_HOME=" + dir.file("saves") +
         " XDG_CONFIG_HOME=" + dir.file("config") + " ASAN_OPTIONS=detect_leaks=0 " + extra;
}

bool musicPlays(const test::TempDir& dir) {
  const test::Recording r = test::readRecording(dir.file("out.wav"));
  return std::any_of(r.mono.begin(), r.mono.end(), [](double s) { return std::abs(s) > 1000; });
}

// The window's rectangle (x, y, width, height) in window pixels has white
// in it: the game's font stands there.
struct Area {
  int x, y, width, height;
};
bool whiteIn(test::GameUnderX& game, const Area& a) { return game.whitePixels(a.x, a.y, a.width, a.height) > 20; }

// Where "MORVANDEL" stands on the title, for a window of `width` x `height`
// showing the picture as large as it fits.
Area titleName(int width, int height) {
  const double scale = std::min(width / 640.0, height / 480.0);
  const int left = static_cast<int>((width - 640 * scale) / 2), top = static_cast<int>((height - 480 * scale) / 2);
  return {left + static_cast<int>(100 * scale), top + static_cast<int>(180 * scale), static_cast<int>(440 * scale),
          static_cast<int>(44 * scale)};
}

// Taps Space (held 0.15 s: a tap at any frame rate) until a run starts;
// false when the game ended instead or nothing started.
bool spaceStartsARun(test::GameUnderX& game, const test::TempDir& dir) {
  for (int tap = 0; tap < 10; ++tap) {
    game.key("space", 0.15, 0.2);
    if (game.waitUntil([&] { return musicPlays(dir); }, 3)) return true;
    if (game.waitForExit(0)) return false;
  }
  return false;
}

TEST(FirstRuns, WhatTheWindowManagerDoesUnderARestingPointerMarksNoRow) {
  // The pointer rests at screen (690, 877). At scale 3 the window manager
  // shrinks the window to the screen, which puts "END GAME" under it; at
  // scale 2, fullscreen does, and leaving it puts the pointer between rows.
  struct Case {
    const char* name;
    const char* args;
    bool fullscreenAndBack;
  };
  const Case cases[] = {
      {"scale 3, shrunk to the screen", "--scale 3", false},
      {"scale 2, fullscreen and back", "--scale 2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::GameUnderX game(dir, environment(dir, std::string(kDesktop) + "MORVANDEL_GAME_ARGS='" + c.args + "'"),
                          test::PointerStart::Away, {690, 877});
    std::string size;
    ASSERT_TRUE(game.waitUntil([&] { return !(size = game.windowSize()).empty(); }, 60)) << game.finish();
    const int width = std::stoi(size), height = std::stoi(size.substr(size.find('x') + 1));
    ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(width, height)); }, 120)) << game.finish();
    if (c.fullscreenAndBack) {
      game.key("F11", 0.1);
      ASSERT_TRUE(game.waitUntil([&] { return game.windowSize() == "1920x1080"; }, 60)) << game.finish();
      ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(1920, 1080)); }, 60)) << game.finish();
      game.key("F11", 0.1);
      ASSERT_TRUE(game.waitUntil([&] { return game.windowSize() == size; }, 60)) << game.finish();
      ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(width, height)); }, 60)) << game.finish();
    }
    EXPECT_TRUE(spaceStartsARun(game, dir)) << "GAME START lost its mark";
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
}

TEST(FirstRuns, APressAndAReleaseBetweenTwoFramesCount) {
  // A run left alone ends at 0 points and leaves a hiscore and a replay.
  test::TempDir saves;
  test::writeText(saves.file("tap.keys"), "10 1\n13 0\n");
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + saves.path() + " --keys " +
                             saves.file("tap.keys") + " --frames 3000 > /dev/null"),
            0);
  struct Case {
    const char* name;
    bool replay;  // the mouse on "HISCORE REPLAY", else Space on "GAME START"
  };
  for (const Case& c : {Case{"Space at the title", false}, Case{"a click on HISCORE REPLAY", true}}) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string env = environment(dir, kDesktop);
    fs::create_directories(dir.file("saves/morvandel"));
    for (const char* file : {"score.dat", "replay.dat"}) {
      fs::copy_file(saves.file(file), dir.file(std::string("saves/morvandel/") + file));
    }
    test::GameUnderX game(dir, env, test::PointerStart::Resting);
    ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(640, 480)); }, 120)) << game.finish();
    // "CTRL:>>" at the bottom left: a replay plays.
    const Area replayHint{50, 436, 130, 20};
    if (c.replay) {
      // The first report after the window's own changes is taken for where
      // the pointer rests, and two quick moves can reach one frame as one:
      // move between two spots on the row until the game marks it (white).
      const Area replayRow{120, 332, 400, 20};
      bool marked = false;
      for (int move = 0; move < 10 && !marked; ++move) {
        game.move(move % 2 ? 320 : 300, move % 2 ? 342 : 344);
        marked = game.waitUntil([&] { return whiteIn(game, replayRow); }, 2);
      }
      ASSERT_TRUE(marked) << "HISCORE REPLAY never marked: " << game.finish();
    }
    bool started = false;
    for (int tap = 0; tap < 5 && !started; ++tap) {
      // Down and up at once: no frame sees the key or the button held.
      if (c.replay) game.click(0, 0.1);
      else game.key("space", 0, 0.1);
      started = game.waitUntil([&] { return musicPlays(dir); }, 3);
    }
    EXPECT_TRUE(started);
    if (started) {
      EXPECT_EQ(game.waitUntil([&] { return whiteIn(game, replayHint); }, 30), c.replay);
    }
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
}

TEST(FirstRuns, PauseSaysHowToGoOn) {
  test::TempDir dir;
  test::GameUnderX game(dir, environment(dir, kDesktop), test::PointerStart::Resting);
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(640, 480)); }, 120)) << game.finish();
  ASSERT_TRUE(spaceStartsARun(game, dir)) << game.finish();
  // "P: RESUME" under "PAUSE"; nothing white stands there in a run.
  const Area line{240, 284, 160, 14};
  EXPECT_FALSE(whiteIn(game, line));
  game.key("p", 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return whiteIn(game, line); }, 60));
  game.key("p", 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return !whiteIn(game, line); }, 60));
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

TEST(FirstRuns, ABadSettingsLineDropsOnlyItselfAndLeavingFullscreenCentresTheWindow) {
  test::TempDir dir;
  const std::string env = environment(dir, kDesktop);
  fs::create_directories(dir.file("config/morvandel"));
  // The scale is out of range; the fullscreen line still counts.
  test::writeText(dir.file("config/morvandel/settings.ini"), "scale=9\nfullscreen=1\n");
  test::GameUnderX game(dir, env, test::PointerStart::Resting);
  std::string size;
  game.waitUntil([&] { return (size = game.windowSize()) == "1920x1080"; }, 60);
  EXPECT_EQ(size, "1920x1080");
  game.key("F11", 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return game.windowSize() == "640x480"; }, 60));
  // Back in the middle of the screen (the client at (640, 300), give or
  // take the window manager's frame around it), not at its corner.
  std::string position;
  const auto centred = [&] {
    position = game.windowPosition();
    if (position.find(',') == std::string::npos) return false;
    const int x = std::stoi(position), y = std::stoi(position.substr(position.find(',') + 1));
    return std::abs(x - 640) <= 10 && std::abs(y - 300) <= 40;
  };
  EXPECT_TRUE(game.waitUntil(centred, 60)) << position;
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

TEST(FirstRuns, AFailedSaveSaysNotSavedAndTheTableShowsWhatTheFilesHold) {
  test::TempDir dir;
  const std::string env = environment(dir, kDesktop);
  // A file where the save folder should be: nothing can be written.
  fs::create_directories(dir.file("saves"));
  test::writeText(dir.file("saves/morvandel"), "");
  test::GameUnderX game(dir, env, test::PointerStart::Resting);
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(640, 480)); }, 120)) << game.finish();
  ASSERT_TRUE(spaceStartsARun(game, dir)) << game.finish();
  // The row through the middle: "START" for two seconds, then nothing until
  // "GAME OVER" (a run left alone fills the field in about 34 s).
  const Area middle{100, 235, 440, 1};
  ASSERT_TRUE(game.waitUntil([&] { return !whiteIn(game, middle); }, 120)) << game.finish();
  const Area notSaved{16, 18, 170, 14};
  EXPECT_FALSE(whiteIn(game, notSaved));
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, middle); }, 600)) << game.finish();
  EXPECT_TRUE(game.waitUntil([&] { return whiteIn(game, notSaved); }, 60));
  // Back at the title the table is empty, as the files are.
  const Area firstRow{64, 12, 240, 12};
  bool title = false;
  for (int tap = 0; tap < 10 && !title; ++tap) {
    game.key("space", 0.15, 0.2);
    title = game.waitUntil([&] { return whiteIn(game, titleName(640, 480)); }, 5);
  }
  ASSERT_TRUE(title) << game.finish();
  EXPECT_FALSE(whiteIn(game, firstRow));
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_NE(out.find("not saved"), std::string::npos) << out;
}

TEST(FirstRuns, F1ExplainsTheGameAndPausesARun) {
  test::TempDir dir;
  test::GameUnderX game(dir, environment(dir, kDesktop), test::PointerStart::Resting);
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(640, 480)); }, 120)) << game.finish();
  EXPECT_EQ(game.windowName(), "Morvandel - F1: how to play");
  // "HOW TO PLAY" across the top, where the title and a run show nothing.
  const Area heading{200, 18, 240, 14};
  const Area pauseLine{240, 284, 160, 14};
  EXPECT_FALSE(whiteIn(game, heading));
  game.key("F1", 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return whiteIn(game, heading); }, 60)) << "no help at the title";
  game.key("F1", 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return !whiteIn(game, heading); }, 60)) << "the help stays";
  ASSERT_TRUE(spaceStartsARun(game, dir)) << game.finish();
  game.key("F1", 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return whiteIn(game, heading); }, 60)) << "no help in a run";
  // Esc closes the help and leaves the run paused, not ended.
  game.key("Escape", 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return !whiteIn(game, heading) && whiteIn(game, pauseLine); }, 60));
  game.key("p", 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return !whiteIn(game, pauseLine); }, 60)) << "P does not resume";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

TEST(FirstRuns, F2OptionsSetTheVolumesTheWindowAndTheKeysAndKeepThem) {
  test::TempDir dir;
  test::GameUnderX game(dir, environment(dir, kDesktop), test::PointerStart::Resting);
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(640, 480)); }, 120)) << game.finish();
  const std::string settings = dir.file("config/morvandel/settings.ini");
  const auto holds = [&](const std::string& line) {
    return [&, line] {
      const std::vector<unsigned char> bytes = test::readFile(settings);
      return std::string(bytes.begin(), bytes.end()).find(line + "\n") != std::string::npos;
    };
  };
  // "OPTIONS" across the top, where the title shows nothing.
  const Area heading{240, 34, 160, 14};
  EXPECT_FALSE(whiteIn(game, heading));
  game.key("F2", 0.1);
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, heading); }, 60)) << game.finish();
  // The music one step down; the window twice as large; X for the action.
  game.key("Left", 0.05, 0.05);
  EXPECT_TRUE(game.waitUntil(holds("music_volume=9"), 60));
  for (int i = 0; i < 2; ++i) game.key("Down", 0.05, 0.05);
  game.key("Right", 0.05, 0.05);
  EXPECT_TRUE(game.waitUntil(holds("scale=2"), 60));
  EXPECT_TRUE(game.waitUntil([&] { return game.windowSize() == "1280x960"; }, 60)) << game.windowSize();
  for (int i = 0; i < 2; ++i) game.key("Down", 0.05, 0.05);
  game.key("Return", 0.05, 0.05);
  game.key("x", 0.05, 0.05);
  EXPECT_TRUE(game.waitUntil(holds("key_action=X"), 60));
  // Esc closes the options and does not end the game at the title.
  game.key("Escape", 0.1, 0.2);
  EXPECT_TRUE(game.waitUntil([&] { return !whiteIn(game, heading); }, 60));
  bool started = false;
  for (int tap = 0; tap < 10 && !started && !game.waitForExit(0); ++tap) {
    game.key("x", 0.15, 0.2);
    started = game.waitUntil([&] { return musicPlays(dir); }, 3);
  }
  EXPECT_TRUE(started) << "X does not start a run";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

// A key whose name is no ASCII (the "ù" of a French layout) is written as
// it is, read back at the next start as no damage, and shown on F2 in the
// letters the game's font has.
TEST(FirstRuns, AKeyBeyondAsciiIsKeptAndShown) {
  test::TempDir first;
  const std::string settings = first.file("config/morvandel/settings.ini");
  {
    // The server's keyboard a French one as the game starts.
    test::writeText(first.file("french.sh"), "setxkbmap fr && exec ./morvandel \"$@\"\n");
    test::GameUnderX game(first, environment(first, std::string(kDesktop) + "MORVANDEL_GAME_COMMAND='sh " +
                                                        first.file("french.sh") + "'"),
                          test::PointerStart::Resting);
    ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(640, 480)); }, 120)) << game.finish();
    game.key("F2", 0.1, 0.1);
    // Up from the first row goes round to the last (the league's), then
    // the name's and fast-forward's.
    for (int i = 0; i < 3; ++i) game.key("Up", 0.05, 0.05);
    game.key("Return", 0.05, 0.05);
    game.key("ugrave", 0.05, 0.05);
    EXPECT_TRUE(game.waitUntil(
        [&] {
          const std::vector<unsigned char> bytes = test::readFile(settings);
          return std::string(bytes.begin(), bytes.end()).find("key_fast_forward=\xc3\xb9\n") != std::string::npos;
        },
        60))
        << game.finish();
    game.finish();
  }
  test::TempDir second;
  fs::copy(first.file("config"), second.file("config"), fs::copy_options::recursive);
  test::GameUnderX game(second, environment(second, kDesktop), test::PointerStart::Resting);
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, titleName(640, 480)); }, 120)) << game.finish();
  game.key("F2", 0.1, 0.1);
  for (int i = 0; i < 3; ++i) game.key("Up", 0.05, 0.05);
  // The marked row's value, white: fast-forward's row (the tenth) from
  // client pixel (304, 346), a glyph 16 pixels wide.
  EXPECT_TRUE(game.waitUntil([&] { return game.whitePixels(302, 342, 20, 24) > 5; }, 60)) << "ù shown blank";
  EXPECT_EQ(game.whitePixels(324, 342, 60, 24), 0) << "more than one letter shown for ù";
  const std::string out = game.finish();
  EXPECT_EQ(out.find("damaged"), std::string::npos) << out;
  const std::vector<unsigned char> bytes = test::readFile(second.file("config/morvandel/settings.ini"));
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("key_fast_forward=\xc3\xb9\n"), std::string::npos);
}

}  // namespace
