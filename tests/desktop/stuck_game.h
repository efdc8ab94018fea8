// What a test of the real game on a stuck sound device (stuck_pipe.h)
// looks for: the game's lines about its device, and frames that keep coming.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/game_under_x.h"
#include "support/test_support.h"

namespace test {

constexpr const char* kDeviceStopped = "morvandel: the sound device stopped taking samples";
constexpr const char* kDeviceBack = "morvandel: the sound device takes samples again";

// How many times the game's log (dir/game.log) says `what`.
inline std::size_t linesSaying(const TempDir& dir, const std::string& what) {
  const std::vector<unsigned char> bytes = readFile(dir.file("game.log"));
  const std::string log(bytes.begin(), bytes.end());
  std::size_t n = 0;
  for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

// The window's picture changes three times running (each within a few
// looks): frames keep coming, at whatever rate the machine allows. (The
// title's crosses turn, a run's blocks move.)
inline bool framesKeepComing(GameUnderX& game) {
  std::vector<unsigned char> last = game.windowPicture();
  for (int change = 0; change < 3; ++change) {
    bool changed = false;
    for (int look = 0; look < 20 && !changed; ++look) {
      std::vector<unsigned char> now = game.windowPicture();
      changed = !now.empty() && now != last;
      last = std::move(now);
    }
    if (!changed) return false;
  }
  return true;
}

}  // namespace test
