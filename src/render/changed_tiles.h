// Which parts of the picture a frame changes. The picture is cut into square
// tiles; a tile's hash runs, in order, over the keys of the clears and draws
// that may reach it. A pixel's value depends only on the ordered draws that
// cover it and their state, so a tile whose hash is last frame's holds last
// frame's pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "render/draw_stream.h"
#include "render/pixel_rect.h"

class ChangedTiles {
 public:
  // Tiles of `tileSize` pixels (the last row and column may be cut short);
  // at most `maxAreas` rectangles come out of a frame.
  explicit ChangedTiles(int tileSize = 64, int maxAreas = 16);

  // Starts a frame of width x height pixels. A size other than the last
  // frame's makes every tile changed.
  void begin(int width, int height);
  // Every clear and draw of the recording, in order.
  void add(const DrawStream& recording);
  // A clear or draw that may reach `reach`, drawing what `key` says.
  void add(const PixelRect& reach, std::uint64_t key);
  // A draw of `count` triangles within `reach`: only the tiles that a
  // triangle may reach, `margin` pixels around it, take its key.
  void add(const PixelRect& reach, std::uint64_t key, const ScreenTriangle* triangles, int count, int margin);
  // Rectangles of whole tiles, never overlapping, that together cover every
  // tile whose hash differs from the last frame's, or every tile when
  // `lastValid` is false (the pixels kept from the last frame are gone).
  // This frame's hashes are then the ones the next frame is held to.
  std::vector<PixelRect> finish(bool lastValid);

  int tileSize() const { return tile_; }
  // Tiles across and down the frame.
  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  int tile_;
  int maxAreas_;
  int width_ = 0, height_ = 0;
  int columns_ = 0, rows_ = 0;
  // Rows of tiles are counted from the top edge, as the rasteriser cuts a
  // window: the bottom row may be cut short, and starts this far below 0.
  int originY_ = 0;
  bool sizeChanged_ = true;
  std::vector<std::uint64_t> hashes_;  // this frame's, row by row from the bottom
  std::vector<std::uint64_t> last_;    // the last frame's
};
