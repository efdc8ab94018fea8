/*
 * Stores the grid column by column in one vector, which growGrid rebuilds and cellAt indexes.
 * Lookups rely on the field's sizes matching that vector, so both change together. Growing
 * replaces the vector, so earlier Panel pointers dangle.
 */
#include "board/board.h"

#include "shared/plain_values.h"

bool operator==(const Board& a, const Board& b) { return sameValues(a, b); }

void growGrid(Board& board, int addColumns, int addRows) {
  Field& field = board.field;
  const int c0 = field.columns;
  const int r0 = field.rows;
  const int columns = c0 + addColumns;
  const int rows = r0 + addRows;
  std::vector<Panel> cells;
  cells.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      Panel panel;
      if (c < c0 && r < r0) {
        // This lookup needs the old row count, so the field's sizes change only after the loop.
        panel = *cellAt(board, c, r);
      } else {
        panel.row = r;
        panel.column = c;
        panel.scale = field.cellSize;
        panel.x = static_cast<float>(static_cast<double>(c) * panel.scale * 2);
        panel.y = static_cast<float>(-static_cast<double>(r) * panel.scale * 2);
      }
      if (c >= c0) panel.offsetX = static_cast<float>((c - c0) * 5 + 25);
      // Growing from 4 to 5 rows opens old row 3; row 4 becomes the floor.
      panel.openBelow = r != rows - 1;
      if (r == 0) panel.hasFlap = true;
      cells.push_back(panel);
    }
  }
  board.cells = std::move(cells);
  field.columns = columns;
  field.rows = rows;
}

namespace {

// Where cell (column, row) sits in Board::cells, or -1 off the grid.
long cellIndex(const Field& f, int column, int row) {
  if (column < 0 || column >= f.columns || row < 0 || row >= f.rows) return -1;
  // With 5 rows, cell (2, 3) is at 13.
  return static_cast<long>(column) * f.rows + row;
}

}  // namespace

const Panel* cellAt(const Board& board, int column, int row) {
  const long i = cellIndex(board.field, column, row);
  return i < 0 ? nullptr : &board.cells[static_cast<std::size_t>(i)];
}

Panel* cellAt(Board& board, int column, int row) {
  const long i = cellIndex(board.field, column, row);
  return i < 0 ? nullptr : &board.cells[static_cast<std::size_t>(i)];
}

const Panel* cellOf(const Board& board, const Block& block) {
  // Truncation can give a block left of the grid column 0, so inCell decides.
  return block.inCell ? cellAt(board, block.column, block.row) : nullptr;
}

void glideColumnsIn(Board& board) {
  for (Panel& p : board.cells) {
    // 25 becomes 23.95; scaling alone would only approach 0.
    p.offsetX = static_cast<float>(static_cast<double>(p.offsetX) * 0.96f - 0.05f);
    if (!(p.offsetX > 0)) p.offsetX = 0;
  }
}
