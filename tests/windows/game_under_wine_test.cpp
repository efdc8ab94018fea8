// The Windows game under wine in a private X server with a window manager:
// its window, its keys, its waveOut sound (captured through an ALSA file
// device, one file per stream), its saves in %APPDATA%\Morvandel (also in
// a folder whose name is not ASCII) and its exits. Every wait is on what
// the game shows, with ceilings sized for 10 frames a second.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#ifdef MORVANDEL_LEAGUE
#include "league/league_process.h"
#endif
#include "support/game_under_x.h"
#include "support/test_support.h"
#include "wine_support.h"

namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::wine::gameEnvironment;
using test::wine::quoted;
using test::wine::soundHeard;

// A run left alone lasts about 2000 ticks: 200 s at 10 frames a second.
constexpr double kRunCeilingSeconds = 600;

const std::string kShellFolders = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Points the player's %APPDATA% at `windowsFolder` (in the prefix's
// registry, where the system looks it up).
void setAppData(const std::string& windowsFolder) {
  test::runCommand(test::wine::run("reg") + " add " + quoted(kShellFolders) + " /v AppData /t REG_EXPAND_SZ /d " +
                   quoted(windowsFolder) + " /f >/dev/null 2>&1");
}

std::uintmax_t sizeOf(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

class WindowsGame : public ::testing::Test {
 protected:
  void SetUp() override { fs::remove_all(savesFolder()); }
  void TearDown() override {
    fs::remove_all(savesFolder());
    if (!accented_) return;
    setAppData("%USERPROFILE%\\AppData\\Roaming");
    fs::remove_all(fs::path(accentedProfile()).parent_path());
  }

  // A player whose folder has letters beyond ASCII: %APPDATA% moved there.
  void useAccentedAppData() {
    accented_ = true;
    fs::create_directories(accentedProfile());
    const std::string user = fs::path(test::wine::appData()).parent_path().parent_path().filename().string();
    setAppData("C:\\users\\" + user + "\\Jérôme Ærø\\AppData");
  }

  std::string savesFolder() const {
    return (accented_ ? accentedProfile() : test::wine::appData()) + "/Morvandel";
  }

 private:
  static std::string accentedProfile() {
    return fs::path(test::wine::appData()).parent_path().parent_path().string() + "/Jérôme Ærø/AppData";
  }
  bool accented_ = false;
};

TEST_F(WindowsGame, SpaceStartsARunWithSoundThatLeftAloneEndsAndIsSavedInAppData) {
  useAccentedAppData();
  TempDir dir;
  test::GameUnderX game(dir, gameEnvironment(dir), test::PointerStart::Away);
  // The title is silent and a run starts with its music. A tap while the
  // game still loads can be lost: tap again until the run is on.
  bool started = false;
  for (int tap = 0; tap < 60 && !started; ++tap) {
    game.key("space", 0.15);
    started = game.waitUntil([&] { return soundHeard(dir, 1000); }, 2);
  }
  ASSERT_TRUE(started) << "no sound from the run\n" << game.finish();
  const bool ended = game.waitUntil([&] { return sizeOf(savesFolder() + "/score.dat") > 0; }, kRunCeilingSeconds);
  // The window's close button (WM_DELETE_WINDOW) ends the game with 0.
  const std::string out = game.finish();
  ASSERT_TRUE(ended) << "no GAME OVER saved\n" << out;
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_EQ(sizeOf(savesFolder() + "/score.dat"), 8u) << "one run, one hiscore record";
  // No key changed during the run: an empty replay, as on Linux.
  EXPECT_TRUE(fs::is_regular_file(savesFolder() + "/replay.dat"));
  EXPECT_FALSE(fs::exists(test::wine::program("score.dat"))) << "saved beside the game";
}

#ifdef MORVANDEL_LEAGUE
// With the league on, the finished run goes through WinHTTP to a real
// league on 127.0.0.1, and the outbox is empty again.
TEST_F(WindowsGame, ARunLeftAloneIsSentToTheLeagueThroughWinHttp) {
  TempDir leagueDir;
  test::LeagueProcess server({"--database", leagueDir.file("league.sqlite3")});
  fs::create_directories(savesFolder());
  test::writeText(savesFolder() + "/settings.ini", "name=WINE\n");
  TempDir dir;
  const std::string league = " MORVANDEL_GAME_ARGS='--league http://127.0.0.1:" + std::to_string(server.port()) + "'";
  test::GameUnderX game(dir, gameEnvironment(dir) + league, test::PointerStart::Away);
  bool started = false;
  for (int tap = 0; tap < 60 && !started; ++tap) {
    game.key("space", 0.15);
    started = game.waitUntil([&] { return soundHeard(dir, 1000); }, 2);
  }
  ASSERT_TRUE(started) << "no sound from the run\n" << game.finish();
  httplib::Client http = server.client();
  const auto runs = [&] {
    const httplib::Result got = http.Get("/api/runs");
    return got && got->status == 200 ? got->body : std::string();
  };
  const bool sent = game.waitUntil([&] { return runs().find("\"WINE\"") != std::string::npos; }, kRunCeilingSeconds);
  const std::string out = game.finish();
  ASSERT_TRUE(sent) << "the run never reached the league\n" << out;
  EXPECT_TRUE(fs::is_empty(savesFolder() + "/outbox")) << "the sent run is still in the outbox";
}
#endif

TEST_F(WindowsGame, ScaledAndFullscreenEscAtTheTitleExitsWith0AndLeavesADamagedTableAsItWas) {
  TempDir dir;
  // A table cut inside its second record: read as on Linux (the whole
  // records), and nothing is written at shut-down.
  const std::vector<unsigned char> damaged = {0x10, 0x27, 0, 0, 3, 0, 0, 0, 1, 2, 3};
  fs::create_directories(savesFolder());
  test::writeFile(savesFolder() + "/score.dat", damaged);
  const std::string screen = " MORVANDEL_XVFB_SCREEN=1600x1200x24 MORVANDEL_GAME_ARGS='--scale 2'";
  test::GameUnderX game(dir, gameEnvironment(dir) + screen, test::PointerStart::Away);
  // The client area twice the picture's size; F11 makes it the screen's.
  // Wine maps the window with its frame first, then as its client area.
  ASSERT_TRUE(game.waitUntil([&] { return game.windowSize() == "1280x960"; }, 60)) << game.finish();
  // A press before the window has the keyboard is lost: pressed again until
  // seen (each press waits long enough that a seen one is never undone).
  bool fullscreen = false;
  for (int press = 0; press < 6 && !fullscreen; ++press) {
    game.key("F11", 0.15);
    fullscreen = game.waitUntil([&] { return game.windowSize() == "1600x1200"; }, 20);
  }
  EXPECT_TRUE(fullscreen) << "not fullscreen";
  bool exited = false;
  for (int press = 0; press < 20 && !exited; ++press) {
    game.key("Escape", 0.15);
    exited = game.waitForExit(5);
  }
  const std::string out = game.finish();
  ASSERT_TRUE(exited) << out;
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  EXPECT_TRUE(test::readFile(savesFolder() + "/score.dat") == damaged);
}

// Presses `key` until `size` is seen (a press before the window has the
// keyboard is lost; each waits long enough that a seen one is never undone).
bool pressUntilSize(test::GameUnderX& game, const std::string& key, const std::string& size) {
  for (int press = 0; press < 6; ++press) {
    game.key(key, 0.15);
    if (game.waitUntil([&] { return game.windowSize() == size; }, 20)) return true;
  }
  return false;
}

TEST_F(WindowsGame, F2sWindowScaleAppliesAtOnceFittedToTheScreen) {
  TempDir dir;
  const std::string screen = " MORVANDEL_XVFB_SCREEN=1600x1200x24";
  test::GameUnderX game(dir, gameEnvironment(dir) + screen, test::PointerStart::Away);
  ASSERT_TRUE(game.waitUntil([&] { return game.windowSize() == "640x480"; }, 60)) << game.finish();
  // F11 there and back: the keyboard reaches the game.
  ASSERT_TRUE(pressUntilSize(game, "F11", "1600x1200")) << game.finish();
  ASSERT_TRUE(pressUntilSize(game, "F11", "640x480")) << game.finish();
  // F2, the scale row (the third), one up: twice the size at once.
  for (const char* key : {"F2", "Down", "Down", "Right"}) game.key(key, 0.15, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return game.windowSize() == "1280x960"; }, 30)) << game.windowSize();
  // Three times would not fit the screen: the window stays at twice. The
  // fullscreen row there and back shows that the press was taken.
  for (const char* key : {"Right", "Down", "Return"}) game.key(key, 0.15, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return game.windowSize() == "1600x1200"; }, 30)) << game.windowSize();
  game.key("Return", 0.15, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return game.windowSize() == "1280x960"; }, 30)) << game.windowSize();
  // Centred on the screen, its title bar on it.
  const std::string position = game.windowPosition();
  const std::size_t comma = position.find(',');
  ASSERT_NE(comma, std::string::npos) << position;
  EXPECT_GE(std::stoi(position.substr(0, comma)), 0) << position;
  EXPECT_GT(std::stoi(position.substr(comma + 1)), 0) << position;
  EXPECT_LE(std::stoi(position.substr(comma + 1)) + 960, 1200) << position;
  // Back to the picture's size, then out of the options and the game.
  for (const char* key : {"Up", "Left", "Left"}) game.key(key, 0.15, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return game.windowSize() == "640x480"; }, 30)) << game.windowSize();
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace

// A run in play when the window is closed, or when the session ends
// (WM_ENDSESSION, as wineboot sends it), is kept in %APPDATA%\Morvandel, and
// the next start offers it as RESUME, marked, which takes it up under the
// pause menu.
TEST_F(WindowsGame, TheCloseAndTheSessionsEndKeepARunThatTheNextStartTakesUp) {
  const std::string kept = savesFolder() + "/kept_run.dat";
  const auto white = [](test::GameUnderX& game, int x, int y, int w, int h) { return game.whitePixels(x, y, w, h) > 20; };
  const auto startRun = [&](test::GameUnderX& game, const TempDir& dir) {
    bool started = false;
    for (int tap = 0; tap < 60 && !started; ++tap) {
      game.key("space", 0.15);
      started = game.waitUntil([&] { return soundHeard(dir, 1000); }, 2);
    }
    return started;
  };
  {
    TempDir dir;
    test::GameUnderX game(dir, gameEnvironment(dir), test::PointerStart::Away);
    ASSERT_TRUE(startRun(game, dir)) << "no run\n" << game.finish();
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    ASSERT_TRUE(fs::is_regular_file(kept)) << "the close lost the run\n" << out;
  }
  EXPECT_FALSE(fs::exists(savesFolder() + "/score.dat"));
  {
    TempDir dir;
    test::GameUnderX game(dir, gameEnvironment(dir), test::PointerStart::Away);
    // RESUME's row above GAME START, marked.
    ASSERT_TRUE(game.waitUntil([&] { return white(game, 120, 236, 170, 20); }, 120)) << "no RESUME\n" << game.finish();
    bool resumed = false;
    for (int tap = 0; tap < 20 && !resumed; ++tap) {
      game.key("space", 0.15, 0.2);
      // The pause menu's CONTINUE, marked.
      resumed = game.waitUntil([&] { return white(game, 210, 268, 220, 20); }, 5);
    }
    ASSERT_TRUE(resumed) << game.finish();
    EXPECT_FALSE(fs::exists(kept)) << "taken up, the file goes";
    game.key("Escape", 0.15, 0.2);
    ASSERT_TRUE(game.waitUntil([&] { return !white(game, 210, 268, 220, 20); }, 60)) << game.finish();
    // The session ends: wine sends WM_QUERYENDSESSION and WM_ENDSESSION.
    game.run("env " + test::wine::environment() + " wine wineboot --end-session");
    ASSERT_TRUE(game.waitUntil([&] { return fs::is_regular_file(kept); }, 60)) << "the session's end lost the run\n"
                                                                                 << game.finish();
    game.finish();
  }
}
