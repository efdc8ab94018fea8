// The board the benchmarks run on: a run at level 21 (eight columns, five
// kinds) with every cell below the top row full, a group of three starting a
// chain, the top row and the lift queued, and the action held.
#pragma once

#include <memory>
#include <string>

#include "game/game.h"

// The keys of every benchmarked tick: the action held, the flaps closed.
constexpr KeyMask kBusyBoardKeys = keyBit(KeySpace);

class BusyBoardGame {
 public:
  // A game on the generated data files beside the benchmark, saving into a
  // temporary folder of its own (a run must never touch the real hiscores).
  explicit BusyBoardGame(bool withRenderer);
  ~BusyBoardGame();
  BusyBoardGame(const BusyBoardGame&) = delete;
  BusyBoardGame& operator=(const BusyBoardGame&) = delete;

  // Builds the busy board anew (untimed between measured batches).
  void rebuild();

  Game* game() { return game_.get(); }
  const std::string& error() const { return error_; }

 private:
  std::string saveFolder_;
  std::string error_;
  std::unique_ptr<Game> game_;
};
