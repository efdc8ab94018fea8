#include <gtest/gtest.h>

#include <filesystem>

#include "game/game.h"
#include "game/input.h"
#include "game/tick.h"
#include "support/test_support.h"

namespace {

class GameRecordTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the folder outlives the game.
  test::TempDir dir;
  std::unique_ptr<Game> game;
  void SetUp() override {
    game = createGame(GameOptions{dir.path(), false});
  }
};

TEST_F(GameRecordTest, CreationLeavesTheTitleWithAFreshRunBehindIt) {
  EXPECT_EQ(game->mode, GameMode::Title);
  EXPECT_EQ(game->menuCursor, 1);
  EXPECT_EQ(game->level, 0);
  EXPECT_EQ(game->newRank, -1);
  EXPECT_EQ(game->board.field.columns, 4);
  EXPECT_EQ(game->board.field.rows, 6);
  EXPECT_EQ(game->board.cells.size(), 24u);
  EXPECT_TRUE(game->board.blocks.empty());
  EXPECT_FLOAT_EQ(game->board.field.zoom, 0.08f);
  EXPECT_EQ(game->chainTimeBase, 60);
  EXPECT_EQ(game->kindCount, 2);
  ASSERT_EQ(game->replay.size(), 1u);  // the head alone
  EXPECT_EQ(game->replayCursor, 0u);
  const float rows[4] = {-0.02f, -0.17f, -0.32f, -0.47f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(game->menuItemY[i], rows[i]);
}

// A run played a while and reset is a fresh run again: the same board and
// counters as a new game's first run, whatever the old one left.
TEST_F(GameRecordTest, ResetGivesTheFreshRunWhateverTheOldOneLeft) {
  auto tick = [this](KeyMask keys) { runTick(*game, TickCommand{keys, false, 0, 0}); };
  tick(keyBit(KeySpace));
  tick(0);
  for (int t = 0; t < 3000; ++t) tick(t % 200 < 40 ? keyBit(KeyZ) : 0);
  ASSERT_FALSE(game->board.blocks.empty());
  resetRun(*game);
  resetRun(*game);

  test::TempDir other;
  std::unique_ptr<Game> fresh = createGame(GameOptions{other.path(), false});
  resetRun(*fresh);
  EXPECT_TRUE(game->board == fresh->board);
  EXPECT_EQ(game->score, 0);
  EXPECT_EQ(game->heat, 0);
  EXPECT_EQ(game->mode, GameMode::Play);
}

TEST_F(GameRecordTest, TheViewIsCentredOnTheFieldAfterATick) {
  runTick(*game, TickCommand{});
  EXPECT_FLOAT_EQ(game->board.field.viewX, 7.0f);
  EXPECT_FLOAT_EQ(game->board.field.viewY, -5.0f);
}

struct EasingCase {
  int score;
  std::vector<int> shown;
};

TEST_F(GameRecordTest, ShownScoreClimbsInTensAndLandsOnTheScore) {
  // A step is a tenth of the gap cut to a multiple of ten, but at least 10 and never past the
  // score: at 190 the gap is 810, so 80 is added; at 20 the gap to 25 is 5, so 5 is.
  const EasingCase cases[] = {
      {1000, {100, 190, 270, 340, 400, 460, 510, 550, 590, 630}},
      {25, {10, 20, 25, 25}},
      {0, {0, 0}},
  };
  for (const EasingCase& c : cases) {
    // The cases share one game; without this the second would start at 630.
    game->shownScore = 0;
    std::vector<int> shown;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      game->score = c.score;
      runTick(*game, TickCommand{});
      shown.push_back(game->shownScore);
    }
    EXPECT_EQ(shown, c.shown) << "score " << c.score;
  }
}

// The game is a value: a copy is another game in the same state, which the
// same keys keep the same tick after tick, and other keys part from it. The
// digest follows the state, not where the game saves.
TEST_F(GameRecordTest, ACopyTicksLikeTheOriginalAndItsDigestFollowsTheState) {
  auto keysAt = [](int t) -> KeyMask {
    if (t <= 2) return t == 1 ? keyBit(KeySpace) : 0;  // a tap on GAME START
    return t % 300 < 50 ? keyBit(KeyZ) : 0;
  };
  for (int t = 1; t <= 600; ++t) runTick(*game, TickCommand{keysAt(t), false, 0, 0});
  ASSERT_EQ(game->mode, GameMode::Play);

  Game copy = *game;
  copy.saveFolder = "elsewhere";
  EXPECT_TRUE(copy == *game);
  EXPECT_EQ(stateDigest(copy), stateDigest(*game));
  Game parted = *game;
  bool partedEver = false;
  for (int t = 601; t <= 2400; ++t) {
    const TickCommand command{keysAt(t), false, 0, 0};
    runTick(*game, command);
    runTick(copy, command);
    runTick(parted, TickCommand{t % 2 ? keyBit(KeyZ) : KeyMask{0}, false, 0, 0});
    ASSERT_TRUE(copy == *game) << "tick " << t;
    ASSERT_EQ(stateDigest(copy), stateDigest(*game)) << "tick " << t;
    if (!(parted == *game)) {
      partedEver = true;
      EXPECT_NE(stateDigest(parted), stateDigest(*game)) << "tick " << t;
    }
  }
  EXPECT_TRUE(partedEver);
  EXPECT_FALSE(game->board.blocks.empty());

  // Any one field changes both: a counter, a key hold, a block, the table.
  struct Change {
    const char* what;
    void (*change)(Game&);
  };
  const Change changes[] = {
      {"score", [](Game& g) { g.score += 10; }},
      {"a key hold", [](Game& g) { g.keyHold[KeyEnter] += 1; }},
      {"a block", [](Game& g) { g.board.blocks.back().timer += 1; }},
      {"a cell", [](Game& g) { g.board.cells[3].flapAngle += 10; }},
      {"the hiscores", [](Game& g) { g.scores.push_back(ScoreEntry{10, 1}); }},
      {"the replay", [](Game& g) { g.replay.push_back(ReplayEvent{}); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Game changed = *game;
    c.change(changed);
    EXPECT_FALSE(changed == *game);
    EXPECT_NE(stateDigest(changed), stateDigest(*game));
  }
}

// The tick touches no file: a whole run played on the bare tick leaves the
// save folder empty, and asks once, as it ends, for its record; choosing the
// replay asks for its events, leaving the head alone until they come.
TEST_F(GameRecordTest, TheTickAsksForTheFilesAndTouchesNone) {
  auto tick = [this](KeyMask keys) { return runTick(*game, TickCommand{keys, false, 0, 0}); };
  tick(keyBit(KeySpace));
  tick(0);  // a tap on GAME START
  ASSERT_EQ(game->mode, GameMode::Play);
  int finished = 0;
  ScoreEntry run;
  // The bound makes a run that never ends fail the mode check below instead of hanging.
  for (int t = 0; t < 20000 && game->mode == GameMode::Play; ++t) {
    const TickOutput out = tick(t < 30 ? keyBit(KeyZ) : 0);  // a hold, then open flaps: the field fills
    if (out.runFinished) {
      ++finished;
      run = out.finishedRun;
    }
  }
  ASSERT_EQ(game->mode, GameMode::GameOver);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(run.score, game->score);
  EXPECT_EQ(run.level, game->level);
  EXPECT_GT(game->replay.size(), 1u) << "the run's key changes stay for the record";
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  game->mode = GameMode::Title;
  // Set by hand, as the folder holds no replay and the item cannot be chosen without one.
  game->replayExists = 1;
  game->menuCursor = 2;
  tick(keyBit(KeySpace));
  // The release makes the choice, so the request is in this tick's output, not the press's.
  const TickOutput chosen = tick(0);
  EXPECT_TRUE(chosen.replayWanted);
  EXPECT_EQ(game->replaying, 1);
  EXPECT_EQ(game->replay.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
