// The real window under X: its size for each scale, the fullscreen switch,
// the pointer mapped back at scale 2, and what a damaged settings file does
// (nothing: the default window).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/game_under_x.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

void copyData(const test::TempDir& dir) {
  for (const char* folder : {"img", "snd"}) {
    fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
  }
}

std::string readText(const std::string& path) {
  const std::vector<unsigned char> bytes = test::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// A silent device, saves and settings in the test's folder; `extra` adds or
// overrides words.
std::string environment(const test::TempDir& dir, const std::string& extra) {
  return "ALSOFT_DRIVERS=null XDG_DATA_HOME=" + dir.file("saves") + " XDG_CONFIG_HOME=" + dir.file("config") +
         " ASAN_OPTIONS=detect_leaks=0 " + extra;
}

// Asks for the window's size until it is `size` (a switch takes a few
// frames) or a minute has passed; the last size seen.
std::string waitForSize(test::GameUnderX& game, const std::string& size) {
  std::string seen;
  game.waitUntil([&] { return (seen = game.windowSize()) == size; }, 60);
  return seen;
}

TEST(Window, EachScaleOpensAWindowThatManyTimesTheClientArea) {
  for (int scale = 1; scale <= 4; ++scale) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    test::TempDir dir;
    copyData(dir);
    // Scale 1 is the game with no options at all; a screen every scale fits.
    const std::string args = "MORVANDEL_XVFB_SCREEN=2600x1960x24 " +
                             (scale == 1 ? "" : "MORVANDEL_GAME_ARGS='--scale " + std::to_string(scale) + "'");
    test::GameUnderX game(dir, environment(dir, args), test::PointerStart::Resting);
    EXPECT_EQ(game.windowSize(), std::to_string(640 * scale) + "x" + std::to_string(480 * scale));
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    // Without a choice there is nothing to remember; --scale is kept.
    EXPECT_EQ(test::fileExists(dir.file("config/morvandel/settings.ini")), scale != 1);
  }
}

// Without a window manager nothing moves a window that does not fit: a
// scale too large for the screen falls back to the largest that fits, with
// one line on stderr (before, scales 3 and 4 opened windows larger than the
// screen at negative positions).
TEST(Window, AScaleLargerThanTheScreenFallsBackToOneThatFits) {
  for (int scale : {3, 4}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    test::TempDir dir;
    copyData(dir);
    const std::string args = "MORVANDEL_XVFB_SCREEN=1400x1000x24 MORVANDEL_GAME_ARGS='--scale " + std::to_string(scale) + "'";
    test::GameUnderX game(dir, environment(dir, args), test::PointerStart::Resting);
    EXPECT_EQ(game.windowSize(), "1280x960");
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    const std::string line = "morvandel: scale " + std::to_string(scale) +
                             " does not fit the screen's usable 1400 x 1000 pixels; using scale 2\n";
    const std::size_t at = out.find(line);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find("does not fit", at + line.size()), std::string::npos) << "one line: " << out;
    // The player's choice is kept for a larger screen.
    EXPECT_NE(readText(dir.file("config/morvandel/settings.ini")).find("scale=" + std::to_string(scale)),
              std::string::npos);
  }
}

// F2's WINDOW SCALE fits the screen as --scale does, and steps from the
// scale the window really got: on a 1400 x 1000 screen, --scale 4 opens at
// 2, one step down from there is 1, and three steps up are 2 again, never a
// window larger than the screen (the file keeps the last scale asked for,
// 3, one above the 2 the row shows, for a larger screen).
TEST(Window, F2sScaleFitsTheScreenAndStepsFromTheScaleUsed) {
  test::TempDir dir;
  copyData(dir);
  test::GameUnderX game(dir, environment(dir, "MORVANDEL_XVFB_SCREEN=1400x1000x24 MORVANDEL_GAME_ARGS='--scale 4'"),
                        test::PointerStart::Resting);
  ASSERT_EQ(game.windowSize(), "1280x960");
  const std::string settings = dir.file("config/morvandel/settings.ini");
  // "OPTIONS" across the top (at scale 2), where the title shows nothing.
  const auto optionsShown = [&] { return game.whitePixels(480, 68, 320, 28) > 20; };
  ASSERT_TRUE(game.waitUntil(
      [&] {
        game.key("F2", 0.1, 0.1);
        return game.waitUntil(optionsShown, 5);
      },
      120))
      << game.finish();
  for (int i = 0; i < 2; ++i) game.key("Down", 0.05, 0.05);
  game.key("Left", 0.05, 0.05);
  EXPECT_TRUE(game.waitUntil([&] { return readText(settings).find("scale=1\n") != std::string::npos; }, 60))
      << readText(settings);
  EXPECT_EQ(waitForSize(game, "640x480"), "640x480");
  for (int i = 0; i < 3; ++i) game.key("Right", 0.05, 0.05);
  EXPECT_TRUE(game.waitUntil([&] { return readText(settings).find("scale=3\n") != std::string::npos; }, 60))
      << readText(settings);
  EXPECT_EQ(waitForSize(game, "1280x960"), "1280x960");
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

// With snd/ empty the window opens and closes as usual: one English stderr
// line for each effect and one for the music, never a message box, which
// froze the game (nine of them, in Japanese) and kept a close from it.
TEST(Window, WithoutItsSoundsTheGameRunsSilentAndSaysSoOnStderr) {
  test::TempDir dir;
  fs::copy(test::buildDir() + "/img", dir.file("img"), fs::copy_options::recursive);
  fs::create_directory(dir.file("snd"));
  test::GameUnderX game(dir, environment(dir, ""), test::PointerStart::Resting);
  EXPECT_EQ(game.windowSize(), "640x480");
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  for (const char* name : {"hit_1", "hit_2", "hit_3", "hit_4", "hit_5", "bomb", "ground", "levelup", "finish"}) {
    const std::string line = "morvandel: cannot load " + dir.file("snd/") + name +
                             ".wav (No such file or directory); playing on without that sound\n";
    const std::size_t at = out.find(line);
    EXPECT_NE(at, std::string::npos) << line << out;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << "once: " << line;
  }
  EXPECT_NE(out.find("morvandel: cannot play " + dir.file("snd/bgm.ogg") +
                     " (No such file or directory); playing on without music\n"),
            std::string::npos)
      << out;
}

TEST(Window, FullscreenCoversTheDesktopAndTheChoicesAreKept) {
  test::TempDir dir;
  copyData(dir);
  const std::string settings = dir.file("config/morvandel/settings.ini");
  // A wide desktop, with a window manager to grant fullscreen.
  const std::string desktop = "MORVANDEL_XVFB_SCREEN=1920x1080x24 MORVANDEL_XVFB_WM=jwm ";
  {
    test::GameUnderX game(dir, environment(dir, desktop + "MORVANDEL_GAME_ARGS='--scale 2'"),
                          test::PointerStart::Resting);
    EXPECT_EQ(game.windowSize(), "1280x960");
    game.key("F11", 0.1);
    EXPECT_EQ(waitForSize(game, "1920x1080"), "1920x1080");
    EXPECT_NE(readText(settings).find("fullscreen=1"), std::string::npos) << readText(settings);
    // The picture is 1440 x 1080 in the middle, black bars beside it.
    std::string middle;
    game.waitUntil([&] { return (middle = game.screenPixel(960, 540)) != "#000000" && !middle.empty(); }, 60);
    EXPECT_NE(middle, "#000000");
    for (const int x : {5, 238, 1682, 1915}) EXPECT_EQ(game.screenPixel(x, 540), "#000000") << x;
    for (const int x : {242, 1677}) EXPECT_NE(game.screenPixel(x, 540), "#000000") << x;
    game.key("F11", 0.1);
    EXPECT_EQ(waitForSize(game, "1280x960"), "1280x960");
    game.key("alt+Return", 0.1);
    EXPECT_EQ(waitForSize(game, "1920x1080"), "1920x1080");
    game.key("m", 0.1);
    game.waitUntil([&] { return readText(settings).find("mute=1") != std::string::npos; }, 60);
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
  const std::string kept = readText(settings);
  EXPECT_NE(kept.find("scale=2"), std::string::npos) << kept;
  EXPECT_NE(kept.find("fullscreen=1"), std::string::npos) << kept;
  EXPECT_NE(kept.find("mute=1"), std::string::npos) << kept;
  struct stat st {};
  ASSERT_EQ(stat(dir.file("config/morvandel").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The next start opens as it was left; the command line wins over the file.
  for (const char* args : {"", "MORVANDEL_GAME_ARGS=--windowed"}) {
    SCOPED_TRACE(args);
    fs::remove(dir.file("commands"));  // the last driver's pipe
    test::GameUnderX game(dir, environment(dir, desktop + args), test::PointerStart::Resting);
    const std::string size = *args ? "1280x960" : "1920x1080";
    EXPECT_EQ(waitForSize(game, size), size);
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
}

TEST(Window, AtScaleTwoThePointerChoosesTheRowUnderIt) {
  // Window pixels at scale 2. "END GAME" is at view y -0.47 and marks the
  // pointer within 0.075 of it (client rows 367 .. 414) and within 0.6 of the
  // centre across (client columns 129 .. 511).
  struct Spot {
    int x, y;
  };
  struct Case {
    std::vector<Spot> misses;  // off the row: a tap there chooses nothing
    Spot hit;                  // on it: a tap ends the game
  };
  const Case cases[] = {
      {{{240, 785}, {640, 700}, {1040, 785}}, {281, 785}},  // left of it, above it, right of it
      {{{640, 880}}, {998, 810}},                          // below it; its right end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hit.x) + "," + std::to_string(c.hit.y));
    test::TempDir dir;
    copyData(dir);
    // A screen the doubled window fits on, or the pointer could not reach the rows.
    test::GameUnderX game(dir, environment(dir, "MORVANDEL_XVFB_SCREEN=1600x1200x24 MORVANDEL_GAME_ARGS='--scale 2'"),
                          test::PointerStart::Resting);
    // A pointer that has not moved since the window opened is no choice of
    // the player's: the moves start once the title is drawn (its white
    // "MORVANDEL" in the window's pixels), when the window has long opened.
    ASSERT_TRUE(game.waitUntil([&] { return game.whitePixels(0, 360, 1280, 80) > 50; }, 120)) << game.finish();
    game.move(20, 20);
    for (const Spot& miss : c.misses) {
      game.move(miss.x, miss.y);
      game.click(0.15);
      EXPECT_FALSE(game.waitForExit(3)) << "a tap at " << miss.x << "," << miss.y << " ended the game";
    }
    bool ended = false;
    for (int tap = 0; tap < 20 && !ended; ++tap) {
      game.move(c.hit.x, c.hit.y + tap % 2);
      game.click(0.15);
      ended = game.waitForExit(3);
    }
    const std::string out = game.finish();
    EXPECT_TRUE(ended) << out;
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    EXPECT_FALSE(test::fileExists(dir.file("saves/morvandel/score.dat")));
  }
}

// P and the loss of the focus through the real window: "PAUSE" stands
// over the middle of the picture until P resumes.
TEST(Window, PAndTheFocusLossPauseARun) {
  test::TempDir dir;
  copyData(dir);
  test::GameUnderX game(dir, environment(dir, "MORVANDEL_XVFB_WM=jwm"));
  // The row through the middle of the view: white only where a word in the
  // game's font stands ("START" for the first 120 ticks of a run, "PAUSE").
  const auto words = [&] { return game.whitePixels(200, 235, 240, 1); };
  const auto shown = [&] { return words() > 20; };
  const auto gone = [&] { return words() == 0; };
  bool started = false;
  for (int tap = 0; tap < 60 && !started; ++tap) {
    game.key("space", 0.15, 0.2);
    started = game.waitUntil(shown, 2);
  }
  ASSERT_TRUE(started) << game.finish();
  ASSERT_TRUE(game.waitUntil(gone, 120)) << "START stays";
  game.key("p", 0.1);
  EXPECT_TRUE(game.waitUntil(shown, 60)) << "no PAUSE after P";
  game.key("p", 0.1);
  EXPECT_TRUE(game.waitUntil(gone, 60)) << "PAUSE stays after the second P";
  game.focusAway();
  EXPECT_TRUE(game.waitUntil(shown, 60)) << "no PAUSE after the focus went";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

// A window larger than the picture shows the picture with every pixel as
// a whole square: on a software rasteriser (as here) the picture is drawn
// at its own size and the CPU repeats its pixels into the window's image.
TEST(Window, AtAWholeScaleEachPixelOfThePictureIsASquare) {
  for (int scale : {2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    test::TempDir dir;
    copyData(dir);
    const std::string args = "MORVANDEL_XVFB_SCREEN=2000x1500x24 MORVANDEL_GAME_ARGS='--scale " + std::to_string(scale) + "'";
    test::GameUnderX game(dir, environment(dir, args), test::PointerStart::Resting);
    const int width = 640 * scale, height = 480 * scale;
    ASSERT_EQ(game.windowSize(), std::to_string(width) + "x" + std::to_string(height));
    // Once the title is up: the middle of the view is not the black of a
    // window nothing was put on yet.
    std::vector<unsigned char> picture;
    const std::size_t middle = (std::size_t(height / 2) * width + width / 2) * 3;
    game.waitUntil(
        [&] {
          picture = game.windowPicture();
          return picture.size() == std::size_t(width) * height * 3 &&
                 (picture[middle] | picture[middle + 1] | picture[middle + 2]) != 0;
        },
        60);
    ASSERT_EQ(picture.size(), std::size_t(width) * height * 3);
    int unevenSquares = 0;
    std::vector<bool> colours(1 << 24);
    int distinct = 0;
    for (int y = 0; y < height; y += scale) {
      for (int x = 0; x < width; x += scale) {
        const unsigned char* first = &picture[(std::size_t(y) * width + x) * 3];
        bool even = true;
        for (int j = 0; j < scale; ++j) {
          for (int i = 0; i < scale; ++i) {
            const unsigned char* p = &picture[(std::size_t(y + j) * width + x + i) * 3];
            even = even && p[0] == first[0] && p[1] == first[1] && p[2] == first[2];
          }
        }
        unevenSquares += !even;
        const int colour = first[0] << 16 | first[1] << 8 | first[2];
        if (!colours[std::size_t(colour)]) ++distinct;
        colours[std::size_t(colour)] = true;
      }
    }
    EXPECT_EQ(unevenSquares, 0);
    // The title's gradient, crosses and text: a picture, not a fill.
    EXPECT_GT(distinct, 50);
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
}

// The window is made through EGL where it can be; with no EGL driver at all
// (glvnd given a vendor file that is not there) GLX makes it instead.
TEST(Window, WithoutAnEglDriverTheWindowStillOpens) {
  test::TempDir dir;
  copyData(dir);
  test::GameUnderX game(dir, environment(dir, "__EGL_VENDOR_LIBRARY_FILENAMES=" + dir.file("none.json")),
                        test::PointerStart::Resting);
  EXPECT_EQ(game.windowSize(), "640x480");
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

TEST(Window, ADamagedOrHostileSettingsFileGivesTheDefaultWindow) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* says;  // in the game's output, or null for nothing
  };
  const Case cases[] = {
      {"binary", [](const std::string& p) { test::writeText(p, std::string("scale=4\n\x89PNG\0\xff", 14)); }, "not a text file; using the defaults"},
      {"absurd", [](const std::string& p) { test::writeText(p, "scale=400000\nfullscreen=7\n"); }, "damaged lines; they were skipped, which leaves the defaults"},
      {"huge", [](const std::string& p) { test::writeText(p, "scale=3\n" + std::string(1 << 20, ';')); }, "larger"},
      {"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, nullptr},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    copyData(dir);
    fs::create_directories(dir.file("config/morvandel"));
    const std::string path = dir.file("config/morvandel/settings.ini");
    c.make(path);
    const auto before = fs::status(path).type();
    const std::vector<unsigned char> bytes = fs::is_regular_file(path) ? test::readFile(path) : std::vector<unsigned char>{};
    test::GameUnderX game(dir, environment(dir, ""), test::PointerStart::Resting);
    EXPECT_EQ(game.windowSize(), "640x480");
    const std::string out = game.finish();
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    if (c.says) {
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    // Left as it was: reading it is no reason to write it.
    EXPECT_EQ(fs::status(path).type(), before);
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(test::readFile(path), bytes);
    }
  }
}

}  // namespace
