/*
 * Decides for each frame whether a layer is drawn straight into the picture, drawn into an
 * off-screen texture or copied from that texture, and carries out the last two. The caller asks
 * use() first: Keep means begin(), the layer's drawing, end() and copy(), while Copy needs copy()
 * alone. begin() marks the cache as holding nothing and end() marks it filled, so a key can match
 * only a drawing that was finished.
 */
#include "render/layer_cache.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "platform/gl_functions.h"
#include "render/framebuffer_functions.h"

void addToKey(LayerKey& key, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  key.push_back(bits);
}

LayerUse LayerKeys::use(const LayerKey& key) {
  LayerUse use = LayerUse::Draw;
  // Keys A, A, A give Draw, Keep, Copy. One frame of B then gives Draw but leaves the cache alone,
  // so a return to A copies at once.
  if (holds_ && key == heldKey_) {
    use = LayerUse::Copy;
  } else if (key == lastKey_) {
    use = LayerUse::Keep;
    keptKey_ = key;
  }
  lastKey_ = key;
  return use;
}

void LayerKeys::kept() {
  heldKey_ = keptKey_;
  holds_ = true;
}

LayerCache::LayerCache(int width, int height) : width_(width), height_(height) {}

LayerCache::~LayerCache() {
  if (target_.framebuffer) deletePictureTarget(gl_, target_);
}

LayerUse LayerCache::use(const LayerKey& key) {
  const LayerUse use = keys_.use(key);
  return use == LayerUse::Keep && failed_ ? LayerUse::Draw : use;
}

bool LayerCache::make() {
  // The choice of the origin came with GL 4.5 (ScaledPicture has checked it
  // on the contexts that take this path).
  clipControl_ = reinterpret_cast<void (*)(std::uint32_t, std::uint32_t)>(platform::glFunction("glClipControl"));
  if (failed_ || !clipControl_ || !loadFramebufferFunctions(gl_)) {
    failed_ = true;
    return false;
  }
  failed_ = !makePictureTarget(gl_, width_, height_, target_);
  return !failed_;
}

bool LayerCache::begin(bool topFirst) {
  if (!target_.framebuffer && !make()) return false;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawnInto_);
  topFirst_ = topFirst;
  gl_.bindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  // The flipped origin puts the picture's top row first in the texture; end() must set it back, or
  // later drawing would come out upside down.
  if (!topFirst_) clipControl_(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  keys_.dropped();
  return true;
}

void LayerCache::end() {
  if (!topFirst_) clipControl_(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  gl_.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawnInto_));
  keys_.kept();
}

void LayerCache::release() {
  if (!target_.framebuffer) return;
  deletePictureTarget(gl_, target_);
  keys_.dropped();
}

void LayerCache::copy() {
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  gl_.bindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
  // The texture's first row is the picture's top row: a window's buffer
  // takes it upside down in GL's terms, which is its own order in memory.
  const int top = topFirst_ ? height_ : 0;
  // With a height of 480, a top-first target takes rows 0 to 480 in order; otherwise the
  // destination runs from 480 to 0, which flips the copy.
  gl_.blitFramebuffer(0, 0, width_, height_, 0, height_ - top, width_, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl_.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(target));
}
