// The Windows game's keys and pointer under wine, in a private X server
// with a window manager, as the Linux first-runs tests try the desktop's:
// a pointer resting while the window opens, goes fullscreen and comes back
// marks no row, F2's key rows choose the keys, and the first-run prompt and
// F1's pages name the key chosen. Every wait is on what
// the game shows, with ceilings sized for 10 frames a second.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/game_under_x.h"
#include "support/test_support.h"
#include "wine_support.h"

namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::wine::quoted;

// The game's environment: the shared prefix, the Windows program in the
// place of ./morvandel, wine's ALSA output into dir/sound/ (a WAV file a
// stream), on a screen of `screen` ("WxHxD").
std::string gameEnvironment(const TempDir& dir, const std::string& screen) {
  fs::create_directories(dir.file("sound"));
  test::writeText(dir.file("alsa.conf"), "pcm.!default { type file; slave.pcm \"null\"; file \"|cat > " +
                                             dir.file("sound") + "/stream-$$.wav\"; format \"wav\" }\n");
  const std::string command = "bash " + std::string(MORVANDEL_SOURCE_DIR) + "/tests/windows/wine-run.sh " +
                              test::wine::windowsPath(test::wine::program("morvandel.exe"));
  return "MORVANDEL_XVFB_WM=jwm MORVANDEL_XVFB_SCREEN=" + screen + " " + test::wine::environment() +
         " ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + dir.file("alsa.conf") +
         " MORVANDEL_GAME_COMMAND=" + quoted(command);
}

// A run plays: its music is in a captured stream (16-bit PCM after the
// 44-byte header ALSA writes), where the title is silent.
bool musicPlays(const TempDir& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir.file("sound"), ec)) {
    const std::vector<unsigned char> b = test::readFile(entry.path().string());
    if (b.size() <= 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || b[34] != 16) continue;
    for (std::size_t at = 44; at + 1 < b.size(); at += 2) {
      const int sample = static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
      if (sample > 1000 || sample < -1000) return true;
    }
  }
  return false;
}

// The title is up: "MORVANDEL" in white across a 640 x 480 window.
bool titleShown(test::GameUnderX& game) { return game.whitePixels(100, 180, 440, 44) > 20; }

// Taps `key` (a tap at any frame rate) until a run starts; false when the
// game ended instead or nothing started.
bool tapsStartARun(test::GameUnderX& game, const TempDir& dir, const std::string& key) {
  for (int tap = 0; tap < 10; ++tap) {
    game.key(key, 0.15, 0.2);
    if (game.waitUntil([&] { return musicPlays(dir); }, 3)) return true;
    if (game.waitForExit(0)) return false;
  }
  return false;
}

class WindowsKeys : public ::testing::Test {
 protected:
  void SetUp() override { fs::remove_all(savesFolder()); }
  void TearDown() override { fs::remove_all(savesFolder()); }
  static std::string savesFolder() { return test::wine::appData() + "/Morvandel"; }
};

TEST_F(WindowsKeys, WhatTheWindowDoesUnderARestingPointerMarksNoRow) {
  // On a 640 x 480 screen the fullscreen picture is the screen: the pointer
  // rests at screen (320, 392), over "END GAME", or at (320, 450), over no
  // row. A first Space must still start a run.
  struct Case {
    const char* name;
    const char* args;
    int pointerY;
    bool fullscreenAndBack;  // F11 twice before the Space
  };
  const Case cases[] = {
      {"fullscreen at the start, resting on END GAME", "--fullscreen", 392, false},
      {"fullscreen at the start, resting off the rows", "--fullscreen", 450, false},
      {"windowed, F11 twice, resting on END GAME", "--windowed", 392, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::GameUnderX game(dir, gameEnvironment(dir, "640x480x24") + " MORVANDEL_GAME_ARGS='" + c.args + "'",
                          test::PointerStart::Away, {320, c.pointerY});
    ASSERT_TRUE(game.waitUntil([&] { return titleShown(game); }, 120)) << game.finish();
    if (c.fullscreenAndBack) {
      const std::string windowed = game.windowPosition();
      // A press before the window has the keyboard is lost: pressed again
      // until seen.
      bool fullscreen = false;
      for (int press = 0; press < 6 && !fullscreen; ++press) {
        game.key("F11", 0.15, 0.2);
        fullscreen = game.waitUntil([&] { return game.windowPosition() == "0,0"; }, 20);
      }
      ASSERT_TRUE(fullscreen) << "not fullscreen: " << game.finish();
      ASSERT_TRUE(game.waitUntil([&] { return titleShown(game); }, 60)) << game.finish();
      game.key("F11", 0.15, 0.2);
      ASSERT_TRUE(game.waitUntil([&] { return game.windowPosition() == windowed; }, 60)) << game.finish();
      ASSERT_TRUE(game.waitUntil([&] { return titleShown(game); }, 60)) << game.finish();
    }
    EXPECT_TRUE(tapsStartARun(game, dir, "space")) << "GAME START lost its mark";
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
}

TEST_F(WindowsKeys, F2ChoosesTheActionKeyAndKeepsIt) {
  TempDir dir;
  test::GameUnderX game(dir, gameEnvironment(dir, "1024x768x24"), test::PointerStart::Away);
  ASSERT_TRUE(game.waitUntil([&] { return titleShown(game); }, 120)) << game.finish();
  const std::string settings = savesFolder() + "/settings.ini";
  const auto holds = [&](const std::string& line) {
    const std::vector<unsigned char> bytes = test::readFile(settings);
    return std::string(bytes.begin(), bytes.end()).find(line + "\n") != std::string::npos;
  };
  // "OPTIONS" across the top, where the title shows nothing.
  const auto optionsShown = [&] { return game.whitePixels(240, 34, 160, 14) > 20; };
  bool opened = false;
  for (int press = 0; press < 6 && !opened; ++press) {
    game.key("F2", 0.1, 0.1);
    opened = game.waitUntil(optionsShown, 20);
  }
  ASSERT_TRUE(opened) << game.finish();
  // Down to the action's row (past the volumes, the scale and fullscreen),
  // Enter, then X.
  for (int i = 0; i < 4; ++i) game.key("Down", 0.05, 0.05);
  game.key("Return", 0.05, 0.05);
  game.key("x", 0.05, 0.05);
  EXPECT_TRUE(game.waitUntil([&] { return holds("key_action=X"); }, 60)) << game.finish();
  game.key("Escape", 0.1, 0.2);
  EXPECT_TRUE(game.waitUntil([&] { return !optionsShown(); }, 60));
  EXPECT_TRUE(tapsStartARun(game, dir, "x")) << "X does not start a run";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

// A newcomer with X for the action: the title's prompt names X (its first
// line is four glyphs shorter than with SPACE, so its head stands further
// right), F1 opens on its first page and Right turns it.
TEST_F(WindowsKeys, ThePromptAndF1NameTheChosenKey) {
  fs::create_directories(savesFolder());
  test::writeText(savesFolder() + "/settings.ini", "key_action=X\n");
  TempDir dir;
  test::GameUnderX game(dir, gameEnvironment(dir, "1024x768x24"), test::PointerStart::Away);
  ASSERT_TRUE(game.waitUntil([&] { return titleShown(game); }, 120)) << game.finish();
  const auto white = [&](int x, int y, int w, int h) { return game.whitePixels(x, y, w, h) > 20; };
  EXPECT_TRUE(game.waitUntil([&] { return white(60, 410, 540, 36); }, 60)) << "no prompt";
  EXPECT_FALSE(white(114, 412, 22, 14)) << "the prompt says SPACE";
  EXPECT_TRUE(white(146, 412, 22, 14)) << "the prompt's head is not where X puts it";
  // "HOW TO PLAY" across the top, where the title shows nothing.
  const auto helpShown = [&] { return white(200, 18, 240, 14); };
  bool opened = false;
  for (int press = 0; press < 6 && !opened; ++press) {
    game.key("F1", 0.1, 0.1);
    opened = game.waitUntil(helpShown, 20);
  }
  ASSERT_TRUE(opened) << game.finish();
  const std::vector<unsigned char> first = game.windowPicture();
  game.key("Right", 0.1, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return game.windowPicture() != first; }, 60)) << "Right turns no page";
  EXPECT_TRUE(helpShown());
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace
