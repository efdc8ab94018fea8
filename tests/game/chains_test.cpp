#include <gtest/gtest.h>

#include <vector>

#include "game/board_fixture.h"

namespace {

using Sounds = std::vector<SoundEffectId>;

class Chains : public BoardFixture {
 protected:
  // A group as the sweep leaves it; one member keeps it from being pruned.
  // Returns its index.
  std::size_t group(int length, int pending, float reach) {
    board().groups.push_back(ChainGroup{1, length, pending, reach});
    return board().groups.size() - 1;
  }

  bool anyClearing() {
    for (const Block& b : board().blocks) {
      if (b.state != BlockState::Active) return true;
    }
    return false;
  }

  // Ticks until `block` lands; returns the sounds of the landing tick.
  Sounds tickUntilLanded(Block& block) {
    for (int t = 0; t < 300; ++t) {
      tick();
      if (block.landed) return takeSounds();
      takeSounds();
    }
    ADD_FAILURE() << "the block never landed";
    return {};
  }

  // A block hanging `above` units over the centre of cell (column, row),
  // falling.
  Block& drop(int column, int row, float above, int kind, bool bomb = false) {
    Block& b = place(column, row, kind, bomb);
    b.y = static_cast<float>(b.y + static_cast<double>(above));
    b.airborne = true;
    locateBlock(board(), b);
    return b;
  }
};

TEST_F(Chains, ScoringFollowsTheChainRules) {
  struct Case {
    const char* what;
    int chain, chainTime;
    int length, pending;
    float reach;
    int points, chainAfter, chainTimeAfter;
    SoundEffectId hit;
  };
  // chainTimeBase 108, as through levels 1 to 5.
  const Case cases[] = {
      {"first clear of 3", 0, 0, 0, 3, 0, 300, 3, 107, SoundEffectId::Hit1},
      {"first clear of 5 reaching column 3", 0, 0, 0, 5, 3, 600, 5, 116, SoundEffectId::Hit2},
      {"group of 3 gains a link at chain 7", 7, 0, 3, 1, 0, 150, 8, 107, SoundEffectId::Hit2},
      {"first clear of 3 at chain 5", 5, 0, 0, 3, 0, 330, 8, 107, SoundEffectId::Hit2},
      // (25 * 0.01f + 1) * 108 is 134.99999939 in double: it must not round up.
      {"reach 5 stays below 135", 0, 0, 0, 3, 5, 300, 3, 133, SoundEffectId::Hit1},
      {"a longer timer is never lowered", 0, 200, 0, 3, 0, 300, 3, 199, SoundEffectId::Hit1},
      {"first clear of 4 at chain 14", 14, 0, 0, 4, 0, 530, 18, 107, SoundEffectId::Hit4},
      {"group of 4 gains 2 at chain 20", 20, 0, 4, 2, 0, 440, 22, 107, SoundEffectId::Hit5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    game->chainTimeBase = 108;
    game->chain = c.chain;
    game->chainTime = c.chainTime;
    const ChainGroup& g = board().groups[group(c.length, c.pending, c.reach)];
    chains();
    EXPECT_EQ(game->score, c.points);
    EXPECT_EQ(game->chain, c.chainAfter);
    EXPECT_EQ(game->chainTime, c.chainTimeAfter);
    EXPECT_EQ(g.length, c.length + c.pending);
    EXPECT_EQ(g.pending, 0);
    EXPECT_EQ(g.reach, 0.0f);
    EXPECT_EQ(g.members, 0);
    EXPECT_EQ(game->chainActive, 1);
    EXPECT_EQ(takeSounds(), Sounds{c.hit});
  }
}

TEST_F(Chains, ATickWithoutLinksOnlyRunsTheTimer) {
  game->chain = 4;
  game->chainTime = 2;
  for (int expected : {1, 0, 0}) {
    chains();
    EXPECT_EQ(game->chainTime, expected);
  }
  EXPECT_EQ(game->chain, 0);  // reset on the tick after the timer ran out
  EXPECT_EQ(game->score, 0);
  EXPECT_EQ(game->chainActive, 0);
  EXPECT_TRUE(takeSounds().empty());
}

TEST_F(Chains, TwoGroupsScoreInListOrderWithOneHitSound) {
  game->chain = 4;
  group(0, 3, 0);  // chains 5, 6, 7: bonus 0 + 10 + 10
  group(0, 3, 0);  // chains 8, 9, 10: bonus 10 + 10 + 10
  chains();
  EXPECT_EQ(game->score, 300 + 20 + 300 + 30);
  EXPECT_EQ(game->chain, 10);
  EXPECT_EQ(takeSounds(), Sounds{SoundEffectId::Hit3});
}

TEST_F(Chains, ThreeInARowClearOnTheTickAfterTheThirdLandsAndAreRemovedThirtyTicksLater) {
  place(0, 5, 0);
  place(1, 5, 0);
  Block& third = drop(2, 5, 2.0f, 0);

  EXPECT_EQ(tickUntilLanded(third), Sounds{SoundEffectId::Ground});
  EXPECT_FALSE(anyClearing());
  EXPECT_EQ(game->score, 0);

  tick();
  for (const Block& b : board().blocks) EXPECT_EQ(b.state, BlockState::Clearing);
  // Three links of a first clear reaching column 2: 300 points and
  // (4 * 0.01 + 1) * 60 = 62 ticks, less this tick.
  EXPECT_EQ(game->score, 300);
  EXPECT_EQ(game->chain, 3);
  EXPECT_EQ(game->chainTime, 61);
  EXPECT_EQ(game->chainActive, 1);
  EXPECT_EQ(takeSounds(), Sounds{SoundEffectId::Hit1});

  for (int t = 0; t < 30; ++t) tick();
  EXPECT_EQ(blockCountOnBoard(), 3);
  tick();  // all three are Gone; a sweep removes every other one of a run
  EXPECT_EQ(blockCountOnBoard(), 1);
  EXPECT_EQ(game->cleared, 2);
  tick();
  EXPECT_EQ(blockCountOnBoard(), 0);
  EXPECT_EQ(game->cleared, 3);
  EXPECT_EQ(game->score, 300);
}

TEST_F(Chains, ALandingNextToAClearingGroupJoinsIt) {
  place(0, 5, 0);
  place(1, 5, 0);
  Block& third = drop(2, 5, 2.0f, 0);
  tickUntilLanded(third);
  tick();
  ASSERT_EQ(third.state, BlockState::Clearing);

  Block& fourth = drop(3, 5, 0.5f, 0);
  tickUntilLanded(fourth);
  ASSERT_EQ(third.state, BlockState::Clearing);  // still there to join
  EXPECT_EQ(fourth.state, BlockState::Active);
  EXPECT_EQ(fourth.group, third.group);
  tick();
  EXPECT_EQ(fourth.state, BlockState::Clearing);
  // The group's fourth link: (10 + 4 * (3 - 2)) * 10 points.
  EXPECT_EQ(game->score, 300 + 140);
  EXPECT_EQ(game->chain, 4);
}

TEST_F(Chains, TheFillTurnsRightBeforeLeft) {
  // A clearing column on the left, a fresh block on the right, and a block
  // landing between them. Visiting the right first, the landing block takes
  // the fresh group and carries the clearing blocks over into it, so its two
  // links score as a first clear (200), not as links 4 and 5 of the old
  // group (300).
  place(0, 5, 0);
  place(0, 4, 0);
  Block& fresh = place(2, 5, 0);
  Block& top = drop(0, 3, 1.0f, 0);
  tickUntilLanded(top);
  tick();
  ASSERT_EQ(top.state, BlockState::Clearing);
  ASSERT_EQ(game->score, 300);

  Block& between = drop(1, 5, 0.5f, 0);
  tickUntilLanded(between);
  EXPECT_EQ(between.group, fresh.group);
  EXPECT_EQ(top.group, fresh.group);
  tick();
  EXPECT_EQ(between.state, BlockState::Clearing);
  EXPECT_EQ(fresh.state, BlockState::Clearing);
  EXPECT_EQ(game->score, 300 + 200);
  EXPECT_EQ(game->chain, 5);
}

TEST_F(Chains, BombsAndTheTopRowNeverJoin) {
  struct Placed {
    int column, row, kind;
    bool bomb;
  };
  struct Case {
    const char* what;
    bool flapsClosed;
    std::vector<Placed> placed;
    Placed faller;
    float above;
    bool ground;
  };
  const Case cases[] = {
      {"a bomb between two blocks of its kind", false, {{0, 5, 0, false}, {1, 5, 0, true}, {2, 5, 0, false}},
       {2, 4, 0, false}, 1.0f, true},
      {"a landing bomb", false, {{0, 5, 0, false}, {1, 5, 0, false}}, {2, 5, 0, true}, 1.0f, true},
      {"another kind", false, {{0, 5, 0, false}, {1, 5, 0, false}}, {2, 5, 1, false}, 1.0f, true},
      {"three waiting on the top row", true, {{3, 0, 0, false}, {2, 0, 0, false}}, {1, 0, 0, false}, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.flapsClosed) closeFlapsFully();
    for (const Placed& p : c.placed) place(p.column, p.row, p.kind, p.bomb);
    Block& faller = drop(c.faller.column, c.faller.row, c.above, c.faller.kind, c.faller.bomb);
    if (c.flapsClosed) faller.x -= 0.8f;  // slides in from the left and stops
    const Sounds landing = tickUntilLanded(faller);
    EXPECT_EQ(landing == Sounds{SoundEffectId::Ground}, c.ground);
    for (int t = 0; t < 3; ++t) tick();
    EXPECT_FALSE(anyClearing());
    EXPECT_EQ(game->score, 0);
  }
}

TEST_F(Chains, ABombHoldsTheChainOpenAndItsVictimsDoNotCount) {
  Block& bomb = place(1, 5, 0, true);
  Block& rowMate = place(3, 5, 1);
  Block& faller = drop(1, 3, 0.0f, 1);
  for (int t = 0; t < 100 && bomb.state == BlockState::Active; ++t) tick();
  ASSERT_EQ(bomb.state, BlockState::Clearing);
  EXPECT_EQ(rowMate.state, BlockState::Clearing);  // the bomb's row
  EXPECT_EQ(faller.state, BlockState::Clearing);   // its column below the top row
  takeSounds();

  tick();
  EXPECT_EQ(game->chain, 1);
  EXPECT_EQ(game->chainTime, 2 * 60 - 1);
  EXPECT_EQ(takeSounds(), Sounds{SoundEffectId::Bomb});

  for (int t = 0; t < 40; ++t) tick();
  EXPECT_EQ(blockCountOnBoard(), 0);
  EXPECT_EQ(game->cleared, 0);
  EXPECT_EQ(game->score, 0);
}

// Groups no block counted go, as a list drops them: of two in a row the
// second waits a tick. The blocks keep the groups they had, whatever went
// before them.
TEST_F(Chains, EmptiedGroupsGoAndTheBlocksKeepTheirOwn) {
  Block& member = place(2, 5, 0);
  const std::size_t first = group(5, 0, 0);
  const std::size_t second = group(2, 0, 0);  // right behind it
  board().groups[first].members = board().groups[second].members = 0;  // no block counted them
  member.group = static_cast<int>(group(7, 0, 0));
  chains();
  ASSERT_EQ(board().groups.size(), 2u);
  EXPECT_EQ(board().groups[0].length, 2);
  ASSERT_EQ(member.group, 1);
  EXPECT_EQ(board().groups[1].length, 7);
  EXPECT_EQ(game->chainActive, 1) << "an emptied group with links still counts until it goes";

  board().groups[1].members = 1;  // counted again, as the block rules do
  chains();
  ASSERT_EQ(board().groups.size(), 1u);
  ASSERT_EQ(member.group, 0);
  EXPECT_EQ(board().groups[0].length, 7);
}

TEST_F(Chains, BlocksAreCountedOnlyInPlay) {
  place(0, 5, 0);
  place(1, 5, 1);
  place(2, 5, 1);
  tick();
  EXPECT_EQ(game->blockCount, 3);
  EXPECT_EQ(game->kindBlocks[0], 1);
  EXPECT_EQ(game->kindBlocks[1], 2);

  game->mode = GameMode::Title;
  game->blockCount = 99;
  tick();
  EXPECT_EQ(game->blockCount, 99);
  EXPECT_EQ(game->kindBlocks[1], 0);
}

}  // namespace
