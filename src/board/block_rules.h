// Block movement, contact and bombs: the physics of one tick.
#pragma once

#include "board/board.h"

constexpr int kSpawnColumn = -10;
constexpr int kSpawnRow = 0;
constexpr int kClearingTicks = 30;  // ticks a cleared block takes to vanish

// Adds a block in the spawn cell behind the others and returns it (valid
// until the blocks next change), or returns null while the cell is taken.
Block* spawnBlock(Board& board, int kind, bool bomb);

// The rules of one tick for every block.
void stepBlocks(Board& board);

void moveBlock(Board& board, Block& block);
// Finds the cell that holds the block's centre and sets its column and row.
void locateBlock(const Board& board, Block& block);
// Starts the bomb-hit clearing of the first block in that cell if it is
// Active; reports whether it did.
bool blastCell(Board& board, int column, int row);
