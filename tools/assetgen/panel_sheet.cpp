#include "panel_sheet.h"

#include <algorithm>
#include <cmath>

#include "shapes.h"

namespace assetgen {

namespace {

const Rgba kWhite = rgb(1, 1, 1);
const Rgba kBlack = rgb(0, 0, 0);

// A bevelled rounded tile: dark rim, light upper-left bevel, dark
// lower-right bevel and a face with a soft vertical gradient.
void drawTile(Canvas& c, double x, double y, double s, const Rgba& base, const Rgba& rim) {
  const double r = s * 0.17;
  c.fill(x, y, x + s, y + s, RoundedRect{x + 0.3, y + 0.3, x + s - 0.3, y + s - 0.3, r}, rim);
  const double in = s * 0.06;
  const double bevel = s * 0.11;
  const Rgba light = mix(base, kWhite, 0.55);
  const Rgba dark = scaled(base, 0.68);
  const RoundedRect body{x + in, y + in, x + s - in, y + s - in, r * 0.8};
  c.fill(x, y, x + s, y + s, body, [=](double px, double py) {
    // Which edge is nearest decides light or dark; the diagonal split
    // gives the mitred corners of a bevel.
    const double toTop = py - (y + in), toLeft = px - (x + in);
    const double toBottom = (y + s - in) - py, toRight = (x + s - in) - px;
    return std::min(toTop, toLeft) <= std::min(toBottom, toRight) ? light : dark;
  });
  const RoundedRect face{x + in + bevel, y + in + bevel, x + s - in - bevel, y + s - in - bevel, r * 0.5};
  const Rgba top = mix(base, kWhite, 0.18);
  const Rgba bottom = scaled(base, 0.94);
  c.fill(x, y, x + s, y + s, face, [=](double, double py) {
    return mix(top, bottom, std::clamp((py - face.y0) / (face.y1 - face.y0), 0.0, 1.0));
  });
  // A soft gloss across the upper face.
  c.fill(x, y, x + s, y + s,
         RoundedRect{face.x0 + s * 0.04, face.y0 + s * 0.02, face.x1 - s * 0.04, face.y0 + s * 0.2, s * 0.08},
         rgb(1, 1, 1, 0.22));
}

// `shapeAt(dx, dy)` gives the emblem moved by (dx, dy): a dark outline and
// drop shadow under a light face keep it clear on every kind colour.
template <class ShapeAt>
void drawEmblem(Canvas& c, double x, double y, double s, const ShapeAt& shapeAt, const Rgba& base) {
  const double o = std::max(0.7, s * 0.03);
  const double sh = std::max(1.0, s * 0.045);
  c.fill(x, y, x + s, y + s, shapeAt(sh, sh), rgb(0, 0, 0, 0.4));
  const Rgba outline = scaled(base, 0.4);
  for (int i = 0; i < 8; ++i) {
    const double dx = (i % 3 == 0) ? 0 : (i < 4 ? o : -o);
    const double dy = (i % 3 == 0) ? (i == 0 ? -o : o) : (i % 2 ? o * 0.7 : -o * 0.7);
    c.fill(x, y, x + s, y + s, shapeAt(dx, dy), rgb(outline.r, outline.g, outline.b, 0.35));
  }
  const Rgba lightTop = mix(base, kWhite, 0.92);
  const Rgba lightBottom = mix(base, kWhite, 0.62);
  c.fill(x, y, x + s, y + s, shapeAt(0, 0), [=](double, double py) {
    return mix(lightTop, lightBottom, std::clamp((py - (y + s * 0.25)) / (s * 0.5), 0.0, 1.0));
  });
}

// Each kind has its own emblem, so the kinds differ by shape as well as
// by colour: diamond, heart, star, ring, cross.
void drawSymbol(Canvas& c, double x, double y, double s, int kind) {
  const Rgba base = kindColour(kind);
  const double cx = x + s * 0.5, cy = y + s * 0.5;
  switch (kind) {
    case 0:
      drawEmblem(c, x, y, s, [&](double dx, double dy) {
        return Polygon{{{cx + dx, cy - s * 0.27 + dy}, {cx + s * 0.23 + dx, cy + dy},
                        {cx + dx, cy + s * 0.27 + dy}, {cx - s * 0.23 + dx, cy + dy}}};
      }, base);
      break;
    case 1:
      drawEmblem(c, x, y, s, [&](double dx, double dy) { return Heart{cx + dx, cy + s * 0.01 + dy, s * 0.25}; },
                 base);
      break;
    case 2:
      drawEmblem(c, x, y, s, [&](double dx, double dy) {
        return starPolygon(cx + dx, cy + s * 0.02 + dy, s * 0.29, s * 0.125, 5, 0);
      }, base);
      break;
    case 3:
      drawEmblem(c, x, y, s, [&](double dx, double dy) { return Ring{cx + dx, cy + dy, s * 0.11, s * 0.245}; },
                 base);
      break;
    default:
      drawEmblem(c, x, y, s, [&](double dx, double dy) {
        const double a = s * 0.085, b = s * 0.25;
        return Polygon{{{cx - a + dx, cy - b + dy}, {cx + a + dx, cy - b + dy}, {cx + a + dx, cy - a + dy},
                        {cx + b + dx, cy - a + dy}, {cx + b + dx, cy + a + dy}, {cx + a + dx, cy + a + dy},
                        {cx + a + dx, cy + b + dy}, {cx - a + dx, cy + b + dy}, {cx - a + dx, cy + a + dy},
                        {cx - b + dx, cy + a + dy}, {cx - b + dx, cy - a + dy}, {cx - a + dx, cy - a + dy}}};
      }, base);
      break;
  }
}

}  // namespace

Rgba kindColour(int kind) {
  const double* c = kKindColours[kind];
  return rgb(c[0], c[1], c[2]);
}

// The cells of the well: dark glass with a faint frame and corner marks,
// so the grid reads without hiding the backdrop.
void drawWellCell(Canvas& c, double x, double y, double s) {
  c.fill(x, y, x + s, y + s, RoundedRect{x, y, x + s, y + s, 1.5}, rgb(0.0, 0.0, 0.02, 0.5));
  c.fill(x, y, x + s, y + s, RoundedRect{x + 1, y + 1, x + s - 1, y + s - 1, 1.5}, [=](double, double py) {
    // Deeper at the top: the cell looks sunk into the board.
    return rgb(0.04, 0.06, 0.14, 0.25 + 0.2 * (1.0 - (py - y) / s));
  });
  auto frame = [=](double px, double py) {
    const bool inOuter = px >= x + 1 && px < x + s - 1 && py >= y + 1 && py < y + s - 1;
    const bool inInner = px >= x + 2 && px < x + s - 2 && py >= y + 2 && py < y + s - 2;
    return inOuter && !inInner;
  };
  c.fill(x, y, x + s, y + s, frame, rgb(0.55, 0.65, 0.9, 0.16));
  const double arm = s * 0.22;
  auto corners = [=](double px, double py) {
    const double lx = px - x, ly = py - y;
    const double rx = x + s - px, ry = y + s - py;
    auto bracket = [&](double a, double b) {
      return (a >= 1 && a < 2.6 && b >= 1 && b < arm) || (b >= 1 && b < 2.6 && a >= 1 && a < arm);
    };
    return bracket(lx, ly) || bracket(rx, ly) || bracket(lx, ry) || bracket(rx, ry);
  };
  c.fill(x, y, x + s, y + s, corners, rgb(0.75, 0.85, 1.0, 0.5));
}

namespace {

// The top row, where blocks slide in: a steel rail with rivets and arrow
// marks pointing the way the blocks travel.
void drawRailCell(Canvas& c, double x, double y, double s) {
  c.fill(x, y, x + s, y + s, RoundedRect{x, y, x + s, y + s, 1.0}, [=](double, double py) {
    const double t = (py - y) / s;
    return mix(rgb(0.30, 0.34, 0.46, 0.92), rgb(0.12, 0.14, 0.22, 0.92), t);
  });
  c.fill(x, y, x + s, y + s, RoundedRect{x, y, x + s, y + 2, 0.0}, rgb(0.8, 0.86, 1.0, 0.55));
  c.fill(x, y, x + s, y + s, RoundedRect{x, y + s - 3, x + s, y + s, 0.0}, rgb(0.02, 0.02, 0.05, 0.9));
  c.fill(x, y, x + s, y + s, RoundedRect{x + 2, y + 3, x + s - 2, y + s - 4, 2.0}, rgb(0.02, 0.03, 0.08, 0.5));
  for (int i = 0; i < 2; ++i) {
    const double ax = x + s * (0.3 + 0.26 * i);
    const Polygon chevron{{{ax - 3, y + s * 0.3}, {ax + 1, y + s * 0.3}, {ax + 6, y + s * 0.5},
                           {ax + 1, y + s * 0.7}, {ax - 3, y + s * 0.7}, {ax + 2, y + s * 0.5}}};
    c.fill(x, y, x + s, y + s, chevron, rgb(0.6, 0.75, 1.0, 0.28));
  }
  for (double rx : {x + 4.0, x + s - 4.0}) {
    for (double ry : {y + 6.0, y + s - 8.0}) {
      c.fill(x, y, x + s, y + s, Circle{rx, ry, 1.6}, rgb(0.05, 0.05, 0.08));
      c.fill(x, y, x + s, y + s, Circle{rx - 0.35, ry - 0.35, 1.0}, rgb(0.72, 0.76, 0.86));
    }
  }
}

// The flap bar. The game stretches the strip over a bar one cell long and
// a fifth as thick, u along the bar and v across it, so the design is a
// set of bands: bright top edge, amber body, dark lower edge, a hinge.
void drawFlapBar(Canvas& c, double x, double y, double s) {
  const RoundedRect bar{x + 0.4, y + 1, x + s - 0.4, y + s - 1, 3.0};
  c.fill(x, y, x + s, y + s, bar, [=](double, double py) {
    const double t = (py - y) / s;
    if (t < 0.2) return rgb(1.0, 0.93, 0.6);
    if (t > 0.8) return rgb(0.45, 0.22, 0.02);
    return mix(rgb(1.0, 0.78, 0.2), rgb(0.85, 0.5, 0.08), (t - 0.2) / 0.6);
  });
  for (int i = 1; i < 4; ++i) {
    const double gx = x + s * 0.22 * i;
    c.fill(x, y, x + s, y + s, RoundedRect{gx, y + s * 0.3, gx + 1.5, y + s * 0.72, 0.5}, rgb(0.5, 0.26, 0.0, 0.7));
  }
  c.fill(x, y, x + s, y + s, RoundedRect{x + s - 5, y + 1, x + s - 0.4, y + s - 1, 2.0}, rgb(0.3, 0.3, 0.34));
  c.fill(x, y, x + s, y + s, RoundedRect{x + s - 4, y + s * 0.2, x + s - 1.5, y + s * 0.55, 1.0}, rgb(0.85, 0.86, 0.9));
}

}  // namespace

void drawBlock(Canvas& canvas, double x, double y, double size, int kind) {
  const Rgba base = kindColour(kind);
  drawTile(canvas, x, y, size, base, scaled(base, 0.3));
  drawSymbol(canvas, x, y, size, kind);
}

// The bomb: a black, glossy ball with a lit fuse on a dark tile framed in
// yellow and black hazard stripes. Nothing else on the board looks like it.
void drawBomb(Canvas& c, double x, double y, double s) {
  const double r = s * 0.17;
  c.fill(x, y, x + s, y + s, RoundedRect{x + 0.3, y + 0.3, x + s - 0.3, y + s - 0.3, r}, kBlack);
  const double in = s * 0.06;
  const RoundedRect rim{x + in, y + in, x + s - in, y + s - in, r * 0.8};
  c.fill(x, y, x + s, y + s, rim, [=](double px, double py) {
    const double stripe = std::fmod((px - x) + (py - y) + s * 4.0, s * 0.25);
    return stripe < s * 0.125 ? rgb(1.0, 0.82, 0.1) : rgb(0.08, 0.07, 0.06);
  });
  const double band = s * 0.13;
  const RoundedRect face{x + in + band, y + in + band, x + s - in - band, y + s - in - band, r * 0.4};
  c.fill(x, y, x + s, y + s, face, [=](double, double py) {
    return mix(rgb(0.55, 0.1, 0.06), rgb(0.28, 0.03, 0.02), std::clamp((py - face.y0) / (face.y1 - face.y0), 0.0, 1.0));
  });
  const double bx = x + s * 0.46, by = y + s * 0.56, br = s * 0.22;
  // Fuse cap and fuse first, so the ball sits over their foot.
  c.fill(x, y, x + s, y + s, Capsule{{bx + br * 0.45, by - br * 0.75}, {bx + br * 0.85, by - br * 1.1}, s * 0.06},
         rgb(0.45, 0.45, 0.5));
  c.fill(x, y, x + s, y + s, Capsule{{bx + br * 0.85, by - br * 1.1}, {bx + br * 1.2, by - br * 1.45}, s * 0.028},
         rgb(0.85, 0.7, 0.45));
  c.fill(x, y, x + s, y + s, Circle{bx, by, br}, [=](double px, double py) {
    const double d = std::hypot(px - (bx - br * 0.35), py - (by - br * 0.35)) / (br * 1.4);
    return mix(rgb(0.5, 0.5, 0.58), rgb(0.04, 0.04, 0.06), std::clamp(d, 0.0, 1.0));
  });
  c.fill(x, y, x + s, y + s, Circle{bx - br * 0.38, by - br * 0.4, br * 0.22}, rgb(1, 1, 1, 0.85));
  // The spark: a bright star with a hot core.
  const double sx = x + s * 0.46 + br * 1.25, sy = y + s * 0.56 - br * 1.5;
  c.fill(x, y, x + s, y + s, starPolygon(sx, sy, s * 0.16, s * 0.055, 8, 11), rgb(1.0, 0.55, 0.05));
  c.fill(x, y, x + s, y + s, starPolygon(sx, sy, s * 0.1, s * 0.04, 4, 0), rgb(1.0, 0.95, 0.45));
  c.fill(x, y, x + s, y + s, Circle{sx, sy, s * 0.035}, kWhite);
}

Canvas makePanelSheet() {
  Canvas sheet(kStrip * kPanelSheetStrips, kStrip);
  drawRailCell(sheet, kStripTopRow * kStrip, 0, kStrip);
  drawWellCell(sheet, kStripCell * kStrip, 0, kStrip);
  drawFlapBar(sheet, kStripFlap * kStrip, 0, kStrip);
  for (int kind = 0; kind < kKindCount; ++kind) drawBlock(sheet, (kStripFirstKind + kind) * kStrip, 0, kStrip, kind);
  drawBomb(sheet, kStripBomb * kStrip, 0, kStrip);
  return sheet;
}

Canvas makeWindowIcon() {
  Canvas icon(32, 32);
  drawBlock(icon, 0, 0, 16, 0);
  drawBlock(icon, 16, 0, 16, 1);
  drawBlock(icon, 0, 16, 16, 3);
  drawBomb(icon, 16, 16, 16);
  return icon;
}

}  // namespace assetgen
