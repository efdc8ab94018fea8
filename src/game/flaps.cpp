#include "game/flaps.h"

#include <algorithm>

#include "board/cell_index.h"
#include "board/field.h"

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
  for (const List<Block>* b = game.blocks->head->next.get(); b; b = b->next.get()) {
    if (b->column == flap.column && b->row == flap.row + 1) return true;
  }
  return false;
}

// The heat a block waiting on the top row adds: more the further it hangs
// below its cell's centre.
void loadHeat(Game& game) {
  for (const List<Block>* b = game.blocks->head->next.get(); b; b = b->next.get()) {
    if (!b->panel || b->row != 0) continue;
    const double drop = std::max(static_cast<double>(b->panel->y) - b->y, 0.0);
    const float r = static_cast<float>(drop / (2.0 * b->scale));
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
  for (List<Panel>* p = game.panels->head->next.get(); p; p = p->next.get()) {
    if (!p->hasFlap || blocked(game, *p)) continue;
    p->openBelow = 0;
    p->flapOpen = 0;
    p->flapAngle = std::max(p->flapAngle - kFlapStep, 0.0f);
    game.heat = std::min(game.heat + 1, kHeatMax);
  }
}

void openFlaps(Game& game) {
  for (List<Panel>* p = game.panels->head->next.get(); p; p = p->next.get()) {
    if (!p->hasFlap || blocked(game, *p)) continue;
    p->openBelow = 1;
    p->flapOpen = 1;
    p->flapAngle = std::min(p->flapAngle + kFlapStep, kFlapOpenAngle);
    if (p->flapAngle > kFlapCoolingAngle) game.heat = std::max(game.heat - kOpenFlapCooling, 0);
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
  const Field& field = *game.field;
  PanelHolder& panels = *game.panels;
  for (List<Panel>* p = panels.head->next.get(); p; p = p->next.get()) {
    if (!p->hasFlap && p->row < field.rows - 1) p->openBelow = 1;
    p->openRight = p->column == field.columns - 1 ? 0 : 1;
  }

  const CellIndex<Panel, PanelHolder> table(panels, panels.head->next.get(), findPanel);
  game.stackedCount = 0;
  for (const List<Block>* b = game.blocks->head->next.get(); b; b = b->next.get()) {
    // A resting block, or one still above its cell's centre, is the floor
    // of the cell above it.
    if (!b->airborne || (b->panel && b->panel->y < b->y)) {
      List<Panel>* above = table.at(b->column, b->row - 1);
      if (above) above->openBelow = 0;
    }
    // Until it has passed its own centre it is a wall for the cell to its left.
    if (b->panel &&
        b->panel->x + static_cast<double>(0.1f) * b->panel->scale > static_cast<double>(b->x)) {
      List<Panel>* left = table.at(b->column - 1, b->row);
      if (left) left->openRight = 0;
    }
    if (!b->airborne) {
      if (b->row > 0) game.stackedCount += 1;
      // A bomb resting in row 1 keeps the field from counting as full.
      if (b->row == 1 && b->bomb) game.stackedCount = 0;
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
