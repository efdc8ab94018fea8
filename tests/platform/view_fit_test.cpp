// Where the 640 x 480 picture sits in a window of another size, and which
// client pixel a window position maps back to.
#include <gtest/gtest.h>

#include "platform/view_fit.h"

namespace {

TEST(ViewFit, ThePictureKeepsItsShapeCentredWithBars) {
  struct Case {
    int width, height;
    platform::ViewRect view;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},       // the default window: all of it
      {1280, 960, {0, 0, 1280, 960}},     // scale 2
      {2560, 1920, {0, 0, 2560, 1920}},   // scale 4
      {1920, 1080, {240, 0, 1440, 1080}}, // a wide desktop: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},   // a tall one: bars above and below
      {801, 600, {0, 0, 800, 600}},       // an odd pixel goes to the far side
      {0, 0, {0, 0, 640, 480}},           // no window yet: the picture's own size
  };
  for (const Case& c : cases) {
    const platform::ViewRect v = platform::fitView(c.width, c.height, 640, 480);
    EXPECT_EQ(v.x, c.view.x) << c.width << "x" << c.height;
    EXPECT_EQ(v.y, c.view.y) << c.width << "x" << c.height;
    EXPECT_EQ(v.width, c.view.width) << c.width << "x" << c.height;
    EXPECT_EQ(v.height, c.view.height) << c.width << "x" << c.height;
  }
}

TEST(ViewFit, WindowPositionsMapBackToClientPixels) {
  struct Case {
    int windowWidth, windowHeight;
    int x, y;    // in the window
    int cx, cy;  // the client pixel
  };
  const Case cases[] = {
      // Scale 1 is the identity, even off the window's edge.
      {640, 480, 0, 0, 0, 0},
      {640, 480, 639, 479, 639, 479},
      {640, 480, -3, 500, -3, 500},
      // Scale 2: the menu rows and their edges land where they are at 1x.
      {1280, 960, 640, 480, 320, 240},  // the centre
      {1280, 960, 640, 582, 320, 291},  // "GAME START"
      {1280, 960, 281, 582, 140, 291},  // still over it
      {1280, 960, 240, 583, 120, 291},  // just off its left end
      {1280, 960, 640, 785, 320, 392},  // "END GAME"
      {1280, 960, 1279, 959, 639, 479},
      {1280, 960, 1, 1, 0, 0},
      // Fullscreen on a wide desktop: the bars fall outside the client area.
      {1920, 1080, 240, 0, 0, 0},
      {1920, 1080, 960, 540, 320, 240},
      {1920, 1080, 239, 540, -1, 240},
      {1920, 1080, 1680, 1079, 640, 479},
  };
  for (const Case& c : cases) {
    const platform::ViewRect v = platform::fitView(c.windowWidth, c.windowHeight, 640, 480);
    EXPECT_EQ(platform::areaToPicture(c.x, v.x, v.width, 640), c.cx) << c.windowWidth << ": " << c.x;
    EXPECT_EQ(platform::areaToPicture(c.y, v.y, v.height, 480), c.cy) << c.windowWidth << ": " << c.y;
  }
}

TEST(ViewFit, TheLargestScaleThatFitsTheArea) {
  struct Case {
    int requested, areaWidth, areaHeight, scale;
  };
  const Case cases[] = {
      {1, 1920, 1080, 1}, {2, 1920, 1080, 2}, {3, 1920, 1080, 2}, {4, 1920, 1080, 2},
      {4, 2560, 1440, 3}, {4, 3840, 2160, 4}, {3, 1280, 959, 1}, {2, 1280, 960, 2},
      {4, 800, 600, 1},   {2, 600, 400, 1},   {3, 0, 0, 3},       {0, 1920, 1080, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::fittingScale(c.requested, 640, 480, c.areaWidth, c.areaHeight), c.scale)
        << c.requested << " on " << c.areaWidth << "x" << c.areaHeight;
  }
}

}  // namespace
