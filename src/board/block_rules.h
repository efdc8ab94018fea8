// Block movement, contact and bombs: the physics of one tick.
#pragma once

#include "board/character.h"
#include "board/field.h"

constexpr int kSpawnColumn = -10;
constexpr int kSpawnRow = 0;
constexpr int kClearingTicks = 30;  // ticks a cleared block takes to vanish

// Creates a block in the spawn cell, or returns null while the cell is taken.
List<Block>* spawnBlock(BlockHolder& blocks, const Field& field, int kind, int bomb);

// The rules of one tick for every block.
void stepBlocks(BlockHolder& blocks, const Field& field, PanelHolder& panels);

void moveBlock(const Field& field, Block& block);
void locateBlock(PanelHolder& panels, Block& block);
// Starts the bomb-hit clearing of the first block in that cell if it is
// Active; reports whether it did.
bool blastCell(BlockHolder& blocks, int column, int row);
