/*
 * Drives trySpawn and tryLevelUp directly on a game whose counters the test has written, so no
 * frames are played. Spawning state carries over from call to call: spawnCount decides the place
 * in the rhythm and the tenth and bomb spawns, while spawnKind holds the rotation. A level-up
 * needs cleared to reach nextLevelAt before the call, and its effects and music section come back
 * in a TickOutput.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "game/spawning.h"
#include "game_harness.h"

namespace {

using test::GameHarness;

int blocksOnBoard(const Game& game) { return static_cast<int>(game.board.blocks.size()); }

// Runs one due spawn with the spawn cell free; returns the new block.
const Block* spawnNow(Game& game) {
  // Only the block list is emptied: blockCount and kindBlocks keep what the test wrote, so a
  // crowded board can be posed with the spawn cell free.
  game.board.blocks.clear();
  game.playTicks = game.nextSpawnTick;
  trySpawn(game);
  return game.board.blocks.empty() ? nullptr : &game.board.blocks.front();
}

TEST(Spawning, NothingBeforeTheSpawnTick) {
  GameHarness h;
  Game& g = *h.game;
  g.nextSpawnTick = 10;
  g.playTicks = 9;
  trySpawn(g);
  EXPECT_EQ(blocksOnBoard(g), 0);
  EXPECT_EQ(g.spawnCount, 0);
  EXPECT_EQ(g.nextSpawnTick, 10);
}

// Kinds come round-robin; every tenth spawn takes the scarcest kind and the
// 95th of each hundred is a bomb, and neither advances the rotation.
TEST(Spawning, KindRotationTenthAndBombSpawns) {
  GameHarness h;
  Game& g = *h.game;
  g.kindCount = 3;
  g.kindBlocks[0] = 5;
  g.kindBlocks[1] = 3;
  g.kindBlocks[2] = 1;
  int rotation = 0;
  for (int n = 0; n < 300; ++n) {
    ASSERT_EQ(g.spawnCount, n);
    const Block* b = spawnNow(g);
    ASSERT_NE(b, nullptr) << n;
    EXPECT_EQ(b->bomb, n % 100 == 94) << n;
    if (n % 10 == 9) {
      // This holds for all 30 tenth spawns only if trySpawn leaves kindBlocks at 5, 3, 1.
      EXPECT_EQ(b->kind, 2) << n;
    } else {
      EXPECT_EQ(b->kind, rotation) << n;
      // The bomb at n = 94 has the kind in turn but does not use the turn up, so n = 95 gets that
      // kind again.
      if (n % 100 != 94) rotation = (rotation + 1) % 3;
    }
    EXPECT_EQ(g.spawnKind, rotation) << n;
  }
}

TEST(Spawning, TenthSpawnScansFromTheRotationAndKeepsTies) {
  struct Case {
    int counts[3];
    int spawnKind;
    int kind;
  };
  // Counts 1, 3, 1 scanned from kind 1 give 3, then 1 at kind 2, then 1 at kind 0; the tie does
  // not replace kind 2.
  const Case cases[] = {
      {{5, 3, 1}, 0, 2}, {{2, 2, 2}, 1, 1}, {{1, 3, 1}, 1, 2}, {{0, 4, 0}, 2, 2}, {{4, 0, 0}, 0, 1}, {{7, 7, 6}, 0, 2},
  };
  for (const Case& c : cases) {
    GameHarness h;
    Game& g = *h.game;
    g.kindCount = 3;
    for (int i = 0; i < 3; ++i) g.kindBlocks[i] = c.counts[i];
    g.spawnCount = 19;
    g.spawnKind = c.spawnKind;
    const Block* b = spawnNow(g);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, c.kind) << c.counts[0] << c.counts[1] << c.counts[2] << " from " << c.spawnKind;
    EXPECT_EQ(g.spawnKind, c.spawnKind);
  }
}

TEST(Spawning, RhythmOfSixteen) {
  GameHarness h;
  Game& g = *h.game;
  g.board.field.spawnInterval = 108.0f;
  // Whole, half and quarter intervals. The place comes from spawnCount before the spawn, so 48
  // spawns go round three times.
  const int gaps[16] = {108, 108, 108, 54, 108, 108, 54, 54, 108, 27, 108, 54, 54, 27, 54, 108};
  for (int n = 0; n < 48; ++n) {
    const int before = g.nextSpawnTick;
    spawnNow(g);
    EXPECT_EQ(g.nextSpawnTick - before, gaps[n % 16]) << n;
  }
  // Truncation toward zero of interval times factor.
  g.board.field.spawnInterval = 97.2f;
  g.spawnCount = 9;
  const int before = g.nextSpawnTick;
  spawnNow(g);
  EXPECT_EQ(g.nextSpawnTick - before, 24);  // 24.3
}

// Above level 5 a sparse board (at most 30 % of the cells) halves the gap.
TEST(Spawning, SparseBoardAboveLevelFiveSpawnsTwiceAsFast) {
  struct Case {
    int level, columns, blockCount, gap;
  };
  // With six rows, 4 columns make 24 cells and 30 % is 7.2, so 7 blocks halve the gap and 8 do
  // not. At 5 columns exactly 9 of 30 still counts as sparse. The last case keeps the full gap at
  // level 5 even with no blocks.
  const Case cases[] = {
      {6, 4, 7, 50},  {6, 4, 8, 100},  {6, 5, 9, 50},  {6, 5, 10, 100}, {7, 6, 10, 50},  {7, 6, 11, 100},
      {9, 7, 12, 50}, {9, 7, 13, 100}, {30, 8, 14, 50}, {30, 8, 15, 100}, {5, 4, 0, 100},
  };
  for (const Case& c : cases) {
    GameHarness h;
    Game& g = *h.game;
    g.level = c.level;
    g.board.field.columns = c.columns;
    g.board.field.spawnInterval = 100.0f;
    g.blockCount = c.blockCount;
    spawnNow(g);
    EXPECT_EQ(g.nextSpawnTick, c.gap) << c.level << " " << c.columns << " " << c.blockCount;
  }
}

TEST(Spawning, RefusedSpawnRetriesNextTick) {
  GameHarness h;
  Game& g = *h.game;
  spawnNow(g);
  ASSERT_EQ(g.spawnCount, 1);
  const int due = g.nextSpawnTick;
  // spawnNow would empty the cell, hence the direct call. A refusal moves only the due tick, so
  // the spawn keeps its place in rhythm and rotation.
  g.playTicks = due;
  trySpawn(g);  // the first block still sits in the spawn cell
  EXPECT_EQ(blocksOnBoard(g), 1);
  EXPECT_EQ(g.nextSpawnTick, due + 1);
  EXPECT_EQ(g.spawnCount, 1);
  EXPECT_EQ(g.spawnKind, 1);
}

// The pace after each level-up into the level shown, to the digits the
// tuning table gives.
TEST(LevelUp, ProgressionTable) {
  struct Row {
    int level, nextLevelAt;
    double spawnInterval, slideSpeed;
    int fallSteps, columns, kindCount, chainTimeBase;
  };
  // Within a band the interval shrinks by a tenth a level (108 to 97.2), but it rises again from
  // 70.859 to 95.659 at level 6, where a column and a kind are added.
  const Row rows[] = {
      {1, 5, 108.0, 0.0917, 24, 4, 2, 108},     {2, 12, 97.2, 0.1008, 24, 4, 2, 108},
      {5, 45, 70.859, 0.1342, 24, 4, 2, 108},   {6, 54, 95.659, 0.0984, 22, 5, 3, 104},
      {11, 123, 84.729, 0.1057, 20, 6, 4, 100}, {16, 212, 75.047, 0.1135, 18, 7, 4, 96},
      {21, 321, 66.472, 0.1218, 16, 8, 5, 92},  {26, 450, 58.877, 0.1308, 14, 8, 5, 88},
  };
  GameHarness h;
  Game& g = *h.game;
  const Row* row = rows;
  for (int level = 1; level <= 26; ++level) {
    g.cleared = g.nextLevelAt;
    TickOutput ignored;
    tryLevelUp(g, ignored);
    ASSERT_EQ(g.level, level);
    const Field& f = g.board.field;
    // Rows must be in level order, and the last one must match the loop's last level, or this
    // would read past the end of the table.
    if (row->level != level) continue;
    EXPECT_EQ(g.nextLevelAt, row->nextLevelAt) << level;
    EXPECT_NEAR(f.spawnInterval, row->spawnInterval, 0.0005) << level;
    EXPECT_NEAR(f.slideSpeed, row->slideSpeed, 0.00005) << level;
    EXPECT_EQ(f.fallSteps, row->fallSteps) << level;
    EXPECT_EQ(f.columns, row->columns) << level;
    EXPECT_EQ(f.rows, 6) << level;
    EXPECT_EQ(g.kindCount, row->kindCount) << level;
    EXPECT_EQ(g.chainTimeBase, row->chainTimeBase) << level;
    // Speeds of 1, 2, ... fs times gravity add up to one cell: for 24 steps the sum is 300, so
    // gravity is cellSize / 300.
    const double fs = f.fallSteps;
    EXPECT_EQ(f.gravity, static_cast<float>(2.0 * f.cellSize / (fs * (fs + 1)))) << level;
    ++row;
  }
  EXPECT_EQ(row, std::end(rows));
  // The grid really grew: one panel per cell.
  EXPECT_EQ(g.board.cells.size(), 8u * 6u);
  // fallSteps stops at 3, kinds at 5, columns at 8.
  for (int level = 27; level <= 80; ++level) {
    g.cleared = g.nextLevelAt;
    TickOutput ignored;
    tryLevelUp(g, ignored);
  }
  EXPECT_EQ(g.board.field.fallSteps, 3);
  EXPECT_EQ(g.kindCount, 5);
  EXPECT_EQ(g.board.field.columns, 8);
  EXPECT_EQ(g.chainTimeBase, 66);
}

TEST(LevelUp, OneLevelPerCallWithSoundAndMusicSection) {
  GameHarness h;
  Game& g = *h.game;
  MusicStream& music = *h.session->music();
  // Enough for every threshold up to level 40, so a call that climbed more than one level would
  // show.
  g.cleared = 100000;
  struct Section {
    int levelAfter;
    double loopStart, loopLength;
  };
  const Section sections[] = {{1, 0.0, 29.091},  {5, 0.0, 29.091},  {6, 29.091, 29.091},   {11, 58.182, 29.091},
                              {16, 58.182, 29.091}, {21, 101.818, 58.182}, {40, 101.818, 58.182}};
  const Section* s = sections;
  for (int level = 1; level <= 40; ++level) {
    TickOutput out;
    tryLevelUp(g, out);
    ASSERT_EQ(g.level, level);
    EXPECT_EQ(out.effects, std::vector<SoundEffectId>{SoundEffectId::LevelUp});
    ASSERT_EQ(out.musicSectionFrom, level - 1);
    // tryLevelUp only reports the level it left, and the section follows from that: leaving level
    // 5 starts the second one.
    selectMusicSection(music, out.musicSectionFrom);
    if (s->levelAfter != level) continue;
    EXPECT_NEAR(music.loopStart, s->loopStart, 1e-5) << level;
    EXPECT_NEAR(music.loopLength, s->loopLength, 1e-5) << level;
    ++s;
  }
  g.cleared = 0;
  TickOutput none;
  tryLevelUp(g, none);
  EXPECT_EQ(g.level, 40);
  EXPECT_TRUE(none.effects.empty());
  // -1 stands for no level-up, since 0 is what the first level-up reports.
  EXPECT_EQ(none.musicSectionFrom, -1);
}

}  // namespace
