#include "board/sweep.h"

// Placeholder bodies; the sweep arrives with the game rules.
int sweepBlocks(BlockHolder&, PanelHolder&) { return 0; }
void linkBlocks(BlockHolder&, Block*, Block*) {}
List<Block>* findBlock(BlockHolder& blocks, int column, int row) {
  for (List<Block>* b = blocks.head->next.get(); b; b = b->next.get()) {
    if (b->column == column && b->row == row) return b;
  }
  return nullptr;
}
