// A headless game in a temporary save folder, with the process-wide values
// reset, and helpers that hold keys for a number of ticks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/input.h"
#include "game/shell.h"
#include "platform/headless.h"
#include "support/test_support.h"

namespace test {

constexpr unsigned bit(int slot) { return 1u << slot; }

inline void resetProcessInput() {
  quitRequested = 0;
  mouseButtonDown = 0;
  platform::headless::releaseAllKeys();
}

struct GameHarness {
  TempDir dir;
  std::unique_ptr<Game> game;

  // Data files are read from `dataFolder`; by default none exist, so the
  // game runs silent and starts fast.
  explicit GameHarness(bool create = true) {
    resetProcessInput();
    if (create) make();
  }
  ~GameHarness() { resetProcessInput(); }

  void make(const std::string& dataFolder = std::string()) {
    GameOptions options;
    options.withRenderer = false;
    options.dataFolder = dataFolder.empty() ? dir.path() : dataFolder;
    options.saveFolder = dir.path();
    game.reset();
    game = createGame(options);
  }

  void ticks(unsigned mask, int n = 1) {
    for (int i = 0; i < n; ++i) runTick(*game, static_cast<KeyMask>(mask));
  }
  void frame(unsigned mask) { frameStep(*game, static_cast<KeyMask>(mask)); }
  // Holds the mask for `n` ticks, then releases everything for one tick.
  void tap(unsigned mask, int n = 1) {
    ticks(mask, n);
    ticks(0);
  }
};

}  // namespace test
