#include "game/spawning.h"

#include "board/block_rules.h"

namespace {

constexpr int kMaxColumns = 8;
constexpr int kMinFallSteps = 3;

// How much of the spawn interval follows each spawn, by spawn count mod 16.
constexpr float kRhythm[16] = {1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 0.5f,  0.5f,
                               1.0f, 0.25f, 1.0f, 0.5f, 0.5f, 0.25f, 0.5f, 1.0f};

// The kind with the fewest resting blocks, scanning from spawnKind onward;
// ties keep the earlier kind.
int scarcestKind(const Game& game) {
  int best = game.spawnKind;
  for (int i = 1; i < game.kindCount; ++i) {
    const int j = (game.spawnKind + i) % game.kindCount;
    if (game.kindBlocks[j] < game.kindBlocks[best]) best = j;
  }
  return best;
}

}  // namespace

void trySpawn(Game& game) {
  if (game.playTicks < game.nextSpawnTick) return;
  const int n = game.spawnCount;
  const bool tenth = n % 10 == 9;
  const bool bomb = n % 100 == 94;
  const int kind = tenth ? scarcestKind(game) : game.spawnKind;

  if (!spawnBlock(game.board, kind, bomb)) {
    game.nextSpawnTick += 1;  // the spawn cell is taken: try again next tick
    return;
  }
  if (!tenth && !bomb) game.spawnKind = (game.spawnKind + 1) % game.kindCount;

  float factor = kRhythm[n % 16];
  const Field& field = game.board.field;
  // A sparse board at the higher levels is fed twice as fast.
  if (game.level > 5 && game.blockCount <= static_cast<int>(field.rows * field.columns * 0.3)) {
    factor = static_cast<float>(static_cast<double>(factor) * 0.5f);
  }
  game.nextSpawnTick += static_cast<int>(static_cast<double>(field.spawnInterval) * factor);
  game.spawnCount = n + 1;
}

void tryLevelUp(Game& game, TickOutput& out) {
  if (game.cleared < game.nextLevelAt) return;
  const int L = game.level;  // the level being left
  Field& field = game.board.field;

  game.nextLevelAt += clearsToLeaveLevel(L);

  const double faster = static_cast<double>(field.spawnInterval) * 0.9f;
  const float lessOne = field.spawnInterval - 1.0f;
  field.spawnInterval = faster < lessOne ? static_cast<float>(faster) : lessOne;
  field.slideSpeed = static_cast<float>(static_cast<double>(field.slideSpeed) * 1.1f);

  // Every fifth level the board widens and the pace eases off a little,
  // while the falls get shorter.
  if (L != 0 && L % 5 == 0) {
    field.spawnInterval = static_cast<float>(static_cast<double>(field.spawnInterval) * 1.5f);
    if (field.columns < kMaxColumns) growGrid(game.board, 1, 0);
    field.slideSpeed = static_cast<float>(static_cast<double>(field.slideSpeed) / 1.5f);
    field.fallSteps = field.fallSteps - 2 > kMinFallSteps ? field.fallSteps - 2 : kMinFallSteps;
    field.gravity = static_cast<float>(2.0 * static_cast<double>(field.cellSize) /
                                       (static_cast<double>(field.fallSteps) * (field.fallSteps + 1)));
  }
  if (L == 5 || L == 10 || L == 20) {
    game.kindCount = game.kindCount + 1 < kKindCount ? game.kindCount + 1 : kKindCount;
  }
  game.chainTimeBase = 2 * field.fallSteps + kChainTimeBase;

  // The run's first level-up shows no flash.
  out.levelUp = L != 0 ? LevelUpEvent::Flash : LevelUpEvent::Quiet;
  game.themeLevel = L;
  out.musicSectionFrom = L;
  game.level = L + 1;
  out.effects.push_back(SoundEffectId::LevelUp);
}
