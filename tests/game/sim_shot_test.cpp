// morvandel-sim --shot: the real renderer draws chosen frames into PNG files.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "sim_runner.h"

namespace {

// Two --shot options in one run cover a frame early on and frame 40, the last one played, so a
// shot on the final frame must still be written.
TEST(SimShot, WritesEachRequestedFrameAs640x480Png) {
  test::TempDir dir;
  const std::string title = dir.file("title.png"), play = dir.file("play.png");
  const test::SimRun run =
      test::runSim(dir, "1 1\n3 0\n", "--frames 40 --shot 2:" + test::quoted(title) + " --shot 40:" + test::quoted(play));
  ASSERT_EQ(run.status, 0) << run.stderrText;
  for (const std::string& path : {title, play}) {
    // libpng's simplified reader needs a zeroed struct with its version set; the begin call then
    // fills in the size from the header.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str())) << path << ": " << png.message;
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 480u);
    // PNG_IMAGE_SIZE depends on the format, so it is set first: 640 x 480 x 3 bytes for RGB.
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
    EXPECT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) << path << ": " << png.message;
  }
  // Drawing changes nothing in the simulation.
  const test::SimRun headless = test::runSim(dir, "1 1\n3 0\n", "--frames 40");
  EXPECT_EQ(headless.lines, run.lines);
}

TEST(SimShot, FailsWhenTheShotCannotBeWritten) {
  test::TempDir dir;
  // The first case fails on writing, as the folder "missing" is never created; the second asks for
  // frame 9 of a five-frame run.
  const struct {
    std::string args, message;
  } cases[] = {
      {"--frames 5 --shot 3:" + test::quoted(dir.file("missing/x.png")), "screenshot of frame 3"},
      {"--frames 5 --shot 9:" + test::quoted(dir.file("late.png")), "no frame 9"},
  };
  for (const auto& c : cases) {
    const test::SimRun run = test::runSim(dir, "", c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << run.stderrText;
  }
}

}  // namespace
