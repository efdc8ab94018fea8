/*
 * Runs sweepBlocks on small hand-built boards to pin down which Gone blocks leave the list, what
 * the return value counts, and when a group's Active blocks turn to Clearing. The sweep works in
 * place, so each test sets fields directly and reads the same objects back.
 */
#include <gtest/gtest.h>

#include "board/block_rules.h"
#include "board/bare_board.h"
#include "board/sweep.h"

namespace {

TEST(Sweep, RemovingABlockOpensTheCellAboveEvenUnderAClosedFlap) {
  for (int bombHit : {0, 1}) {
    SCOPED_TRACE(bombHit ? "bomb hit" : "cleared by its group");
    Board board;
    Block& keep = board.place(0, 5);
    Block& gone = board.place(2, 1);
    gone.state = BlockState::Gone;
    gone.bombHit = bombHit;
    Panel& flap = *findPanel(board.panels, 2, 0);
    // Both start at 0, so the 1 read back must come from the sweep, with the flap still shut.
    flap.openBelow = 0;
    flap.flapOpen = 0;
    // Only blocks cleared by their group count towards the result.
    EXPECT_EQ(sweepBlocks(board.blocks, board.panels), bombHit ? 0 : 1);
    EXPECT_EQ(flap.openBelow, 1);
    EXPECT_EQ(board.count(), 1);
    // The list's head holds no block; the first real one is head->next.
    EXPECT_EQ(board.blocks.head->next.get(), &keep);
  }
}

TEST(Sweep, OfTwoGoneBlocksInARowTheSecondWaitsForTheNextSweep) {
  Board board;
  board.place(0, 5).state = BlockState::Gone;
  board.place(1, 5).state = BlockState::Gone;
  board.place(2, 5);
  EXPECT_EQ(sweepBlocks(board.blocks, board.panels), 1);
  // Three blocks go to two, then one: each pass removes a single block of the adjacent Gone pair.
  EXPECT_EQ(board.count(), 2);
  EXPECT_EQ(sweepBlocks(board.blocks, board.panels), 1);
  EXPECT_EQ(board.count(), 1);
  EXPECT_EQ(board.blocks.head->next->column, 2);
}

TEST(Sweep, ACompleteGroupStartsClearingAndRecordsItsReach) {
  Board board;
  ChainGroup full;
  full.members = 3;
  ChainGroup small;
  small.members = 2;
  // Placed in column order 3, 1, 2; reach must end as the largest, 3.
  Block* members[3] = {&board.place(3, 5), &board.place(1, 5), &board.place(2, 5)};
  for (Block* b : members) b->group = &full;
  Block& pair = board.place(0, 4);
  pair.group = &small;
  Block& done = board.place(0, 5);
  // Shares the group without being in its members count, so pending ends at 3, not 4.
  done.group = &full;
  done.state = BlockState::Clearing;  // already counted once
  done.timer = 12;

  EXPECT_EQ(sweepBlocks(board.blocks, board.panels), 0);
  for (Block* b : members) {
    EXPECT_EQ(b->state, BlockState::Clearing);
    EXPECT_EQ(b->timer, 0);
    EXPECT_EQ(b->bombHit, 0);
  }
  EXPECT_EQ(full.pending, 3);
  EXPECT_EQ(full.reach, 3.0f);
  EXPECT_EQ(done.timer, 12);
  EXPECT_EQ(pair.state, BlockState::Active);
  EXPECT_EQ(small.pending, 0);
}

}  // namespace
