// The picture on a window larger (or smaller) than it, where the rasteriser
// runs on the CPU: the frame is drawn at the picture's own size into a
// texture and put on the window with one textured draw, so that a frame
// costs about the same at every window size. Whole scales take the texture's
// pixels as they are (nearest), other sizes blend them (bilinear). A GPU
// keeps drawing at the window's size, sharp at every scale.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/view_fit.h"
#include "render/framebuffer_functions.h"

class DrawStream;
struct PictureGl;

class ScaledPicture {
 public:
  // The picture's size in pixels. Needs a current GL context for its whole
  // life; makes nothing until the first begin().
  ScaledPicture(int width, int height);
  ~ScaledPicture();
  ScaledPicture(const ScaledPicture&) = delete;
  ScaledPicture& operator=(const ScaledPicture&) = delete;

  // Sends the drawing that follows into the texture. The drawing must come
  // upside down (its projection's y negated): a window's buffer keeps its
  // rows top first, and drawn so, the texture's rows meet every edge and
  // pixel centre exactly as the window's rows would, so the picture is the
  // same to the bit. False, with the window's buffer still bound, where the
  // driver makes no framebuffer of it.
  bool begin();
  // Ends the drawing into the texture begun by begin(): the window's buffer
  // is bound again, with its own origin.
  void end();
  // The picture as drawn since begin(): width x height BGRA pixels, rows top
  // first, into `bgra`, `rowPixels` from one row to the next (at least
  // width). Waits for the rasteriser to finish it. Call after end().
  void readBack(std::uint32_t* bgra, int rowPixels);
  // Puts the texture on the window's buffer (after end()): into `view` (GL pixels, rows
  // from the bottom) of a drawable of drawableWidth x drawableHeight, with
  // black bars around it. Leaves blending, the alpha test, the scissor and
  // the texture-coordinate array off, the vertex array on, the texture
  // bound and both matrices at identity.
  void present(DrawStream& gl, const platform::ViewRect& view, int drawableWidth, int drawableHeight);

 private:
  bool make();

  std::unique_ptr<PictureGl> gl_;  // its GL functions, looked up by make()
  int width_;   // pixels
  int height_;  // pixels
  PictureTarget target_;  // the texture it is drawn into, and its framebuffer
  std::uint32_t program_ = 0;  // the texture's texels as they are; made at the first present()
  bool programTried_ = false;  // present() has tried to make it
  bool failed_ = false;       // the driver made no complete framebuffer: never try again
  std::int32_t filter_ = 0;   // GL_NEAREST or GL_LINEAR as the texture has it now; 0 before the first
};
