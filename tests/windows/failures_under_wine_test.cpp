// What a player sees when the Windows game cannot do what it should: a
// windowed program has no console, so each line the game writes on stderr
// comes up in a message box (read here through the system, as the
// probe program asks for the texts of its window), and the game runs on
// where it can.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_under_x.h"
#include "support/test_support.h"
#include "wine_support.h"

namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::wine::quoted;

// The game's environment: the shared prefix and the Windows program at
// `exe` (a Unix path) in the place of ./morvandel.
std::string gameEnvironment(const std::string& exe) {
  const std::string command = "bash " + std::string(MORVANDEL_SOURCE_DIR) + "/tests/windows/wine-run.sh " +
                              test::wine::windowsPath(exe);
  return "MORVANDEL_XVFB_WM=jwm " + test::wine::environment() + " MORVANDEL_GAME_COMMAND=" + quoted(command);
}

TEST(WindowsFailures, TheGameAloneAsFromInsideTheZipSaysSoInAMessageBoxAndRunsOn) {
  // Explorer runs a program opened inside a zip as that one file, alone in
  // a temporary folder.
  TempDir dir;
  const std::string exe = dir.file("Temp1_morvandel.zip/morvandel.exe");
  fs::create_directories(fs::path(exe).parent_path());
  fs::copy_file(test::wine::program("morvandel.exe"), exe);
  test::GameUnderX game(dir, gameEnvironment(exe), test::PointerStart::Away);
  const std::string box = test::wine::windowTexts(game, "Morvandel: files missing", 240);
  ASSERT_NE(box, "") << game.finish();
  // What to do about it, then each file that is missing, in one box.
  EXPECT_NE(box.find("extract the whole zip first"), std::string::npos) << box;
  EXPECT_NE(box.find("Temp1_morvandel.zip"), std::string::npos) << box;
  for (const char* file : {"font.png", "panel.png", "hit_1.wav", "finish.wav", "bgm.ogg"}) {
    EXPECT_NE(box.find(file), std::string::npos) << file << "\n" << box;
  }
  EXPECT_NE(box.find("font.png (No such file or directory)"), std::string::npos) << box;
  EXPECT_EQ(box.find("morvandel: "), std::string::npos) << "the caption names the game already\n" << box;
  // The window is there behind it and stays once the box is closed.
  game.run(std::string(MORVANDEL_X11_CLOSE) + " " + quoted("Morvandel: files missing"));
  EXPECT_NE(test::wine::windowTexts(game, "Morvandel - ", 60), "");
  EXPECT_EQ(test::wine::windowTexts(game, "Morvandel: ", 0), "") << "a second box";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  // The lines still go to the stderr the program was given.
  EXPECT_NE(out.find("morvandel: cannot load"), std::string::npos) << out;
}

TEST(WindowsFailures, ABadScaleIsShownInAMessageBoxAndTheGameExitsWith2OnceItIsClosed) {
  TempDir dir;
  test::GameUnderX game(dir,
                        gameEnvironment(test::wine::program("morvandel.exe")) +
                            " MORVANDEL_GAME_WINDOW='^Morvandel: ' MORVANDEL_GAME_ARGS='--scale 9'",
                        test::PointerStart::Away);
  const std::string box = test::wine::windowTexts(game, "Morvandel: a problem", 240);
  ASSERT_NE(box, "") << game.finish();
  EXPECT_NE(box.find("--scale takes a whole number from 1 to 4"), std::string::npos) << box;
  EXPECT_NE(box.find("usage: morvandel"), std::string::npos) << box;
  game.run(std::string(MORVANDEL_X11_CLOSE) + " " + quoted("Morvandel: a problem"));
  EXPECT_TRUE(game.waitForExit(120));
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=2"), std::string::npos) << out;
}

}  // namespace
