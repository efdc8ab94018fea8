// PNG files of arbitrary bytes: decoding never crashes, never aborts, and a
// decoded image always holds exactly width x height x 4 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!file) return 0;
  DecodedImage image;
  if (decodePng(file, image) != 0) {
    std::fclose(file);
    if (image.pixels || image.width != 0 || image.height != 0) std::abort();
    return 0;
  }
  if (!image.pixels || image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
      image.height > kMaxImageSide) {
    std::abort();
  }
  // Every byte of the block is readable (the sanitizer checks the bounds).
  const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 4;
  unsigned sum = 0;
  for (std::size_t i = 0; i < bytes; i += 61) sum += image.pixels[i];
  sum += image.pixels[bytes - 1];
  return static_cast<int>(sum & 0);
}
