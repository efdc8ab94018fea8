// A bare 4 x 6 board for the block rules and the sweep: the flags growGrid
// leaves (every cell open but the bottom row, every flap released), and
// blocks placed by hand at cell centres.
#pragma once

#include <gtest/gtest.h>

#include "board/block_rules.h"
#include "board/field.h"
#include "board/sweep.h"

struct Board {
  Field field;
  PanelHolder panels;
  BlockHolder blocks;
  Board() { growGrid(field, panels, 4, 6); }

  Panel& panel(int column, int row) { return *findPanel(panels, column, row); }

  // A block at the centre of cell (column, row).
  Block& place(int column, int row, int kind = 0, int bomb = 0) {
    List<Block>* block = spawnBlock(blocks, field, kind, bomb);
    EXPECT_NE(block, nullptr);
    block->x = static_cast<float>(2.0 * column);
    block->y = static_cast<float>(-2.0 * row);
    locateBlock(panels, *block);
    return *block;
  }
  void step() { stepBlocks(blocks, field, panels); }
  int count() {
    int n = 0;
    for (List<Block>* b = blocks.head->next.get(); b; b = b->next.get()) ++n;
    return n;
  }
};
