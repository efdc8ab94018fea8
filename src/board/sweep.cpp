#include "board/sweep.h"

#include <algorithm>

#include "board/cell_index.h"
#include "board/field.h"

namespace {

using BlockCells = CellIndex<Block, BlockHolder>;

bool activeOrClearing(const Block& block) {
  return block.state == BlockState::Active || block.state == BlockState::Clearing;
}

void link(const BlockCells& cells, Block* from, Block* to);

// Fills on from `from` to its four neighbours: right, below, left, above.
void linkNeighbours(const BlockCells& cells, Block* from) {
  const int c = from->column;
  const int r = from->row;
  link(cells, from, cells.at(c + 1, r));
  link(cells, from, cells.at(c, r + 1));
  link(cells, from, cells.at(c - 1, r));
  link(cells, from, cells.at(c, r - 1));
}

void link(const BlockCells& cells, Block* from, Block* to) {
  // The top row and the lift never match, and bombs never join.
  if (!from || from->row <= 0 || from->bomb) return;
  if (to && !to->visited) {
    from->visited = 1;
    if (to->row <= 0 || to->airborne || !activeOrClearing(*to) || to->kind != from->kind ||
        to->bomb) {
      return;
    }
    // The group that already counts two or more absorbs the neighbour;
    // otherwise the block gives up its smaller group.
    if (from->group && from->group->members >= 2) {
      to->group = from->group;
      to->group->members += 1;
    } else {
      from->group = to->group;
      if (to->group) to->group->members += 1;
    }
    linkNeighbours(cells, to);
    return;
  }
  if (from->visited || !activeOrClearing(*from)) return;
  from->visited = 1;
  linkNeighbours(cells, from);
}

}  // namespace

int sweepBlocks(BlockHolder& blocks, PanelHolder& panels) {
  int removed = 0;
  for (List<Block>* node = blocks.head.get(); node; node = node->next.get()) {
    // Only the node after this one is tested, so of two Gone blocks in a row
    // the second waits for the next sweep.
    List<Block>* after = node->next.get();
    if (after && after->state == BlockState::Gone) {
      if (after->panel) {
        List<Panel>* above = findPanel(panels, after->panel->column, after->panel->row - 1);
        if (above) above->openBelow = 1;
      }
      if (after->bombHit == 0) removed += 1;
      node->removeNext();
    }
    ChainGroup* group = node->group;
    if (group && node->state == BlockState::Active && group->members >= 3) {
      group->pending += 1;
      node->state = BlockState::Clearing;
      node->timer = 0;
      group->reach = std::max(group->reach, static_cast<float>(node->column));
    }
    node->visited = 0;
  }
  // Linking moves and removes nothing: one index serves every fill.
  const BlockCells cells(blocks, blocks.head->next.get(), findBlock);
  for (List<Block>* node = blocks.head->next.get(); node; node = node->next.get()) {
    if (node->landed == 1) link(cells, node, nullptr);
  }
  return removed;
}

void linkBlocks(BlockHolder& blocks, Block* from, Block* to) {
  link(BlockCells(blocks, blocks.head->next.get(), findBlock), from, to);
}

List<Block>* findBlock(BlockHolder& blocks, int column, int row) {
  for (List<Block>* b = blocks.head->next.get(); b; b = b->next.get()) {
    if (b->column == column && b->row == row) return b;
  }
  return nullptr;
}
