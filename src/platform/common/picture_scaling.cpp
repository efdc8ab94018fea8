#include "platform/picture_scaling.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/view_fit.h"

namespace platform {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Each of the picture's pixels as an n x n square: the row's pixels are
// repeated across, then the row copied down.
void repeatRows(int n, const std::uint32_t* picture, int width, int height, std::uint32_t* view, int pitch) {
  const std::size_t rowBytes = std::size_t(width) * n * sizeof(std::uint32_t);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = view + std::size_t(y) * n * pitch;
    for (int x = 0; x < width; ++x) std::fill_n(row + std::size_t(x) * n, n, picture[std::size_t(y) * width + x] | kOpaque);
    for (int k = 1; k < n; ++k) std::memcpy(row + std::size_t(k) * pitch, row, rowBytes);
  }
}

#if defined(__SSE2__)
// Four source pixels as the N registers of their 4N copies, in order.
template <int N>
void spread(__m128i four, __m128i* out);
template <>
void spread<1>(__m128i four, __m128i* out) {
  out[0] = four;
}
template <>
void spread<2>(__m128i four, __m128i* out) {
  out[0] = _mm_unpacklo_epi32(four, four);
  out[1] = _mm_unpackhi_epi32(four, four);
}
template <>
void spread<3>(__m128i four, __m128i* out) {
  out[0] = _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 0, 0));
  out[1] = _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 1, 1));
  out[2] = _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 2));
}
template <>
void spread<4>(__m128i four, __m128i* out) {
  out[0] = _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 0, 0, 0));
  out[1] = _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 1, 1, 1));
  out[2] = _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 2, 2));
  out[3] = _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 3));
}

// The same squares written straight into all N rows, past the cache: the
// window system reads them, this program never does, and a row copied down
// would be read back only to be written again. Needs the view's rows
// 16-byte aligned and a width of whole fours.
template <int N>
void streamRows(const std::uint32_t* picture, int width, int height, std::uint32_t* view, int pitch) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* source = picture + std::size_t(y) * width;
    std::uint32_t* row = view + std::size_t(y) * N * pitch;
    for (int x = 0; x < width; x += 4) {
      __m128i copies[N];
      spread<N>(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x)), opaque), copies);
      for (int k = 0; k < N; ++k) {
        __m128i* out = reinterpret_cast<__m128i*>(row + std::size_t(k) * pitch + std::size_t(x) * N);
        for (int i = 0; i < N; ++i) _mm_stream_si128(out + i, copies[i]);
      }
    }
  }
  _mm_sfence();
}
#endif

void repeatRowsBy(int n, const std::uint32_t* picture, int width, int height, std::uint32_t* view, int pitch) {
#if defined(__SSE2__)
  const bool aligned = (reinterpret_cast<std::uintptr_t>(view) & 15) == 0 && pitch % 4 == 0 && width % 4 == 0;
  if (aligned) {
    switch (n) {
      case 1: streamRows<1>(picture, width, height, view, pitch); return;
      case 2: streamRows<2>(picture, width, height, view, pitch); return;
      case 3: streamRows<3>(picture, width, height, view, pitch); return;
      case 4: streamRows<4>(picture, width, height, view, pitch); return;
      default: break;
    }
  }
#endif
  repeatRows(n, picture, width, height, view, pitch);
}

// a and b mixed, b weighing w/256, each 8-bit channel on its own: two
// channels at a time in the gaps of a 32-bit word.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t redBlue = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const std::uint32_t alphaGreen = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
  return redBlue | alphaGreen;
}

void fillBars(const PixelArea& area, const ViewRect& view) {
  for (int y = 0; y < area.height; ++y) {
    std::uint32_t* row = area.pixels + std::size_t(y) * area.pitch;
    if (y < view.y || y >= view.y + view.height) {
      std::fill_n(row, area.width, kOpaque);
      continue;
    }
    std::fill_n(row, view.x, kOpaque);
    std::fill_n(row + view.x + view.width, area.width - view.x - view.width, kOpaque);
  }
}

// Whether the area still holds opaque black in its corners that lie in a
// bar (every bar reaches one: the view is centred, or the odd leftover is
// on the far side).
bool barsIntact(const PixelArea& area, const ViewRect& view) {
  for (const int corner : {0, 1}) {
    const int x = corner ? area.width - 1 : 0, y = corner ? area.height - 1 : 0;
    const bool inBar = x < view.x || y < view.y || x >= view.x + view.width || y >= view.y + view.height;
    if (inBar && area.pixels[std::size_t(y) * area.pitch + x] != kOpaque) return false;
  }
  return true;
}

}  // namespace

void PictureScaler::fillTaps(std::vector<Tap>& taps, int source, int target) {
  taps.resize(std::size_t(target));
  // Target pixel centre i + 0.5 falls on source position (i + 0.5) * source
  // / target, whose pixel centres are at k + 0.5: in 16.16 fixed point.
  const long long step = (static_cast<long long>(source) << 16) / target;
  for (int i = 0; i < target; ++i) {
    long long position = step * i + step / 2 - 0x8000;
    position = std::clamp<long long>(position, 0, static_cast<long long>(source - 1) << 16);
    Tap& tap = taps[std::size_t(i)];
    tap.first = static_cast<int>(position >> 16);
    tap.weight = static_cast<int>((position >> 8) & 0xFF);
    if (tap.first >= source - 1) {
      tap.first = source - 1;
      tap.weight = 0;
    }
  }
}

void PictureScaler::fillWeights() {
  weights_.resize(columns_.size() * 8);
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const auto w = static_cast<std::uint16_t>(columns_[x].weight);
    for (int k = 0; k < 4; ++k) {
      weights_[x * 8 + std::size_t(k)] = static_cast<std::uint16_t>(256 - w);
      weights_[x * 8 + 4 + std::size_t(k)] = w;
    }
  }
}

void PictureScaler::blendRows(const std::uint32_t* upper, const std::uint32_t* lower, int weight, int width,
                              std::uint32_t* out) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel widened to 16 bits.
  const __m128i zero = _mm_setzero_si128();
  const __m128i upperWeight = _mm_set1_epi16(static_cast<short>(256 - weight));
  const __m128i lowerWeight = _mm_set1_epi16(static_cast<short>(weight));
  for (; x + 4 <= width; x += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
    const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), upperWeight),
                                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), lowerWeight)),
                                       8);
    const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), upperWeight),
                                                      _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), lowerWeight)),
                                        8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < width; ++x) out[x] = mix(upper[x], lower[x], static_cast<std::uint32_t>(weight));
}

void PictureScaler::blendColumns(const std::uint32_t* blended, std::uint32_t* out, int from, int to) const {
  const int viewWidth = to;
  int x = from;
#if defined(__SSE2__)
  // Each target pixel from the pair of source pixels at its tap, loaded as
  // one 8-byte word, widened and weighed by (256 - w, w) in one multiply;
  // four pixels are stored at once, past the cache where the row is
  // aligned: the window system reads them, this program never does.
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  const auto weighed = [&](int at) {
    const Tap& c = columns_[std::size_t(at)];
    const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + c.first));
    const __m128i product = _mm_mullo_epi16(
        _mm_unpacklo_epi8(pair, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(&weights_[std::size_t(at) * 8])));
    return _mm_srli_epi16(_mm_add_epi16(product, _mm_srli_si128(product, 8)), 8);  // the pixel in the low 4 lanes
  };
  for (; x < viewWidth && (reinterpret_cast<std::uintptr_t>(out + x) & 15) != 0; ++x) {
    const __m128i p = weighed(x);
    out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_or_si128(_mm_packus_epi16(p, p), opaque)));
  }
  for (; x + 4 <= viewWidth; x += 4) {
    const __m128i first = _mm_unpacklo_epi64(weighed(x), weighed(x + 1));
    const __m128i second = _mm_unpacklo_epi64(weighed(x + 2), weighed(x + 3));
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_packus_epi16(first, second), opaque));
  }
  for (; x < viewWidth; ++x) {
    const __m128i p = weighed(x);
    out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_or_si128(_mm_packus_epi16(p, p), opaque)));
  }
  _mm_sfence();
#else
  for (; x < viewWidth; ++x) {
    const Tap& c = columns_[std::size_t(x)];
    out[x] = mix(blended[c.first], blended[c.first + 1], static_cast<std::uint32_t>(c.weight)) | kOpaque;
  }
#endif
}

bool PictureScaler::scale(const std::uint32_t* picture, int width, int height, const PixelArea& area) {
  if (!picture || width <= 0 || height <= 0 || !area.pixels || area.width <= 0 || area.height <= 0 ||
      area.pitch < area.width) {
    return false;
  }
  const ViewRect view = fitView(area.width, area.height, width, height);
  // A new image is all zeros; the bars this wrote are opaque black, and
  // nothing else writes there. So one pixel of each bar tells.
  const bool barsWanted = !barsIntact(area, view);
  if (barsWanted) fillBars(area, view);
  std::uint32_t* corner = area.pixels + std::size_t(view.y) * area.pitch + view.x;
  if (view.width % width == 0 && view.height % height == 0 && view.width / width == view.height / height) {
    repeatRowsBy(view.width / width, picture, width, height, corner, area.pitch);
    return barsWanted;
  }

  makeTaps(width, height, view);
  for (int y = 0; y < view.height; ++y) {
    const Tap& r = rows_[std::size_t(y)];
    const std::uint32_t* upper = picture + std::size_t(r.first) * width;
    const std::uint32_t* lower = upper + (r.weight != 0 ? width : 0);
    blendRows(upper, lower, r.weight, width, blendedRow_.data());
    blendedRow_[std::size_t(width)] = blendedRow_[std::size_t(width) - 1];  // the pair of the last column
    blendColumns(blendedRow_.data(), corner + std::size_t(y) * area.pitch, 0, view.width);
  }
  return barsWanted;
}

void PictureScaler::makeTaps(int width, int height, const ViewRect& view) {
  if (tapsSource_[0] == width && tapsSource_[1] == height && tapsTarget_[0] == view.width &&
      tapsTarget_[1] == view.height) {
    return;
  }
  fillTaps(columns_, width, view.width);
  fillTaps(rows_, height, view.height);
  blendedRow_.resize(std::size_t(width) + 1);
  fillWeights();
  tapsSource_[0] = width;
  tapsSource_[1] = height;
  tapsTarget_[0] = view.width;
  tapsTarget_[1] = view.height;
}

namespace {

// The first of the targets whose taps reach source pixel `first` or past it,
// and the first past those that reach no further than `last`.
template <typename Tap>
void reaching(const std::vector<Tap>& taps, int first, int last, int& from, int& to) {
  from = 0;
  while (from < static_cast<int>(taps.size()) && taps[std::size_t(from)].first + 1 < first) ++from;
  to = from;
  while (to < static_cast<int>(taps.size()) && taps[std::size_t(to)].first <= last) ++to;
}

}  // namespace

ViewRect PictureScaler::scalePart(const std::uint32_t* picture, int width, int height, const PixelArea& area, int x0,
                                  int y0, int x1, int y1) {
  const ViewRect view = fitView(area.width, area.height, width, height);
  std::uint32_t* corner = area.pixels + std::size_t(view.y) * area.pitch + view.x;
  if (view.width % width == 0 && view.height % height == 0 && view.width / width == view.height / height) {
    const int n = view.width / width;
    for (int y = y0; y <= y1; ++y) {
      std::uint32_t* row = corner + std::size_t(y) * n * area.pitch + std::size_t(x0) * n;
      for (int x = x0; x <= x1; ++x) std::fill_n(row + std::size_t(x - x0) * n, n, picture[std::size_t(y) * width + x] | kOpaque);
      for (int k = 1; k < n; ++k) {
        std::memcpy(row + std::size_t(k) * area.pitch, row, std::size_t(x1 - x0 + 1) * n * sizeof(std::uint32_t));
      }
    }
    return ViewRect{view.x + x0 * n, view.y + y0 * n, (x1 - x0 + 1) * n, (y1 - y0 + 1) * n};
  }
  makeTaps(width, height, view);
  int columnFrom = 0, columnTo = 0, rowFrom = 0, rowTo = 0;
  reaching(columns_, x0, x1, columnFrom, columnTo);
  reaching(rows_, y0, y1, rowFrom, rowTo);
  for (int y = rowFrom; y < rowTo; ++y) {
    const Tap& r = rows_[std::size_t(y)];
    const std::uint32_t* upper = picture + std::size_t(r.first) * width;
    const std::uint32_t* lower = upper + (r.weight != 0 ? width : 0);
    blendRows(upper, lower, r.weight, width, blendedRow_.data());
    blendedRow_[std::size_t(width)] = blendedRow_[std::size_t(width) - 1];
    blendColumns(blendedRow_.data(), corner + std::size_t(y) * area.pitch, columnFrom, columnTo);
  }
  return ViewRect{view.x + columnFrom, view.y + rowFrom, columnTo - columnFrom, rowTo - rowFrom};
}

const std::vector<ViewRect>& PictureScaler::update(const std::uint32_t* picture, int width, int height,
                                                   const PixelArea& area, bool whole) {
  written_.clear();
  const std::size_t size = std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0);
  const bool sameArea = shown_.size() == size && size > 0 && shownSize_[0] == width && shownSize_[1] == height &&
                        shownArea_.pixels == area.pixels && shownArea_.width == area.width &&
                        shownArea_.height == area.height && shownArea_.pitch == area.pitch;
  // At the picture's own size a copy costs less than the comparison.
  const bool ownSize = area.width == width && area.height == height;
  if (whole || !sameArea || ownSize) {
    const bool usable = picture && size > 0 && area.pixels && area.width > 0 && area.height > 0 && area.pitch >= area.width;
    if (!usable) {
      shown_.clear();
      return written_;
    }
    scale(picture, width, height, area);
    shown_.assign(picture, picture + size);
    shownArea_ = area;
    shownSize_[0] = width;
    shownSize_[1] = height;
    written_.push_back(ViewRect{0, 0, area.width, area.height});
    return written_;
  }
  // Blocks of 32 x 16 pixels compared with the last picture's; the changed
  // blocks of a band of rows, side by side, go as one rectangle.
  constexpr int kBlockWidth = 32, kBlockHeight = 16;
  for (int y0 = 0; y0 < height; y0 += kBlockHeight) {
    const int y1 = std::min(height, y0 + kBlockHeight) - 1;
    int runFirst = -1;  // the first pixel of the changed blocks met, or -1
    for (int x0 = 0;; x0 += kBlockWidth) {
      bool changed = false;
      const int x1 = std::min(width, x0 + kBlockWidth) - 1;
      if (x0 < width) {
        const std::size_t bytes = std::size_t(x1 - x0 + 1) * sizeof(std::uint32_t);
        for (int y = y0; y <= y1 && !changed; ++y) {
          const std::size_t at = std::size_t(y) * width + x0;
          changed = std::memcmp(picture + at, shown_.data() + at, bytes) != 0;
        }
      }
      if (changed && runFirst < 0) runFirst = x0;
      if (!changed && runFirst >= 0) {
        const int runLast = std::min(x0, width) - 1;
        for (int y = y0; y <= y1; ++y) {
          const std::size_t at = std::size_t(y) * width + runFirst;
          std::memcpy(shown_.data() + at, picture + at, std::size_t(runLast - runFirst + 1) * sizeof(std::uint32_t));
        }
        written_.push_back(scalePart(picture, width, height, area, runFirst, y0, runLast, y1));
        runFirst = -1;
      }
      if (x0 >= width) break;
    }
  }
  return written_;
}

}  // namespace platform
