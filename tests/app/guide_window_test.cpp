// What a newcomer is told, through the real window under X: the first-run
// prompt and the key it names, GAME OVER's way back, F1's pages, the help
// and the options hiding everything under them, the mute sign.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/game_under_x.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The game's data, its saves and settings (`settings`, when not empty, as
// settings.ini) in the test's folder; a silent sound device.
std::string environment(const test::TempDir& dir, const std::string& settings) {
  for (const char* folder : {"img", "snd"}) {
    fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
  }
  if (!settings.empty()) {
    fs::create_directories(dir.file("config/morvandel"));
    test::writeText(dir.file("config/morvandel/settings.ini"), settings);
  }
  return "ALSOFT_DRIVERS=null XDG_DATA_HOME=" + dir.file("saves") + " XDG_CONFIG_HOME=" + dir.file("config") +
         " ASAN_OPTIONS=detect_leaks=0 MORVANDEL_XVFB_WM=jwm";
}

// A rectangle of window pixels (640 x 480) that holds pure white: the
// game's font stands there.
struct Area {
  int x, y, width, height;
};
bool whiteIn(test::GameUnderX& game, const Area& a) { return game.whitePixels(a.x, a.y, a.width, a.height) > 20; }

// "MORVANDEL" on the title.
constexpr Area kTitleName{100, 180, 440, 44};
// The prompt's two lines under the board, right of the lift's lane.
constexpr Area kPrompt{60, 410, 540, 36};
// The head of its first line when it says SPACE ("HOLD SPACE ..." is four
// glyphs longer than "HOLD X ...", and centred).
constexpr Area kPromptHeadForSpace{114, 412, 22, 14};
// GAME OVER's line under the words: the way back to the title.
constexpr Area kWayBack{100, 284, 440, 14};
// "HOW TO PLAY" across the top, where the title and a run show nothing.
constexpr Area kHelpHeading{200, 18, 240, 14};
// The mute sign, left of the frame rate.
constexpr Area kMuteSign{474, 458, 22, 18};

// Two pictures of the window alike within 2 levels at every pixel: the
// software rasteriser's kept layers may round a level differently over
// what lies beneath, and anything that read through would differ by far more
// (the title's white words under a veil of 0.85 by 38 levels).
bool alike(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  if (a.size() != b.size() || a.empty()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::abs(int(a[i]) - int(b[i])) > 2) return false;
  }
  return true;
}

void waitForTitle(test::GameUnderX& game) {
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, kTitleName); }, 120)) << game.finish();
}

// Taps Space until a run shows "LEVEL" on the right (the title has none);
// false when it never did.
bool startARun(test::GameUnderX& game) {
  const Area level{544, 154, 80, 16};
  for (int tap = 0; tap < 10; ++tap) {
    game.key("space", 0.15, 0.2);
    if (game.waitUntil([&] { return whiteIn(game, level); }, 5)) return true;
  }
  return false;
}

TEST(GuideWindow, ThePromptNamesTheBoundKeyAndStaysUntilARunScores) {
  struct Case {
    const char* name;
    const char* settings;
    bool prompt;     // the prompt stands on the title
    bool saysSpace;  // its first line names SPACE
  };
  const Case cases[] = {
      {"a first start", "", true, true},
      {"X for the action", "key_action=X\n", true, false},
      {"learnt", "taught=1\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::GameUnderX game(dir, environment(dir, c.settings), test::PointerStart::Resting);
    waitForTitle(game);
    // The title's veil darkens for a second; the prompt stands over it from the first frame.
    EXPECT_EQ(game.waitUntil([&] { return whiteIn(game, kPrompt); }, c.prompt ? 30 : 3), c.prompt);
    if (c.prompt) {
      EXPECT_EQ(whiteIn(game, kPromptHeadForSpace), c.saysSpace);
    }
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
}

TEST(GuideWindow, ARunLeftAloneShowsTheWayBackAndTeachesOnAfterIt) {
  test::TempDir dir;
  test::GameUnderX game(dir, environment(dir, ""), test::PointerStart::Resting);
  waitForTitle(game);
  ASSERT_TRUE(startARun(game)) << game.finish();
  // START and the prompt, then neither once the run is under way.
  EXPECT_TRUE(whiteIn(game, kPrompt));
  ASSERT_TRUE(game.waitUntil([&] { return !whiteIn(game, kPrompt); }, 120)) << game.finish();
  EXPECT_FALSE(whiteIn(game, kWayBack));
  // A run left alone fills the field in about 34 s: GAME OVER says how back.
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, kWayBack); }, 600)) << game.finish();
  // The tap it names: back at the title, which teaches on, since the run
  // scored nothing.
  bool title = false;
  for (int tap = 0; tap < 10 && !title; ++tap) {
    game.key("space", 0.15, 0.2);
    title = game.waitUntil([&] { return whiteIn(game, kTitleName); }, 5);
  }
  ASSERT_TRUE(title) << game.finish();
  EXPECT_TRUE(game.waitUntil([&] { return whiteIn(game, kPrompt); }, 30));
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  const std::vector<unsigned char> settings = test::readFile(dir.file("config/morvandel/settings.ini"));
  EXPECT_EQ(std::string(settings.begin(), settings.end()).find("taught"), std::string::npos);
}

TEST(GuideWindow, F1TurnsItsPagesAndNothingReadsThroughTheHelpOrTheOptions) {
  test::TempDir dir;
  test::GameUnderX game(dir, environment(dir, ""), test::PointerStart::Resting);
  waitForTitle(game);
  // The window's picture once it holds still (two reads alike).
  const auto still = [&] {
    std::vector<unsigned char> before, now;
    game.waitUntil(
        [&] {
          before = now;
          now = game.windowPicture();
          return !now.empty() && now == before;
        },
        60);
    return now;
  };
  game.key("F1", 0.1, 0.1);
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, kHelpHeading); }, 60)) << game.finish();
  std::vector<std::vector<unsigned char>> pages{still()};
  // Right, then the action, then Down turn on; each page is a picture of its own.
  for (const char* key : {"Right", "space", "Down"}) {
    game.key(key, 0.1, 0.1);
    ASSERT_TRUE(game.waitUntil([&] { return !alike(game.windowPicture(), pages.back()); }, 60)) << key;
    pages.push_back(still());
  }
  game.key("Left", 0.1, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return alike(game.windowPicture(), pages[2]); }, 60)) << "Left turns back";
  game.key("F2", 0.1, 0.1);
  ASSERT_TRUE(game.waitUntil([&] { return !alike(game.windowPicture(), pages[2]); }, 60));
  const std::vector<unsigned char> options = still();
  game.key("Escape", 0.1, 0.2);
  ASSERT_TRUE(game.waitUntil([&] { return whiteIn(game, kTitleName); }, 60)) << game.finish();

  // In a run, under "PAUSE", the same pictures to the pixel: nothing of the
  // title or the run shows through them.
  ASSERT_TRUE(startARun(game)) << game.finish();
  game.key("F1", 0.1, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return alike(game.windowPicture(), pages[0]); }, 60)) << "the run shows through F1";
  game.key("space", 0.1, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return alike(game.windowPicture(), pages[1]); }, 60));
  game.key("F2", 0.1, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return alike(game.windowPicture(), options); }, 60)) << "the run shows through F2";
  game.key("F2", 0.1, 0.1);

  // M: the sign stands in the corner, and goes with M again.
  EXPECT_FALSE(whiteIn(game, kMuteSign));
  game.key("m", 0.1, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return whiteIn(game, kMuteSign); }, 60));
  game.key("m", 0.1, 0.1);
  EXPECT_TRUE(game.waitUntil([&] { return !whiteIn(game, kMuteSign); }, 60));
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace
