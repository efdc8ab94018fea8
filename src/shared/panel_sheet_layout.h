// The block kinds and the panel sheet they are drawn from, as both the game
// and the asset generator know them.
#pragma once

// The panel sheet: this many equal square strips side by side.
constexpr int kPanelSheetStrips = 9;
constexpr int kStripTopRow = 0;    // the cell of the top row, over the flaps
constexpr int kStripCell = 1;      // every other cell
constexpr int kStripFlap = 2;      // the flap bar
constexpr int kStripFirstKind = 3;  // kinds 0 .. kKindCount - 1 follow in order
constexpr int kStripBomb = 8;

// The block kinds a run can reach.
constexpr int kKindCount = 5;
static_assert(kStripFirstKind + kKindCount == kStripBomb, "the kinds fill the strips before the bomb");

// Each kind's colour (red, green, blue, 0..1): the picture in its strip and
// the ring of a clearing block.
constexpr double kKindColours[kKindCount][3] = {
    {0.3, 0.4, 0.9}, {0.9, 0.3, 0.5}, {0.9, 0.8, 0.2}, {0.2, 0.7, 0.4}, {0.4, 0.4, 0.4},
};
