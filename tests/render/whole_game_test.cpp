// The real program under a real X server and GL driver: a run played with
// the mouse to "GAME OVER", then its recorded replay checked headless.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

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

// Starts the game from its menu with the mouse, taps the action a few times
// in the first seconds and then leaves the run alone until it ends.
constexpr const char* kPlayScript = R"(set -u
cd "$1"
SDL_VIDEODRIVER=x11 ./morvandel > game.log 2>&1 & pid=$!
wid=
for i in $(seq 1 100); do
  wid=$(xdotool search --name '^Morvandel$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then echo no-window; kill -9 $pid; exit 3; fi
sleep 0.5
# Over the "GAME START" row (view y -0.17).
xdotool mousemove --window "$wid" 320 294
sleep 0.3
press() { xdotool mousedown 1; sleep "$1"; xdotool mouseup 1; }
# A tap (under 11 ticks) decides the menu item.
press 0.1
for t in 1 2 3; do sleep 0.8; press 0.15; done
for i in $(seq 1 800); do [ -s score.dat ] && break; sleep 0.1; done
sleep 0.3
"$2" Morvandel
for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && kill -9 $pid
if [ -s score.dat ]; then echo run-ended; else echo no-score; fi
)";

TEST(WholeGame, ARunDrawnThroughARealDriverReplaysHeadlessToTheSameScore) {
  test::TempDir dir;
  const fs::path game = dir.file("morvandel");
  fs::copy_file(MORVANDEL_GAME, game);
  fs::permissions(game, fs::perms::owner_all, fs::perm_options::add);
  for (const char* folder : {"img", "snd"}) {
    fs::copy(test::buildDir() + "/" + folder, dir.file(folder), fs::copy_options::recursive);
  }
  test::writeText(dir.file("play.sh"), kPlayScript);

  std::string out;
  test::runCommand(std::string(MORVANDEL_WITH_XVFB) + " bash " + dir.file("play.sh") + " " + dir.path() + " " +
                       MORVANDEL_X11_CLOSE + " 2>&1",
                   &out);
  ASSERT_NE(out.find("run-ended"), std::string::npos) << out;
  const std::vector<unsigned char> scores = test::readFile(dir.file("score.dat"));
  ASSERT_EQ(scores.size(), 8u) << "one run, one hiscore record";
  const std::vector<unsigned char> replay = test::readFile(dir.file("replay.dat"));
  // The start and the taps were recorded as key changes.
  EXPECT_GE(replay.size(), 8u * 4);

  std::string sim;
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --replay --dir " + dir.path(), &sim), 0) << sim;
  while (!sim.empty() && sim.back() == '\n') sim.pop_back();
  const std::string last = sim.substr(sim.rfind('\n') + 1);
  EXPECT_EQ(jsonInt(last, "mode"), 2) << "the replayed run reaches GAME OVER";
  EXPECT_EQ(jsonInt(last, "score"), le32(scores, 0));
  EXPECT_EQ(jsonInt(last, "level"), le32(scores, 4));
}

}  // namespace
