#include "render/screenshot.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "render/framebuffer_functions.h"
#include "render/stream/draw_stream.h"
#include "render/renderer.h"
#include "render/scaled_picture.h"
#include "shared/view.h"
#include "shared/png_handlers.h"

namespace {

struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
};


// No object with a destructor may live in this frame: an error longjmps out.
bool writeRows(PngWrite& w, std::FILE* file, png_bytep* rows, int width, int height) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, file);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  png_write_image(w.png, rows);
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

// Through libpng's row-by-row calls: its simplified png_image writer adds an
// sRGB chunk, so the same frame would give other bytes than it always has.
bool writePngRgb(const std::string& path, const std::uint8_t* rgb, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3);
  }
  PngWrite w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (w.png) w.info = png_create_info_struct(w.png);
  bool ok = w.png && w.info && writeRows(w, file, rows.data(), width, height);
  if (w.png) png_destroy_write_struct(&w.png, w.info ? &w.info : nullptr);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

namespace {

// A multisampled buffer reads back one sample per pixel, jagged and without
// the blending of its edges: resolve it into a plain buffer first, as the
// swap does for the screen.
bool readResolved(std::uint8_t* rgb, int width, int height) {
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  FramebufferFunctions f;
  if (sampleBuffers == 0 || !loadFramebufferFunctions(f)) return false;
  GLuint framebuffer = 0, colour = 0;
  f.genRenderbuffers(1, &colour);
  f.bindRenderbuffer(GL_RENDERBUFFER, colour);
  f.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  f.genFramebuffers(1, &framebuffer);
  f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  f.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  const bool complete = f.checkFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    f.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    f.blitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    f.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  }
  f.bindFramebuffer(GL_FRAMEBUFFER, 0);
  f.bindRenderbuffer(GL_RENDERBUFFER, 0);
  f.deleteFramebuffers(1, &framebuffer);
  f.deleteRenderbuffers(1, &colour);
  glReadBuffer(GL_BACK);
  return complete;
}

}  // namespace

void readBackBuffer(std::uint8_t* rgb, int width, int height) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!readResolved(rgb, width, height)) {
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  }
  // GL counts rows from the bottom; the file wants the top row first.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(rgb + top * rowBytes, rgb + (top + 1) * rowBytes, rgb + bottom * rowBytes);
  }
}

void Renderer::writeScreenshot(bool scaled) {
  // Only a requested frame pays for this buffer.
  const std::size_t pixels = static_cast<std::size_t>(clientWidth) * clientHeight;
  std::vector<std::uint8_t> rgb(pixels * 3);
  const std::uint32_t* inMemory = stream_->picture();
  std::vector<std::uint32_t> bgra;
  if (scaled && !inMemory) {
    // The frame went into the picture's texture, not the back buffer.
    bgra.resize(pixels);
    scaledPicture_->readBack(bgra.data(), clientWidth);
    inMemory = bgra.data();
  }
  if (inMemory) {
    for (std::size_t i = 0; i < pixels; ++i) {
      rgb[3 * i] = static_cast<std::uint8_t>(inMemory[i] >> 16);
      rgb[3 * i + 1] = static_cast<std::uint8_t>(inMemory[i] >> 8);
      rgb[3 * i + 2] = static_cast<std::uint8_t>(inMemory[i]);
    }
  } else {
    readBackBuffer(rgb.data(), clientWidth, clientHeight);
  }
  screenshotWritten_ = writePngRgb(screenshotPath_, rgb.data(), clientWidth, clientHeight);
}
