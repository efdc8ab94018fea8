// The panel sheet: nine strips of 32 x 32 side by side. 0 the top-row cell,
// 1 the other cells, 2 the flap bar, 3 to 7 the blocks of kinds 0 to 4,
// 8 the bomb. The game draws them untinted, so the kind colours are here.
#pragma once

#include "canvas.h"

namespace assetgen {

constexpr int kStrip = 32;
constexpr int kStripCount = 9;

Canvas makePanelSheet();

// One block face of a kind (0..4) in a square box of `size` pixels.
void drawBlock(Canvas& canvas, double x, double y, double size, int kind);
void drawBomb(Canvas& canvas, double x, double y, double size);
// One cell of the well (below the top row) in a square box of `size` pixels.
void drawWellCell(Canvas& canvas, double x, double y, double size);
// The face colour of a kind (0..4).
Rgba kindColour(int kind);

// The 32 x 32 window icon: four blocks.
Canvas makeWindowIcon();

}  // namespace assetgen
