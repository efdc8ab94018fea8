// The Windows edition drawing with the CPU's own rasteriser, under wine:
// its pictures are GL's within 3 levels, and its window (MORVANDEL_DRAW=cpu)
// shows them through GDI at every size with no GL driver loaded, and plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/game_under_x.h"
#include "support/test_support.h"
#include "wine_support.h"

namespace {

using test::TempDir;
using test::wine::quoted;
using test::wine::windowsPath;

const std::string kWindowsSim = test::wine::program("morvandel-sim.exe");
// What a process maps once it has reached a GL driver on this machine.
const char* const kGlDriverLibraries[] = {"libGLX", "libGL.so", "libEGL", "libLLVM", "_dri.so", "libgallium"};

std::string glDriverLibraries(const std::string& libraries) {
  std::string found;
  for (const char* name : kGlDriverLibraries) {
    if (libraries.find(name) != std::string::npos) found += std::string(name) + " ";
  }
  return found;
}

// A PNG's pixels as R, G, B bytes (ImageMagick, as the other tests read them).
std::vector<unsigned char> rgbOf(const std::string& png) {
  const std::string raw = png + ".rgb";
  if (test::runCommand("convert " + quoted(png) + " -alpha off -depth 8 rgb:" + quoted(raw)) != 0) return {};
  return test::readFile(raw);
}

// The largest difference of any channel at pixel `i` of two RGB pictures.
int difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, std::size_t i) {
  int most = 0;
  for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a[i * 3 + c]) - int(b[i * 3 + c])));
  return most;
}

TEST(WindowsCpuPicture, TheSimulatorsShotsAreGlsWithinThreeLevels) {
  TempDir dir;
  // The title, a run's start, and the board busy with falling blocks.
  test::writeText(dir.file("keys.txt"), "1 1\n3 0\n400 1\n440 0\n700 1\n720 0\n");
  const std::string frames[] = {"2", "60", "300", "900"};
  std::string args = " --dir " + quoted(windowsPath(dir.path())) + " --keys " +
                     quoted(windowsPath(dir.file("keys.txt"))) + " --frames 900";
  std::string gl = args, cpu = args;
  for (const std::string& f : frames) {
    gl += " --shot " + f + ":" + quoted(windowsPath(dir.file("gl-" + f + ".png")));
    cpu += " --shot " + f + ":" + quoted(windowsPath(dir.file("cpu-" + f + ".png")));
  }
  ASSERT_EQ(test::runCommand("MORVANDEL_DRAW=gl " + test::wine::runWithDisplay(kWindowsSim) + gl + " >/dev/null"), 0);
  ASSERT_EQ(test::runCommand("MORVANDEL_DRAW=cpu " + test::wine::runWithDisplay(kWindowsSim) + cpu + " >/dev/null"), 0);
  std::size_t identical = 0, all = 0;
  for (const std::string& f : frames) {
    SCOPED_TRACE("frame " + f);
    const std::vector<unsigned char> a = rgbOf(dir.file("gl-" + f + ".png"));
    const std::vector<unsigned char> b = rgbOf(dir.file("cpu-" + f + ".png"));
    ASSERT_EQ(a.size(), 640u * 480u * 3u);
    ASSERT_EQ(b.size(), a.size());
    std::size_t beyond = 0;
    int worst = 0;
    for (std::size_t i = 0; i < a.size() / 3; ++i) {
      const int d = difference(a, b, i);
      worst = std::max(worst, d);
      beyond += d > 3;
      identical += d == 0;
      ++all;
    }
    EXPECT_EQ(beyond, 0u) << beyond << " pixels differ by more than 3 levels (at most " << worst << ")";
  }
  std::printf("%.2f%% of the pixels are identical to GL's\n", 100.0 * double(identical) / double(all));
}

// The Linux simulator's --shot of the title once its veil has darkened.
std::vector<unsigned char> titleShot(const TempDir& dir) {
  const std::string shot = dir.file("title.png");
  test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + quoted(dir.path()) + " --frames 120 --shot 120:" +
                   quoted(shot) + " >/dev/null");
  return rgbOf(shot);
}

// Whether a picture of the window shows that title: the same but for the
// backdrop's turning crosses and the frame counter, and for GL's samples
// at the edges; what it found in `figures`.
bool showsTheTitle(const std::vector<unsigned char>& shown, const std::vector<unsigned char>& want,
                   std::string& figures) {
  if (shown.size() != want.size() || want.empty()) {
    figures = "a picture of " + std::to_string(shown.size() / 3) + " pixels";
    return false;
  }
  std::size_t close = 0;
  double total = 0;
  for (std::size_t i = 0; i < want.size() / 3; ++i) {
    const int d = difference(shown, want, i);
    close += d <= 8;
    total += d;
  }
  const double share = double(close) / double(want.size() / 3), mean = total / double(want.size() / 3);
  char text[96];
  std::snprintf(text, sizeof text, "%.2f%% of the pixels within 8 levels, mean difference %.2f", 100 * share, mean);
  figures = text;
  return share > 0.97 && mean < 2.0;
}

// Waits until the window shows the title (past its veil), each picture of
// it first made what the title is compared with by `asShown`.
void expectTheTitle(test::GameUnderX& game, const TempDir& dir,
                    const std::function<std::vector<unsigned char>(const std::vector<unsigned char>&)>& asShown) {
  const std::vector<unsigned char> want = titleShot(dir);
  std::string figures;
  const bool shown = game.waitUntil([&] { return showsTheTitle(asShown(game.windowPicture()), want, figures); }, 90);
  std::printf("title: %s\n", figures.c_str());
  EXPECT_TRUE(shown) << figures;
}

std::vector<unsigned char> asItIs(const std::vector<unsigned char>& picture) { return picture; }

// Each window starts from no saves and no way of drawing kept, as a player
// who has learnt the action (so the title has no first-run prompt and is
// the simulator's), and leaves nothing.
class WindowsCpuWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TearDown();
    std::filesystem::create_directories(saves);
    test::writeText(saves + "/settings.ini", "taught=1\n");
  }
  void TearDown() override {
    std::filesystem::remove_all(saves);
    std::filesystem::remove_all(localFolder);
  }
  const std::string saves = test::wine::appData() + "/Morvandel";
  const std::string localFolder =
      std::filesystem::path(test::wine::appData()).parent_path().string() + "/Local/Morvandel";
};

TEST_F(WindowsCpuWindow, ShowsTheTitleLoadsNoGlDriverAndARunPlaysToItsEnd) {
  TempDir dir;
  test::GameUnderX game(dir, "MORVANDEL_DRAW=cpu " + test::wine::gameEnvironment(dir), test::PointerStart::Away);
  ASSERT_TRUE(game.waitUntil([&] { return game.windowSize() == "640x480"; }, 60)) << game.finish();
  expectTheTitle(game, dir, asItIs);
  const std::string libraries = test::wine::unixLibrariesOf("morvandel.exe");
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << "the game's process was not found";
  EXPECT_EQ(glDriverLibraries(libraries), "") << libraries;
  bool started = false;
  for (int tap = 0; tap < 60 && !started; ++tap) {
    game.key("space", 0.15);
    started = game.waitUntil([&] { return test::wine::soundHeard(dir, 1000); }, 2);
  }
  ASSERT_TRUE(started) << "no sound from the run\n" << game.finish();
  const bool ended = game.waitUntil([&] { return test::fileExists(saves + "/score.dat"); }, 600);
  EXPECT_EQ(glDriverLibraries(test::wine::unixLibrariesOf("morvandel.exe")), "");
  const std::string out = game.finish();
  EXPECT_TRUE(ended) << "no GAME OVER saved\n" << out;
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

// The same probe finds the driver in a GL window, so its silence above
// means something.
TEST_F(WindowsCpuWindow, ButAGlOneLoadsTheDriver) {
  TempDir dir;
  test::GameUnderX game(dir, "MORVANDEL_DRAW=gl " + test::wine::gameEnvironment(dir), test::PointerStart::Away);
  ASSERT_TRUE(game.waitUntil([&] { return game.windowSize() == "640x480"; }, 60)) << game.finish();
  const std::string libraries = test::wine::unixLibrariesOf("morvandel.exe");
  EXPECT_NE(glDriverLibraries(libraries), "") << libraries;
  game.finish();
}

// Unasked, the first launch asks the driver and keeps its answer; a later
// launch with the same adapters takes a kept "cpu" (as GDI Generic gives
// it) without loading the driver.
TEST_F(WindowsCpuWindow, TheWayFoundOnTheFirstLaunchIsTakenWithoutTheDriver) {
  const std::string kept = localFolder + "/drawing";
  {
    TempDir dir;
    test::GameUnderX game(dir, test::wine::gameEnvironment(dir), test::PointerStart::Away);
    ASSERT_TRUE(game.waitUntil([&] { return test::fileExists(kept); }, 60)) << game.finish();
    EXPECT_NE(glDriverLibraries(test::wine::unixLibrariesOf("morvandel.exe")), "") << "llvmpipe keeps GL";
    game.finish();
  }
  const std::vector<unsigned char> bytes = test::readFile(kept);
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_EQ(text.rfind("adapters=", 0), 0u) << text;
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.substr(text.size() - 4), "\ngl\n") << text;
  test::writeText(kept, text.substr(0, text.size() - 3) + "cpu\n");
  TempDir dir;
  test::GameUnderX game(dir, test::wine::gameEnvironment(dir), test::PointerStart::Away);
  expectTheTitle(game, dir, asItIs);
  const std::string libraries = test::wine::unixLibrariesOf("morvandel.exe");
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << "the game's process was not found";
  EXPECT_EQ(glDriverLibraries(libraries), "") << libraries;
  game.finish();
}

// Pixel (x, y) of a picture `width` pixels wide, as 0xRRGGBB.
unsigned pixelAt(const std::vector<unsigned char>& rgb, int width, int x, int y) {
  const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
  return unsigned(rgb[i]) << 16 | unsigned(rgb[i + 1]) << 8 | rgb[i + 2];
}

TEST_F(WindowsCpuWindow, TwiceTheSizeRepeatsEachPixelAndFullscreenFillsTheScreenBetweenBars) {
  TempDir dir;
  const std::string screen = " MORVANDEL_XVFB_SCREEN=1920x1200x24 MORVANDEL_GAME_ARGS='--scale 2'";
  test::GameUnderX game(dir, "MORVANDEL_DRAW=cpu " + test::wine::gameEnvironment(dir) + screen,
                        test::PointerStart::Away);
  ASSERT_TRUE(game.waitUntil([&] { return game.windowSize() == "1280x960"; }, 60)) << game.finish();
  // Each picture pixel a 2 x 2 square; the squares make the title.
  std::size_t uneven = 0;
  expectTheTitle(game, dir, [&](const std::vector<unsigned char>& doubled) {
    std::vector<unsigned char> halved;
    if (doubled.size() != 1280u * 960u * 3u) return halved;
    uneven = 0;
    for (int y = 0; y < 960; y += 2) {
      for (int x = 0; x < 1280; x += 2) {
        const unsigned p = pixelAt(doubled, 1280, x, y);
        uneven += p != pixelAt(doubled, 1280, x + 1, y) || p != pixelAt(doubled, 1280, x, y + 1) ||
                  p != pixelAt(doubled, 1280, x + 1, y + 1);
        halved.insert(halved.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                     static_cast<unsigned char>(p)});
      }
    }
    return halved;
  });
  EXPECT_EQ(uneven, 0u);

  // Fullscreen on a 16:10 screen: the picture 2.5 times its size, blended,
  // in the middle 1600 columns, black bars of 160 beside it.
  bool fullscreen = false;
  for (int press = 0; press < 6 && !fullscreen; ++press) {
    game.key("F11", 0.15);
    fullscreen = game.waitUntil([&] { return game.windowSize() == "1920x1200"; }, 20);
  }
  ASSERT_TRUE(fullscreen) << game.finish();
  // Once the picture is drawn between the bars (the first fullscreen
  // frames may still be on their way).
  std::size_t barsLit = 0, pictureDark = 0;
  const bool drawn = game.waitUntil([&] {
    const std::vector<unsigned char> full = game.windowPicture();
    if (full.size() != 1920u * 1200u * 3u) return false;
    barsLit = pictureDark = 0;
    for (int y = 0; y < 1200; y += 4) {
      for (int x = 0; x < 1920; x += 4) {
        const unsigned p = pixelAt(full, 1920, x, y);
        if (x < 160 || x >= 1760) barsLit += p != 0;
        else pictureDark += p == 0;
      }
    }
    return barsLit == 0 && pictureDark < 400u * 300u / 20;
  }, 60);
  EXPECT_TRUE(drawn) << barsLit << " bar pixels lit, " << pictureDark << " picture pixels black (of a 1 in 16 sample)";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace
