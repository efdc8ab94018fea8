// A headless session in a temporary save folder, and helpers that hold keys
// for a number of ticks. Each tick is acted on as the game's loop does:
// its sounds are asked of the (silent) sound bank, a finished run is saved.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "game/game.h"
#include "game/input.h"
#include "game/tick.h"
#include "platform/headless.h"
#include "support/test_support.h"

namespace test {

constexpr unsigned bit(int slot) { return 1u << slot; }

// The run as it stands, as the tick hands a finished one to be recorded.
inline ScoreEntry runOf(const Game& game) { return ScoreEntry{game.score, game.level}; }

struct GameHarness {
  TempDir dir;
  std::unique_ptr<Session> session;
  Game* game = nullptr;  // the session's game

  // Data files are read from `dataFolder`; by default none exist, so the
  // game runs silent and starts fast.
  explicit GameHarness(bool create = true) {
    platform::headless::clearEvents();
    if (create) make();
  }
  ~GameHarness() { platform::headless::clearEvents(); }

  void make(const std::string& dataFolder = std::string()) {
    SessionOptions options;
    options.withRenderer = false;
    options.dataFolder = dataFolder.empty() ? dir.path() : dataFolder;
    options.game.saveFolder = dir.path();
    session.reset();
    session = std::make_unique<Session>(options);
    game = &session->game();
  }

  // Ticks with `mask` held, each acted on at once.
  void ticks(unsigned mask, int n = 1) {
    TickCommand command;
    command.keys = static_cast<KeyMask>(mask);
    for (int i = 0; i < n; ++i) session->tick(command);
  }
  // A whole frame: one tick, or ten in a replay with Ctrl held.
  void frame(unsigned mask) {
    TickCommand command;
    command.keys = static_cast<KeyMask>(mask);
    session->runFrame(command);
  }
  // Holds the mask for `n` ticks, then releases everything for one tick.
  void tap(unsigned mask, int n = 1) {
    ticks(mask, n);
    ticks(0);
  }
};

}  // namespace test
