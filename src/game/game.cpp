#include "game/game.h"

#include "audio/music.h"
#include "audio/sound.h"
#include "board/block_rules.h"
#include "game/chains.h"
#include "game/files.h"
#include "game/flaps.h"
#include "game/frame_fill.h"
#include "game/input.h"
#include "game/spawning.h"
#include "platform/fp_environment.h"
#include "platform/platform.h"
#include "render/renderer.h"

Game::Game() = default;

Game::~Game() {
  releaseRun(*this);
  renderer.reset();
  scores.reset();
  sounds.reset();
  music.reset();  // stops playback and frees its buffers
}

std::unique_ptr<Game> createGame(const GameOptions& options) {
  auto game = std::make_unique<Game>();
  game->mouseX = 0;
  game->mouseY = 0;
  game->scores = std::make_unique<List<ScoreEntry>>();
  const std::string folder = options.dataFolder.empty() ? platform::programFolder() : options.dataFolder;
  game->saveFolder = options.saveFolder.empty() ? platform::programFolder() : options.saveFolder;
  game->createSaveFolder = options.createSaveFolder;
  if (options.withRenderer) game->renderer = std::make_unique<Renderer>(folder);
  if (!options.deferAudio) loadAudio(*game, folder);
  for (int i = 0; i < 4; ++i) {
    game->menuItemY[i] = static_cast<float>(-0.17f - (i - 1) * static_cast<double>(0.15f));
  }
  game->replaying = 0;
  game->replayExists = 0;
  game->newRank = -1;
  loadScores(*game);
  resetRun(*game);
  game->mode = GameMode::Title;
  return game;
}

void loadAudio(Game& game, const std::string& dataFolder) {
  if (!game.sounds) game.sounds = std::make_unique<SoundBank>(dataFolder);
  if (!game.music) game.music = std::make_unique<MusicStream>(dataFolder);
}

void releaseRun(Game& game) {
  game.panels.reset();
  game.blocks.reset();
  game.chainGroups.reset();
  game.field.reset();
  game.replayCursor = nullptr;
  game.replay.reset();
}

void resetRun(Game& game) {
  releaseRun(game);
  game.themeLevel = -1;
  game.field = std::make_unique<Field>();
  game.panels = std::make_unique<PanelHolder>();
  growGrid(*game.field, *game.panels, 4, 6);
  game.blocks = std::make_unique<BlockHolder>();
  game.chainGroups = std::make_unique<List<ChainGroup>>();
  if (game.replaying == 0) {
    game.replay = std::make_unique<List<ReplayEvent>>();
  } else {
    loadReplay(game);
  }
  game.replayCursor = game.replay.get();
  for (int& hold : game.keyHold) hold = 0;
  for (int& count : game.kindBlocks) count = 0;
  game.field->zoom = 0.08f;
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

void frameStep(Game& game, KeyMask keys) {
  // Whatever a graphics, audio or windowing library left behind, the ticks
  // run in the same floating-point environment at recording and playback.
  platform::setSimulationFloatEnvironment();
  const int ticks = (game.keyHold[KeyControl] != 0 && game.replaying == 1) ? 10 : 1;
  game.levelUpEvent = LevelUpEvent::None;
  for (int i = 0; i < ticks; ++i) runTick(game, keys);
  if (game.renderer) game.renderer->drawFrame(frameOf(game));
}

namespace {

// The shown score climbs by a tenth of the gap in whole tens, at least 10
// per tick, and lands exactly on the score.
void easeShownScore(Game& game) {
  const int gap = game.score - game.shownScore;
  int step = static_cast<int>(gap * static_cast<double>(0.1f) / 10) * 10;
  if (step <= 10) step = 10;
  const long long next = static_cast<long long>(game.shownScore) + step;
  game.shownScore = next < game.score ? static_cast<int>(next) : game.score;
}

}  // namespace

void runTick(Game& game, KeyMask keys) {
  game.modeTicks += 1;
  applyInput(game, keys);
  if (game.mode == GameMode::Play) game.playTicks += 1;
  easeShownScore(game);
  updateFloors(game);
  if (game.mode != GameMode::Title && game.music && game.music->ok) game.music->feed();
  if (game.mode == GameMode::Play) {
    trySpawn(game);
    tryLevelUp(game);
    game.panels->update();
  }
  stepBlocks(*game.blocks, *game.field, *game.panels);
  scoreChains(game);
  const float c = game.field->cellSize;
  game.field->viewX = static_cast<float>(7.0 * c);
  game.field->viewY = static_cast<float>(-(game.field->rows - 1) * static_cast<double>(c));
  game.field->viewZ = 0;
}
