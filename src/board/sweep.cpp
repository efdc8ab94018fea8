#include "board/sweep.h"

#include <algorithm>
#include <array>

namespace {

bool activeOrClearing(const Block& block) {
  return block.state == BlockState::Active || block.state == BlockState::Clearing;
}

// The first block of each cell of the grid, in list order, for the fills of
// one sweep, which move and remove nothing: neighbour look-ups without
// walking the blocks. Places off the table walk, so the answer is always
// what findBlock would give.
class BlockCells {
 public:
  explicit BlockCells(Board& board) : board_(board) {
    for (Block& b : board.blocks) {
      if (inside(b.column, b.row) && !cells_[index(b.column, b.row)]) cells_[index(b.column, b.row)] = &b;
    }
  }
  Block* at(int column, int row) const {
    return inside(column, row) ? cells_[index(column, row)] : findBlock(board_, column, row);
  }
  ChainGroup& group(int index) const { return board_.groups[static_cast<std::size_t>(index)]; }

 private:
  static constexpr int kSide = 16;  // columns and rows the table covers (the board has at most 8 x 6)
  static bool inside(int column, int row) { return column >= 0 && column < kSide && row >= 0 && row < kSide; }
  static std::size_t index(int column, int row) { return static_cast<std::size_t>(row * kSide + column); }
  Board& board_;
  std::array<Block*, kSide * kSide> cells_{};
};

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
    from->visited = true;
    if (to->row <= 0 || to->airborne || !activeOrClearing(*to) || to->kind != from->kind || to->bomb) {
      return;
    }
    // The group that already counts two or more absorbs the neighbour;
    // otherwise the block gives up its smaller group.
    if (from->group != kNoGroup && cells.group(from->group).members >= 2) {
      to->group = from->group;
      cells.group(to->group).members += 1;
    } else {
      from->group = to->group;
      if (to->group != kNoGroup) cells.group(to->group).members += 1;
    }
    linkNeighbours(cells, to);
    return;
  }
  if (from->visited || !activeOrClearing(*from)) return;
  from->visited = true;
  linkNeighbours(cells, from);
}

}  // namespace

int sweepBlocks(Board& board) {
  int removed = 0;
  std::vector<Block>& blocks = board.blocks;
  // A Gone block goes only when the block before it stays (or it is the
  // first): of two Gone blocks in a row the second waits for the next sweep.
  std::size_t kept = 0;
  bool previousRemoved = false;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    Block& b = blocks[i];
    if (b.state == BlockState::Gone && !previousRemoved) {
      previousRemoved = true;
      if (b.inCell) {
        if (Panel* above = cellAt(board, b.column, b.row - 1)) above->openBelow = true;
      }
      if (!b.bombHit) removed += 1;
      continue;
    }
    previousRemoved = false;
    if (b.group != kNoGroup && b.state == BlockState::Active) {
      ChainGroup& group = board.groups[static_cast<std::size_t>(b.group)];
      if (group.members >= 3) {
        group.pending += 1;
        b.state = BlockState::Clearing;
        b.timer = 0;
        group.reach = std::max(group.reach, static_cast<float>(b.column));
      }
    }
    b.visited = false;
    if (kept != i) blocks[kept] = b;
    ++kept;
  }
  blocks.resize(kept);
  const BlockCells cells(board);
  for (Block& b : blocks) {
    if (b.landed) link(cells, &b, nullptr);
  }
  return removed;
}

Block* findBlock(Board& board, int column, int row) {
  for (Block& b : board.blocks) {
    if (b.column == column && b.row == row) return &b;
  }
  return nullptr;
}
