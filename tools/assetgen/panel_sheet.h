// The panel sheet: strips of 32 x 32 side by side in the order of
// shared/panel_sheet_layout.h. The game draws them untinted, so the kind
// colours are painted in.
#pragma once

#include "canvas.h"
#include "shared/panel_sheet_layout.h"

namespace assetgen {

constexpr int kStrip = 32;  // pixels a side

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
