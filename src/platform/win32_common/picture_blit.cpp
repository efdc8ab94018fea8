/*
 * Each call fits the picture into the area, repaints the bars if needed, then copies, stretches or
 * blends the picture into the fitted rectangle. The remembered area size and the blending buffer
 * last from one call to the next.
 */
#include "platform/win32_common/picture_blit.h"

#include "platform/view_fit.h"

namespace platform {
namespace {

// A top-down 32-bit DIB: B, G, R and an unused byte, the picture's own words.
BITMAPINFO topDown(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void paintBars(HDC dc, const ViewRect& view, int areaWidth, int areaHeight) {
  const int right = view.x + view.width, bottom = view.y + view.height;
  // The top and bottom bars take the full width, the side bars only the view's height, so none
  // overlap.
  PatBlt(dc, 0, 0, areaWidth, view.y, BLACKNESS);
  PatBlt(dc, 0, bottom, areaWidth, areaHeight - bottom, BLACKNESS);
  PatBlt(dc, 0, view.y, view.x, view.height, BLACKNESS);
  PatBlt(dc, right, view.y, areaWidth - right, view.height, BLACKNESS);
}

}  // namespace

bool PictureBlit::show(HDC dc, const std::uint32_t* picture, int width, int height, int areaWidth, int areaHeight) {
  if (!dc || !picture || width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return false;
  const ViewRect view = fitView(areaWidth, areaHeight, width, height);
  // barsLost() zeroes the remembered size, which no area accepted above can equal, so the next
  // call repaints.
  if (barsArea_[0] != areaWidth || barsArea_[1] != areaHeight) {
    paintBars(dc, view, areaWidth, areaHeight);
    barsArea_[0] = areaWidth;
    barsArea_[1] = areaHeight;
  }
  // A 320 x 240 picture in a 640 x 480 view passes with factor 2 both ways; a view smaller than
  // the picture leaves a remainder and is blended.
  const bool whole = view.width % width == 0 && view.height % height == 0 && view.width / width == view.height / height;
  if (whole && view.width == width) {
    const BITMAPINFO info = topDown(width, height);
    return SetDIBitsToDevice(dc, view.x, view.y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), picture, &info,
                             DIB_RGB_COLORS) != 0;
  }
  if (whole) {
    const BITMAPINFO info = topDown(width, height);
    SetStretchBltMode(dc, COLORONCOLOR);
    return StretchDIBits(dc, view.x, view.y, view.width, view.height, 0, 0, width, height, picture, &info,
                         DIB_RGB_COLORS, SRCCOPY) != 0;
  }
  scaled_.resize(std::size_t(view.width) * std::size_t(view.height));
  scaler_.scale(picture, width, height, PixelArea{scaled_.data(), view.width, view.height, view.width});
  const BITMAPINFO info = topDown(view.width, view.height);
  // GDI returns the number of rows set, so 0 means failure.
  return SetDIBitsToDevice(dc, view.x, view.y, DWORD(view.width), DWORD(view.height), 0, 0, 0, UINT(view.height),
                           scaled_.data(), &info, DIB_RGB_COLORS) != 0;
}

}  // namespace platform
