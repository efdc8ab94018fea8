/*
 * Finds the rectangles of a picture that differ from the frame before. Each frame runs begin, then
 * the adds, then finish: begin resets one hash per tile, each add folds a draw's key into the
 * tiles it may reach, and finish compares the hashes with the last frame's and joins differing
 * tiles into areas. The hashes then become the baseline for the next frame.
 */
#include "render/changed_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr std::uint64_t kTileSeed = 0x6A09E667F3BCC908ull;

std::uint64_t mix(std::uint64_t h, std::uint64_t key) {
  // The result depends on the order of the keys, so two overlapping draws that swap places change
  // the tile's hash.
  h ^= key + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

PixelRect hull(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Runs of one row of tiles grown upwards into the row above where it has
// the same run: rectangles that never overlap.
void stack(std::vector<PixelRect>& areas, std::vector<std::size_t>& open, const std::vector<PixelRect>& runs) {
  // Holds the areas that touch this row, by index because push_back may move them. An area no run
  // continues drops out, so nothing grows across a gap.
  std::vector<std::size_t> reaching;
  for (const PixelRect& run : runs) {
    bool grown = false;
    for (std::size_t k : open) {
      PixelRect& a = areas[k];
      if (a.x0 == run.x0 && a.x1 == run.x1 && a.y1 == run.y0) {
        a.y1 = run.y1;
        reaching.push_back(k);
        grown = true;
        break;
      }
    }
    if (!grown) {
      reaching.push_back(areas.size());
      areas.push_back(run);
    }
  }
  open.swap(reaching);
}

}  // namespace

ChangedTiles::ChangedTiles(int tileSize, int maxAreas) : tile_(std::max(1, tileSize)), maxAreas_(std::max(1, maxAreas)) {}

void ChangedTiles::begin(int width, int height) {
  if (width != width_ || height != height_) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    columns_ = (width_ + tile_ - 1) / tile_;
    rows_ = (height_ + tile_ - 1) / tile_;
    // Zero or negative: the rows are aligned to the picture's upper y edge and the lowest one may
    // hang below 0. With height 100 and tiles of 64, two rows start at -28 and 36.
    originY_ = height_ - rows_ * tile_;
    sizeChanged_ = true;
  }
  hashes_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), kTileSeed);
}

void ChangedTiles::add(const PixelRect& reach, std::uint64_t key) {
  const PixelRect r = reach.within({0, 0, width_, height_});
  if (r.empty()) return;
  // x1 and y1 are exclusive, hence the -1: with tiles of 64, a reach ending at 64 stays in column
  // 0, one ending at 65 enters column 1.
  const int c0 = r.x0 / tile_, c1 = (r.x1 - 1) / tile_;
  const int r0 = (r.y0 - originY_) / tile_, r1 = (r.y1 - 1 - originY_) / tile_;
  for (int row = r0; row <= r1; ++row) {
    std::uint64_t* line = &hashes_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_)];
    for (int column = c0; column <= c1; ++column) line[column] = mix(line[column], key);
  }
}

namespace {

// Whether the triangle may reach the box: not when its bounds miss it, nor
// when one of its edges has the whole box outside. A triangle with no area
// counts by its bounds.
bool mayReach(const ScreenTriangle& t, double x0, double y0, double x1, double y1) {
  const double minX = std::min({t.x[0], t.x[1], t.x[2]}), maxX = std::max({t.x[0], t.x[1], t.x[2]});
  const double minY = std::min({t.y[0], t.y[1], t.y[2]}), maxY = std::max({t.y[0], t.y[1], t.y[2]});
  if (maxX < x0 || minX > x1 || maxY < y0 || minY > y1) return false;
  const double area = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0]);
  if (std::fabs(area) < 1e-6) return true;
  // The sign of the area gives the winding; multiplying by it makes inside positive for either
  // direction.
  const double side = area > 0 ? 1 : -1;
  const double cornersX[4] = {x0, x1, x1, x0}, cornersY[4] = {y0, y0, y1, y1};
  for (int e = 0; e < 3; ++e) {
    const int f = (e + 1) % 3;
    bool anyInside = false;
    for (int k = 0; k < 4 && !anyInside; ++k) {
      const double cross = (t.x[f] - t.x[e]) * (cornersY[k] - t.y[e]) - (t.y[f] - t.y[e]) * (cornersX[k] - t.x[e]);
      anyInside = cross * side >= 0;
    }
    if (!anyInside) return false;
  }
  return true;
}

}  // namespace

void ChangedTiles::add(const PixelRect& reach, std::uint64_t key, const ScreenTriangle* triangles, int count,
                       int margin) {
  const PixelRect r = reach.within({0, 0, width_, height_});
  if (r.empty()) return;
  // Without triangles the whole reach counts, which may mark too many tiles but misses none.
  if (count <= 0) return add(reach, key);
  const int c0 = r.x0 / tile_, c1 = (r.x1 - 1) / tile_;
  const int r0 = (r.y0 - originY_) / tile_, r1 = (r.y1 - 1 - originY_) / tile_;
  for (int row = r0; row <= r1; ++row) {
    std::uint64_t* line = &hashes_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_)];
    const double y0 = originY_ + row * tile_ - margin, y1 = originY_ + (row + 1) * tile_ + margin;
    for (int column = c0; column <= c1; ++column) {
      const double x0 = column * tile_ - margin, x1 = (column + 1) * tile_ + margin;
      for (int k = 0; k < count; ++k) {
        if (!mayReach(triangles[k], x0, y0, x1, y1)) continue;
        line[column] = mix(line[column], key);
        // One triangle is enough: a draw's key enters a tile's hash at most once.
        break;
      }
    }
  }
}

void ChangedTiles::add(const DrawStream& recording) {
  recording.visit(
      [&](const DrawStream::DrawRecord& d) {
        add(d.reach, d.key, recording.triangles(d), d.triangleCount, DrawStream::kReachMargin);
      },
      [&](const DrawStream::ClearRecord& c) { add(c.area, c.key); });
}

std::vector<PixelRect> ChangedTiles::finish(bool lastValid) {
  // Also keeps the comparison below from indexing last_ when it was made for another grid size.
  const bool all = !lastValid || sizeChanged_;
  std::vector<std::vector<PixelRect>> rowRuns(static_cast<std::size_t>(rows_));
  for (int row = 0; row < rows_; ++row) {
    const std::size_t line = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
    auto changed = [&](int c) {
      const std::size_t i = line + static_cast<std::size_t>(c);
      return all || hashes_[i] != last_[i];
    };
    const int y0 = std::max(0, originY_ + row * tile_), y1 = originY_ + (row + 1) * tile_;
    for (int column = 0; column < columns_;) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      int end = column;
      while (end < columns_ && changed(end)) ++end;
      rowRuns[static_cast<std::size_t>(row)].push_back({column * tile_, y0, std::min(end * tile_, width_), y1});
      column = end;
    }
  }
  // Must follow the comparisons above; begin refills the old storage left in hashes_.
  last_.swap(hashes_);
  sizeChanged_ = false;

  // Every area costs the draws that reach it once more: past the limit, each
  // row's runs become one, and then everything one rectangle.
  std::vector<PixelRect> areas;
  for (int pass = 0; pass < 2; ++pass) {
    areas.clear();
    std::vector<std::size_t> open;
    for (const std::vector<PixelRect>& runs : rowRuns) stack(areas, open, runs);
    if (areas.size() <= static_cast<std::size_t>(maxAreas_)) return areas;
    for (std::vector<PixelRect>& runs : rowRuns) {
      // Runs are stored left to right, so first and last span the row: 0-64 and 192-256 become
      // 0-256, unchanged tiles included. The second pass then stacks these wider runs.
      if (runs.size() > 1) runs.assign(1, hull(runs.front(), runs.back()));
    }
  }
  // areas cannot be empty here: it exceeded maxAreas_, which is at least 1. A frame without
  // changes has already returned an empty list.
  PixelRect everything = areas.front();
  for (const PixelRect& a : areas) everything = hull(everything, a);
  return {everything};
}
