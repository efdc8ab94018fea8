// The board geometry and pace of a run.
#pragma once

#include <tuple>

// Board x of the lift: blocks rise up it until they reach the top row.
constexpr float kLiftX = -5.0f;

struct Field {
  float viewX = 0, viewY = 0;             // view centre in board units
  float zoom = 0.1f;                      // board-to-view scale
  float cellSize = 1.0f;                  // half the distance between cell centres
  float slideSpeed = 1.0f / 12.0f;        // board units per tick along the top row
  int fallSteps = 24;                     // ticks to fall one cellSize from rest
  float gravity = 1.0f / 300.0f;          // 2 * cellSize / (fallSteps * (fallSteps + 1))
  float spawnInterval = 120.0f;           // ticks between spawns
  int columns = 0;
  int rows = 0;
};

inline auto fieldsOf(const Field& f) {
  return std::tie(f.viewX, f.viewY, f.zoom, f.cellSize, f.slideSpeed, f.fallSteps, f.gravity, f.spawnInterval,
                  f.columns, f.rows);
}
