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
// saves and settings (which stay when it goes) and its note of how it draws
// (made by any launch, and gone with it).
std::set<std::string> profileFiles() {
  std::set<std::string> files;
  const std::string root = userFolder();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string path = it->path().string().substr(root.size());
    if (path.rfind("/Temp", 0) == 0 || path.rfind("/AppData/Local/Temp", 0) == 0 ||
        path.rfind("/AppData/Roaming/Morvandel", 0) == 0 || path.rfind("/AppData/Local/Morvandel", 0) == 0) {
      continue;
    }
    files.insert(path);
  }
  return files;
}

// What an uninstaller left in the profile's temporary folders (it runs as
// a copy of itself from a folder of its own there), each taken away when
// `remove` (the prefix may hold some from an earlier build's runs).
std::string uninstallerLeftovers(bool remove = false) {
  std::string left;
  std::error_code ec;
  for (const std::string& temp : {userFolder() + "/Temp", userFolder() + "/AppData/Local/Temp"}) {
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
      if (entry.path().filename().string().rfind("~nsu", 0) != 0) continue;
      left += "\n  " + entry.path().string();
      if (remove) fs::remove_all(entry.path(), ec);
    }
  }
  return left;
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
  uninstallerLeftovers(true);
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
  // The game's note of how it draws goes too, whichever launch made it.
  EXPECT_FALSE(fs::exists(userFolder() + "/AppData/Local/Morvandel"));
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
  EXPECT_EQ(uninstallerLeftovers(), "");
}

// The installer and the uninstaller as a player clicks through them, their
// pages read through the system.
TEST(WindowsInstaller, ShowsTheLicenceOffersToStartTheGameAndItsUninstallerSaysTheSavesStay) {
  const std::string setup = test::wine::program(std::string("morvandel-") + MORVANDEL_VERSION + "-setup.exe");
  const std::string setupTitle = std::string("Morvandel ") + MORVANDEL_VERSION + " Setup";
  const std::string uninstallTitle = std::string("Morvandel ") + MORVANDEL_VERSION + " Uninstall";
  fs::remove_all(installFolder());
  uninstallerLeftovers(true);
  // A player's table, which the uninstaller must leave.
  const std::string saves = test::wine::appData() + "/Morvandel";
  fs::create_directories(saves);
  test::writeFile(saves + "/score.dat", {0x10, 0x27, 0, 0, 3, 0, 0, 0});
  // The programs each waits for: the game started from the last page, the
  // uninstaller's copy of itself.
  auto environment = [](const std::string& exe, const std::string& title) {
    const std::string command = "bash " + std::string(MORVANDEL_SOURCE_DIR) + "/tests/windows/wine-run.sh " +
                                test::wine::windowsPath(exe);
    return "MORVANDEL_XVFB_WM=jwm WINE_RUN_WAIT=1 " + test::wine::environment() + " MORVANDEL_GAME_COMMAND=" +
           quoted(command) + " MORVANDEL_GAME_WINDOW=" + quoted("^" + title);
  };
  {
    test::TempDir dir;
    test::GameUnderX installer(dir, environment(setup, setupTitle), test::PointerStart::Away);
    const std::string licence = test::wine::windowTexts(installer, setupTitle, 240, "License Agreement");
    ASSERT_NE(licence, "") << installer.finish();
    EXPECT_NE(licence.find("Permission is hereby granted"), std::string::npos) << licence;
    ASSERT_TRUE(test::wine::clickButton(installer, setupTitle, "I Agree"));
    ASSERT_NE(test::wine::windowTexts(installer, setupTitle, 60, "Choose Install Location"), "");
    ASSERT_TRUE(test::wine::clickButton(installer, setupTitle, "Install"));
    const std::string finish = test::wine::windowTexts(installer, setupTitle, 120, "Start Morvandel now");
    ASSERT_NE(finish, "") << installer.finish();
    ASSERT_TRUE(test::wine::clickButton(installer, setupTitle, "Finish"));
    // Ticked as it comes: the installed game starts.
    EXPECT_NE(test::wine::windowTexts(installer, "Morvandel - ", 120), "");
    installer.run(std::string(MORVANDEL_X11_CLOSE) + " Morvandel");
    EXPECT_TRUE(installer.waitForExit(120));
    const std::string out = installer.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
  ASSERT_TRUE(fs::is_regular_file(installFolder() + "/Uninstall.exe"));
  {
    test::TempDir dir;
    test::GameUnderX uninstaller(dir, environment(installFolder() + "/Uninstall.exe", uninstallTitle),
                                 test::PointerStart::Away);
    const std::string confirm = test::wine::windowTexts(uninstaller, uninstallTitle, 240, "Uninstalling from");
    ASSERT_NE(confirm, "") << uninstaller.finish();
    EXPECT_NE(confirm.find("your settings stay in %APPDATA%\\Morvandel"), std::string::npos) << confirm;
    ASSERT_TRUE(test::wine::clickButton(uninstaller, uninstallTitle, "Uninstall"));
    ASSERT_NE(test::wine::windowTexts(uninstaller, uninstallTitle, 120, "Uninstallation Complete"), "");
    ASSERT_TRUE(test::wine::clickButton(uninstaller, uninstallTitle, "Close"));
    EXPECT_TRUE(uninstaller.waitForExit(120));
    const std::string out = uninstaller.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
  EXPECT_FALSE(fs::exists(installFolder()));
  EXPECT_EQ(uninstallerLeftovers(), "");
  EXPECT_EQ(test::readFile(saves + "/score.dat").size(), 8u) << "the saves stay";
  fs::remove_all(saves);
}

}  // namespace
