// The CPU's scaling of the picture onto a larger window: whole scales repeat
// each pixel, other sizes blend neighbours, the bars are black, and every
// pixel shown is opaque.
#include "platform/picture_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// A picture whose every pixel differs, with an alpha that is not opaque.
std::vector<std::uint32_t> numbered(int width, int height) {
  std::vector<std::uint32_t> pixels(std::size_t(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x40000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  return pixels;
}

struct Area {
  std::vector<std::uint32_t> pixels;
  platform::PixelArea view;
  Area(int width, int height, int pitch) : pixels(std::size_t(pitch) * height, 0x12345678u) {
    view = {pixels.data(), width, height, pitch};
  }
  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * view.pitch + x]; }
};

TEST(PictureScaling, AWholeScaleRepeatsEachPixelAndBlackensTheBars) {
  struct Case {
    int areaWidth, areaHeight, pitch;
    int scale, left, top;  // the view the picture takes
  };
  const Case cases[] = {
      {16, 12, 16, 1, 0, 0},  {32, 24, 32, 2, 0, 0},  {48, 36, 50, 3, 0, 0},
      {64, 48, 64, 4, 0, 0},  {80, 60, 80, 5, 0, 0},  {64, 36, 64, 3, 8, 0},  // wide: bars left and right
      {32, 40, 32, 2, 0, 8},                                                  // tall: bars above and below
  };
  const std::vector<std::uint32_t> picture = numbered(16, 12);
  platform::PictureScaler scaler;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight));
    Area area(c.areaWidth, c.areaHeight, c.pitch);
    scaler.scale(picture.data(), 16, 12, area.view);
    int wrong = 0;
    for (int y = 0; y < c.areaHeight; ++y) {
      for (int x = 0; x < c.areaWidth; ++x) {
        const int px = x - c.left, py = y - c.top;
        const bool inView = px >= 0 && py >= 0 && px < 16 * c.scale && py < 12 * c.scale;
        const std::uint32_t want =
            inView ? (picture[std::size_t(py / c.scale) * 16 + px / c.scale] | 0xFF000000u) : kBlack;
        wrong += area.at(x, y) != want;
      }
      // The padding past each row is not the picture's.
      for (int x = c.areaWidth; x < c.pitch; ++x) wrong += area.at(x, y) != 0x12345678u;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PictureScaling, OtherSizesBlendNeighboursAndKeepEachChannelApart) {
  // 8 x 6 onto 18 x 13.5: the view is 18 x 13 (2.25 times, less half a row).
  constexpr int width = 8, height = 6;
  std::vector<std::uint32_t> ramp(std::size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red rises across, blue down, green stays; alpha is left at 0.
      ramp[std::size_t(y) * width + x] = std::uint32_t(x * 32) << 16 | 0x5A00u | std::uint32_t(y * 40);
    }
  }
  Area area(18, 14, 20);
  platform::PictureScaler scaler;
  scaler.scale(ramp.data(), width, height, area.view);
  const int top = 0, viewHeight = 13;  // fitView: 18 x 13 at the top, the odd row below
  for (int x = 0; x < 18; ++x) EXPECT_EQ(area.at(x, 13), kBlack) << x;
  for (int y = top; y < top + viewHeight; ++y) {
    for (int x = 0; x < 18; ++x) {
      const std::uint32_t p = area.at(x, y);
      EXPECT_EQ(p >> 24, 0xFFu);
      EXPECT_EQ((p >> 8) & 0xFF, 0x5Au) << x << "," << y;  // a constant channel stays as it was
      if (x > 0) {
        EXPECT_GE((p >> 16) & 0xFF, (area.at(x - 1, y) >> 16) & 0xFF) << x << "," << y;
      }
      if (y > top) {
        EXPECT_GE(p & 0xFF, area.at(x, y - 1) & 0xFF) << x << "," << y;
      }
    }
  }
  // The corners take the corner pixels (edges clamped, nothing from beyond).
  EXPECT_EQ((area.at(0, 0) >> 16) & 0xFF, 0u);
  EXPECT_EQ(area.at(0, 0) & 0xFF, 0u);
  EXPECT_EQ((area.at(17, viewHeight - 1) >> 16) & 0xFF, 7u * 32);
  EXPECT_EQ(area.at(17, viewHeight - 1) & 0xFF, 5u * 40);
  // Target column 9's centre falls on source x 3.72 (centres at k + 0.5):
  // its red lies between columns 3 and 4, nearer 4.
  const std::uint32_t red = (area.at(9, 6) >> 16) & 0xFF;
  EXPECT_GT(red, 3u * 32 + 16);
  EXPECT_LT(red, 4u * 32);
}

TEST(PictureScaling, ALargePictureAtFullscreenSizesStaysOneColourWhereItIsOne) {
  // The game's sizes: 640 x 480 onto 1920 x 1080 (2.25 times, bars beside)
  // and 2560 x 1440 (3 times). A one-colour picture stays that colour to the
  // bit whatever the weights.
  const std::vector<std::uint32_t> grey(std::size_t(640) * 480, 0x00808182u);
  platform::PictureScaler scaler;
  for (const int areaWidth : {1920, 2560}) {
    const int areaHeight = areaWidth == 1920 ? 1080 : 1440;
    Area area(areaWidth, areaHeight, areaWidth);
    scaler.scale(grey.data(), 640, 480, area.view);
    const int viewWidth = areaHeight * 4 / 3, left = (areaWidth - viewWidth) / 2;
    int wrong = 0;
    for (int y = 0; y < areaHeight; ++y) {
      for (int x = 0; x < areaWidth; ++x) {
        const bool inView = x >= left && x < left + viewWidth;
        wrong += area.at(x, y) != (inView ? 0xFF808182u : kBlack);
      }
    }
    EXPECT_EQ(wrong, 0) << areaWidth;
  }
}

// The window system gives a new image all zeros: the bars are written
// then, and later frames write only the picture (and say so).
TEST(PictureScaling, TheBarsAreWrittenOnceForEachNewArea) {
  const std::vector<std::uint32_t> picture = numbered(16, 12);
  platform::PictureScaler scaler;
  for (const int areaHeight : {24, 30}) {  // bars beside the view, and an odd row below it
    SCOPED_TRACE(areaHeight);
    Area area(areaHeight == 24 ? 40 : 32, areaHeight, 40);
    std::fill(area.pixels.begin(), area.pixels.end(), 0u);
    EXPECT_TRUE(scaler.scale(picture.data(), 16, 12, area.view));
    const std::vector<std::uint32_t> first = area.pixels;
    EXPECT_FALSE(scaler.scale(picture.data(), 16, 12, area.view));
    EXPECT_EQ(area.pixels, first);
    std::fill(area.pixels.begin(), area.pixels.end(), 0u);
    EXPECT_TRUE(scaler.scale(picture.data(), 16, 12, area.view));
    EXPECT_EQ(area.pixels, first);
  }
}

TEST(PictureScaling, NothingIsWrittenForAnEmptyPictureOrArea) {
  const std::vector<std::uint32_t> picture = numbered(4, 3);
  platform::PictureScaler scaler;
  Area area(8, 6, 8);
  scaler.scale(nullptr, 4, 3, area.view);
  scaler.scale(picture.data(), 0, 3, area.view);
  scaler.scale(picture.data(), 4, 3, platform::PixelArea{area.pixels.data(), 8, 6, 4});  // pitch under the width
  scaler.scale(picture.data(), 4, 3, platform::PixelArea{nullptr, 8, 6, 8});
  for (std::uint32_t p : area.pixels) EXPECT_EQ(p, 0x12345678u);
}

// Later pictures on the same area write only where they differ from the
// last one, and the area then holds what a whole scale of them writes.
TEST(PictureScaling, APictureUpdatedInPartsIsThePictureScaledWhole) {
  struct Case {
    int areaWidth, areaHeight;
  };
  const Case cases[] = {{160, 80}, {240, 120}, {200, 80}, {185, 93}};  // whole scales, bars beside, blended
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight));
    std::vector<std::uint32_t> picture = numbered(80, 40);
    Area area(c.areaWidth, c.areaHeight, c.areaWidth + 3);
    platform::PictureScaler scaler;
    const auto covered = [](const std::vector<platform::ViewRect>& rects) {
      int pixels = 0;
      for (const platform::ViewRect& r : rects) pixels += r.width * r.height;
      return pixels;
    };
    EXPECT_EQ(covered(scaler.update(picture.data(), 80, 40, area.view, false)), c.areaWidth * c.areaHeight);
    EXPECT_EQ(covered(scaler.update(picture.data(), 80, 40, area.view, false)), 0);
    // Two pixels apart change: one rectangle holds both.
    picture[2 * 80 + 3] ^= 0x00FFFFFFu;
    picture[32 * 80 + 64] ^= 0x00FFFFFFu;  // the first pixel of a block, blended with the one before
    const std::vector<std::uint32_t> before = area.pixels;
    const std::vector<platform::ViewRect> parts = scaler.update(picture.data(), 80, 40, area.view, false);
    EXPECT_GT(covered(parts), 0);
    EXPECT_LT(covered(parts), c.areaWidth * c.areaHeight);
    Area whole(c.areaWidth, c.areaHeight, c.areaWidth + 3);
    platform::PictureScaler().scale(picture.data(), 80, 40, whole.view);
    int wrong = 0, outside = 0;
    for (int y = 0; y < c.areaHeight; ++y) {
      for (int x = 0; x < c.areaWidth + 3; ++x) {
        wrong += area.at(x, y) != whole.at(x, y);
        // Whatever was written lies in the rectangle said.
        const bool inPart = std::any_of(parts.begin(), parts.end(), [&](const platform::ViewRect& r) {
          return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        });
        outside += !inPart && area.at(x, y) != before[std::size_t(y) * area.view.pitch + x];
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outside, 0);
    // Asked for whole, it writes the whole area again.
    std::fill(area.pixels.begin(), area.pixels.end(), 0u);
    EXPECT_EQ(covered(scaler.update(picture.data(), 80, 40, area.view, true)), c.areaWidth * c.areaHeight);
    wrong = 0;
    for (int y = 0; y < c.areaHeight; ++y) {
      for (int x = 0; x < c.areaWidth; ++x) wrong += area.at(x, y) != whole.at(x, y);
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
