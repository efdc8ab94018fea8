/*
 * Checks what a new game holds, how a run is reset and released, and what a tick does to the view,
 * the shown score and its caller's requests. Each test gets a new game over its own empty
 * temporary folder. Ticks go straight through runTick with no session around them, so a request
 * shows in the TickOutput but is not carried out.
 */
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
  EXPECT_EQ(game->field->columns, 4);
  EXPECT_EQ(game->field->rows, 6);
  EXPECT_FLOAT_EQ(game->field->zoom, 0.08f);
  EXPECT_EQ(game->chainTimeBase, 60);
  EXPECT_EQ(game->kindCount, 2);
  ASSERT_EQ(game->replay.size(), 1u);  // the head alone
  EXPECT_EQ(game->replayCursor, 0u);
  const float rows[4] = {-0.02f, -0.17f, -0.32f, -0.47f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(game->menuItemY[i], rows[i]);
}

TEST_F(GameRecordTest, ResetTwiceLeavesOneSetOfRunObjects) {
  game->score = 500;
  game->heat = 99;
  resetRun(*game);
  resetRun(*game);
  EXPECT_NE(game->panels.get(), nullptr);
  EXPECT_EQ(game->score, 0);
  EXPECT_EQ(game->heat, 0);
  EXPECT_EQ(game->mode, GameMode::Play);
  int count = 0;
  for (List<Panel>* p = game->panels->head->next.get(); p; p = p->next.get()) ++count;
  // 4 columns by 6 rows; a second set left in the list would make 48.
  EXPECT_EQ(count, 24);
  releaseRun(*game);
  EXPECT_EQ(game->panels, nullptr);
  EXPECT_EQ(game->field, nullptr);
  releaseRun(*game);  // empty pointers are skipped
}

TEST_F(GameRecordTest, TheViewIsCentredOnTheFieldAfterATick) {
  runTick(*game, TickCommand{});
  EXPECT_FLOAT_EQ(game->field->viewX, 7.0f);
  // Halfway between the centres of row 0 at 0 and row 5 at -10.
  EXPECT_FLOAT_EQ(game->field->viewY, -5.0f);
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

TEST_F(GameRecordTest, CtrlFastForwardsOnlyAReplay) {
  game->keyHold[KeyControl] = 5;
  game->replaying = 0;
  EXPECT_EQ(ticksPerFrame(*game), 1);
  game->replaying = 1;
  EXPECT_EQ(ticksPerFrame(*game), 10);
  game->keyHold[KeyControl] = 0;
  EXPECT_EQ(ticksPerFrame(*game), 1);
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
