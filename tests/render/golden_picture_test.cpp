// The drawn picture must not change: fixed frames of a fixed session are
// compared, pixel for pixel, with reference pictures kept in golden/. The
// session covers the title with hiscores, a live run (blocks, flaps, heat),
// and the replay of a whole run with overheats, chains, level-ups, a full
// board and GAME OVER, mostly fast-forwarded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/sim_runner.h"
#include "render/read_png.h"
#include "render/texture.h"

namespace {

const std::string kGolden = MORVANDEL_SOURCE_DIR "/tests/render/golden/";
// Frames of shots.keys worth a picture: the title with hiscores; the live
// run with the flaps held and with Z; the replay at normal speed, in an
// overheat, on a 7-link chain with LEVEL UP, after a 16-link chain, on the
// full board and at its GAME OVER.
const int kFrames[] = {5, 90, 250, 440, 512, 576, 660, 940, 960};

std::string shotName(int frame) { return "frame-" + std::to_string(frame) + ".png"; }

// Runs the session in `dir` with `environment` before the simulator's
// command, leaving the shots of kFrames there.
void drawSession(const test::TempDir& dir, const std::string& environment) {
  // The run that leaves the hiscore and the replay (no drawing needed).
  const std::string runKeys = test::quoted(kGolden + "run.keys");
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + test::quoted(dir.path()) + " --keys " +
                             runKeys + " --frames 6000 >/dev/null"),
            0);
  ASSERT_TRUE(test::fileExists(dir.file("replay.dat")));

  std::string shots;
  for (int frame : kFrames) shots += " --shot " + std::to_string(frame) + ":" + test::quoted(dir.file(shotName(frame)));
  const std::string command = environment + std::string(MORVANDEL_SIM) + " --dir " + test::quoted(dir.path()) +
                              " --keys " + test::quoted(kGolden + "shots.keys") + " --frames 960" + shots +
                              " >/dev/null";
  ASSERT_EQ(test::runCommand(command), 0) << command;
}

// Compares each shot with its golden picture: pixels whose channels differ
// by more than `tolerance` levels must be none. Pictures that differ are kept
// beside the build (under `keepAs`) for a look.
void expectGoldenFrames(const test::TempDir& dir, int tolerance, const std::string& keepAs) {
  std::size_t identical = 0, all = 0;
  const std::string keep = std::string(MORVANDEL_BUILD_DIR) + "/" + keepAs + "/";
  for (int frame : kFrames) {
    const DecodedImage want = test::readPng(kGolden + shotName(frame));
    const DecodedImage got = test::readPng(dir.file(shotName(frame)));
    ASSERT_EQ(want.width, 640u) << shotName(frame);
    ASSERT_EQ(got.width, want.width) << shotName(frame);
    ASSERT_EQ(got.height, want.height) << shotName(frame);
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < std::size_t{want.width} * want.height * 4; i += 4) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(want.pixels[i + c] - got.pixels[i + c]));
      largest = std::max(largest, worst);
      if (worst > tolerance) ++differing;
      if (worst == 0) ++identical;
      ++all;
    }
    if (differing != 0) {
      std::filesystem::create_directories(keep);
      std::filesystem::copy_file(dir.file(shotName(frame)), keep + shotName(frame),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(differing, 0u) << shotName(frame) << ": " << differing << " pixels differ by more than " << tolerance
                             << " (at most " << largest << "); the picture drawn is in " << keep + shotName(frame);
  }
  if (tolerance != 0 && all != 0) {
    std::printf("%.3f%% of the pixels are identical to the golden pictures\n", 100.0 * static_cast<double>(identical) / static_cast<double>(all));
  }
}

TEST(GoldenPicture, FixedFramesOfAFixedSessionAreDrawnAsBefore) {
  test::TempDir dir;
  drawSession(dir, "");
  expectGoldenFrames(dir, 0, "golden-differences");
}

// The browser's way of drawing (OpenGL ES 2 shaders in place of the fixed
// function), run here through the same Mesa: the same pictures, up to the
// rounding of a different pipeline. (One pixel of the last frames, on a
// block's corner, is 3 levels off; every other is within 2.)
TEST(GoldenPicture, TheShaderBackendDrawsTheSameFramesWithinThreeLevels) {
  test::TempDir dir;
  drawSession(dir, "MORVANDEL_DRAW=es2 ");
  expectGoldenFrames(dir, 3, "golden-differences-es2");
}

// The CPU's own rasteriser, drawing with four samples a pixel as the
// pictures' GL context does: the same pictures within 3 levels.
TEST(GoldenPicture, TheCpuBackendDrawsTheSameFramesWithinThreeLevels) {
  test::TempDir dir;
  drawSession(dir, "MORVANDEL_DRAW=cpu ");
  expectGoldenFrames(dir, 3, "golden-differences-cpu");
}

}  // namespace
