#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/game_under_x.h"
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

TEST(Entry, ABadOptionIsNamedWithTheUsageAndOpensNoWindow) {
  for (const char* args : {"--scale 9", "--scale", "--scale two", "--volume 3"}) {
    std::string out;
    // No display at all: an option that got past the check would fail to open a window instead.
    const int status =
        test::runCommand("SDL_VIDEODRIVER=no-such-driver " + std::string(MORVANDEL_GAME) + " " + args + " 2>&1", &out);
    EXPECT_EQ(status, 2) << args;
    EXPECT_EQ(out.rfind("morvandel: ", 0), 0u) << out;
    EXPECT_NE(out.find("usage: morvandel [--scale N]"), std::string::npos) << out;
  }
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
  // What the platform reports is what the context really has.
  GLint samples = -1;
  glGetIntegerv(GL_SAMPLES, &samples);
  EXPECT_EQ(platform::windowSamples(), samples);
  // Mesa draws here on the CPU, and says so in its renderer's name.
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  EXPECT_EQ(platform::softwareRasteriser(), renderer.find("llvmpipe") != std::string::npos) << renderer;
  platform::swapBuffers();
  platform::closeWindow();
  EXPECT_FALSE(platform::softwareRasteriser());
  platform::closeWindow();  // a second close is harmless
}

}  // namespace

namespace {

// The real program in a real X server: it opens its window and ends with
// status 0 when the window is closed.
TEST(Entry, ClosingTheWindowEndsTheGameCleanly) {
  test::TempDir dir;
  for (const char* folder : {"img", "snd"}) {
    std::filesystem::copy(test::buildDir() + "/" + folder, dir.file(folder), std::filesystem::copy_options::recursive);
  }
  // The GL driver is unloaded when the window closes, so the leak checker
  // of a sanitizer build could not tell its leftovers from ours: off for the
  // child (the game's own code is leak-checked in process by the other tests).
  test::GameUnderX game(dir, "ASAN_OPTIONS=detect_leaks=0");
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace
