/*
 * Emulates the fixed-function state on the CPU and turns it into shader inputs at each draw.
 * Setters for colour, matrices, arrays, texturing and the alpha test only record values;
 * drawArrays and drawElements then call prepareDraw, which uploads the arrays and sets the
 * uniforms before GL draws. Byte indices are widened and take the 16-bit path. textureImage
 * records which textures need filtering in the shader, and prepareDraw looks the bound texture up
 * in that record, so the tracked texture name must match GL's binding.
 */
#include "render/gles2/draw_stream_es2.h"

// Must come before the GL headers: glext.h declares the shader and buffer functions, not just
// their pointer types, only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// No #version line: desktop GL reads GLSL 1.10 and WebGL GLSL ES 1.00, and
// the one text is valid in both.
const char* const kVertexShader = R"(
attribute vec4 position;
attribute vec4 colour;
attribute vec2 texCoord;
uniform mat4 transform;
varying vec4 vColour;
varying vec2 vTexCoord;
void main() {
  gl_Position = transform * position;
  vColour = colour;
  vTexCoord = texCoord;
}
)";

// The manual filter measures from texel centres, hence the 0.5 shifts. With 6 texels across and u
// = 0, p is -0.5, cell is -1 and f is 0.5; mod(-1, 6) gives 5, so texels 5 and 0 are mixed half
// and half, which is the wrap round the edge. The alpha test discards on equality too, since
// GL_GREATER passes only larger values.
const char* const kFragmentShader = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D image;
uniform bool textured;
// Texels across and down of a texture whose sides are not powers of two,
// else 0. WebGL 1 cannot repeat such a texture, so it is sampled nearest,
// with clamped edges, and filtered here as GL_LINEAR with GL_REPEAT would.
uniform vec2 repeatSize;
uniform bool alphaTest;
uniform float alphaReference;
varying vec4 vColour;
varying vec2 vTexCoord;
vec4 texel(vec2 cell) { return texture2D(image, (mod(cell, repeatSize) + 0.5) / repeatSize); }
void main() {
  vec4 c = vColour;
  if (textured && repeatSize.x > 0.0) {
    vec2 p = vTexCoord * repeatSize - 0.5;
    vec2 cell = floor(p);
    vec2 f = p - cell;
    c *= mix(mix(texel(cell), texel(cell + vec2(1.0, 0.0)), f.x),
             mix(texel(cell + vec2(0.0, 1.0)), texel(cell + vec2(1.0, 1.0)), f.x), f.y);
  } else if (textured) {
    c *= texture2D(image, vTexCoord);
  }
  if (alphaTest && c.a <= alphaReference) discard;
  gl_FragColor = c;
}
)";

// Fixed attribute slots, shared by the binding in the constructor and the uploads in prepareDraw.
enum Attribute : GLuint { Position = 0, Colour = 1, TexCoord = 2 };

// Returns the shader name even when compilation fails; the failure is only printed, with the log
// cut to fit 1024 bytes including its terminator.
GLuint compile(GLenum kind, const char* text) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "morvandel: a shader did not compile: %s\n", log);
  }
  return shader;
}

}  // namespace

Es2DrawStream::Es2DrawStream() {
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  // Attribute locations take effect at the next link, so these calls must stay ahead of
  // glLinkProgram.
  glBindAttribLocation(program_, Position, "position");
  glBindAttribLocation(program_, Colour, "colour");
  glBindAttribLocation(program_, TexCoord, "texCoord");
  glLinkProgram(program_);
  // Deleting an attached shader only marks it; GL frees it once the program lets go of it.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) std::fprintf(stderr, "morvandel: the drawing program did not link\n");
  transformLocation_ = glGetUniformLocation(program_, "transform");
  texturedLocation_ = glGetUniformLocation(program_, "textured");
  alphaTestLocation_ = glGetUniformLocation(program_, "alphaTest");
  referenceLocation_ = glGetUniformLocation(program_, "alphaReference");
  repeatSizeLocation_ = glGetUniformLocation(program_, "repeatSize");
  // glUniform calls write to the program in use, so it is selected before the sampler is pointed
  // at texture unit 0.
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "image"), 0);
  glGenBuffers(4, buffers_);
}

Es2DrawStream::~Es2DrawStream() {
  glDeleteBuffers(4, buffers_);
  // A program still in use would only be marked for deletion, so it is released first.
  glUseProgram(0);
  glDeleteProgram(program_);
}

void Es2DrawStream::color(float r, float g, float b, float a) {
  colour_[0] = r;
  colour_[1] = g;
  colour_[2] = b;
  colour_[3] = a;
}
void Es2DrawStream::clearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void Es2DrawStream::clear() { glClear(GL_COLOR_BUFFER_BIT); }
void Es2DrawStream::viewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
void Es2DrawStream::scissor(int x, int y, int width, int height) { glScissor(x, y, width, height); }

// Texturing and the alpha test are fixed-function caps that ES 2 does not accept in glEnable, so
// they become flags that prepareDraw passes to the shader. Other caps, such as blending, go to GL.
void Es2DrawStream::enable(std::uint32_t cap) {
  if (cap == GL_TEXTURE_2D) {
    texturing_ = true;
  } else if (cap == GL_ALPHA_TEST) {
    alphaTest_ = true;
  } else {
    glEnable(cap);
  }
}
void Es2DrawStream::disable(std::uint32_t cap) {
  if (cap == GL_TEXTURE_2D) {
    texturing_ = false;
  } else if (cap == GL_ALPHA_TEST) {
    alphaTest_ = false;
  } else {
    glDisable(cap);
  }
}

void Es2DrawStream::enableClientState(std::uint32_t array) {
  if (array == GL_VERTEX_ARRAY) vertexArray_ = true;
  if (array == GL_COLOR_ARRAY) colourArray_ = true;
  if (array == GL_TEXTURE_COORD_ARRAY) texCoordArray_ = true;
}
void Es2DrawStream::disableClientState(std::uint32_t array) {
  if (array == GL_VERTEX_ARRAY) vertexArray_ = false;
  if (array == GL_COLOR_ARRAY) colourArray_ = false;
  if (array == GL_TEXTURE_COORD_ARRAY) texCoordArray_ = false;
}

void Es2DrawStream::blendFunc(std::uint32_t source, std::uint32_t destination) { glBlendFunc(source, destination); }
// The game only ever asks for GL_GREATER.
void Es2DrawStream::alphaFunc(std::uint32_t, float reference) { alphaReference_ = reference; }
void Es2DrawStream::bindTexture(std::uint32_t texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  // prepareDraw uses this name to find the texture's repeat size.
  boundTexture_ = texture;
}

void Es2DrawStream::matrixMode(std::uint32_t mode) { matrices_.matrixMode(mode); }
void Es2DrawStream::loadIdentity() { matrices_.loadIdentity(); }
void Es2DrawStream::pushMatrix() { matrices_.pushMatrix(); }
void Es2DrawStream::popMatrix() { matrices_.popMatrix(); }
void Es2DrawStream::translate(float x, float y, float z) { matrices_.translate(x, y, z); }
void Es2DrawStream::scale(float x, float y, float z) { matrices_.scale(x, y, z); }
void Es2DrawStream::rotate(float degrees, float x, float y, float z) { matrices_.rotate(degrees, x, y, z); }

// Only the pointer is kept. The number of vertices is unknown until a draw, which is when the
// floats are read, so the array must live until then.
void Es2DrawStream::vertexPointer(int size, const float* data) {
  vertexSize_ = size;
  vertices_ = data;
}
void Es2DrawStream::colorPointer(const float* data) { colours_ = data; }
void Es2DrawStream::texCoordPointer(const float* data) { texCoords_ = data; }

void Es2DrawStream::prepareDraw(int vertexCount) {
  glUseProgram(program_);
  // The buffer is bound first because glVertexAttribPointer records the one bound at that moment,
  // and its null pointer then means offset 0. Four vertices of size 2 upload 4 * 2 * 4 = 32 bytes.
  // For sizes below 4, GL fills in z = 0 and w = 1.
  const auto upload = [&](GLuint attribute, GLuint buffer, int size, const float* data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(float)) * size * vertexCount, data, GL_STREAM_DRAW);
    glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(attribute);
  };
  upload(Position, buffers_[0], vertexSize_, vertices_);
  if (colourArray_ && colours_) {
    upload(Colour, buffers_[1], 4, colours_);
  } else {
    // With its array off, an attribute takes one constant value for all vertices, which serves as
    // the current colour.
    glDisableVertexAttribArray(Colour);
    glVertexAttrib4fv(Colour, colour_);
  }
  const bool textured = texturing_;
  if (textured && texCoordArray_ && texCoords_) {
    upload(TexCoord, buffers_[2], 2, texCoords_);
  } else {
    // The current texture coordinate, which the game never changes.
    glDisableVertexAttribArray(TexCoord);
    glVertexAttrib2f(TexCoord, 0, 0);
  }
  // The attributes keep the buffers recorded for them, so unbinding here does not disturb the
  // draw.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  const Matrix4 transform = matrices_.transform();
  glUniformMatrix4fv(transformLocation_, 1, GL_FALSE, transform.data());
  glUniform1i(texturedLocation_, textured ? 1 : 0);
  glUniform1i(alphaTestLocation_, alphaTest_ ? 1 : 0);
  glUniform1f(referenceLocation_, alphaReference_);
  // No entry means size 0, which sends the shader down its plain texture2D path.
  const auto repeat = repeatSizes_.find(boundTexture_);
  if (repeat == repeatSizes_.end()) {
    glUniform2f(repeatSizeLocation_, 0, 0);
  } else {
    glUniform2f(repeatSizeLocation_, static_cast<float>(repeat->second[0]), static_cast<float>(repeat->second[1]));
  }
}

void Es2DrawStream::drawArrays(std::uint32_t primitive, int first, int count) {
  if (!vertexArray_ || !vertices_ || count <= 0) return;
  // The upload starts at vertex 0 even when first is not, so that indices stay unchanged: first 4
  // and count 4 upload 8 vertices.
  prepareDraw(first + count);
  glDrawArrays(primitive, first, count);
}

void Es2DrawStream::drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) {
  if (!vertexArray_ || !vertices_ || count <= 0) return;
  // The highest index tells how many vertices to copy: 0 1 2 0 2 3 gives 3, so four are uploaded.
  // The count check above keeps the range from being empty.
  const int last = *std::max_element(indices, indices + count);
  prepareDraw(last + 1);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[3]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(std::uint16_t)) * count, indices,
               GL_STREAM_DRAW);
  // With an element buffer bound, the null pointer is an offset into it.
  glDrawElements(primitive, count, GL_UNSIGNED_SHORT, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Es2DrawStream::drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) {
  if (count <= 0) return;
  wideIndices_.assign(indices, indices + count);
  drawElements(primitive, count, wideIndices_.data());
}

void Es2DrawStream::flush() { glFlush(); }

void Es2DrawStream::textureImage(int width, int height, const std::uint8_t* bgra) {
  // ES 2 has no BGRA format in its core, so red and blue change places: bytes 10 20 30 255 become
  // 30 20 10 255. The vector starts zeroed, so a null bgra uploads transparent black.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; bgra && i < rgba.size(); i += 4) {
    rgba[i] = bgra[i + 2];
    rgba[i + 1] = bgra[i + 1];
    rgba[i + 2] = bgra[i];
    rgba[i + 3] = bgra[i + 3];
  }
  // WebGL 1 samples a texture whose sides are not powers of two only with
  // clamped edges and no mipmaps (else it reads black); the panel sheet is
  // such a texture. The shader then filters it itself.
  const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  // Asks GL which texture the upload will reach, so the record below has the right key even if it
  // was bound without bindTexture.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  boundTexture_ = static_cast<std::uint32_t>(bound);
  repeatSizes_.erase(boundTexture_);
  // One odd side is enough: 48 x 64 enters here, as 48 & 47 is 32, while 64 & 63 is 0.
  if (width > 0 && height > 0 && (!powerOfTwo(width) || !powerOfTwo(height))) {
    repeatSizes_[boundTexture_] = {width, height};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.empty() ? nullptr : rgba.data());
}
