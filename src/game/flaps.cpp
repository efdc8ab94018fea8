#include "game/flaps.h"

#include <algorithm>


namespace {

constexpr int kOverheatTicks = 45;
constexpr int kOverheatCooling = 50;
constexpr int kOpenFlapCooling = 15;
constexpr float kFlapStep = 10.0f;
constexpr float kFlapOpenAngle = 90.0f;
constexpr float kFlapCoolingAngle = 80.0f;
constexpr int kFullFieldDelay = 120;

// A block in the cell right under a flap keeps the flap from moving.
bool blocked(const Game& game, const Panel& flap) {
  for (const Block& b : game.board.blocks) {
    if (b.column == flap.column && b.row == flap.row + 1) return true;
  }
  return false;
}

// The heat a block waiting on the top row adds: more the further it hangs
// below its cell's centre.
void loadHeat(Game& game) {
  for (const Block& b : game.board.blocks) {
    const Panel* cell = cellOf(game.board, b);
    if (!cell || b.row != 0) continue;
    const double drop = std::max(static_cast<double>(cell->y) - b.y, 0.0);
    const float r = static_cast<float>(drop / (2.0 * b.scale));
    const double heat = std::min(game.heat + 5 + 5000.0 * r * r, static_cast<double>(kHeatMax));
    game.heat = static_cast<int>(heat);
  }
}


void closeFullField(Game& game, TickOutput& out) {
  out.effects.push_back(SoundEffectId::Finish);
  out.runFinished = game.replaying == 0;
  out.finishedRun = ScoreEntry{game.score, game.level};
  game.mode = GameMode::GameOver;
  game.modeTicks = 0;
  game.replaying = 0;
}

}  // namespace

void closeFlaps(Game& game) {
  for (Panel& p : game.board.cells) {
    if (!p.hasFlap || blocked(game, p)) continue;
    p.openBelow = false;
    p.flapOpen = false;
    p.flapAngle = std::max(p.flapAngle - kFlapStep, 0.0f);
    game.heat = std::min(game.heat + 1, kHeatMax);
  }
}

void openFlaps(Game& game) {
  for (Panel& p : game.board.cells) {
    if (!p.hasFlap || blocked(game, p)) continue;
    p.openBelow = true;
    p.flapOpen = true;
    p.flapAngle = std::min(p.flapAngle + kFlapStep, kFlapOpenAngle);
    if (p.flapAngle > kFlapCoolingAngle) game.heat = std::max(game.heat - kOpenFlapCooling, 0);
  }
}

void flapAction(Game& game, int actionHold) {
  if (actionHold != 0 && game.overheatTicks == 0) {
    closeFlaps(game);
    loadHeat(game);
    if (game.heat >= kHeatMax) game.overheatTicks = kOverheatTicks;
    return;
  }
  // While overheated the action does nothing: the flaps are forced open.
  if (game.overheatTicks != 0) {
    game.overheatTicks -= 1;
    game.heat = std::max(game.heat - kOverheatCooling, 0);
  }
  openFlaps(game);
}

void updateFloors(Game& game, TickOutput& out) {
  Board& board = game.board;
  const Field& field = board.field;
  for (Panel& p : board.cells) {
    if (!p.hasFlap && p.row < field.rows - 1) p.openBelow = true;
    p.openRight = p.column != field.columns - 1;
  }

  game.stackedCount = 0;
  for (const Block& b : board.blocks) {
    const Panel* cell = cellOf(board, b);
    // A resting block, or one still above its cell's centre, is the floor
    // of the cell above it.
    if (!b.airborne || (cell && cell->y < b.y)) {
      if (Panel* above = cellAt(board, b.column, b.row - 1)) above->openBelow = false;
    }
    // Until it has passed its own centre it is a wall for the cell to its left.
    if (cell && cell->x + static_cast<double>(0.1f) * cell->scale > static_cast<double>(b.x)) {
      if (Panel* left = cellAt(board, b.column - 1, b.row)) left->openRight = false;
    }
    if (!b.airborne) {
      if (b.row > 0) game.stackedCount += 1;
      // A bomb resting in row 1 keeps the field from counting as full.
      if (b.row == 1 && b.bomb) game.stackedCount = 0;
    }
  }

  if (game.mode != GameMode::Play) return;
  if (game.stackedCount >= (field.rows - 1) * field.columns && game.chainActive == 0) {
    game.fullTicks += 1;
  } else {
    game.fullTicks = 0;
  }
  if (game.fullTicks > kFullFieldDelay) closeFullField(game, out);
}
