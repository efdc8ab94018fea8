/*
 * Copies the game's state into a self-contained frame record for drawing, without changing the
 * game. Counters become what the picture needs: blocks left to the next level, heat as a fraction,
 * int flags as bools.
 */
#include "game/frame_fill.h"

#include <climits>

#include "game/flaps.h"

namespace {

FrameMode frameMode(GameMode mode) {
  switch (mode) {
    case GameMode::Title: return FrameMode::Title;
    case GameMode::Play: return FrameMode::Play;
    case GameMode::GameOver: return FrameMode::GameOver;
  }
  return FrameMode::Title;
}

}  // namespace

Frame frameOf(const Game& game) {
  Frame f;
  f.mode = frameMode(game.mode);
  f.modeTicks = game.modeTicks;
  f.playTicks = game.playTicks;
  f.shownScore = game.shownScore;
  f.level = game.level;
  // Subtracted in 64 bits so the difference cannot overflow, then clamped to 0 .. INT_MAX: a
  // target of 20 with 23 cleared gives 0.
  const long long left = static_cast<long long>(game.nextLevelAt) - game.cleared;
  f.levelUpLeft = left < 1 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
  f.chain = game.chain;
  f.chainTime = game.chainTime;
  // Half of kHeatMax, 3000, gives 0.5.
  f.heat = static_cast<float>(game.heat / static_cast<double>(kHeatMax));
  f.overheatTicks = game.overheatTicks;
  f.replaying = game.replaying != 0;
  f.menuCursor = game.menuCursor;
  f.replayExists = game.replayExists != 0;
  f.lastRunExists = game.lastRunExists != 0;
  f.resumeExists = game.resumeExists != 0;
  for (int i = 0; i < kTitleMenuItems; ++i) f.menuItemY[i] = game.menuItemY[i];
  for (const ScoreEntry& entry : game.scores) {
    if (f.hiscoreCount == kFrameScoreRows) break;
    FrameScoreRow& row = f.hiscores[f.hiscoreCount];
    row.score = entry.score;
    row.level = entry.level;
    const std::size_t i = static_cast<std::size_t>(f.hiscoreCount++);
    // scoreNames may be shorter than scores; a row past its end keeps the name a new Frame starts
    // with.
    if (i < game.scoreNames.size()) copyFrameName(game.scoreNames[i], row.name);
  }
  f.newRank = game.newRank;
  f.themeLevel = game.themeLevel;
  f.board = game.board;
  return f;
}
