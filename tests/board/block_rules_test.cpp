#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "board/block_rules.h"
#include "board/bare_board.h"
#include "board/sweep.h"

namespace {

TEST(BlockRules, SpawnIsRefusedWhileTheSpawnCellIsTaken) {
  BareBoard board;
  Block* first = spawnBlock(board, 1, false);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->x, -20.0f);
  EXPECT_FLOAT_EQ(first->y, 0.0f);
  EXPECT_EQ(first->column, -10);
  EXPECT_EQ(first->kind, 1);
  EXPECT_EQ(first->state, BlockState::Active);
  EXPECT_EQ(spawnBlock(board, 0, false), nullptr);

  board.step();  // one slide step to the right: column -9
  EXPECT_FLOAT_EQ(first->x, static_cast<float>(-20.0f + 1.0f / 12.0f));
  EXPECT_EQ(first->column, -9);
  Block* bomb = spawnBlock(board, 0, true);
  ASSERT_NE(bomb, nullptr);
  EXPECT_TRUE(bomb->bomb);
}

TEST(BlockRules, LocateFindsTheFirstPanelOrTruncatesTowardZero) {
  struct Case {
    float x, y;
    bool onPanel;
    int column, row;
  };
  const Case cases[] = {
      {0.0f, 0.0f, true, 0, 0},
      {1.0f, -1.0f, true, 0, 0},    // corner of four cells: the earliest panel
      {1.0f, -3.0f, true, 0, 1},    // upper cell of a column wins
      {3.0f, -2.0f, true, 1, 1},    // left cell of a row wins
      {6.9f, -10.5f, true, 3, 5},
      {-1.0f, 0.0f, true, 0, 0},    // left edge of the grid
      {-1.5f, 0.0f, false, 0, 0},   // -2s < x < -s still counts as column 0
      {-2.0f, 0.0f, false, -1, 0},
      {-20.0f, 0.0f, false, -10, 0},
      {-19.9f, 0.5f, false, -9, 0},
      {9.5f, -4.0f, false, 4, 2},   // right of the grid
  };
  BareBoard board;
  Block* block = spawnBlock(board, 0, false);
  for (const Case& c : cases) {
    block->x = c.x;
    block->y = c.y;
    locateBlock(board, *block);
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    EXPECT_EQ(block->inCell, c.onPanel);
    EXPECT_EQ(block->column, c.column);
    EXPECT_EQ(block->row, c.row);
  }
}

TEST(BlockRules, AnOpenTopRowCellCapturesFromAQuarterBeforeToAHalfPastItsCentre) {
  struct Case {
    float x;
    bool openBelow;
    bool slides;
  };
  const Case cases[] = {
      {-0.26f, true, true}, {-0.25f, true, false}, {0.0f, true, false}, {0.5f, true, false},
      {0.51f, true, true},  {0.0f, false, true},    // a closed flap carries it on
  };
  for (const Case& c : cases) {
    BareBoard board;
    Block& block = board.place(0, 0);
    block.x = c.x;
    board.panel(0, 0).openBelow = c.openBelow;
    moveBlock(board, block);
    SCOPED_TRACE(testing::Message() << "x " << c.x << " openBelow " << c.openBelow);
    EXPECT_EQ(block.vx == board.field.slideSpeed, c.slides);
    EXPECT_TRUE(block.airborne);
  }
}

TEST(BlockRules, AFallFromRestCoversOneCellSizeInFallSteps) {
  for (int steps : {24, 12, 5}) {
    SCOPED_TRACE(steps);
    BareBoard board;
    board.field.fallSteps = steps;
    board.field.gravity = static_cast<float>(2.0 / (steps * (steps + 1.0)));
    Block& block = board.place(2, 1);
    for (int t = 0; t < steps - 1; ++t) board.step();
    EXPECT_GT(block.y, -3.0f + 1e-3f);
    board.step();
    EXPECT_NEAR(block.y, -3.0f, 1e-5f);
    EXPECT_TRUE(block.airborne);
    EXPECT_FLOAT_EQ(block.x, 4.0f);  // held in its column
  }
}

TEST(BlockRules, AFallingBlockComesToRestExactlyOnePitchAboveTheBlockBelow) {
  for (bool fallerFirst : {false, true}) {
    SCOPED_TRACE(fallerFirst ? "faller first in the list" : "resting block first");
    BareBoard board;
    Block* faller = nullptr;
    Block* base = nullptr;
    if (fallerFirst) {
      faller = &board.place(1, 1);
      base = &board.place(1, 5);
    } else {
      base = &board.place(1, 5);
      faller = &board.place(1, 1);
    }
    int landings = 0;
    int landedAt = -1;
    for (int t = 0; t < 300; ++t) {
      board.step();
      EXPECT_GE(faller->y - base->y, 1.95f) << "tick " << t;
      if (faller->landed) {
        landings += 1;
        landedAt = t;
      }
    }
    EXPECT_EQ(landings, 1);
    EXPECT_FALSE(faller->airborne);
    EXPECT_EQ(faller->y, -8.0f);
    EXPECT_EQ(faller->x, 2.0f);
    EXPECT_EQ(faller->row, 4);
    EXPECT_EQ(faller->timer, 299 - landedAt);  // the glow restarted at the landing
    EXPECT_EQ(base->y, -10.0f);
  }
}

TEST(BlockRules, ABlockEnteringTheCellAboveABombBlastsACross) {
  // Every cell of the grid holds a resting block; the bomb sits in row 1 of
  // column 1 and the falling block comes down into the top-row cell above it.
  for (bool flapOpen : {true, false}) {
    SCOPED_TRACE(flapOpen ? "flap released" : "flap held closed");
    BareBoard board;
    Block* dropper = nullptr;
    Block* bomb = nullptr;
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 6; ++r) {
        const bool isBomb = c == 1 && r == 1;
        Block& b = board.place(c, r, 2, isBomb);
        if (c == 1 && r == 0) dropper = &b;
        if (isBomb) bomb = &b;
      }
    }
    dropper->kind = 3;
    board.panel(1, 0).flapOpen = flapOpen;
    board.step();

    std::set<std::pair<int, int>> expected;
    if (flapOpen) {
      expected = {{0, 1}, {1, 1}, {2, 1}, {3, 1},  // its row
                  {1, 2}, {1, 3}, {1, 4}, {1, 5},  // its column below the top row
                  {2, 0}, {0, 0}, {0, 2}, {2, 2}}; // its diagonal neighbours
    }
    for (const Block& b : board.blocks) {
      const bool hit = expected.count({b.column, b.row}) != 0;
      SCOPED_TRACE(testing::Message() << "cell " << b.column << "," << b.row);
      EXPECT_EQ(b.state, hit ? BlockState::Clearing : BlockState::Active);
      EXPECT_EQ(b.bombHit, hit);
    }
    EXPECT_EQ(bomb->kind, flapOpen ? 3 : 2);  // the bomb takes the kind of the block above
  }
}

TEST(BlockRules, BlastCellTouchesOnlyTheFirstBlockOfACellAndOnlyIfActive) {
  BareBoard board;
  EXPECT_FALSE(blastCell(board, 2, 3));  // empty cell

  Block& first = board.place(2, 3);
  Block& second = board.place(2, 3);
  first.state = BlockState::Gone;
  EXPECT_FALSE(blastCell(board, 2, 3));
  EXPECT_EQ(second.state, BlockState::Active);

  first.state = BlockState::Active;
  first.timer = 17;
  EXPECT_TRUE(blastCell(board, 2, 3));
  EXPECT_EQ(first.state, BlockState::Clearing);
  EXPECT_EQ(first.timer, 0);
  EXPECT_TRUE(first.bombHit);
  EXPECT_EQ(second.state, BlockState::Active);
}

TEST(BlockRules, ClearingEndsAfterThirtyTicksAndTheCeilingReflects) {
  BareBoard board;
  Block& block = board.place(0, 5);
  block.state = BlockState::Clearing;
  block.timer = 0;
  for (int t = 0; t < 30; ++t) moveBlock(board, block);
  EXPECT_EQ(block.state, BlockState::Clearing);
  moveBlock(board, block);
  EXPECT_EQ(block.state, BlockState::Gone);
  EXPECT_EQ(block.timer, 0);

  // On the lift there is no gravity: the speed is kept until the ceiling.
  Block& lifted = *spawnBlock(board, 0, false);
  lifted.y = 0.9f;
  lifted.vy = 0.25f;
  moveBlock(board, lifted);
  EXPECT_EQ(lifted.y, 1.0f);
  EXPECT_EQ(lifted.vy, -0.25f);
}

}  // namespace
