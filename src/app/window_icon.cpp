#include "app/window_icon.h"

#include <array>

// A placeholder picture until the generated icon replaces it: a bevelled
// blue block.
const std::uint8_t* windowIconRgba() {
  static const std::array<std::uint8_t, 32 * 32 * 4> icon = [] {
    std::array<std::uint8_t, 32 * 32 * 4> p{};
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        std::uint8_t* px = &p[static_cast<std::size_t>((y * 32 + x) * 4)];
        const bool edge = x < 3 || y < 3 || x > 28 || y > 28;
        px[0] = edge ? 40 : 77;
        px[1] = edge ? 60 : 102;
        px[2] = edge ? 160 : 230;
        px[3] = 255;
      }
    }
    return p;
  }();
  return icon.data();
}
