// The application icons of the desktop menu (hicolor theme), each size
// drawn on its own pixel grid with as much detail as it can hold.
#pragma once

#include <array>

#include "canvas.h"

namespace assetgen {

constexpr std::array<int, 6> kAppIconSizes = {16, 32, 48, 64, 128, 256};

// 16: four plain tiles; 32: the window icon; 48: its four blocks redrawn
// larger; 64 and up: a corner of the board, blocks resting in the well
// under a block on the flaps.
Canvas makeAppIcon(int size);

}  // namespace assetgen
