// Long pseudo-random key sequences through many runs, replays and restarts:
// nothing crashes, nothing hangs, and the record stays within its bounds.
#include <gtest/gtest.h>

#include <cstdint>

#include "game_harness.h"

namespace {

using test::bit;

using test::Lcg;

void checkBounds(const Game& g) {
  ASSERT_TRUE(g.mode == GameMode::Title || g.mode == GameMode::Play || g.mode == GameMode::GameOver);
  ASSERT_FALSE(g.replay.empty());
  ASSERT_EQ(g.board.cells.size(), static_cast<std::size_t>(g.board.field.columns * g.board.field.rows));
  for (const Block& b : g.board.blocks) {
    ASSERT_TRUE(b.group == kNoGroup || (b.group >= 0 && static_cast<std::size_t>(b.group) < g.board.groups.size()));
  }
  ASSERT_LE(g.shownScore, g.score);
  ASSERT_GE(g.heat, 0);
  ASSERT_LE(g.heat, 6000);
  ASSERT_GE(g.overheatTicks, 0);
  ASSERT_LE(g.overheatTicks, 45);
  ASSERT_GE(g.menuCursor, 0);
  ASSERT_LE(g.menuCursor, 3);
  ASSERT_GE(g.kindCount, 2);
  ASSERT_LE(g.kindCount, 5);
  ASSERT_LE(g.board.field.columns, 8);
  for (int hold : g.keyHold) {
    ASSERT_GE(hold, 0);
    ASSERT_LE(hold, 60);
  }
}

TEST(Robustness, RandomKeysThroughManyRuns) {
  test::GameHarness h(false);
  h.make(test::buildDir());  // with the real effects and music
  Lcg r{0x5eedf00dull};
  int frames = 0, gameOvers = 0, playbacks = 0, quits = 0, escapes = 0;
  GameMode lastMode = h.game->mode;
  int wasReplaying = 0;
  unsigned mask = 0;
  int segment = 0;
  while (frames < 150000) {
    if (segment-- <= 0) {
      segment = 1 + static_cast<int>(r.next(r.chance(100) ? 400 : 40));
      mask = 0;
      for (int slot : {KeySpace, KeyZ, KeyMouse, KeyEnter}) {
        if (r.chance(150)) mask |= bit(slot);
      }
      for (int slot : {KeyLeft, KeyUp, KeyRight, KeyDown}) {
        if (r.chance(40)) mask |= bit(slot);
      }
      if (r.chance(300)) mask |= bit(KeyControl);
      if (r.chance(4)) mask |= bit(KeyEscape);
      if (r.chance(50)) mapPointer(*h.game, r.next(700), r.next(520));
    }
    h.frame(mask);
    ++frames;
    checkBounds(*h.game);
    if (HasFatalFailure()) return;
    if (h.game->mode == GameMode::GameOver && lastMode == GameMode::Play) ++gameOvers;
    if (h.game->replaying == 1 && wasReplaying == 0) ++playbacks;
    if (lastMode != GameMode::Title && h.game->mode == GameMode::Title && h.game->playTicks == 0) ++escapes;
    lastMode = h.game->mode;
    wasReplaying = h.game->replaying;
    if (h.game->quitRequested) {
      // As the program would start again: the files written so far are read.
      ++quits;
      h.make(test::buildDir());
      lastMode = h.game->mode;
      wasReplaying = 0;
    }
  }
  // The sequence reached every corner worth reaching.
  EXPECT_GT(gameOvers, 2);
  EXPECT_GT(playbacks, 0);
  EXPECT_GT(quits, 0);
  EXPECT_GT(escapes, 0);
  EXPECT_TRUE(test::fileExists(h.dir.file("score.dat")));
  std::printf("frames %d, game overs %d, playbacks %d, quits %d, escapes %d\n", frames, gameOvers, playbacks, quits,
              escapes);
}

// Replay files of garbage: frames out of order, negative, huge, any key
// bits. Each plays back without a hang and ends by itself or by Esc.
TEST(Robustness, GarbageReplaysPlayBack) {
  Lcg r{42};
  for (int file = 0; file < 6; ++file) {
    test::GameHarness h(false);
    std::vector<unsigned char> bytes(8 * (1 + r.next(400)) + r.next(8));
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(r.next(256));
    if (file == 0) bytes.clear();
    test::writeFile(h.dir.file("replay.dat"), bytes);
    h.make();
    ASSERT_EQ(h.game->replayExists, 1);
    h.game->menuCursor = 2;
    h.tap(bit(KeySpace));
    ASSERT_EQ(h.game->replaying, 1);
    int frames = 0;
    while (h.game->mode == GameMode::Play && frames < 3000) {
      h.frame(bit(KeyControl));
      ++frames;
      checkBounds(*h.game);
      if (HasFatalFailure()) return;
    }
    if (h.game->mode == GameMode::Play) {
      h.ticks(bit(KeyEscape));
      h.ticks(0);
    }
    EXPECT_NE(h.game->mode, GameMode::Play) << file;
    EXPECT_EQ(h.game->replaying, 0);
  }
}

}  // namespace
