#include "board/block_rules.h"

// Placeholder bodies; the block rules arrive with the game rules.
List<Block>* spawnBlock(BlockHolder&, const Field&, int, int) { return nullptr; }
void stepBlocks(BlockHolder&, const Field&, PanelHolder&) {}
void moveBlock(const Field&, Block&) {}
void locateBlock(PanelHolder&, Block&) {}
bool blastCell(BlockHolder&, int, int) { return false; }
