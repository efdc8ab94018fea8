/*
 * Builds the game, resets it for a run and advances it one tick at a time. Each tick takes its
 * input first, then floors, spawning and level-ups, then block movement and chain scoring. What
 * the caller must act on comes back in a TickOutput. Reordering these steps changes how a recorded
 * run plays back.
 */
#include "game/game.h"

#include "board/block_rules.h"
#include "game/chains.h"
#include "game/files.h"
#include "game/flaps.h"
#include "game/input.h"
#include "game/spawning.h"
#include "game/title_menu.h"
#include "game/tick.h"
#include "platform/fp_environment.h"
#include "platform/platform.h"
#include "shared/plain_values.h"

bool operator==(const Game& a, const Game& b) { return sameValues(a, b); }

std::uint64_t stateDigest(const Game& game) {
  StateDigest digest;
  addToDigest(digest, game);
  return digest.value();
}

std::unique_ptr<Game> createGame(const GameOptions& options) {
  auto game = std::make_unique<Game>();
  game->mouseX = 0;
  game->mouseY = 0;
  game->saveFolder = options.saveFolder.empty() ? platform::programFolder() : options.saveFolder;
  game->createSaveFolder = options.createSaveFolder;
  layOutTitleMenu(*game);
  game->replaying = 0;
  game->replayExists = 0;
  game->newRank = -1;
  // Needs saveFolder, so it runs after the folder is chosen.
  loadScores(*game);
  resetRun(*game);
  // Must follow resetRun, which leaves the mode at Play.
  game->mode = GameMode::Title;
  return game;
}

void resetRun(Game& game) {
  game.themeLevel = -1;
  game.board = Board{};
  growGrid(game.board, 4, 6);
  // Index 0 is the head event, so the cursor reset to 0 below points at an existing event.
  game.replay.assign(1, ReplayEvent{});
  game.replayCursor = 0;
  for (int& hold : game.keyHold) hold = 0;
  for (int& count : game.kindBlocks) count = 0;
  game.board.field.zoom = 0.08f;
  game.score = game.shownScore = 0;
  game.chain = game.chainTime = game.chainActive = 0;
  game.level = game.cleared = 0;
  game.blockCount = game.stackedCount = game.fullTicks = 0;
  game.heat = game.overheatTicks = 0;
  game.playTicks = game.nextSpawnTick = game.nextLevelAt = 0;
  game.spawnCount = game.spawnKind = 0;
  game.modeTicks = 0;
  game.chainTimeBase = kChainTimeBase;
  game.kindCount = 2;
  game.mode = GameMode::Play;
  game.menuCursor = 1;
}

namespace {

// The shown score climbs by a tenth of the gap in whole tens, at least 10
// per tick, and lands exactly on the score.
void easeShownScore(Game& game) {
  const int gap = game.score - game.shownScore;
  // A gap of 250 gives 2.5, cut to 2, so a step of 20; a gap of 90 gives 0 and is raised to 10
  // below.
  int step = static_cast<int>(gap * static_cast<double>(0.1f) / 10) * 10;
  if (step <= 10) step = 10;
  const long long next = static_cast<long long>(game.shownScore) + step;
  // Also snaps straight down when the score is below the shown one, as after a reset.
  game.shownScore = next < game.score ? static_cast<int>(next) : game.score;
}

}  // namespace

int ticksPerFrame(const Game& game) {
  return (game.keyHold[KeyControl] != 0 && game.replaying == 1) ? 10 : 1;
}

TickOutput runTick(Game& game, const TickCommand& command) {
  // Whatever a graphics, audio or windowing library left behind, the ticks
  // run in the same floating-point environment at recording and playback.
  platform::setSimulationFloatEnvironment();
  TickOutput out;
  if (command.pointerMoved) mapPointer(game, command.pointerX, command.pointerY);
  game.modeTicks += 1;
  // Input can change the mode, so playTicks is decided only afterwards.
  applyInput(game, command.keys, out);
  if (game.mode == GameMode::Play) game.playTicks += 1;
  easeShownScore(game);
  updateFloors(game, out);
  out.musicFeed = game.mode != GameMode::Title;
  // Tested again because updateFloors may just have ended the run: nothing spawns or levels up in
  // that tick.
  if (game.mode == GameMode::Play) {
    trySpawn(game);
    tryLevelUp(game, out);
    glideColumnsIn(game.board);
  }
  stepBlocks(game.board);
  scoreChains(game, out);
  Field& field = game.board.field;
  // Derived last, from the field as this tick leaves it; 6 rows put viewY at -5 cells.
  const float c = field.cellSize;
  field.viewX = static_cast<float>(7.0 * c);
  field.viewY = static_cast<float>(-(field.rows - 1) * static_cast<double>(c));
  return out;
}
