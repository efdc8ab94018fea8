/*
 * Finds the framebuffer functions in the current context and uses them to build and delete a
 * texture that can be drawn into. loadFramebufferFunctions must have returned true before its
 * table is passed to the other two functions, which call through it unchecked.
 */
#include "render/framebuffer_functions.h"

#include "platform/gl_functions.h"

namespace {

template <typename F>
bool lookUp(F& function, const char* name) {
  // The cast gives the untyped address the signature of the field it fills.
  function = reinterpret_cast<F>(platform::glFunction(name));
  return function != nullptr;
}

}  // namespace

bool loadFramebufferFunctions(FramebufferFunctions& f) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Compares the first character only: "3.3" passes, while "2.1" and text such as "OpenGL ES 3.0"
  // do not. The string is null without a current context.
  if (!version || version[0] < '3' || version[0] > '9') return false;
  // The chain stops at the first function not found, leaving the later fields untouched.
  return lookUp(f.genRenderbuffers, "glGenRenderbuffers") && lookUp(f.bindRenderbuffer, "glBindRenderbuffer") &&
         lookUp(f.renderbufferStorage, "glRenderbufferStorage") && lookUp(f.genFramebuffers, "glGenFramebuffers") &&
         lookUp(f.bindFramebuffer, "glBindFramebuffer") &&
         lookUp(f.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
         lookUp(f.framebufferTexture2D, "glFramebufferTexture2D") &&
         lookUp(f.checkFramebufferStatus, "glCheckFramebufferStatus") &&
         lookUp(f.blitFramebuffer, "glBlitFramebuffer") && lookUp(f.deleteFramebuffers, "glDeleteFramebuffers") &&
         lookUp(f.deleteRenderbuffers, "glDeleteRenderbuffers");
}

bool makePictureTarget(const FramebufferFunctions& f, int width, int height, PictureTarget& target) {
  GLint boundTexture = 0, boundFramebuffer = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
  glGenTextures(1, &target.texture);
  glBindTexture(GL_TEXTURE_2D, target.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Null data reserves the storage and leaves its contents undefined.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
  f.genFramebuffers(1, &target.framebuffer);
  f.bindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  f.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
  const bool complete = f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Restored before the check, so failure leaves the caller's binding too.
  f.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
  if (!complete) deletePictureTarget(f, target);
  return complete;
}

void deletePictureTarget(const FramebufferFunctions& f, PictureTarget& target) {
  if (target.framebuffer) f.deleteFramebuffers(1, &target.framebuffer);
  if (target.texture) glDeleteTextures(1, &target.texture);
  // Zeroed names make a second call do nothing.
  target = PictureTarget{};
}
