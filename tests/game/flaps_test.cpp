#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "game/board_fixture.h"

namespace {

using Sounds = std::vector<SoundEffectId>;

class Flaps : public BoardFixture {
 protected:
  std::vector<Panel*> flaps() {
    std::vector<Panel*> out;
    for (Panel& p : board().cells) {
      if (p.hasFlap) out.push_back(&p);
    }
    return out;
  }

  // Every cell below the top row holds a resting block.
  void fillBelowTopRow() {
    for (int c = 0; c < field().columns; ++c) {
      for (int r = 1; r < field().rows; ++r) place(c, r, (c + r) % 2);
    }
  }
};

TEST_F(Flaps, HoldingHeatsPerClosingFlapAndReleasedFlapsCoolOnceTheyHangOpen) {
  for (int t = 1; t <= 30; ++t) {
    flapAction(*game, 1);
    EXPECT_EQ(game->heat, 4 * t);
    if (t == 9) {
      for (Panel* f : flaps()) EXPECT_EQ(f->flapAngle, 0.0f);
    }
  }
  for (Panel* f : flaps()) {
    EXPECT_EQ(f->flapOpen, 0);
    EXPECT_EQ(f->openBelow, 0);
  }
  for (int t = 1; t <= 8; ++t) flapAction(*game, 0);
  EXPECT_EQ(game->heat, 120);  // at 80 degrees a flap does not cool yet
  for (Panel* f : flaps()) {
    EXPECT_EQ(f->flapAngle, 80.0f);
    EXPECT_EQ(f->flapOpen, 1);
    EXPECT_EQ(f->openBelow, 1);
  }
  flapAction(*game, 0);
  EXPECT_EQ(game->heat, 60);
  flapAction(*game, 0);
  EXPECT_EQ(game->heat, 0);
  flapAction(*game, 0);
  EXPECT_EQ(game->heat, 0);
  for (Panel* f : flaps()) EXPECT_EQ(f->flapAngle, 90.0f);
}

TEST_F(Flaps, FullHeatForcesTheFlapsOpenFor45Ticks) {
  game->heat = 5996;
  flapAction(*game, 1);  // four closing flaps reach exactly 6000
  EXPECT_EQ(game->heat, 6000);
  EXPECT_EQ(game->overheatTicks, 45);
  for (int t = 1; t <= 45; ++t) {
    flapAction(*game, 1);  // the held action has no effect
    EXPECT_EQ(game->overheatTicks, 45 - t);
    EXPECT_EQ(game->heat, 6000 - t * (50 + 4 * 15));
  }
  for (Panel* f : flaps()) EXPECT_EQ(f->flapOpen, 1);
  flapAction(*game, 1);
  EXPECT_EQ(game->heat, 1050 + 4);
  for (Panel* f : flaps()) EXPECT_EQ(f->flapAngle, 80.0f);
}

TEST_F(Flaps, BlocksOnTheTopRowHeatMoreTheLowerTheyHang) {
  struct Case {
    std::vector<float> hangs;  // block y relative to its top-row cell centre
    int heatBefore, heatAfter, overheat;
  };
  const Case cases[] = {
      {{0.0f}, 0, 4 + 5, 0},
      {{0.3f}, 0, 4 + 5, 0},                   // above the centre counts as level
      {{-0.5f}, 0, 321, 0},                    // r = 0.25: 5 + 312.5
      {{-0.9f}, 0, 1021, 0},                   // r = 0.45: 5 + 1012.5 (just below)
      {{-0.5f, -0.5f}, 0, 638, 0},             // truncated after every block
      {{-0.9f}, 5990, 6000, 45},
  };
  for (const Case& c : cases) {
    SetUp();
    game->heat = c.heatBefore;
    int column = 0;
    for (float hang : c.hangs) {
      Block& b = place(column++, 0, 0);
      b.y = hang;
      locateBlock(board(), b);
    }
    flapAction(*game, 1);
    EXPECT_EQ(game->heat, c.heatAfter) << c.hangs.size() << " blocks from " << c.hangs[0];
    EXPECT_EQ(game->overheatTicks, c.overheat);
  }
}

TEST_F(Flaps, ABlockUnderAFlapKeepsItStill) {
  place(2, 1, 0);
  for (int t = 0; t < 30; ++t) flapAction(*game, 1);
  EXPECT_EQ(game->heat, 3 * 30);
  EXPECT_EQ(panel(2, 0).flapAngle, 90.0f);
  EXPECT_TRUE(panel(2, 0).flapOpen);
  EXPECT_EQ(panel(1, 0).flapAngle, 0.0f);
  for (int t = 0; t < 9; ++t) flapAction(*game, 0);
  EXPECT_EQ(game->heat, 90 - 3 * 15);  // only the three moving flaps cool
}

TEST_F(Flaps, ReleasedFlapsDropAnArrivingBlockIntoTheFirstColumn) {
  Block& block = *spawnBlock(board(), 1, false);
  for (int t = 0; t < 1000 && !block.landed; ++t) {
    takeSounds();
    tick(0);
  }
  ASSERT_TRUE(block.landed);
  EXPECT_EQ(takeSounds(), Sounds{SoundEffectId::Ground});
  EXPECT_EQ(block.column, 0);
  EXPECT_EQ(block.row, 5);
  EXPECT_NEAR(block.x, 0.0f, 1e-6f);  // pulled halfway to the centre every tick
  EXPECT_EQ(block.y, -10.0f);
}

TEST_F(Flaps, WithEveryFlapClosedBlocksQueueBackToTheSpawnCell) {
  closeFlapsFully();
  int refusedInARow = 0;
  for (int t = 0; t < 1500; ++t) {
    if (t % 40 == 0) {
      refusedInARow = spawnBlock(board(), t / 40 % 2, false) ? 0 : refusedInARow + 1;
    }
    tick();
  }
  EXPECT_GE(refusedInARow, 10);

  std::vector<Block*> queue;
  for (Block& b : board().blocks) queue.push_back(&b);
  std::sort(queue.begin(), queue.end(), [](Block* a, Block* b) { return a->x > b->x; });
  ASSERT_GE(queue.size(), 14u);
  EXPECT_FLOAT_EQ(queue[0]->x, 6.0f);  // the centre of the last column
  for (size_t i = 0; i < queue.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      EXPECT_NEAR(queue[i - 1]->x - queue[i]->x, 2.0f, 1e-5f);
    }
    EXPECT_EQ(queue[i]->y, 0.0f);
    // The four on the grid wait at rest at their cell centres.
    if (i < 4) {
      EXPECT_FALSE(queue[i]->airborne);
    }
  }
  EXPECT_EQ(queue.back()->column, -10);
  EXPECT_EQ(game->score, 0);
}

TEST_F(Flaps, AFieldFullForMoreThan120TicksEndsTheRun) {
  fillBelowTopRow();
  for (int t = 1; t <= 120; ++t) floors();
  EXPECT_EQ(game->fullTicks, 120);
  EXPECT_EQ(game->mode, GameMode::Play);
  EXPECT_TRUE(takeSounds().empty());
  game->modeTicks = 500;
  floors();
  EXPECT_EQ(game->mode, GameMode::GameOver);
  EXPECT_EQ(game->modeTicks, 0);
  EXPECT_EQ(takeSounds(), Sounds{SoundEffectId::Finish});

  const int before = game->fullTicks;
  floors();  // outside Play the count stands still
  EXPECT_EQ(game->fullTicks, before);
}

TEST_F(Flaps, TheFullFieldCountRestartsWhenTheFieldIsNoLongerFull) {
  struct Case {
    const char* what;
    std::function<void(Game&, Block&)> disturb;
  };
  const Case cases[] = {
      {"a chain group is running", [](Game& g, Block&) { g.chainActive = 1; }},
      {"a block leaves the count", [](Game&, Block& b) { b.airborne = true; }},
      {"a bomb rests in row 1", [](Game&, Block& b) { b.bomb = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fillBelowTopRow();
    for (int t = 0; t < 50; ++t) floors();
    ASSERT_EQ(game->fullTicks, 50);
    c.disturb(*game, *findBlock(board(), 0, 1));
    floors();
    EXPECT_EQ(game->fullTicks, 0);
  }
}

// The tick only asks for the record, with the run as it ended; the files
// are the caller's.
TEST_F(Flaps, AFullFieldAsksToRecordALiveRunButNotAReplay) {
  for (int replaying : {1, 0}) {
    SCOPED_TRACE(replaying ? "replay" : "live run");
    SetUp();
    game->replaying = replaying;
    game->score = 1230;
    game->level = 3;
    fillBelowTopRow();
    TickOutput out;
    for (int t = 0; t <= 120; ++t) out = floors();
    EXPECT_EQ(game->mode, GameMode::GameOver);
    EXPECT_EQ(game->replaying, 0);
    EXPECT_EQ(out.runFinished, replaying == 0);
    if (!replaying) {
      EXPECT_EQ(out.finishedRun.score, 1230);
      EXPECT_EQ(out.finishedRun.level, 3);
    }
    EXPECT_TRUE(game->scores.empty());
    EXPECT_FALSE(test::fileExists(dir.file("score.dat")));
  }
}

// Any pattern of holds and releases keeps the board sound, while spawns come
// faster and in more kinds than the board can take, columns are added on the
// way and the field fills up with a queue behind it: nothing leaves the
// grid, heat stays in range, no block keeps a released group.
TEST_F(Flaps, AnyActionPatternKeepsTheBoardSound) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  int action = 0;
  int spawned = 0;
  bool wasFull = false;
  for (int t = 0; t < 20000; ++t) {
    if (next() % 16 == 0) action = action ? 0 : 1 + static_cast<int>(next() % 60);
    const bool late = t >= 10000;
    const bool bomb = spawned % 13 == 12 && t < 15000;
    if (t % (late ? 8 : 25) == 0 && spawnBlock(board(), spawned % (late ? 5 : 3), bomb)) {
      spawned += 1;
    }
    if (t % 5000 == 4999) growGrid(board(), 1, 0);
    tick(action);
    wasFull = wasFull || game->stackedCount >= (field().rows - 1) * field().columns;
    game->fullTicks = 0;  // stay in Play

    ASSERT_GE(game->heat, 0);
    ASSERT_LE(game->heat, 6000);
    const int groups = static_cast<int>(board().groups.size());
    int count = 0;
    const double bottom = -2.0 * (field().rows - 1) - 1.0;
    for (const Block& b : board().blocks) {
      ++count;
      ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y)) << "tick " << t;
      ASSERT_LE(b.y, 1.0f) << "tick " << t;
      ASSERT_GE(b.y, bottom) << "tick " << t;
      ASSERT_LE(b.x, 2.0 * (field().columns - 1) + 1.0) << "tick " << t;
      ASSERT_TRUE(b.group == kNoGroup || (b.group >= 0 && b.group < groups)) << "tick " << t;
    }
    ASSERT_LE(count, field().columns * field().rows + 20) << "tick " << t;
  }
  EXPECT_TRUE(wasFull);
  EXPECT_GT(game->cleared, 100);
}

}  // namespace
