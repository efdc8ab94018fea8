// Screenshots: the frame as drawn, 640 x 480, top row first, into a PNG.
#include <cstdio>
#include <vector>

#include "game/frame_fill.h"
#include "render/frame_fixture.h"
#include "render/screenshot.h"
#include "render/read_png.h"
#include "render/texture.h"

namespace {

class Screenshot : public test::FrameTest {};

TEST_F(Screenshot, TheRequestedFrameIsWrittenAsDrawnTopRowFirst) {
  test::TempDir dir;
  const std::string path = dir.file("frame.png");
  game().heat = 4000;
  renderer().requestScreenshot(path);
  renderer().drawFrame(frameOf(game()));
  ASSERT_TRUE(renderer().lastScreenshotWritten());

  // The same frame drawn again, read straight from the back buffer.
  renderer().composeFrame(frameOf(game()));
  std::vector<std::uint8_t> frame(640 * 480 * 3);
  readBackBuffer(frame.data(), 640, 480);
  const DecodedImage shot = test::readPng(path);
  ASSERT_EQ(shot.width, 640u);
  ASSERT_EQ(shot.height, 480u);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < 640 * 480; ++i) {
    const std::uint8_t* bgra = &shot.pixels[i * 4];
    const std::uint8_t* rgb = &frame[i * 3];
    if (bgra[2] != rgb[0] || bgra[1] != rgb[1] || bgra[0] != rgb[2] || bgra[3] != 255) ++differing;
  }
  EXPECT_EQ(differing, 0u);
  // Top row first: the "SCORE" label (white, top right) is in the file's top rows.
  const std::uint8_t* label = &shot.pixels[(static_cast<std::size_t>(240 - 0.68 * 320) * 640 + 600) * 4];
  EXPECT_EQ(label[0], 255);
  EXPECT_EQ(label[1], 255);
  EXPECT_EQ(label[2], 255);

  // One request, one file: the next frame writes nothing.
  std::remove(path.c_str());
  renderer().drawFrame(frameOf(game()));
  EXPECT_FALSE(test::fileExists(path));
}

TEST_F(Screenshot, AnUnwritablePathIsReportedAndTheFrameStillDrawn) {
  const int before = renderer().levelUpCountdown = 5;
  renderer().requestScreenshot("/nonexistent-folder/frame.png");
  renderer().drawFrame(frameOf(game()));
  EXPECT_FALSE(renderer().lastScreenshotWritten());
  EXPECT_EQ(renderer().levelUpCountdown, before - 1);
}

}  // namespace
