#include "render/kept_picture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

bool hasFramebufferObjects() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && version[0] >= '3' && version[0] <= '9';
}

KeptPicture::~KeptPicture() { release(); }

void KeptPicture::release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  framebuffer_ = colour_ = 0;
  width_ = height_ = 0;
  valid_ = false;
}

bool KeptPicture::fit(int width, int height) {
  if (framebuffer_ && width == width_ && height == height_) return true;
  release();
  if (width <= 0 || height <= 0) return false;
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  // The window's own layout where the driver has it, so that a copy is a
  // copy of memory (Mesa keeps a window blue first).
  while (glGetError() != GL_NO_ERROR) {
  }
  glRenderbufferStorage(GL_RENDERBUFFER, GL_BGRA8_EXT, width, height);
  if (glGetError() != GL_NO_ERROR) glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

// Same size, nearest, single sample on both sides: a plain copy. The
// picture is kept upside down: a window's rows run from the top in memory,
// a framebuffer object's from the bottom, so the turned copy is a straight
// one there.
void KeptPicture::restore() const {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  glBlitFramebuffer(0, 0, width_, height_, 0, height_, width_, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void KeptPicture::keep(const std::vector<PixelRect>& areas) {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  for (const PixelRect& a : areas) {
    glBlitFramebuffer(a.x0, a.y0, a.x1, a.y1, a.x0, height_ - a.y0, a.x1, height_ - a.y1, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  valid_ = true;
}
