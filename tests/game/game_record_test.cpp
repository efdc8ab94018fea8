#include <gtest/gtest.h>

#include "game/game.h"
#include "game/input.h"
#include "support/test_support.h"

namespace {

class GameRecordTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::unique_ptr<Game> game;
  void SetUp() override {
    game = createGame(GameOptions{false, test::buildDir(), dir.path()});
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
  ASSERT_TRUE(game->replay);
  EXPECT_TRUE(game->replay->isHead);
  EXPECT_EQ(game->replay->next, nullptr);
  EXPECT_EQ(game->replayCursor, game->replay.get());
  EXPECT_EQ(game->renderer, nullptr);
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
  EXPECT_EQ(count, 24);
  releaseRun(*game);
  EXPECT_EQ(game->panels, nullptr);
  EXPECT_EQ(game->field, nullptr);
  releaseRun(*game);  // empty pointers are skipped
}

TEST_F(GameRecordTest, TheViewIsCentredOnTheFieldAfterATick) {
  runTick(*game, 0);
  EXPECT_FLOAT_EQ(game->field->viewX, 7.0f);
  EXPECT_FLOAT_EQ(game->field->viewY, -5.0f);
}

struct EasingCase {
  int score;
  std::vector<int> shown;
};

TEST_F(GameRecordTest, ShownScoreClimbsInTensAndLandsOnTheScore) {
  const EasingCase cases[] = {
      {1000, {100, 190, 270, 340, 400, 460, 510, 550, 590, 630}},
      {25, {10, 20, 25, 25}},
      {0, {0, 0}},
  };
  for (const EasingCase& c : cases) {
    game->shownScore = 0;
    std::vector<int> shown;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      game->score = c.score;
      runTick(*game, 0);
      shown.push_back(game->shownScore);
    }
    EXPECT_EQ(shown, c.shown) << "score " << c.score;
  }
}

TEST_F(GameRecordTest, CtrlFastForwardsOnlyAReplay) {
  // The tick count is decided before the first tick of the frame.
  game->keyHold[KeyControl] = 5;
  game->replaying = 0;
  int before = game->modeTicks;
  frameStep(*game, 0);
  EXPECT_EQ(game->modeTicks - before, 1);
  game->keyHold[KeyControl] = 5;
  game->replaying = 1;
  before = game->modeTicks;
  frameStep(*game, 0);
  EXPECT_EQ(game->modeTicks - before, 10);
}

}  // namespace
