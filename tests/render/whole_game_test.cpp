// The real program under a real X server and GL driver: a run played with
// the mouse to "GAME OVER", then its recorded replay checked headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/game_under_x.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::int32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::int32_t>(std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) |
                                   (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24));
}

// The integer after `"name":` in a JSON line of the simulator.
long long jsonInt(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return -999999;
  return std::stoll(line.substr(at + key.size()));
}

// A run left alone lasts about 2000 ticks: 200 s at 10 frames a second.
constexpr double kRunCeilingSeconds = 600;

// Starts the game from its menu with the mouse, presses the action a few
// times in the run and then leaves it alone until it ends.
TEST(WholeGame, ARunDrawnThroughARealDriverReplaysHeadlessToTheSameScore) {
  test::TempDir dir;
  for (const char* folder : {"img", "snd"}) {
    fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
  }
  // The title is silent and a run starts with its music: the wave backend's
  // recording shows when the tap has started the run.
  test::writeText(dir.file("openal.conf"), "[general]\nsample-type = int16\n[wave]\nfile = " + dir.file("out.wav") + "\n");
  // The game saves where the player's data lives, as it does for `make run`.
  const std::string saves = dir.file("data/morvandel");
  test::GameUnderX game(dir, "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + dir.file("openal.conf") + " XDG_DATA_HOME=" +
                                 dir.file("data") + " ASAN_OPTIONS=detect_leaks=0");
  auto runStarted = [&] {
    const test::Recording r = test::readRecording(dir.file("out.wav"));
    return std::any_of(r.mono.begin(), r.mono.end(), [](double s) { return std::abs(s) > 1000; });
  };
  // A tap while the game still loads can be lost: tap again until the run
  // is on.
  bool started = false;
  for (int tap = 0; tap < 60 && !started; ++tap) {
    game.click(0.15);
    started = game.waitUntil(runStarted, 2);
  }
  ASSERT_TRUE(started) << game.finish();
  // In the run a press works the flaps; held long enough to be seen at a
  // few frames a second.
  for (int press = 0; press < 3; ++press) game.click(0.4, 0.4);
  const bool ended = game.waitUntil(
      [&] {
        std::error_code ec;
        return fs::file_size(saves + "/score.dat", ec) > 0 && !ec;
      },
      kRunCeilingSeconds);
  const std::string out = game.finish();
  ASSERT_TRUE(ended) << "no GAME OVER\n" << out;
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;

  EXPECT_FALSE(fs::exists(dir.file("score.dat"))) << "saved beside the game";
  const std::vector<unsigned char> scores = test::readFile(saves + "/score.dat");
  ASSERT_EQ(scores.size(), 8u) << "one run, one hiscore record";
  const std::vector<unsigned char> replay = test::readFile(saves + "/replay.dat");
  // The start and the presses were recorded as key changes.
  EXPECT_GE(replay.size(), 8u * 4);

  std::string sim;
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --replay --dir " + saves, &sim), 0) << sim;
  while (!sim.empty() && sim.back() == '\n') sim.pop_back();
  const std::string last = sim.substr(sim.rfind('\n') + 1);
  EXPECT_EQ(jsonInt(last, "mode"), 2) << "the replayed run reaches GAME OVER";
  EXPECT_EQ(jsonInt(last, "score"), le32(scores, 0));
  EXPECT_EQ(jsonInt(last, "level"), le32(scores, 4));
}

}  // namespace
