#include "render/scaled_picture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <memory>

#include "platform/gl_functions.h"
#include "render/stream/draw_stream.h"
#include "render/framebuffer_functions.h"

// The functions beyond GL 1.1 that the picture needs, looked up in the
// current context (a system's GL library may export GL 1.1 alone).
struct PictureGl {
  PFNGLGETSTRINGIPROC getStringi = nullptr;
  PFNGLCREATESHADERPROC createShader = nullptr;
  PFNGLSHADERSOURCEPROC shaderSource = nullptr;
  PFNGLCOMPILESHADERPROC compileShader = nullptr;
  PFNGLGETSHADERIVPROC getShaderiv = nullptr;
  PFNGLDELETESHADERPROC deleteShader = nullptr;
  PFNGLCREATEPROGRAMPROC createProgram = nullptr;
  PFNGLATTACHSHADERPROC attachShader = nullptr;
  PFNGLLINKPROGRAMPROC linkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
  PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
  PFNGLUSEPROGRAMPROC useProgram = nullptr;
  PFNGLUNIFORM1IPROC uniform1i = nullptr;
  PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
  PFNGLCLIPCONTROLPROC clipControl = nullptr;
  FramebufferFunctions framebuffers;

  // Looks every one up; false when the driver lacks any.
  bool load() {
    getStringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(platform::glFunction("glGetStringi"));
    createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(platform::glFunction("glCreateShader"));
    shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(platform::glFunction("glShaderSource"));
    compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(platform::glFunction("glCompileShader"));
    getShaderiv = reinterpret_cast<PFNGLGETSHADERIVPROC>(platform::glFunction("glGetShaderiv"));
    deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(platform::glFunction("glDeleteShader"));
    createProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(platform::glFunction("glCreateProgram"));
    attachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(platform::glFunction("glAttachShader"));
    linkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(platform::glFunction("glLinkProgram"));
    getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVPROC>(platform::glFunction("glGetProgramiv"));
    deleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(platform::glFunction("glDeleteProgram"));
    useProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(platform::glFunction("glUseProgram"));
    uniform1i = reinterpret_cast<PFNGLUNIFORM1IPROC>(platform::glFunction("glUniform1i"));
    getUniformLocation = reinterpret_cast<PFNGLGETUNIFORMLOCATIONPROC>(platform::glFunction("glGetUniformLocation"));
    clipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(platform::glFunction("glClipControl"));
    return getStringi && createShader && shaderSource && compileShader && getShaderiv && deleteShader &&
           createProgram && attachShader && linkProgram && getProgramiv && deleteProgram && useProgram && uniform1i &&
           getUniformLocation && clipControl && loadFramebufferFunctions(framebuffers);
  }
};

namespace {

// Framebuffer objects came with GL 3.0, the choice of the origin with 4.5.
bool hasFramebufferAndOrigin(const PictureGl& gl) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || version[0] < '3' || version[0] > '9') return false;
  if (version[0] > '4' || (version[0] == '4' && version[1] == '.' && version[2] >= '5')) return true;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(gl.getStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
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

GLuint compiled(const PictureGl& gl, GLenum type, const char* source) {
  const GLuint shader = gl.createShader(type);
  gl.shaderSource(shader, 1, &source, nullptr);
  gl.compileShader(shader);
  GLint ok = GL_FALSE;
  gl.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    gl.deleteShader(shader);
    return 0;
  }
  return shader;
}

// The program of the two shaders above, or 0.
GLuint linkedProgram(const PictureGl& gl) {
  const GLuint vertex = compiled(gl, GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compiled(gl, GL_FRAGMENT_SHADER, kFragmentShader);
  GLuint program = 0;
  if (vertex && fragment) {
    program = gl.createProgram();
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    gl.linkProgram(program);
    GLint ok = GL_FALSE;
    gl.getProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      gl.deleteProgram(program);
      program = 0;
    }
  }
  // Flagged for deletion with the program.
  if (vertex) gl.deleteShader(vertex);
  if (fragment) gl.deleteShader(fragment);
  if (program) {
    gl.useProgram(program);
    gl.uniform1i(gl.getUniformLocation(program, "picture"), 0);
    gl.useProgram(0);
  }
  return program;
}

// The whole view in both triangles of a fan, with the texture's corners.
constexpr float kCorners[4 * 2] = {-1, -1, 1, -1, 1, 1, -1, 1};
// The texture holds the picture upside down (see begin()).
constexpr float kTexCorners[4 * 2] = {0, 1, 1, 1, 1, 0, 0, 0};

}  // namespace

ScaledPicture::ScaledPicture(int width, int height)
    : gl_(std::make_unique<PictureGl>()), width_(width), height_(height) {}

ScaledPicture::~ScaledPicture() {
  if (program_) gl_->deleteProgram(program_);
  if (target_.framebuffer) deletePictureTarget(gl_->framebuffers, target_);
}

bool ScaledPicture::make() {
  if (failed_ || !gl_->load() || !hasFramebufferAndOrigin(*gl_)) {
    failed_ = true;
    return false;
  }
  filter_ = GL_NEAREST;
  failed_ = !makePictureTarget(gl_->framebuffers, width_, height_, target_);
  return !failed_;
}

bool ScaledPicture::begin() {
  if (!target_.framebuffer && !make()) return false;
  gl_->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  // A window's buffer keeps its rows top first, a texture bottom first.
  // With the origin at the upper left the texture too is drawn top row
  // first, and the rasteriser meets every edge and pixel centre as on the
  // window, with the window's rule for pixels on an edge: the picture is
  // the window's to the bit (only upside down).
  gl_->clipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  return true;
}

void ScaledPicture::end() {
  gl_->clipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  gl_->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ScaledPicture::readBack(std::uint32_t* bgra, int rowPixels) {
  // Drawn upside down, the texture's first row is the picture's top row.
  gl_->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  if (rowPixels != width_) glPixelStorei(GL_PACK_ROW_LENGTH, rowPixels);
  glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  if (rowPixels != width_) glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  gl_->framebuffers.bindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ScaledPicture::present(DrawStream& gl, const platform::ViewRect& view, int drawableWidth, int drawableHeight) {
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
  gl.bindTexture(target_.texture);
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
  // Linked at the first present, not before: where the CPU puts the
  // picture on the window it is never needed, and the driver's first GLSL
  // program brings its whole compiler's library into memory (7 MB).
  if (!programTried_) {
    program_ = linkedProgram(*gl_);
    programTried_ = true;
  }
  if (program_) {
    gl_->useProgram(program_);
    gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl_->useProgram(0);
  } else {
    // Fixed-function texturing gives the same texels, on a slower path.
    gl.color(1, 1, 1, 1);
    gl.enable(GL_TEXTURE_2D);
    gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl.disable(GL_TEXTURE_2D);
  }
  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
}
