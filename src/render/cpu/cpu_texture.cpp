#include "render/cpu/cpu_texture.h"

#include <algorithm>
#include <cmath>

namespace {

int wrap(int i, int size) {
  if ((size & (size - 1)) == 0) return i & (size - 1);
  const int m = i % size;
  return m < 0 ? m + size : m;
}

// a + (b - a) * weight / 256 for each of the four bytes, rounded: as
// (a (256 - weight) + b weight + 128) / 256, two bytes at a time.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0 || a == b) return a;
  const std::uint32_t w = static_cast<std::uint32_t>(weight), rest = 256 - w;
  const std::uint32_t even = ((a & 0x00FF00FFu) * rest + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
  const std::uint32_t odd = ((a >> 8) & 0x00FF00FFu) * rest + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u;
  return (even & 0x00FF00FFu) | (odd & 0xFF00FF00u);
}

// The integer nearest to x, halves to even, as the processor rounds by
// default: adding 1.5 * 2^23 leaves no fraction bits in a float.
int roundedToEven(float x) {
  constexpr float kShift = 12582912.0f;
  if (!(std::fabs(x) < 4194304.0f)) return static_cast<int>(std::lrint(x));
  return static_cast<int>((x + kShift) - kShift);
}

}  // namespace

std::uint32_t sampleTexture(const CpuTexture& texture, float u, float v, bool nearest) {
  const int w = texture.width, h = texture.height;
  if (w <= 0 || h <= 0) return 0xFF000000u;
  const std::uint32_t* t = texture.texels.data();
  if (nearest) {
    const int x = wrap(static_cast<int>(std::floor(u * static_cast<float>(w))), w);
    const int y = wrap(static_cast<int>(std::floor(v * static_cast<float>(h))), h);
    return t[y * w + x];
  }
  // The position in 256ths of a texel, less half a texel (texel centres
  // lie at half-integers), rounded as llvmpipe rounds it for 8-bit
  // textures: a side that is a power of two wraps the whole texel index,
  // any other the coordinate before it is scaled.
  const auto place = [](float coordinate, int size, int& first, int& second, int& weight) {
    const bool powerOfTwo = (size & (size - 1)) == 0;
    const float scaled = powerOfTwo ? coordinate * static_cast<float>(size * 256)
                                    : (coordinate - std::floor(coordinate)) * static_cast<float>(size) * 256.0f;
    const int fixed = roundedToEven(scaled) - 128;
    weight = fixed & 255;
    if (powerOfTwo) {
      first = (fixed >> 8) & (size - 1);
      second = ((fixed >> 8) + 1) & (size - 1);
    } else {
      // Within half a texel of the picture already: only its edges wrap.
      first = std::min(fixed >> 8, size - 1);
      if (first < 0) first = size - 1;
      second = first == size - 1 ? 0 : first + 1;
    }
  };
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0, wx = 0, wy = 0;
  place(u, w, x0, x1, wx);
  place(v, h, y0, y1, wy);
  const std::uint32_t t00 = t[y0 * w + x0], t01 = t[y0 * w + x1], t10 = t[y1 * w + x0], t11 = t[y1 * w + x1];
  // Most of a glyph's cell and a sheet's strip is clear.
  if ((t00 | t01 | t10 | t11) == 0) return 0;
  const std::uint32_t upper = mix(t00, t01, wx);
  const std::uint32_t lower = mix(t10, t11, wx);
  return mix(upper, lower, wy);
}
