#include "render/scaled_picture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "render/draw_stream.h"

namespace {

// Framebuffer objects came with GL 3.0, the choice of the origin with 4.5.
bool hasFramebufferAndOrigin() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || version[0] < '3' || version[0] > '9') return false;
  if (version[0] > '4' || (version[0] == '4' && version[1] == '.' && version[2] >= '5')) return true;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name && std::strcmp(name, "GL_ARB_clip_control") == 0) return true;
  }
  return false;
}

// The texture's texels as they are: a software rasteriser fills tiles of a
// rectangle drawn with a shader this plain on its fast path, which it does
// not for the fixed-function texturing.
constexpr const char* kVertexShader =
    "varying vec2 uv;\n"
    "void main() { uv = gl_MultiTexCoord0.xy; gl_Position = gl_Vertex; }\n";
constexpr const char* kFragmentShader =
    "uniform sampler2D picture;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(picture, uv); }\n";

GLuint compiled(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The program of the two shaders above, or 0.
GLuint linkedProgram() {
  const GLuint vertex = compiled(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compiled(GL_FRAGMENT_SHADER, kFragmentShader);
  GLuint program = 0;
  if (vertex && fragment) {
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  // Flagged for deletion with the program.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  if (program) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    glUseProgram(0);
  }
  return program;
}

// The whole view in both triangles of a fan, with the texture's corners.
constexpr float kCorners[4 * 2] = {-1, -1, 1, -1, 1, 1, -1, 1};
// The texture holds the picture upside down (see begin()).
constexpr float kTexCorners[4 * 2] = {0, 1, 1, 1, 1, 0, 0, 0};

}  // namespace

ScaledPicture::ScaledPicture(int width, int height) : width_(width), height_(height) {}

ScaledPicture::~ScaledPicture() {
  if (program_) glDeleteProgram(program_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool ScaledPicture::make() {
  if (failed_ || !hasFramebufferAndOrigin()) {
    failed_ = true;
    return false;
  }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  filter_ = GL_NEAREST;
  // Unsized, so that the driver keeps the data's BGRA, the window's own
  // layout: a software rasteriser then writes and samples it on the same
  // fast path as the window (GL_RGBA8 was stored RGBA, off that path).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (complete) program_ = linkedProgram();
  if (!complete || !program_) {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
    framebuffer_ = 0;
    texture_ = 0;
    failed_ = true;
    return false;
  }
  return true;
}

bool ScaledPicture::begin() {
  if (!framebuffer_ && !make()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // A window's buffer keeps its rows top first, a texture bottom first.
  // With the origin at the upper left the texture too is drawn top row
  // first, and the rasteriser meets every edge and pixel centre as on the
  // window, with the window's rule for pixels on an edge: the picture is
  // the window's to the bit (only upside down).
  glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  return true;
}

void ScaledPicture::present(DrawStream& gl, const platform::ViewRect& view, int drawableWidth, int drawableHeight) {
  glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Only the bars are cleared: the picture covers the rest.
  gl.clearColor(0, 0, 0, 1);
  gl.enable(GL_SCISSOR_TEST);
  const platform::ViewRect bars[4] = {
      {0, 0, view.x, drawableHeight},
      {view.x + view.width, 0, drawableWidth - view.x - view.width, drawableHeight},
      {view.x, 0, view.width, view.y},
      {view.x, view.y + view.height, view.width, drawableHeight - view.y - view.height},
  };
  for (const platform::ViewRect& bar : bars) {
    if (bar.width <= 0 || bar.height <= 0) continue;
    gl.scissor(bar.x, bar.y, bar.width, bar.height);
    gl.clear();
  }
  gl.disable(GL_SCISSOR_TEST);
  gl.clearColor(1, 1, 1, 1);

  // A whole scale repeats each pixel; any other blends neighbours, which
  // reads better than pixels of two widths side by side.
  const bool whole = view.width % width_ == 0 && view.height % height_ == 0 &&
                     view.width / width_ == view.height / height_;
  const GLint filter = whole ? GL_NEAREST : GL_LINEAR;
  gl.bindTexture(texture_);
  if (filter != filter_) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    filter_ = filter;
  }
  gl.viewport(view.x, view.y, view.width, view.height);
  gl.matrixMode(GL_PROJECTION);
  gl.loadIdentity();
  gl.matrixMode(GL_MODELVIEW);
  gl.loadIdentity();
  gl.disable(GL_BLEND);
  gl.disable(GL_ALPHA_TEST);
  gl.enableClientState(GL_VERTEX_ARRAY);
  gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.vertexPointer(2, kCorners);
  gl.texCoordPointer(kTexCorners);
  glUseProgram(program_);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  glUseProgram(0);
  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
}
