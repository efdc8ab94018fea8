// The board geometry and pace of a run, and the growing panel grid.
#pragma once

#include "board/character.h"

// Board x of the lift: blocks rise up it until they reach the top row.
constexpr float kLiftX = -5.0f;

struct Field {
  float viewX = 0, viewY = 0, viewZ = 0;  // view centre in board units
  float zoom = 0.1f;                      // board-to-view scale
  float cellSize = 1.0f;                  // half the distance between cell centres
  float slideSpeed = 1.0f / 12.0f;        // board units per tick along the top row
  int fallSteps = 24;                     // ticks to fall one cellSize from rest
  float gravity = 1.0f / 300.0f;          // 2 * cellSize / (fallSteps * (fallSteps + 1))
  float spawnInterval = 120.0f;           // ticks between spawns
  int columns = 0;
  int rows = 0;
};

// Grows the grid by addColumns columns and addRows rows, re-initialising the
// existing panels' textures and flags. New columns start offset to the right
// and glide in.
void growGrid(Field& field, PanelHolder& panels, int addColumns, int addRows);

// The first panel at (column, row), or null.
List<Panel>* findPanel(PanelHolder& panels, int column, int row);
