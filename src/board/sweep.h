// Matching and removal of blocks.
#pragma once

#include "board/character.h"

// Removes finished blocks, starts the clearing of complete groups and links
// newly landed blocks into groups. Returns the blocks removed that were not
// destroyed by a bomb blast.
int sweepBlocks(BlockHolder& blocks, PanelHolder& panels);

// The flood fill from `from` towards `to` (null at the start of a fill).
void linkBlocks(BlockHolder& blocks, Block* from, Block* to);

// The first block in list order at (column, row), or null.
List<Block>* findBlock(BlockHolder& blocks, int column, int row);
