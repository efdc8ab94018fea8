#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

// With no X or Wayland display the game must not fall back to a driver that
// shows nothing (and run on unseen): it says so in one line and ends. Also
// without XDG_RUNTIME_DIR, where the Wayland library printed a line of its
// own first.
TEST(NoDisplay, TheGameSaysSoAndExitsWithOne) {
  test::TempDir runtime;  // no Wayland socket in it
  for (const std::string& runtimeDir : {"XDG_RUNTIME_DIR=" + runtime.path(), std::string("-u XDG_RUNTIME_DIR")}) {
    SCOPED_TRACE(runtimeDir);
    std::string out;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + runtimeDir +
                                " timeout 60 " + MORVANDEL_GAME + " 2>&1";
    EXPECT_EQ(test::runCommand(command, &out), 1) << out;
    EXPECT_EQ(out.rfind("morvandel: cannot open the game window: ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
  }
}

}  // namespace
