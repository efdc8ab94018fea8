#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <string>

#include "platform/platform.h"
#include "support/test_support.h"

namespace {

TEST(Entry, WithoutAnyWindowTheGameSaysSoAndExitsWithOne) {
  std::string out;
  const std::string command = "SDL_VIDEODRIVER=no-such-driver " + std::string(MORVANDEL_GAME) + " 2>&1";
  const int status = test::runCommand(command, &out);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("morvandel: cannot open the game window"), std::string::npos) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
}

TEST(Entry, OffscreenWindowHasTheRequestedClientAreaAndAGlContext) {
  std::string error;
  const platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
  ASSERT_TRUE(platform::openWindow(request, error)) << error;
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  for (float c : clear) EXPECT_FLOAT_EQ(c, 1.0f);  // opaque white
  EXPECT_GE(platform::windowSamples(), 0);
  platform::swapBuffers();
  platform::closeWindow();
  platform::closeWindow();  // a second close is harmless
}

}  // namespace

namespace {

// The real program in a real X server: it opens its window and ends with
// status 0 when the window is closed.
TEST(Entry, ClosingTheWindowEndsTheGameCleanly) {
  test::TempDir dir;
  const std::string script = dir.file("run.sh");
  test::writeText(script,
                  "set -u\n"
                  "\"$1\" > \"$3/game.log\" 2>&1 & pid=$!\n"
                  "for i in $(seq 1 300); do \"$2\" Morvandel && break; sleep 0.1; done\n"
                  "for i in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                  "if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo still-running; exit 9; fi\n"
                  "wait $pid; echo \"exit=$?\"\n");
  std::string out;
  // The GL driver is unloaded when the window closes, so the leak checker
  // of a sanitizer build could not tell its leftovers from ours: off for the
  // child (the game's own code is leak-checked in process by the other tests).
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 " + std::string(MORVANDEL_WITH_XVFB) + " bash " + script + " " +
                              MORVANDEL_GAME + " " + MORVANDEL_X11_CLOSE + " " + dir.path() + " 2>&1";
  test::runCommand(command, &out);
  const std::vector<unsigned char> log = test::readFile(dir.file("game.log"));
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out << std::string(log.begin(), log.end());
}

}  // namespace
