// A real GL context (SDL's offscreen driver through Mesa) for one test.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace test {

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
    ASSERT_TRUE(platform::openWindow(request, error)) << error;
  }
  // The window stays open for the rest of the process: closing it unloads
  // the GL driver, whose allocations LeakSanitizer then reports as leaks.
};

using Rgb = std::array<int, 3>;

// The back buffer's pixel at window pixel (px, py), py counted from the bottom.
inline Rgb backPixel(int px, int py) {
  std::uint8_t p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

// Window pixels of a view point: one view unit is 320 pixels, and view y = 0
// is the middle row of the 640 x 480 client.
inline int viewToPixelX(double vx) { return static_cast<int>((vx + 1) * 320); }
inline int viewToPixelY(double vy) { return static_cast<int>(vy * 320 + 240); }

inline Rgb viewPixel(double vx, double vy) { return backPixel(viewToPixelX(vx), viewToPixelY(vy)); }

// Every channel within `tolerance` of the expected 0..1 colour.
inline ::testing::AssertionResult near(const Rgb& got, double r, double g, double b, int tolerance = 3) {
  const double want[3] = {r * 255, g * 255, b * 255};
  for (int c = 0; c < 3; ++c) {
    if (std::abs(got[c] - want[c]) > tolerance) {
      return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want ("
                                           << want[0] << ", " << want[1] << ", " << want[2] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace test
