/*
 * Checks what one call of sweepBlocks does to blocks placed by hand, with their states and groups
 * set directly and no step run in between. Gone blocks leave the list, subject to their order in
 * it, and the cell above is opened. Active blocks of a large enough group turn to Clearing, which
 * does not yet count in the result.
 */
#include <gtest/gtest.h>

#include "board/block_rules.h"
#include "board/bare_board.h"
#include "board/sweep.h"

namespace {

TEST(Sweep, RemovingABlockOpensTheCellAboveEvenUnderAClosedFlap) {
  for (bool bombHit : {false, true}) {
    SCOPED_TRACE(bombHit ? "bomb hit" : "cleared by its group");
    BareBoard board;
    board.place(0, 5);
    Block& gone = board.place(2, 1);
    gone.state = BlockState::Gone;
    gone.bombHit = bombHit;
    Panel& flap = board.panel(2, 0);
    flap.openBelow = false;
    flap.flapOpen = false;
    // Only blocks cleared by their group count towards the result.
    EXPECT_EQ(sweepBlocks(board), bombHit ? 0 : 1);
    EXPECT_TRUE(flap.openBelow);
    ASSERT_EQ(board.count(), 1);
    EXPECT_EQ(board.blocks[0].column, 0);
  }
}

TEST(Sweep, OfTwoGoneBlocksInARowTheSecondWaitsForTheNextSweep) {
  BareBoard board;
  board.place(0, 5).state = BlockState::Gone;
  board.place(1, 5).state = BlockState::Gone;
  board.place(2, 5);
  board.place(3, 5).state = BlockState::Gone;
  // The first goes, the second waits; the fourth follows a block that stays.
  EXPECT_EQ(sweepBlocks(board), 2);
  ASSERT_EQ(board.count(), 2);
  EXPECT_EQ(board.blocks[0].column, 1);
  // The block that waited now heads the list, so this sweep takes it.
  EXPECT_EQ(sweepBlocks(board), 1);
  ASSERT_EQ(board.count(), 1);
  EXPECT_EQ(board.blocks[0].column, 2);
}

TEST(Sweep, ACompleteGroupStartsClearingAndRecordsItsReach) {
  BareBoard board;
  // Sized before the references below are taken, since a later resize could leave them dangling.
  board.groups.resize(2);
  ChainGroup& full = board.groups[0];
  full.members = 3;
  ChainGroup& small = board.groups[1];
  small.members = 2;
  Block* members[3] = {&board.place(3, 5), &board.place(1, 5), &board.place(2, 5)};
  for (Block* b : members) b->group = 0;
  Block& pair = board.place(0, 4);
  pair.group = 1;
  Block& done = board.place(0, 5);
  done.group = 0;
  done.state = BlockState::Clearing;  // already counted once
  done.timer = 12;

  EXPECT_EQ(sweepBlocks(board), 0);
  for (Block* b : members) {
    EXPECT_EQ(b->state, BlockState::Clearing);
    EXPECT_EQ(b->timer, 0);
    EXPECT_FALSE(b->bombHit);
  }
  // Four blocks carry group 0, but the one already Clearing is not counted again, so 3 and not 4.
  EXPECT_EQ(full.pending, 3);
  EXPECT_EQ(full.reach, 3.0f);
  EXPECT_EQ(done.timer, 12);
  EXPECT_EQ(pair.state, BlockState::Active);
  EXPECT_EQ(small.pending, 0);
}

}  // namespace
