/*
 * Passes each call straight to one GL function and keeps nothing itself, so colours, matrices,
 * bindings and array pointers live in the thread's current GL context, which must exist before the
 * first call. A draw uses whatever state the earlier calls left. GL errors are not checked here.
 */
#include "render/draw_stream.h"

#include <GL/gl.h>

void DrawStream::color(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void DrawStream::clearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
// Fills with the last clearColor, and only inside the scissor rectangle while GL_SCISSOR_TEST is
// enabled.
void DrawStream::clear() { glClear(GL_COLOR_BUFFER_BIT); }
void DrawStream::viewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
void DrawStream::scissor(int x, int y, int width, int height) { glScissor(x, y, width, height); }
void DrawStream::enable(std::uint32_t cap) { glEnable(cap); }
void DrawStream::disable(std::uint32_t cap) { glDisable(cap); }
void DrawStream::enableClientState(std::uint32_t array) { glEnableClientState(array); }
void DrawStream::disableClientState(std::uint32_t array) { glDisableClientState(array); }
void DrawStream::blendFunc(std::uint32_t source, std::uint32_t destination) { glBlendFunc(source, destination); }
void DrawStream::alphaFunc(std::uint32_t func, float reference) { glAlphaFunc(func, reference); }
void DrawStream::bindTexture(std::uint32_t texture) { glBindTexture(GL_TEXTURE_2D, texture); }
void DrawStream::matrixMode(std::uint32_t mode) { glMatrixMode(mode); }
void DrawStream::loadIdentity() { glLoadIdentity(); }
// Acts on the stack matrixMode last chose; each push needs its pop, as the stacks' depth is
// limited.
void DrawStream::pushMatrix() { glPushMatrix(); }
void DrawStream::popMatrix() { glPopMatrix(); }
// Multiplies on the right: after translate then scale, a vertex is scaled first.
void DrawStream::translate(float x, float y, float z) { glTranslatef(x, y, z); }
void DrawStream::rotate(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void DrawStream::scale(float x, float y, float z) { glScalef(x, y, z); }
// GL keeps the address alone, so the floats must outlive the draws using them. With size 3, vertex
// 2 starts at float 6.
void DrawStream::vertexPointer(int size, const float* data) { glVertexPointer(size, GL_FLOAT, 0, data); }
void DrawStream::colorPointer(const float* data) { glColorPointer(4, GL_FLOAT, 0, data); }
void DrawStream::texCoordPointer(const float* data) { glTexCoordPointer(2, GL_FLOAT, 0, data); }
void DrawStream::drawArrays(std::uint32_t primitive, int first, int count) { glDrawArrays(primitive, first, count); }
void DrawStream::drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) {
  glDrawElements(primitive, count, GL_UNSIGNED_SHORT, indices);
}
// Byte indices reach vertices 0 to 255 only.
void DrawStream::drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) {
  glDrawElements(primitive, count, GL_UNSIGNED_BYTE, indices);
}
// Does not wait for the drawing to finish.
void DrawStream::flush() { glFlush(); }
