// A second GL context, drawn with on another thread beside the window's,
// through Mesa on SDL's offscreen driver.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace {

// The bound framebuffer's lower-left pixel.
void readCorner(std::uint8_t (&rgba)[4]) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

TEST(SideContext, AnotherThreadDrawsInItsOwnWhileTheWindowsStaysCurrent) {
  std::thread([] {
    const platform::SideContext none;
    EXPECT_FALSE(none.made()) << "no window yet";
  }).join();
  std::string error;
  const platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
  ASSERT_TRUE(platform::openWindow(request, error)) << error;
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  bool made = false;
  std::uint8_t drawn[4] = {};
  std::thread([&] {
    const platform::SideContext side;
    made = side.made();
    if (!made) return;
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    readCorner(drawn);
  }).join();
  ASSERT_TRUE(made);
  EXPECT_EQ(drawn[0], 255);
  EXPECT_EQ(drawn[2], 0) << "its own buffer, not the window's";

  // The window's context, current here throughout, kept its picture.
  std::uint8_t window[4] = {};
  readCorner(window);
  EXPECT_EQ(window[0], 0);
  EXPECT_EQ(window[2], 255);
  // The window stays open for the rest of the process (see GlTest).
}

}  // namespace
