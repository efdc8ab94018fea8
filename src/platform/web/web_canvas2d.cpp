// The CPU's pictures on the page's canvas through its 2D context, for a
// browser without WebGL: each frame's picture goes into one ImageData of
// the canvas's own size by putImageData; the page's style scales the canvas
// as it does WebGL's (pixel for pixel at a whole scale, smoothly else).
#include <emscripten/emscripten.h>

#include "platform/platform.h"
#include "platform/web/web_state.h"

namespace platform {
namespace {

// The canvas's 2D context without alpha (the page must never show through)
// and an ImageData of its size, kept on Module; 0 where there is none.
EM_JS(int, makeCanvas2d, (int width, int height), {
  var canvas = Module.canvas;
  var context = null;
  try { context = canvas.getContext("2d", {alpha: false}); } catch (e) { context = null; }
  if (!context) return 0;
  Module.pictureContext = context;
  Module.picture = context.createImageData(width, height);
  return 1;
});

EM_JS(void, putPicture, (const std::uint8_t* rgba, int bytes), {
  Module.picture.data.set(HEAPU8.subarray(rgba, rgba + bytes));
  Module.pictureContext.putImageData(Module.picture, 0, 0);
});

}  // namespace

bool openCanvas2d(int width, int height) { return makeCanvas2d(width, height) != 0; }

// The picture's 0xAARRGGBB words as the canvas's R, G, B, A bytes, opaque.
bool presentPicture(const std::uint32_t* bgra, int width, int height) {
  WebState& s = webState();
  if (!s.canvas2d || !bgra || width != s.clientWidth || height != s.clientHeight) return false;
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  s.rgba.resize(pixels * 4);
  auto* out = reinterpret_cast<std::uint32_t*>(s.rgba.data());
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t p = bgra[i];
    out[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
  putPicture(s.rgba.data(), static_cast<int>(s.rgba.size()));
  return true;
}

bool picturesPresentable() { return webState().canvas2d; }
// The picture goes through a copy of the canvas's byte order, never into
// the canvas itself.
std::uint32_t* windowImageFor(int, int, int&) { return nullptr; }

}  // namespace platform
