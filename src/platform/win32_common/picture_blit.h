// A picture drawn in memory put on a window through GDI, with no GL: the
// centred rectangle of its shape, black bars beside it. A whole scale goes
// to StretchDIBits, which repeats each pixel (SetDIBitsToDevice at scale
// 1); any other size is blended by the CPU first (PictureScaler), as on the
// desktop, since GDI's own smooth stretch is a box filter of another look.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/picture_scaling.h"

namespace platform {

class PictureBlit {
 public:
  // Shows a width x height picture (0xAARRGGBB words, rows top first) on
  // `dc`, whose client area is areaWidth x areaHeight pixels. False when GDI
  // refused or there was nothing to show.
  bool show(HDC dc, const std::uint32_t* picture, int width, int height, int areaWidth, int areaHeight);
  // The window lost what was on it (WM_PAINT): the bars are drawn again.
  void barsLost() { barsArea_[0] = barsArea_[1] = 0; }

 private:
  PictureScaler scaler_;
  std::vector<std::uint32_t> scaled_;  // the view's pixels for a size that is no whole scale
  int barsArea_[2] = {0, 0};           // the area size the bars were last painted for, pixels; 0: none
};

}  // namespace platform
