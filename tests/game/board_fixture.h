// A headless game whose board the test builds by hand, and a tick that runs
// the board's share of runTick in its order: flaps, floors, block rules,
// chains. Spawning, level-ups and the key machine stay out of the way.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/block_rules.h"
#include "board/board.h"
#include "board/sweep.h"
#include "game/chains.h"
#include "game/flaps.h"
#include "game/game.h"
#include "game/tick.h"
#include "support/test_support.h"

class BoardFixture : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::unique_ptr<Game> game;
  std::vector<SoundEffectId> sounds;  // asked for since the last takeSounds

  void SetUp() override {
    game = createGame(GameOptions{dir.path(), false});
    game->mode = GameMode::Play;
    // Room enough that the blocks a test places stay where its references
    // point, until a sweep removes some.
    game->board.blocks.reserve(64);
  }

  Board& board() { return game->board; }
  Field& field() { return game->board.field; }
  Panel& panel(int column, int row) {
    Panel* p = cellAt(board(), column, row);
    EXPECT_NE(p, nullptr) << column << "," << row;
    return *p;
  }

  // A block at rest at the centre of cell (column, row).
  Block& place(int column, int row, int kind, bool bomb = false) {
    Block* block = spawnBlock(board(), kind, bomb);
    EXPECT_NE(block, nullptr);
    const float s = field().cellSize;
    block->x = static_cast<float>(2.0 * column * s);
    block->y = static_cast<float>(-2.0 * row * s);
    locateBlock(board(), *block);
    return *block;
  }

  // One tick; `action` is the action hold for the flaps, or -1 to leave
  // them alone.
  void tick(int action = -1) {
    if (action >= 0) flapAction(*game, action);
    floors();
    stepBlocks(board());
    chains();
  }
  // The floor update and the chain pass alone, their sounds kept for takeSounds.
  TickOutput floors() {
    TickOutput out;
    updateFloors(*game, out);
    keepSounds(out);
    return out;
  }
  TickOutput chains() {
    TickOutput out;
    scoreChains(*game, out);
    keepSounds(out);
    return out;
  }
  void keepSounds(const TickOutput& out) { sounds.insert(sounds.end(), out.effects.begin(), out.effects.end()); }

  // Holds the action until every flap is closed flat.
  void closeFlapsFully() {
    for (int i = 0; i < 9; ++i) flapAction(*game, 1);
  }

  // The effects requested since the last call.
  std::vector<SoundEffectId> takeSounds() {
    std::vector<SoundEffectId> out;
    out.swap(sounds);
    return out;
  }

  int blockCountOnBoard() { return static_cast<int>(board().blocks.size()); }
};
