// A headless game whose board the test builds by hand, and a tick that runs
// the board's share of runTick in its order: flaps, floors, block rules,
// chains. Spawning, level-ups and the key machine stay out of the way.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/sound.h"
#include "board/block_rules.h"
#include "board/field.h"
#include "board/sweep.h"
#include "game/chains.h"
#include "game/flaps.h"
#include "game/game.h"
#include "support/test_support.h"

class BoardFixture : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::unique_ptr<Game> game;

  // Board rules need no pictures, sounds or music: an empty data folder
  // (effects are still requested, and counted below, without being heard).
  void SetUp() override {
    game = createGame(GameOptions{false, dir.path(), dir.path()});
    game->mode = GameMode::Play;
    game->sounds->clearRequests();
  }

  Field& field() { return *game->field; }
  Panel& panel(int column, int row) {
    List<Panel>* p = findPanel(*game->panels, column, row);
    EXPECT_NE(p, nullptr) << column << "," << row;
    return *p;
  }

  // A block at rest at the centre of cell (column, row).
  Block& place(int column, int row, int kind, int bomb = 0) {
    List<Block>* block = spawnBlock(*game->blocks, field(), kind, bomb);
    EXPECT_NE(block, nullptr);
    const float s = field().cellSize;
    block->x = static_cast<float>(2.0 * column * s);
    block->y = static_cast<float>(-2.0 * row * s);
    locateBlock(*game->panels, *block);
    return *block;
  }

  // One tick; `action` is the action hold for the flaps, or -1 to leave
  // them alone.
  void tick(int action = -1) {
    if (action >= 0) flapAction(*game, action);
    updateFloors(*game);
    stepBlocks(*game->blocks, field(), *game->panels);
    scoreChains(*game);
  }

  // Holds the action until every flap is closed flat.
  void closeFlapsFully() {
    for (int i = 0; i < 9; ++i) flapAction(*game, 1);
  }

  // The effects requested since the last call.
  std::vector<SoundEffectId> takeSounds() {
    const SoundBank::Requests& r = game->sounds->requests();
    std::vector<SoundEffectId> out(r.ids.begin(), r.ids.begin() + r.count);
    game->sounds->clearRequests();
    return out;
  }

  int blockCountOnBoard() {
    int n = 0;
    for (List<Block>* b = game->blocks->head->next.get(); b; b = b->next.get()) ++n;
    return n;
  }
};
