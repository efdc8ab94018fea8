/*
 * Hands the drawing interface's calls to the matching OpenGL 1.x functions, so the matrices,
 * current colour, enabled arrays and bound texture all live in the GL context. A caller sets
 * state, matrices and array pointers first, then draws, and GL combines whatever is current at
 * that moment. Only textureImage adds state of its own, setting up how the texture is applied
 * before it uploads the pixels.
 */
#include "render/gl1/draw_stream_fixed.h"

#include <GL/gl.h>
#include <GL/glext.h>

void FixedDrawStream::color(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void FixedDrawStream::clearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void FixedDrawStream::clear() { glClear(GL_COLOR_BUFFER_BIT); }
void FixedDrawStream::viewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
void FixedDrawStream::scissor(int x, int y, int width, int height) { glScissor(x, y, width, height); }
void FixedDrawStream::enable(std::uint32_t cap) { glEnable(cap); }
void FixedDrawStream::disable(std::uint32_t cap) { glDisable(cap); }
void FixedDrawStream::enableClientState(std::uint32_t array) { glEnableClientState(array); }
void FixedDrawStream::disableClientState(std::uint32_t array) { glDisableClientState(array); }
void FixedDrawStream::blendFunc(std::uint32_t source, std::uint32_t destination) { glBlendFunc(source, destination); }
void FixedDrawStream::alphaFunc(std::uint32_t func, float reference) { glAlphaFunc(func, reference); }
void FixedDrawStream::bindTexture(std::uint32_t texture) { glBindTexture(GL_TEXTURE_2D, texture); }
void FixedDrawStream::matrixMode(std::uint32_t mode) { glMatrixMode(mode); }
void FixedDrawStream::loadIdentity() { glLoadIdentity(); }
void FixedDrawStream::pushMatrix() { glPushMatrix(); }
void FixedDrawStream::popMatrix() { glPopMatrix(); }
void FixedDrawStream::translate(float x, float y, float z) { glTranslatef(x, y, z); }
void FixedDrawStream::rotate(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void FixedDrawStream::scale(float x, float y, float z) { glScalef(x, y, z); }
// Stride 0 means tightly packed: with size 2, vertex 3 starts at float 6. GL keeps the address and
// reads the floats at the draw, so they must still be there then.
void FixedDrawStream::vertexPointer(int size, const float* data) { glVertexPointer(size, GL_FLOAT, 0, data); }
void FixedDrawStream::colorPointer(const float* data) { glColorPointer(4, GL_FLOAT, 0, data); }
void FixedDrawStream::texCoordPointer(const float* data) { glTexCoordPointer(2, GL_FLOAT, 0, data); }
void FixedDrawStream::drawArrays(std::uint32_t primitive, int first, int count) { glDrawArrays(primitive, first, count); }
void FixedDrawStream::drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) {
  glDrawElements(primitive, count, GL_UNSIGNED_SHORT, indices);
}
// Byte indices reach vertices 0 to 255 only; the overload above reaches 65535.
void FixedDrawStream::drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) {
  glDrawElements(primitive, count, GL_UNSIGNED_BYTE, indices);
}
void FixedDrawStream::flush() { glFlush(); }
void FixedDrawStream::textureImage(int width, int height, const std::uint8_t* bgra) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Coordinate replacement acts only while GL_POINT_SPRITE is enabled; each point then spans the
  // whole texture instead of taking one coordinate.
  glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
  // GL_BGRA names the order of the source bytes, so GL reorders them and no copy is needed here.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
}
