/*
 * Centres the largest undistorted view of a picture in an area, maps area positions back to
 * picture pixels one axis per call, and caps a whole-number window scale, all in integers.
 */
#include "platform/view_fit.h"

#include <algorithm>

#include <cstdint>

namespace platform {

ViewRect fitView(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
  if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
    return {0, 0, pictureWidth, pictureHeight};
  }
  ViewRect view;
  // Whichever side runs out first sets the size; 64-bit products so that no
  // size overflows.
  const std::int64_t across = std::int64_t{areaWidth} * pictureHeight;
  const std::int64_t down = std::int64_t{areaHeight} * pictureWidth;
  // A 640 x 480 picture in 1920 x 1080: across 921600 exceeds down 691200, so height is 1080,
  // width 691200 / 480 = 1440, x 240.
  if (across <= down) {
    view.width = areaWidth;
    view.height = static_cast<int>(across / pictureWidth);
  } else {
    view.height = areaHeight;
    view.width = static_cast<int>(down / pictureHeight);
  }
  view.x = (areaWidth - view.width) / 2;
  view.y = (areaHeight - view.height) / 2;
  return view;
}

int areaToPicture(int areaPosition, int viewOffset, int viewLength, int pictureLength) {
  if (viewLength <= 0) return areaPosition;
  const std::int64_t scaled = (std::int64_t{areaPosition} - viewOffset) * pictureLength;
  // Rounded down also left of the view, so the bar's first pixel is -1.
  std::int64_t q = scaled / viewLength;
  // Division truncates toward zero: offset 240, view 1440, picture 640 and position 239 give -640
  // / 1440 = 0, inside the picture, without this step.
  if (scaled % viewLength != 0 && scaled < 0) q -= 1;
  return static_cast<int>(q);
}

int fittingScale(int requested, int clientWidth, int clientHeight, int areaWidth, int areaHeight) {
  const int wanted = requested < 1 ? 1 : requested;
  if (areaWidth <= 0 || areaHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return wanted;
  int fits = std::min(areaWidth / clientWidth, areaHeight / clientHeight);
  // A client larger than the area divides to 0; scale 1 remains the floor though it overflows the
  // area.
  if (fits < 1) fits = 1;
  return std::min(wanted, fits);
}

}  // namespace platform
