// The last frame's picture, kept in a single-sample framebuffer object of
// the drawable's size, so that a frame need only redraw what changed.
// Needs a current GL context for its whole life.
#pragma once

#include <vector>

#include "render/pixel_rect.h"

// Framebuffer objects came with GL 3.0.
bool hasFramebufferObjects();

class KeptPicture {
 public:
  KeptPicture() = default;
  ~KeptPicture();
  KeptPicture(const KeptPicture&) = delete;
  KeptPicture& operator=(const KeptPicture&) = delete;

  // Makes the buffer width x height pixels (a new size loses what it held).
  // False when GL gives no such buffer.
  bool fit(int width, int height);
  // Whether it holds a whole frame of its size.
  bool valid() const { return valid_; }
  void invalidate() { valid_ = false; }
  // Copies the kept picture into the window's back buffer.
  void restore() const;
  // Copies `areas` of the window's back buffer into the kept picture, which
  // then holds a whole frame again.
  void keep(const std::vector<PixelRect>& areas);

 private:
  void release();

  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  int width_ = 0, height_ = 0;  // pixels
  bool valid_ = false;
};
