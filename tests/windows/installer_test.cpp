// The installer built with makensis, under wine: a silent per-user install
// into the prefix, the installed game, and the uninstaller taking away
// every file the installer put there.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "shipped_imports.h"
#include "support/game_under_x.h"
#include "support/test_support.h"
#include "wine_support.h"

namespace {

namespace fs = std::filesystem;
using test::wine::quoted;

const std::string kUninstallKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvandel";

std::string userFolder() { return fs::path(test::wine::appData()).parent_path().parent_path().string(); }
std::string installFolder() { return userFolder() + "/AppData/Local/Programs/Morvandel"; }
std::string startMenuEntry() {
  return test::wine::appData() + "/Microsoft/Windows/Start Menu/Programs/Morvandel.lnk";
}

// Every file and folder of the player's profile, but the temporary files
// (the uninstaller runs as a copy of itself from there) and the game's own
// saves and settings (which stay when it goes).
std::set<std::string> profileFiles() {
  std::set<std::string> files;
  const std::string root = userFolder();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string path = it->path().string().substr(root.size());
    if (path.rfind("/Temp", 0) == 0 || path.rfind("/AppData/Local/Temp", 0) == 0 ||
        path.rfind("/AppData/Roaming/Morvandel", 0) == 0) {
      continue;
    }
    files.insert(path);
  }
  return files;
}

bool uninstallEntryListed() {
  std::string out;
  test::runCommand(test::wine::run("reg") + " query " + quoted(kUninstallKey) + " 2>/dev/null", &out);
  return out.find("UninstallString") != std::string::npos && out.find("DisplayName") != std::string::npos;
}

TEST(WindowsInstaller, InstallsSilentlyForTheUserRunsAndUninstallsEveryFile) {
  const std::string setup =
      test::wine::program(std::string("morvandel-") + MORVANDEL_VERSION + "-setup.exe");
  ASSERT_TRUE(test::fileExists(setup)) << setup;
  fs::remove_all(installFolder());
  const std::set<std::string> before = profileFiles();

  ASSERT_EQ(test::runCommand(test::wine::run(setup) + " /S"), 0);
  for (const char* file : {"morvandel.exe", "morvandel-sim.exe", "README.txt", "LICENSE.txt", "img/font.png",
                           "img/panel.png", "snd/bgm.ogg", "snd/hit_1.wav", "Uninstall.exe"}) {
    EXPECT_TRUE(fs::is_regular_file(installFolder() + "/" + file)) << file;
  }
  // What runs from the installed folder on a stock Windows.
  EXPECT_EQ(test::wine::unshippedImports(installFolder()), "");
  EXPECT_TRUE(fs::is_regular_file(startMenuEntry()));
  EXPECT_TRUE(uninstallEntryListed()) << "not in the list of apps";

  {
    // The installed game starts from its own folder's data and ends on Esc.
    test::TempDir dir;
    const std::string command = "bash " + std::string(MORVANDEL_SOURCE_DIR) + "/tests/windows/wine-run.sh " +
                                test::wine::windowsPath(installFolder() + "/morvandel.exe");
    test::GameUnderX game(dir, "MORVANDEL_XVFB_WM=jwm " + test::wine::environment() +
                                   " MORVANDEL_GAME_COMMAND=" + quoted(command), test::PointerStart::Away);
    // Wine maps the window with its frame first, then as its client area.
    EXPECT_TRUE(game.waitUntil([&] { return game.windowSize() == "640x480"; }, 60));
    bool exited = false;
    for (int press = 0; press < 20 && !exited; ++press) {
      game.key("Escape", 0.15);
      exited = game.waitForExit(5);
    }
    const std::string out = game.finish();
    EXPECT_TRUE(exited) << out;
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }

  // The uninstaller goes on as a copy of itself: wine-run waits for it.
  ASSERT_EQ(test::runCommand("WINE_RUN_WAIT=1 " + test::wine::run(installFolder() + "/Uninstall.exe") + " /S"), 0);
  EXPECT_FALSE(fs::exists(installFolder()));
  EXPECT_FALSE(fs::exists(startMenuEntry()));
  EXPECT_FALSE(uninstallEntryListed());
  std::string left, gone;
  const std::set<std::string> after = profileFiles();
  for (const std::string& f : after) {
    if (!before.count(f)) left += "\n  " + f;
  }
  for (const std::string& f : before) {
    if (!after.count(f)) gone += "\n  " + f;
  }
  EXPECT_EQ(left, "") << "left behind";
  EXPECT_EQ(gone, "") << "taken away";
}

}  // namespace
