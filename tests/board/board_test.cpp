/*
 * Checks how the grid grows and how a whole Board behaves as a value. The grid tests call growGrid
 * on plain boards and read the cells back in storage order, then glideColumnsIn brings a new
 * column to rest. The last test steps a board and its copy separately through stepBlocks, so their
 * equality needs a step that depends on the board alone.
 */
#include <gtest/gtest.h>

#include "board/bare_board.h"
#include "board/board.h"

namespace {

TEST(BoardGrid, GrowOnAnEmptyGridMakesTwentyFourCellsColumnByColumn) {
  Board board;
  growGrid(board, 4, 6);
  EXPECT_EQ(board.field.columns, 4);
  EXPECT_EQ(board.field.rows, 6);
  ASSERT_EQ(board.cells.size(), 24u);
  for (int n = 0; n < 24; ++n) {
    const Panel& p = board.cells[static_cast<std::size_t>(n)];
    SCOPED_TRACE(n);
    // Rows run fastest: with six rows, index 13 is column 2, row 1.
    EXPECT_EQ(p.column, n / 6);
    EXPECT_EQ(p.row, n % 6);
    EXPECT_EQ(&p, cellAt(board, p.column, p.row));
    EXPECT_EQ(p.hasFlap, p.row == 0);
    EXPECT_EQ(p.openBelow, p.row != 5);
    // Each further column starts 5 further out: column 0 at 25, column 3 at 40.
    EXPECT_FLOAT_EQ(p.offsetX, static_cast<float>(25 + 5 * p.column));
  }
  const Panel* corner = cellAt(board, 3, 5);
  ASSERT_NE(corner, nullptr);
  EXPECT_FLOAT_EQ(corner->x, 6.0f);
  EXPECT_FLOAT_EQ(corner->y, -10.0f);
  for (auto [column, row] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 6}}) EXPECT_EQ(cellAt(board, column, row), nullptr);
}

TEST(BoardGrid, GrowingKeepsTheOldCellsAndResetsTheirFloors) {
  struct Case {
    int addColumns;
    std::size_t cells;
  };
  // growGrid adds its arguments to the grid: one more column of six rows makes 30 cells, and
  // adding nothing must still reset the floors.
  for (const Case c : {Case{1, 30}, Case{0, 24}}) {
    SCOPED_TRACE(c.addColumns);
    Board board;
    growGrid(board, 4, 6);
    for (Panel& p : board.cells) {
      p.offsetX = 0;
      p.openBelow = false;  // as if flaps and stacks had closed every floor
      p.flapAngle = 30;
    }
    growGrid(board, c.addColumns, 0);
    ASSERT_EQ(board.cells.size(), c.cells);
    for (std::size_t n = 0; n < board.cells.size(); ++n) {
      const Panel& p = board.cells[n];
      const bool old = n < 24;
      EXPECT_EQ(p.column, static_cast<int>(n / 6));
      // The stagger counts from the first added column, so column 4 starts at 25, not 45.
      EXPECT_FLOAT_EQ(p.offsetX, old ? 0.0f : 25.0f);  // old cells keep their place, new ones glide in
      EXPECT_FLOAT_EQ(p.flapAngle, old ? 30.0f : 90.0f);
      EXPECT_EQ(p.openBelow, p.row != 5);
    }
  }
}

TEST(BoardGrid, ANewColumnGlidesInAndStopsExactlyInPlace) {
  Board board;
  growGrid(board, 1, 1);
  Panel& panel = board.cells[0];
  ASSERT_EQ(panel.offsetX, 25.0f);
  int ticks = 0;
  // Only an exact zero ends the loop; the cap keeps a glide that never gets there from hanging the
  // test.
  while (panel.offsetX != 0 && ticks < 10000) {
    const float before = panel.offsetX;
    glideColumnsIn(board);
    EXPECT_LT(panel.offsetX, before);
    ++ticks;
  }
  EXPECT_EQ(panel.offsetX, 0.0f);
  EXPECT_LT(ticks, 200);
  glideColumnsIn(board);
  EXPECT_EQ(panel.offsetX, 0.0f);
}

TEST(BoardValue, ACopyIsIndependentAndEqualUntilEitherChanges) {
  BareBoard original;
  original.place(1, 5, 2);
  original.place(2, 5, 3, true);
  original.groups.push_back(ChainGroup{1, 0, 0, 0});
  original.blocks[0].group = 0;

  Board copy = original;
  EXPECT_TRUE(copy == original);
  stepBlocks(copy);
  EXPECT_TRUE(copy != original);
  stepBlocks(original);
  EXPECT_TRUE(copy == original) << "the same rules on the same board give the same board";

  // Every part of the value counts: one field of each piece is enough.
  struct Change {
    const char* what;
    void (*change)(Board&);
  };
  const Change changes[] = {
      {"field", [](Board& b) { b.field.slideSpeed *= 2; }},
      {"cell", [](Board& b) { b.cells[7].flapOpen = !b.cells[7].flapOpen; }},
      {"block", [](Board& b) { b.blocks[1].colourKind += 1; }},
      {"group", [](Board& b) { b.groups[0].reach = 0.5f; }},
      {"block order", [](Board& b) { std::swap(b.blocks[0], b.blocks[1]); }},
      {"a real's sign", [](Board& b) { b.blocks[0].vx = -b.blocks[0].vx; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that no earlier change makes the boards differ.
    Board changed = copy;
    c.change(changed);
    EXPECT_FALSE(changed == copy);
  }
}

}  // namespace
