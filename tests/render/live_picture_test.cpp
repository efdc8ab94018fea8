// The player's window draws the same pictures as before its drawing got
// cheaper. On a software rasteriser that window has no multisampling, so the
// golden pictures (drawn with 4 samples) do not cover it: here the golden
// session is played on the player's context and fixed frames are compared
// with digests of the pictures the plain drawing gave there.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/input.h"
#include "game/sim_runner.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "render/read_png.h"
#include "render/texture.h"
#include "sim/script/key_script.h"

namespace {

const std::string kGolden = MORVANDEL_SOURCE_DIR "/tests/render/golden/";

// FNV-1a over the pixels of shots.keys' golden frames, drawn on llvmpipe
// with no multisampling by the drawing before it was made cheaper.
const std::map<int, std::uint64_t> kDigests = {
    {5, 7614305136181140363ull},    {90, 11098959278035559684ull},  {250, 1722422976463189507ull},
    {440, 15039109607409156877ull}, {512, 8847178984694958159ull},  {576, 15789768851174794257ull},
    {660, 5689024464882684120ull},  {940, 13390359692183634521ull}, {960, 824541689249674663ull},
};

std::uint64_t digestOf(const DecodedImage& image) {
  std::uint64_t h = 14695981039346656037ull;
  const std::size_t bytes = std::size_t{image.width} * image.height * 4;
  for (std::size_t i = 0; i < bytes; ++i) {
    h ^= image.pixels[i];
    h *= 1099511628211ull;
  }
  return h;
}

TEST(LivePicture, ThePlayersWindowDrawsTheGoldenSessionAsBefore) {
  std::string error;
  platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
  request.realTime = true;
  ASSERT_TRUE(platform::openWindow(request, error)) << error;
  if (platform::windowSamples() != 0) {
    GTEST_SKIP() << "the context here is multisampled (a GPU, or another test opened it first)";
  }

  test::TempDir dir;
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + test::quoted(dir.path()) + " --keys " +
                             test::quoted(kGolden + "run.keys") + " --frames 6000 >/dev/null"),
            0);
  std::vector<KeyScriptStep> script;
  const std::vector<unsigned char> text = test::readFile(kGolden + "shots.keys");
  ASSERT_TRUE(parseKeyScript(std::string(text.begin(), text.end()), script, error)) << error;

  GameOptions options;
  options.dataFolder = platform::programFolder();
  options.saveFolder = dir.path();
  std::unique_ptr<Game> game = createGame(options);
  ASSERT_TRUE(game->renderer);

  // The simulator's frame loop: script steps before each frame's step.
  std::size_t next = 0;
  KeyMask mask = 0;
  const int lastFrame = kDigests.rbegin()->first;
  const std::string keep = std::string(MORVANDEL_BUILD_DIR) + "/live-differences/";
  for (int frame = 1; frame <= lastFrame; ++frame) {
    for (; next < script.size() && script[next].frame == frame; ++next) {
      if (script[next].kind == KeyScriptStep::Kind::Mask) mask = script[next].mask;
      else mapPointer(*game, script[next].px, script[next].py);
    }
    const auto want = kDigests.find(frame);
    const std::string shot = dir.file("frame-" + std::to_string(frame) + ".png");
    if (want != kDigests.end()) game->renderer->requestScreenshot(shot);
    frameStep(*game, mask);
    if (want == kDigests.end()) continue;
    ASSERT_TRUE(game->renderer->lastScreenshotWritten()) << frame;
    const std::uint64_t got = digestOf(test::readPng(shot));
    if (got != want->second) {
      std::filesystem::create_directories(keep);
      std::filesystem::copy_file(shot, keep + std::filesystem::path(shot).filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(got, want->second) << "frame " << frame << " differs; the picture drawn is in " << keep;
  }
}

}  // namespace
