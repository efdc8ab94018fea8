// A headless game in a temporary save folder, with the process-wide input
// state reset, and helpers that hold keys for a number of ticks.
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
  lastActionHold = 0;
  escapeLatch = 0;
  quitRequested = 0;
  mouseButtonDown = 0;
  platform::headless::releaseAllKeys();
}

// Sets the devices to the slots of `mask` (nine keys and the mouse button).
inline void pressMask(unsigned mask) {
  using platform::Key;
  const std::pair<int, Key> keys[] = {{KeySpace, Key::Space}, {KeyZ, Key::Z},       {KeyEscape, Key::Escape},
                                      {KeyLeft, Key::Left},   {KeyUp, Key::Up},     {KeyRight, Key::Right},
                                      {KeyDown, Key::Down},   {KeyControl, Key::Control}, {KeyEnter, Key::Enter}};
  for (const auto& [slot, key] : keys) platform::headless::setKey(key, (mask & bit(slot)) != 0);
  mouseButtonDown = (mask & bit(KeyMouse)) ? 1 : 0;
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
    pressMask(mask);
    for (int i = 0; i < n; ++i) runTick(*game);
  }
  void frame(unsigned mask) {
    pressMask(mask);
    frameStep(*game);
  }
  // Holds the mask for `n` ticks, then releases everything for one tick.
  void tap(unsigned mask, int n = 1) {
    ticks(mask, n);
    ticks(0);
  }
};

}  // namespace test
