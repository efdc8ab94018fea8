// The board the benchmarks run on: a run at level 21 (eight columns, five
// kinds) with every cell below the top row full, a group of three starting a
// chain, the top row and the lift queued, and the action held.
#pragma once

#include <memory>
#include <string>

#include "app/session.h"
#include "game/game.h"
#include "game/tick.h"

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

  // One tick with kBusyBoardKeys, acted on as the game's loop acts on it.
  void tick() { session_->tick(TickCommand{kBusyBoardKeys, false, 0, 0}); }

  Game* game() { return session_ ? &session_->game() : nullptr; }
  Session* session() { return session_.get(); }
  const std::string& error() const { return error_; }

 private:
  std::string saveFolder_;
  std::string error_;
  std::unique_ptr<Session> session_;
};
