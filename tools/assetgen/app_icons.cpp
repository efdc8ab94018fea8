#include "app_icons.h"

#include <cmath>

#include "panel_sheet.h"
#include "shapes.h"

namespace assetgen {

namespace {

const Rgba kWhite = rgb(1, 1, 1);

// At 8 px a bevel and an emblem would be mush: a flat face with a dark rim
// and a one-pixel highlight, all on whole pixels.
void drawPlainTile(Canvas& c, int x, int y, int s, const Rgba& face) {
  c.fill(x, y, x + s, y + s, RoundedRect{x + 0.0, y + 0.0, x + s + 0.0, y + s + 0.0, 1.5}, scaled(face, 0.35));
  c.fill(x, y, x + s, y + s, RoundedRect{x + 1.0, y + 1.0, x + s - 1.0, y + s - 1.0, 0.8}, face);
  c.fill(x, y, x + s, y + s, RoundedRect{x + 2.0, y + 1.0, x + s - 2.0, y + 2.0, 0.0}, mix(face, kWhite, 0.6));
}

void drawPlainBomb(Canvas& c, int x, int y, int s) {
  c.fill(x, y, x + s, y + s, RoundedRect{x + 0.0, y + 0.0, x + s + 0.0, y + s + 0.0, 1.5}, rgb(1.0, 0.82, 0.1));
  c.fill(x, y, x + s, y + s, Circle{x + s * 0.45, y + s * 0.55, s * 0.32}, rgb(0.05, 0.05, 0.07));
  c.fill(x, y, x + s, y + s, RoundedRect{x + s - 3.0, y + 1.0, x + s - 1.0, y + 3.0, 0.0}, rgb(1.0, 0.45, 0.05));
}

Canvas smallIcon(int size) {
  Canvas icon(size, size);
  const int half = size / 2;
  drawPlainTile(icon, 0, 0, half, kindColour(0));
  drawPlainTile(icon, half, 0, half, kindColour(1));
  drawPlainTile(icon, 0, half, half, kindColour(3));
  drawPlainBomb(icon, half, half, half);
  return icon;
}

Canvas fourBlocks(int size) {
  Canvas icon(size, size);
  const double half = size / 2.0;
  drawBlock(icon, 0, 0, half, 0);
  drawBlock(icon, half, 0, half, 1);
  drawBlock(icon, 0, half, half, 3);
  drawBomb(icon, half, half, half);
  return icon;
}

// The game's backdrop, a navy gradient, on a rounded square; three columns
// of the well; a flap bar closed under a falling star block; four blocks and
// a bomb at rest. The well's glass cells show only where there is room.
Canvas boardCorner(int size) {
  Canvas icon(size, size);
  const double s = size;
  const RoundedRect back{0.5, 0.5, s - 0.5, s - 0.5, s * 0.16};
  icon.fill(0, 0, s, s, back, [=](double, double py) {
    const double t = py / s;
    return rgb(0.10 + 0.06 * t, 0.12 + 0.04 * t, 0.24 - 0.08 * t);
  });
  const double margin = s * 0.07;
  const double cell = (s - 2 * margin) / 3.0;
  auto cx = [&](int column) { return margin + column * cell; };
  auto cy = [&](int row) { return margin + row * cell; };
  if (size >= 128) {
    for (int row = 1; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) drawWellCell(icon, cx(column), cy(row), cell);
    }
  }
  // The flap bars a fifth of a cell thick along the top row's lower edge.
  const double barY = cy(1) - cell * 0.14;
  for (int column : {0, 2}) {
    const RoundedRect bar{cx(column) + cell * 0.04, barY, cx(column) + cell * 0.96, barY + cell * 0.2,
                          cell * 0.08};
    icon.fill(0, 0, s, s, bar, [=](double, double py) {
      const double t = (py - barY) / (cell * 0.2);
      if (t < 0.25) return rgb(1.0, 0.93, 0.6);
      if (t > 0.8) return rgb(0.45, 0.22, 0.02);
      return mix(rgb(1.0, 0.78, 0.2), rgb(0.85, 0.5, 0.08), (t - 0.25) / 0.55);
    });
  }
  // The star block drops through the open flap between them.
  drawBlock(icon, cx(1), cy(0) + cell * 0.12, cell, 2);
  drawBlock(icon, cx(0), cy(1), cell, 0);
  drawBomb(icon, cx(2), cy(1), cell);
  drawBlock(icon, cx(0), cy(2), cell, 1);
  drawBlock(icon, cx(1), cy(2), cell, 3);
  drawBlock(icon, cx(2), cy(2), cell, 0);
  return icon;
}

}  // namespace

Canvas makeAppIcon(int size) {
  if (size <= 16) return smallIcon(size);
  if (size == 32) return makeWindowIcon();
  if (size < 64) return fourBlocks(size);
  return boardCorner(size);
}

}  // namespace assetgen
