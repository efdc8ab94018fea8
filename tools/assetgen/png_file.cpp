/*
 * Checks the size of the pixel buffer, then has libpng compress it at level 9 without interlacing.
 * writePng() owns the file and the row table, so both are released as usual even when a libpng
 * error jumps back into encode().
 */
#include "png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "shared/c_file.h"
#include "shared/png_handlers.h"

namespace assetgen {

namespace {


// libpng reports errors by longjmp, so this function holds no objects with
// destructors between setjmp and the calls that may jump.
bool encode(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgba,
            std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A later libpng error comes back here with a nonzero value, so both structs are freed before
  // the failure is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Rows point into rgba without copying, so it must outlive the write. In an image 32 pixels
    // wide, row 2 starts at byte 2 * 32 * 4 = 256.
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // Checked before fopen, whose "wb" mode would empty an existing file.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  if (!encode(file.get(), width, height, rgba, rows)) return false;
  return std::fflush(file.get()) == 0;
}

}  // namespace assetgen
