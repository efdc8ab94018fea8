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

// All that a layer's drawing depends on, as 32-bit words (floats by their
// bits, so that keys compare bit for bit).
using LayerKey = std::vector<std::uint32_t>;
// Appends a float's bits to a key.
void addToKey(LayerKey& key, float value);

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
  // else.
  LayerUse use(const LayerKey& key);
  // The cache's contents are being drawn over: it holds no layer.
  void dropped() { holds_ = false; }
  // The cache now holds the layer of the last Keep.
  void kept();

 private:
  bool holds_ = false;          // the cache holds the layer of heldKey_
  LayerKey heldKey_;  // what the cache holds
  LayerKey lastKey_;  // the previous frame's key
  LayerKey keptKey_;  // the key of the last Keep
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
  LayerUse use(const LayerKey& key);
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
  // Frees the cache while its layer is not wanted; it is made, drawn and
  // kept again when a frame next keeps the layer.
  void release();
  // The cache's texture (nearest, clamped; its first row the picture's top
  // row), 0 before the first Keep.
  std::uint32_t texture() const { return target_.texture; }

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
