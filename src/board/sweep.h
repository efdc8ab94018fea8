// Matching and removal of blocks.
#pragma once

#include "board/board.h"

// Removes finished blocks, starts the clearing of complete groups and links
// newly landed blocks into groups. Returns the blocks removed that were not
// destroyed by a bomb blast.
int sweepBlocks(Board& board);

// The first block in list order at (column, row), or null.
Block* findBlock(Board& board, int column, int row);
