// A layer of the picture kept from frame to frame, where the rasteriser runs
// on the CPU: drawn once into a texture of the picture's size and then
// copied into each frame whole, for as long as what it draws stays the same.
// The copy is the layer to the bit: the texture has the picture's own pixel
// layout, the layer is drawn into it with its top row first, as a window's
// buffer is (see ScaledPicture), and it is rasterised there alone, as it is
// into the picture (it must be the first work of its frame and end with a
// flush). Into the scaled picture, drawn the same way, the copy is one of
// memory.
#pragma once

#include <cstdint>
#include <vector>

#include "render/framebuffer_functions.h"

// How a frame gets a kept layer.
enum class LayerUse {
  Draw,  // drawn into the picture as always: what it draws has just changed
  Keep,  // drawn into the cache and copied from it
  Copy,  // copied from the cache
};

// Which frames draw, keep or copy a layer, from the keys of what it draws.
class LayerKeys {
 public:
  // The use for a frame whose layer is told by `key`: Copy while the cache
  // holds that key, Keep when the previous frame had it too (a layer that
  // changes every frame, such as a fading theme, is not drawn twice), Draw
  // else. Keys compare bit for bit.
  LayerUse use(const std::vector<float>& key);
  // The cache's contents are being drawn over: it holds no layer.
  void dropped() { holds_ = false; }
  // The cache now holds the layer of the last Keep.
  void kept();

 private:
  bool holds_ = false;          // the cache holds the layer of heldKey_
  std::vector<float> heldKey_;  // what the cache holds
  std::vector<float> lastKey_;  // the previous frame's key
  std::vector<float> keptKey_;  // the key of the last Keep
};

class LayerCache {
 public:
  // The picture's size in pixels. Needs a current GL context for its whole
  // life; makes nothing until the first Keep.
  LayerCache(int width, int height);
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  // The use for a frame whose layer is told by `key` (all that its drawing
  // depends on, and the picture's orientation), as LayerKeys decides; never
  // Keep where no cache could be made.
  LayerUse use(const std::vector<float>& key);
  // Sends the drawing that follows into the cache, drawn as the bound
  // framebuffer would be; `topFirst` when that framebuffer is drawn with
  // its origin at the upper left already (the scaled picture), else a
  // window's buffer. False where the driver makes no framebuffer of it:
  // draw the layer into the picture then.
  bool begin(bool topFirst);
  // Binds the framebuffer of begin() again; the cache now holds the layer
  // of the last Keep.
  void end();
  // Copies the cache over the bound framebuffer's first width x height
  // pixels (the scissor test must be off).
  void copy();

 private:
  bool make();

  FramebufferFunctions gl_;  // looked up by make()
  void (*clipControl_)(std::uint32_t origin, std::uint32_t depth) = nullptr;  // glClipControl
  int width_;   // pixels
  int height_;  // pixels
  PictureTarget target_;        // the cache
  std::int32_t drawnInto_ = 0;  // the framebuffer bound at begin()
  bool topFirst_ = false;    // of the framebuffer at begin(): else copies go upside down
  bool failed_ = false;      // no framebuffer could be made: never try again
  LayerKeys keys_;
};
