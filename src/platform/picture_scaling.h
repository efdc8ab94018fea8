// The game's picture put on a larger area by the CPU, for a window whose
// GL driver draws on the CPU too: there a driver's own scaled draw costs
// several times what a plain loop over the pixels does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/view_fit.h"

namespace platform {

// Pixels as 32-bit words, 0xAARRGGBB (B, G, R, A bytes in memory on a
// little-endian machine: the layout of a 24- or 32-bit X window's image).
struct PixelArea {
  std::uint32_t* pixels = nullptr;
  int width = 0;   // pixels
  int height = 0;  // rows
  int pitch = 0;   // pixels from the start of one row to the next, at least width
};

// Puts a width x height picture (rows top first, no padding) into the
// largest centred rectangle of its shape in `area` (fitView), with black
// bars around it, every pixel opaque. A whole scale repeats each pixel;
// any other blends the four nearest pixels (bilinear, texel centres as GL
// places them, edges clamped). Keeps the column tables of the last sizes it
// met, so that a frame of the same sizes allocates nothing.
class PictureScaler {
 public:
  // True when it wrote the bars as well: the first time on an area, which
  // the window system gives all zeros. After that only the picture's
  // rectangle changes.
  bool scale(const std::uint32_t* picture, int width, int height, const PixelArea& area);
  // As scale, but where the area is the last one given (and `whole` is
  // false) only the blocks of the picture that differ from the last
  // picture's are written (at the picture's own size, all of it). The
  // rectangles of the area written (none when nothing changed), valid until
  // the next call.
  const std::vector<ViewRect>& update(const std::uint32_t* picture, int width, int height, const PixelArea& area,
                                      bool whole);

 private:
  // Writes the part of the area that the picture's pixels x0..x1 of rows
  // y0..y1 reach; the rectangle written.
  ViewRect scalePart(const std::uint32_t* picture, int width, int height, const PixelArea& area, int x0, int y0,
                     int x1, int y1);
  // A source position for each target column or row: the first of the two
  // pixels blended and the second one's weight in 256ths.
  struct Tap {
    int first = 0;
    int weight = 0;
  };
  static void fillTaps(std::vector<Tap>& taps, int source, int target);
  // The columns' weights as eight 16-bit lanes each: 256 - w four times, w four times.
  void fillWeights();
  // A row of `width` pixels of upper and lower mixed, lower weighing weight/256.
  static void blendRows(const std::uint32_t* upper, const std::uint32_t* lower, int weight, int width,
                        std::uint32_t* out);
  // A target row from a blended source row (one pixel longer than the picture).
  // Target columns from <= x < to of a target row from a blended source row
  // (one pixel longer than the picture).
  void blendColumns(const std::uint32_t* blended, std::uint32_t* out, int from, int to) const;
  void makeTaps(int width, int height, const ViewRect& view);

  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<std::uint16_t> weights_;     // fillWeights()
  std::vector<std::uint32_t> blendedRow_;  // a source row blended with the next, for one target row, and its last pixel again
  int tapsSource_[2] = {0, 0};  // the sizes the taps were made for: width, height
  int tapsTarget_[2] = {0, 0};  // pixels of the view: width, height
  std::vector<std::uint32_t> shown_;  // the last picture update() was given
  PixelArea shownArea_;               // and the area it went to
  int shownSize_[2] = {0, 0};         // its width and height
  std::vector<ViewRect> written_;     // update()'s answer
};

}  // namespace platform
