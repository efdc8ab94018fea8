#include "board/block_rules.h"

#include <cmath>

#include "board/sweep.h"

// Real arithmetic: every expression is evaluated in double and rounded when
// it is stored in a float, so recordings and replays agree on every build.

namespace {

constexpr float kFallSpeedMin = -0.6f;
constexpr float kFallSpeedMax = 0.03f;
constexpr float kCeiling = 1.0f;
constexpr float kContact = 1.95f;
constexpr float kQueueBand = 1.5f;

// The bomb under `below` goes off: its cell, its row, its column below the
// top row and the four diagonal neighbours.
void blastAround(BlockHolder& blocks, const Field& field, const Block& below) {
  const int c = below.column;
  const int r = below.row;
  blastCell(blocks, c, r);
  for (int column = 0; column < field.columns; ++column) blastCell(blocks, column, r);
  for (int row = 1; row < field.rows; ++row) blastCell(blocks, c, row);
  blastCell(blocks, c + 1, r - 1);
  blastCell(blocks, c - 1, r - 1);
  blastCell(blocks, c - 1, r + 1);
  blastCell(blocks, c + 1, r + 1);
}

// Pass 1 for one block: move it, find its cell and let it rest on (or blast)
// the block right below it.
void stepOne(BlockHolder& blocks, const Field& field, PanelHolder& panels, Block& block) {
  moveBlock(field, block);
  locateBlock(panels, block);
  List<Panel>* panel = block.panel;
  if (!panel) return;
  List<Block>* below = findBlock(blocks, block.column, block.row + 1);
  if (!below) return;
  if (below->airborne && below->row != field.rows - 1) {
    if (!panel->hasFlap) panel->openBelow = 1;
    return;
  }
  panel->openBelow = 0;
  // A flap held closed over a bomb keeps it from going off.
  if (panel->flapOpen == 1 && below->bomb == 1 && below->state == BlockState::Active) {
    below->kind = block.kind;
    blastAround(blocks, field, *below);
  }
}

// Pass 2 for one pair: blocks in contact are set exactly one cell pitch apart.
void keepApart(Block& a, Block& n) {
  const double dx = static_cast<double>(a.x) - n.x;
  const double dy = static_cast<double>(a.y) - n.y;
  const double s = a.scale;
  const double contact = static_cast<double>(kContact) * s;
  if (std::fabs(dx) >= contact || std::fabs(dy) >= contact) return;
  const double pitch = 2.0 * s;
  if (a.row * n.row > 0) {  // both below the top row: the later one sits on top
    if (n.y < a.y && a.panel) {
      a.y = static_cast<float>(n.y + pitch);
    } else if (n.panel) {
      n.y = static_cast<float>(a.y + pitch);
    }
  }
  if (std::fabs(dy) < static_cast<double>(kQueueBand) * s &&
      (std::fabs(dx) > s || (a.vx > 0 && n.vx > 0))) {
    if (n.x > a.x && a.vx > 0 && a.row == 0) {
      a.x = static_cast<float>(n.x - pitch);
    } else if (n.vx > 0 && n.row == 0) {
      n.x = static_cast<float>(a.x - pitch);
    }
  }
}

}  // namespace

List<Block>* spawnBlock(BlockHolder& blocks, const Field& field, int kind, int bomb) {
  if (findBlock(blocks, kSpawnColumn, kSpawnRow)) return nullptr;
  List<Block>* block = blocks.head->append();
  blocks.cursor = block;
  block->build();
  setKind(*block, kind);
  block->scale = field.cellSize;
  block->column = kSpawnColumn;
  block->row = kSpawnRow;
  block->bomb = bomb;
  setBlockTexture(*block);
  block->x = static_cast<float>(static_cast<double>(block->column) * block->scale * 2);
  block->y = static_cast<float>(static_cast<double>(-block->row) * block->scale * 2);
  block->z = 0;
  return block;
}

void stepBlocks(BlockHolder& blocks, const Field& field, PanelHolder& panels) {
  for (List<Block>* b = blocks.head->next.get(); b; b = b->next.get()) {
    stepOne(blocks, field, panels, *b);
  }
  for (List<Block>* a = blocks.head->next.get(); a; a = a->next.get()) {
    for (List<Block>* n = a->next.get(); n; n = n->next.get()) keepApart(*a, *n);
  }
}

void moveBlock(const Field& field, Block& block) {
  const List<Panel>* p = block.panel;
  const int wasAirborne = block.airborne;
  block.timer += 1;
  if (block.state == BlockState::Clearing && block.timer > kClearingTicks) {
    block.state = BlockState::Gone;
    block.timer = 0;
  }
  block.landed = 0;
  block.airborne = 0;

  // Over a top-row cell a block is captured only near the centre of an open
  // cell: from s/4 before it to s/2 past it.
  const bool slides =
      !p || (p->row == 0 && (block.x < p->x - p->scale / 4.0 || p->openBelow == 0 ||
                             block.x > p->x + p->scale / 2.0));
  if (!slides) {
    block.vx = static_cast<float>((static_cast<double>(p->x) - block.x) * 0.5);
    block.vy = static_cast<float>(static_cast<double>(block.vy) - field.gravity);
    if (block.vy < kFallSpeedMin) block.vy = kFallSpeedMin;
    if (block.vy > kFallSpeedMax) block.vy = kFallSpeedMax;
  } else {
    block.vx = field.slideSpeed;
    if (p && p->row == 0) {  // a block on the top row never rises above it
      if (block.vy > 0) block.vy = 0;
      if (block.y > p->y) block.y = p->y;
    }
    block.airborne = 1;
  }

  if (p) {
    bool heldAtCentre = false;
    if (p->openRight == 0 && block.x >= p->x) {
      block.vx = static_cast<float>((static_cast<double>(p->x) - block.x) * 0.5);
      heldAtCentre = true;
    }
    if (p->openBelow == 1 || block.y > p->y) {
      block.airborne = 1;
    } else {
      if (!p->hasFlap) {
        block.vy = 0;
        block.y = p->y;
      } else {
        block.vy = static_cast<float>((static_cast<double>(p->y) - block.y) * 0.5);
      }
      if (heldAtCentre) block.airborne = 0;
    }
  }

  block.x += block.vx;
  block.y += block.vy;
  block.z += block.vz;
  if (block.y > kCeiling) {
    block.y = kCeiling;
    block.vy = -block.vy;
  }

  if (block.airborne && block.state == BlockState::Active) block.group = nullptr;
  if (block.group) block.group->members += 1;
  if (wasAirborne && !block.airborne) {
    block.landed = 1;
    // Restarts the landing glow; the top row and the lift do not glow.
    if (block.row > 0 && block.state == BlockState::Active) block.timer = 0;
  }
}

void locateBlock(PanelHolder& panels, Block& block) {
  block.panel = nullptr;
  const double s = block.scale;
  for (List<Panel>* p = panels.head->next.get(); p; p = p->next.get()) {
    if (std::fabs(static_cast<double>(block.x) - p->x) <= s &&
        std::fabs(static_cast<double>(block.y) - p->y) <= s) {
      block.panel = p;
      break;
    }
  }
  if (block.panel) {
    block.column = block.panel->column;
    block.row = block.panel->row;
  } else {
    // Truncation toward zero: left of the grid, -2s < x < -s is column 0.
    block.column = static_cast<int>(block.x / (2.0 * s));
    block.row = static_cast<int>(-static_cast<double>(block.y) / (2.0 * s));
  }
}

bool blastCell(BlockHolder& blocks, int column, int row) {
  List<Block>* block = findBlock(blocks, column, row);
  if (!block || block->state != BlockState::Active) return false;
  block->state = BlockState::Clearing;
  block->timer = 0;
  block->bombHit = 1;
  return true;
}
