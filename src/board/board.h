// The board of a run as one plain value: the geometry and pace, the grid of
// cells, the blocks and the groups that chain. Copies are independent and
// compare field by field.
#pragma once

#include <tuple>
#include <vector>

#include "board/chain_group.h"
#include "board/field.h"
#include "board/pieces.h"

struct Board {
  Field field;
  // field.columns x field.rows cells, column by column: cell (c, r) at
  // c * field.rows + r. The rules walk them in this order.
  std::vector<Panel> cells;
  // In the order they came; the rules depend on it (the first block of a
  // cell is the one found there, contact is settled pair by pair in order).
  std::vector<Block> blocks;
  // The groups in the order they formed; a block's `group` indexes this.
  std::vector<ChainGroup> groups;
};

inline auto fieldsOf(const Board& b) { return std::tie(b.field, b.cells, b.blocks, b.groups); }
bool operator==(const Board& a, const Board& b);
inline bool operator!=(const Board& a, const Board& b) { return !(a == b); }

// Grows the grid by addColumns columns and addRows rows, re-initialising the
// existing cells' flags. New columns start offset to the right and glide in.
void growGrid(Board& board, int addColumns, int addRows);

// The cell at (column, row), or null off the grid.
Panel* cellAt(Board& board, int column, int row);
const Panel* cellAt(const Board& board, int column, int row);

// The cell a block's centre lies in, or null.
const Panel* cellOf(const Board& board, const Block& block);

// One tick of the columns gliding in: each offset decays towards 0 and
// stops exactly there.
void glideColumnsIn(Board& board);
