// The board's pieces as plain values: a cell of the grid and a block. They
// hold what the rules read and write; how they look is the renderer's,
// worked out from their kind, state and place.
#pragma once

#include <tuple>

// One cell of the playing grid: its centre at x = 2 * column * scale,
// y = -2 * row * scale, rows counted downward from the top row 0.
struct Panel {
  int column = 0;
  int row = 0;
  float x = 0, y = 0;  // board units, the centre
  float scale = 1.0f;  // board units, half the cell's width
  float offsetX = 0;   // board units: a new column is drawn this far right as it glides in
  bool openBelow = false;  // no floor: blocks fall through the cell
  bool openRight = true;   // blocks may pass the cell centre towards the right
  bool hasFlap = false;    // true for the cells of the top row
  bool flapOpen = true;    // the flap is released
  float flapAngle = 90.0f;  // degrees: 90 hanging open, 0 flat (closed)
};

enum class BlockState : int { Active = 0, Gone = 1, Clearing = 2 };

// No chain group: the index a block without one holds.
constexpr int kNoGroup = -1;

// One piece that travels, falls, stacks and clears.
struct Block {
  float x = 0, y = 0;    // board units, the centre
  float vx = 0, vy = 0;  // board units per tick
  float scale = 1.0f;    // board units, half the block's width
  // The grid's cell that holds the centre when inCell; off the grid, the
  // cell the place falls in (truncated toward zero), as the last locate left it.
  int column = 0;
  int row = 0;
  bool inCell = false;
  bool airborne = false;
  bool visited = false;  // mark of the matching flood fill
  bool landed = false;   // true only on the tick the block came to rest
  int kind = 0;          // 0 .. kKindCount - 1; a bomb set off takes the kind of the block on it
  int colourKind = 0;    // the kind it was made with, whose strip and colour it keeps
  BlockState state = BlockState::Active;
  bool bomb = false;
  bool bombHit = false;  // a bomb blast started the clearing
  int timer = 0;         // ticks; restarts at creation, landing and clearing
  int group = kNoGroup;  // index into the board's chain groups
};

// The fields that make two pieces the same (shared/plain_values.h).
inline auto fieldsOf(const Panel& p) {
  return std::tie(p.column, p.row, p.x, p.y, p.scale, p.offsetX, p.openBelow, p.openRight, p.hasFlap, p.flapOpen,
                  p.flapAngle);
}
inline auto fieldsOf(const Block& b) {
  return std::tie(b.x, b.y, b.vx, b.vy, b.scale, b.column, b.row, b.inCell, b.airborne, b.visited, b.landed, b.kind,
                  b.colourKind, b.state, b.bomb, b.bombHit, b.timer, b.group);
}
