#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

// With no X or Wayland display the game must not fall back to a driver that
// shows nothing (and run on unseen): it says so in one line and ends.
TEST(NoDisplay, TheGameSaysSoAndExitsWithOne) {
  test::TempDir runtime;  // no Wayland socket in it
  std::string out;
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" +
                              runtime.path() + " timeout 60 " + MORVANDEL_GAME + " 2>&1";
  EXPECT_EQ(test::runCommand(command, &out), 1) << out;
  EXPECT_EQ(out.rfind("morvandel: cannot open the game window: ", 0), 0u) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
}

}  // namespace
