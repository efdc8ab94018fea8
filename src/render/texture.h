// PNG images into GL textures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// 32-bit pixels, blue, green, red, alpha; rows top first, width * 4 bytes each.
struct DecodedImage {
  std::unique_ptr<std::uint8_t[], FreeDeleter> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Largest side accepted from a file: the header's claim sizes the pixel
// block, so a hostile file must not be able to ask for gigabytes.
constexpr std::uint32_t kMaxImageSide = 4096;

// Decodes a PNG from a file open for reading ("rb"). Returns 0 with the image
// and closes the file, or -1 when the file is not a PNG, is damaged or is cut
// short; the file then stays open for the caller and `image` stays empty.
int decodePng(std::FILE* file, DecodedImage& image);

class DrawStream;

enum class MinFilter { Linear, Nearest };

// Makes a new texture in `slot` (deleting the one it named) from
// programFolder/img/name. A missing or bad file gives a 0 x 0 texture and,
// with `reportFailure`, one line on stderr naming the file and why (off for
// a second texture of a file already reported).
// Needs a current GL context; leaves the new texture bound. `gl` defines
// its picture as the draws expect it.
void createTexture(DrawStream& gl, std::uint32_t& slot, MinFilter minFilter, const std::string& programFolder,
                   const char* name, bool reportFailure = true);
