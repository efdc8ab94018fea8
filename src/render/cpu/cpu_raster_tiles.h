// Which 8 x 8 tiles of the CPU's picture a frame's draws leave as they
// were: each tile keeps a digest of what the frame drew into it, and a tile
// whose digest is the last frame's, and which that frame left unchanged,
// comes out of the same draws the same again, so it is not drawn.
//
// A draw's part of a tile is its pixels there, not its vertices: the
// one-colour triangles of one draw state (a spinning cross, a band) count
// by the pixels they cover together, so a tile wholly inside a turning
// cross stays as it is and only the tiles along its outline are drawn.
// Other triangles (textured, shaded) count by all that decides their
// pixels, in each tile of their bounds.
#pragma once

#include <cstdint>
#include <vector>

class TileDigests {
 public:
  static constexpr int kSize = 8;  // pixels a side

  TileDigests(int width, int height);

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // `value` folded into every tile that the pixel rectangle x0 <= x < x1,
  // y0 <= y < y1 (rows from the top) touches.
  void foldRect(int x0, int y0, int x1, int y1, std::uint64_t value);
  // A clear of that rectangle to `colour`: what it covers of each tile.
  void foldClear(int x0, int y0, int x1, int y1, std::uint32_t colour);

  // Pixels x0 <= x <= x1 of row y, from the top.
  struct Span {
    int y = 0, x0 = 0, x1 = 0;
  };
  // One-colour coverage: a triangle's spans (rows in order, either way),
  // drawn with the state `key`. The triangles of one key gather into a run
  // until one would cover a pixel of the run again or another key comes.
  void cover(const std::vector<Span>& spans, std::uint64_t key);
  // Folds the open run's coverage into its tiles.
  void closeRun();

  // Ends the frame: marks the tiles to draw (digest changed, or the tile
  // changed last time) and starts the next frame's digests.
  void endFrame();
  bool dirty(int column, int row) const { return dirty_[index(column, row)] != 0; }
  // The drawn tile came out as it was before (true) or changed.
  void settle(int column, int row, bool unchanged) { settled_[index(column, row)] = unchanged; }

 private:
  int index(int column, int row) const { return row * columns_ + column; }
  void fold(int tile, std::uint64_t value);

  int columns_, rows_;
  std::vector<std::uint64_t> digest_;   // of this frame's draws so far
  std::vector<std::uint64_t> last_;     // the last frame's
  std::vector<std::uint8_t> settled_;   // the last frame left the tile as it was
  std::vector<std::uint8_t> dirty_;     // to be drawn this frame
  std::vector<std::uint64_t> coverage_; // the open run's: a byte a row, a bit a pixel
  std::vector<int> touched_;            // tiles the open run covers
  struct TileBits {
    int tile = 0;
    std::uint64_t bits = 0;
  };
  std::vector<TileBits> covered_;  // the triangle being covered's, by tile
  std::uint64_t runKey_ = 0;
};
