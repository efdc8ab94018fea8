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
void blastAround(Board& board, int c, int r) {
  blastCell(board, c, r);
  for (int column = 0; column < board.field.columns; ++column) blastCell(board, column, r);
  for (int row = 1; row < board.field.rows; ++row) blastCell(board, c, row);
  blastCell(board, c + 1, r - 1);
  blastCell(board, c - 1, r - 1);
  blastCell(board, c - 1, r + 1);
  blastCell(board, c + 1, r + 1);
}

// Pass 1 for one block: move it, find its cell and let it rest on (or blast)
// the block right below it.
void stepOne(Board& board, Block& block) {
  moveBlock(board, block);
  locateBlock(board, block);
  if (!block.inCell) return;
  Panel& panel = *cellAt(board, block.column, block.row);
  Block* below = findBlock(board, block.column, block.row + 1);
  if (!below) return;
  if (below->airborne && below->row != board.field.rows - 1) {
    if (!panel.hasFlap) panel.openBelow = true;
    return;
  }
  panel.openBelow = false;
  // A flap held closed over a bomb keeps it from going off.
  if (panel.flapOpen && below->bomb && below->state == BlockState::Active) {
    below->kind = block.kind;
    blastAround(board, below->column, below->row);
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
    if (n.y < a.y && a.inCell) {
      a.y = static_cast<float>(n.y + pitch);
    } else if (n.inCell) {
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

Block* spawnBlock(Board& board, int kind, bool bomb) {
  if (findBlock(board, kSpawnColumn, kSpawnRow)) return nullptr;
  Block block;
  block.kind = kind;
  block.colourKind = kind;
  block.scale = board.field.cellSize;
  block.column = kSpawnColumn;
  block.row = kSpawnRow;
  block.bomb = bomb;
  block.x = static_cast<float>(static_cast<double>(block.column) * block.scale * 2);
  block.y = static_cast<float>(static_cast<double>(-block.row) * block.scale * 2);
  board.blocks.push_back(block);
  return &board.blocks.back();
}

void stepBlocks(Board& board) {
  std::vector<Block>& blocks = board.blocks;
  // Indices, not iterators: a blast changes other blocks, never the list.
  for (std::size_t i = 0; i < blocks.size(); ++i) stepOne(board, blocks[i]);
  for (std::size_t a = 0; a < blocks.size(); ++a) {
    for (std::size_t n = a + 1; n < blocks.size(); ++n) keepApart(blocks[a], blocks[n]);
  }
}

void moveBlock(Board& board, Block& block) {
  const Field& field = board.field;
  const Panel* p = cellOf(board, block);
  const bool wasAirborne = block.airborne;
  block.timer += 1;
  if (block.state == BlockState::Clearing && block.timer > kClearingTicks) {
    block.state = BlockState::Gone;
    block.timer = 0;
  }
  block.landed = false;
  block.airborne = false;

  // Over a top-row cell a block is captured only near the centre of an open
  // cell: from s/4 before it to s/2 past it.
  const bool slides =
      !p || (p->row == 0 && (block.x < p->x - p->scale / 4.0 || !p->openBelow ||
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
    block.airborne = true;
  }

  if (p) {
    bool heldAtCentre = false;
    if (!p->openRight && block.x >= p->x) {
      block.vx = static_cast<float>((static_cast<double>(p->x) - block.x) * 0.5);
      heldAtCentre = true;
    }
    if (p->openBelow || block.y > p->y) {
      block.airborne = true;
    } else {
      if (!p->hasFlap) {
        block.vy = 0;
        block.y = p->y;
      } else {
        block.vy = static_cast<float>((static_cast<double>(p->y) - block.y) * 0.5);
      }
      if (heldAtCentre) block.airborne = false;
    }
  }

  block.x += block.vx;
  block.y += block.vy;
  if (block.y > kCeiling) {
    block.y = kCeiling;
    block.vy = -block.vy;
  }

  if (block.airborne && block.state == BlockState::Active) block.group = kNoGroup;
  if (block.group != kNoGroup) board.groups[static_cast<std::size_t>(block.group)].members += 1;
  if (wasAirborne && !block.airborne) {
    block.landed = true;
    // Restarts the landing glow; the top row and the lift do not glow.
    if (block.row > 0 && block.state == BlockState::Active) block.timer = 0;
  }
}

void locateBlock(const Board& board, Block& block) {
  const Panel* cell = nullptr;
  const double s = block.scale;
  for (const Panel& p : board.cells) {
    if (std::fabs(static_cast<double>(block.x) - p.x) <= s && std::fabs(static_cast<double>(block.y) - p.y) <= s) {
      cell = &p;
      break;
    }
  }
  block.inCell = cell != nullptr;
  if (cell) {
    block.column = cell->column;
    block.row = cell->row;
  } else {
    // Truncation toward zero: left of the grid, -2s < x < -s is column 0.
    block.column = static_cast<int>(block.x / (2.0 * s));
    block.row = static_cast<int>(-static_cast<double>(block.y) / (2.0 * s));
  }
}

bool blastCell(Board& board, int column, int row) {
  Block* block = findBlock(board, column, row);
  if (!block || block->state != BlockState::Active) return false;
  block->state = BlockState::Clearing;
  block->timer = 0;
  block->bombHit = true;
  return true;
}
