#include "render/texture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "platform/platform.h"
#include "render/stream/draw_stream.h"
#include "shared/png_handlers.h"

#ifndef GL_POINT_SPRITE
#define GL_POINT_SPRITE 0x8861
#endif
#ifndef GL_COORD_REPLACE
#define GL_COORD_REPLACE 0x8862
#endif

namespace {

// Everything the read touches lives here, outside the function that calls
// setjmp, so its values are still good after a libpng error jumps back.
struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop end = nullptr;
  std::uint8_t* pixels = nullptr;
  png_bytep* rows = nullptr;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
};

// A bad image only empties its texture (shared/png_handlers.h).
//
// This reader keeps libpng's row-by-row calls: the simplified png_image
// reader of libpng 1.6.39 puts the rows of an interlaced 16-bit file in the
// wrong places (DecodePng.EveryColourTypeAndDepthGivesBlueGreenRedAlpha).

// Asks libpng for 8-bit blue, green, red, alpha whatever the file holds.
void requestBgra(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const bool grey = colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (grey) png_set_gray_to_rgb(png);
  // Without an alpha channel (or tRNS, which adds one) the image is opaque.
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_RGB ||
      colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  if (bitDepth > 8) png_set_strip_16(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
}

// No object with a destructor may live in this frame: an error longjmps out.
bool readImage(PngRead& r, std::FILE* file) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, file);
  png_set_sig_bytes(r.png, 1);
  png_set_user_limits(r.png, kMaxImageSide, kMaxImageSide);
  png_read_info(r.png, r.info);
  requestBgra(r.png, r.info);
  png_read_update_info(r.png, r.info);
  r.width = png_get_image_width(r.png, r.info);
  r.height = png_get_image_height(r.png, r.info);
  const std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
  // The rows are written straight into the block: they must be exactly 4 bytes a pixel.
  if (r.width == 0 || r.height == 0 || r.width > kMaxImageSide || r.height > kMaxImageSide ||
      png_get_rowbytes(r.png, r.info) != rowBytes) {
    return false;
  }
  r.pixels = static_cast<std::uint8_t*>(std::calloc(rowBytes * r.height, 1));
  r.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * r.height));
  if (!r.pixels || !r.rows) return false;
  for (png_uint_32 i = 0; i < r.height; ++i) r.rows[i] = r.pixels + i * rowBytes;
  png_read_image(r.png, r.rows);
  png_read_end(r.png, r.end);
  return true;
}

}  // namespace

int decodePng(std::FILE* file, DecodedImage& image) {
  image = DecodedImage{};
  if (!file) return -1;
  png_byte signature[1];
  if (std::fread(signature, 1, 1, file) != 1 || png_sig_cmp(signature, 0, 1) != 0) return -1;

  PngRead r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!r.png) return -1;
  r.info = png_create_info_struct(r.png);
  r.end = png_create_info_struct(r.png);
  const bool ok = r.info && r.end && readImage(r, file);
  std::free(r.rows);
  png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, r.end ? &r.end : nullptr);
  if (!ok) {
    std::free(r.pixels);
    return -1;
  }
  image.pixels.reset(r.pixels);
  image.width = r.width;
  image.height = r.height;
  std::fclose(file);
  return 0;
}

void createTexture(DrawStream& gl, std::uint32_t& slot, MinFilter minFilter, const std::string& programFolder,
                   const char* name, bool reportFailure) {
  DecodedImage image;
  const std::string path = programFolder + "/img/" + name;
  const char* failure = nullptr;
  errno = 0;
  if (std::FILE* file = platform::openRegularFile(path)) {
    if (decodePng(file, image) != 0) {
      std::fclose(file);
      failure = "not a PNG image, or a damaged one";
    }
  } else {
    failure = errno != 0 ? std::strerror(errno) : "not a regular file";
  }
  // Without its picture every glyph or piece draws as a plain box: say why.
  if (failure && reportFailure) {
    std::fprintf(stderr, "morvandel: cannot load %s/img/%s (%s); drawing without it\n", programFolder.c_str(), name,
                 failure);
  }

  gl.bindTexture(0);
  gl.deleteTexture(slot);
  slot = gl.makeTexture(minFilter == MinFilter::Nearest ? GL_NEAREST : GL_LINEAR);
  gl.textureImage(static_cast<int>(image.width), static_cast<int>(image.height), image.pixels.get());
}
