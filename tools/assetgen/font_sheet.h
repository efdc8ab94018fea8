// The bitmap font: 256 x 256, 8 x 8 cells of 32 x 32, white glyphs on
// transparent, each glyph's top edge at its cell's top edge (one pixel in).
#pragma once

#include "canvas.h"

namespace assetgen {

constexpr int kFontCell = 32;
constexpr int kFontSheetSize = 8 * kFontCell;

Canvas makeFontSheet();

}  // namespace assetgen
