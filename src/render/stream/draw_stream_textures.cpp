// GL's own texture names, for the backends that draw through GL.
#include <GL/gl.h>

#include "render/stream/draw_stream.h"

std::uint32_t DrawStream::makeTexture(std::uint32_t minFilter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
  return texture;
}

void DrawStream::deleteTexture(std::uint32_t texture) {
  const GLuint name = texture;
  if (name != 0) glDeleteTextures(1, &name);
}
