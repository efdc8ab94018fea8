// A bare 4 x 6 board for the block rules and the sweep: the flags growGrid
// leaves (every cell open but the bottom row, every flap released), and
// blocks placed by hand at cell centres.
#pragma once

#include <gtest/gtest.h>

#include "board/block_rules.h"
#include "board/board.h"
#include "board/sweep.h"

struct BareBoard : Board {
  BareBoard() {
    growGrid(*this, 4, 6);
    // Room enough that the blocks a test places stay where its references
    // point, until a sweep removes some.
    blocks.reserve(64);
  }

  Panel& panel(int column, int row) { return *cellAt(*this, column, row); }

  // A block at the centre of cell (column, row).
  Block& place(int column, int row, int kind = 0, bool bomb = false) {
    Block* block = spawnBlock(*this, kind, bomb);
    EXPECT_NE(block, nullptr);
    block->x = static_cast<float>(2.0 * column);
    block->y = static_cast<float>(-2.0 * row);
    locateBlock(*this, *block);
    return *block;
  }
  void step() { stepBlocks(*this); }
  int count() const { return static_cast<int>(blocks.size()); }
};
