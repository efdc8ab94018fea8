// The CPU's own rasteriser draws the player's pictures: the golden session
// played on a window without multisampling, as a player's window on a
// machine without a GPU draws it, gives the pictures llvmpipe's window drew
// (golden/live-frame-*.png) within 3 levels at every pixel. (The
// multisampled pictures are held in golden_picture_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/session.h"
#include "game/sim_runner.h"
#include "game/tick.h"
#include "platform/platform.h"
#include "render/read_png.h"
#include "render/renderer.h"
#include "shared/view.h"
#include "sim/script/key_script.h"

namespace {

// Plays a scripted session in a real window and holds chosen frames against stored PNGs, colour
// channel by colour channel. A simulator run first fills a temporary save folder, and the session
// then starts on that same folder. Each tick takes its input from the key script and is drawn, but
// only the listed frames are captured, read back and compared.
const std::string kGolden = MORVANDEL_SOURCE_DIR "/tests/render/golden/";
// Keep these ascending: the last entry is where the session stops, so a larger number placed
// before it would never be reached or compared.
constexpr int kPictureFrames[] = {5, 90, 250, 440, 512, 576, 660, 940, 960};
constexpr int kLevels = 3;

TEST(CpuPicture, ThePlayersPicturesAreDrawnWithinThreeLevelsOfTheDriversOnes) {
  setenv("MORVANDEL_DRAW", "cpu", 1);
  std::string error;
  platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
  request.realTime = true;
  ASSERT_TRUE(platform::openWindow(request, error)) << error;
  if (platform::windowSamples() != 0) GTEST_SKIP() << "the context here is multisampled";

  test::TempDir saves;
  // This has to finish before the Session is built, which takes the same folder as its save
  // folder.
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + test::quoted(saves.path()) + " --keys " +
                             test::quoted(kGolden + "run.keys") + " --frames 6000 >/dev/null"),
            0);
  std::vector<KeyScriptStep> script;
  const std::vector<unsigned char> text = test::readFile(kGolden + "shots.keys");
  ASSERT_TRUE(parseKeyScript(std::string(text.begin(), text.end()), script, error)) << error;
  SessionOptions options;
  options.dataFolder = platform::programFolder();
  options.game.saveFolder = saves.path();
  Session run(options);
  ASSERT_TRUE(run.renderer());
  KeyScriptPlayer player(script);
  std::size_t identical = 0, all = 0;
  for (int frame = 1; frame <= kPictureFrames[std::size(kPictureFrames) - 1]; ++frame) {
    const KeyScriptFrame held = player.at(frame);
    run.runFrame(TickCommand{held.mask, held.moved, held.px, held.py});
    const bool shown = std::find(std::begin(kPictureFrames), std::end(kPictureFrames), frame) != std::end(kPictureFrames);
    const std::string name = "live-frame-" + std::to_string(frame) + ".png";
    // The request goes in before the draw that is to be captured; the result is checked after it.
    if (shown) run.renderer()->requestScreenshot(saves.file(name));
    run.draw(run.frame());
    if (!shown) continue;
    ASSERT_TRUE(run.renderer()->lastScreenshotWritten()) << name;
    const DecodedImage want = test::readPng(kGolden + name);
    const DecodedImage got = test::readPng(saves.file(name));
    // The loop below indexes both images by the wanted size, so a mismatch must end the test here.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int worst = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < std::size_t{want.width} * want.height * 4; i += 4) {
      // The pixel's largest difference over red, green and blue; alpha is left out. Differences of
      // 1, 3 and 2 give 3, which still passes, while 0, 4 and 0 give 4 and count as one differing
      // pixel.
      int most = 0;
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(want.pixels[i + c] - got.pixels[i + c]));
      worst = std::max(worst, most);
      differing += most > kLevels;
      identical += most == 0;
      ++all;
    }
    // A failure here doesn't stop the run, so the later pictures are still compared.
    EXPECT_EQ(differing, 0u) << name << ": " << differing << " pixels differ by more than " << kLevels
                             << " (at most " << worst << ")";
  }
  // Only a report: the share of exact matches decides nothing.
  std::printf("%.3f%% of the pixels are identical to the window's pictures\n",
              100.0 * static_cast<double>(identical) / static_cast<double>(all));
  unsetenv("MORVANDEL_DRAW");
}

}  // namespace
