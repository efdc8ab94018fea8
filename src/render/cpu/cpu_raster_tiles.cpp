/*
 * Finds the tiles whose pixels may differ from the last frame's. Rectangles and clears fold into
 * the tile digests at once, while one-colour triangles gather as bit masks and fold only when
 * their run closes. Folding depends on order, and foldRect and foldClear leave an open run open,
 * so closeRun has to come first if that run was drawn first. endFrame compares the digests, and
 * settle calls made after it feed the next comparison.
 */
#include "render/cpu/cpu_raster_tiles.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kEmpty = 0x6A09E667F3BCC908ull;  // a tile nothing was drawn into
constexpr std::uint64_t kClear = 0x243F6A8885A308D3ull;
constexpr std::uint64_t kRun = 0x13198A2E03707344ull;

// h is fed back into each step, so the same two values folded in the other order give, in
// practice, another digest.
std::uint64_t mixed(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

// The bits of pixels x0..x1 (within one tile's row, 0..7) in its row's byte.
std::uint64_t rowBits(int x0, int x1) { return ((2ull << x1) - (1ull << x0)) & 0xFFull; }

}  // namespace

// Sizes round up so that a partial tile at the edge counts: width 20 gives (20 + 7) / 8 = 3
// columns. With settled_ at 0, the first endFrame marks the tiles dirty whatever was drawn.
TileDigests::TileDigests(int width, int height)
    : columns_((std::max(0, width) + kSize - 1) / kSize),
      rows_((std::max(0, height) + kSize - 1) / kSize),
      digest_(static_cast<std::size_t>(columns_) * rows_, kEmpty),
      last_(digest_.size(), ~kEmpty),
      settled_(digest_.size(), 0),
      dirty_(digest_.size(), 1),
      coverage_(digest_.size(), 0) {}

void TileDigests::fold(int tile, std::uint64_t value) {
  digest_[static_cast<std::size_t>(tile)] = mixed(digest_[static_cast<std::size_t>(tile)], value);
}

void TileDigests::foldRect(int x0, int y0, int x1, int y1, std::uint64_t value) {
  const int c0 = std::max(0, x0 / kSize), c1 = std::min(columns_ - 1, (x1 - 1) / kSize);
  const int r0 = std::max(0, y0 / kSize), r1 = std::min(rows_ - 1, (y1 - 1) / kSize);
  if (x1 <= x0 || y1 <= y0) return;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) fold(index(c, r), value);
  }
}

void TileDigests::foldClear(int x0, int y0, int x1, int y1, std::uint32_t colour) {
  if (x1 <= x0 || y1 <= y0) return;
  const int c0 = std::max(0, x0 / kSize), c1 = std::min(columns_ - 1, (x1 - 1) / kSize);
  const int r0 = std::max(0, y0 / kSize), r1 = std::min(rows_ - 1, (y1 - 1) / kSize);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      // The part of the tile covered, in the tile's own pixels.
      const int left = std::max(0, x0 - c * kSize), right = std::min(kSize, x1 - c * kSize);
      const int top = std::max(0, y0 - r * kSize), bottom = std::min(kSize, y1 - r * kSize);
      // Each bound is 0..8 and fits four bits. A clear with x0 = 4 and x1 = 20 gives left and
      // right 4, 8 then 0, 8 then 0, 4 in columns 0 to 2.
      const std::uint64_t part = static_cast<std::uint64_t>(left | right << 4 | top << 8 | bottom << 12);
      fold(index(c, r), mixed(kClear ^ colour, part));
    }
  }
}

// The spans must lie within the picture, since tile indices are not checked here.
void TileDigests::cover(const std::vector<Span>& spans, std::uint64_t key) {
  covered_.clear();
  for (std::size_t first = 0; first < spans.size();) {
    // The spans of one row of tiles.
    const int row = spans[first].y / kSize;
    std::size_t end = first;
    int lo = spans[first].x0, hi = spans[first].x1;      // reached by any
    int innerLo = lo, innerHi = hi;                       // reached by all
    while (end < spans.size() && spans[end].y / kSize == row) {
      lo = std::min(lo, spans[end].x0);
      hi = std::max(hi, spans[end].x1);
      innerLo = std::max(innerLo, spans[end].x0);
      innerHi = std::min(innerHi, spans[end].x1);
      ++end;
    }
    const bool allRows = end - first == kSize;
    for (int c = lo / kSize; c <= hi / kSize; ++c) {
      const int left = c * kSize, right = left + kSize - 1;
      std::uint64_t bits = 0;
      // Eight spans of x 3..20 fill tile 1 (8..15) at once; tiles 0 and 2 are gathered row by row.
      if (allRows && innerLo <= left && right <= innerHi) {
        bits = ~0ull;
      } else {
        for (std::size_t i = first; i < end; ++i) {
          const int from = std::max(spans[i].x0, left), to = std::min(spans[i].x1, right);
          if (from <= to) bits |= rowBits(from - left, to - left) << ((spans[i].y % kSize) * 8);
        }
      }
      if (bits != 0) covered_.push_back(TileBits{index(c, row), bits});
    }
    first = end;
  }
  // A pixel covered twice is blended twice: the run ends before it.
  bool overlaps = key != runKey_;
  for (std::size_t i = 0; i < covered_.size() && !overlaps; ++i) {
    overlaps = (coverage_[static_cast<std::size_t>(covered_[i].tile)] & covered_[i].bits) != 0;
  }
  // closeRun folds under runKey_, so it must run before the new key replaces it.
  if (overlaps) closeRun();
  runKey_ = key;
  for (const TileBits& t : covered_) {
    std::uint64_t& bits = coverage_[static_cast<std::size_t>(t.tile)];
    if (bits == 0) touched_.push_back(t.tile);
    bits |= t.bits;
  }
}

void TileDigests::closeRun() {
  for (const int tile : touched_) {
    std::uint64_t& bits = coverage_[static_cast<std::size_t>(tile)];
    fold(tile, mixed(kRun ^ runKey_, bits));
    bits = 0;
  }
  touched_.clear();
}

void TileDigests::endFrame() {
  closeRun();
  for (std::size_t i = 0; i < digest_.size(); ++i) {
    // An equal digest is not enough: the same blended draws over a kept picture can change it
    // again, so the tile must also have settled. A skipped tile keeps its flag.
    dirty_[i] = !(digest_[i] == last_[i] && settled_[i]);
    last_[i] = digest_[i];
    digest_[i] = kEmpty;
  }
}
