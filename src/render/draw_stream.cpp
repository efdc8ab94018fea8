#include "render/draw_stream.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The caps the frame switches, one bit each; anything else shares the last bit.
constexpr std::uint32_t kCaps[] = {GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_SCISSOR_TEST};
constexpr std::uint32_t kOtherCap = 1u << 31;
constexpr std::uint32_t kClientArrays[] = {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY};

std::uint32_t capBit(std::uint32_t cap) {
  for (std::size_t i = 0; i < sizeof kCaps / sizeof kCaps[0]; ++i) {
    if (kCaps[i] == cap) return 1u << i;
  }
  return kOtherCap;
}

std::uint32_t clientBit(std::uint32_t array) {
  for (std::size_t i = 0; i < sizeof kClientArrays / sizeof kClientArrays[0]; ++i) {
    if (kClientArrays[i] == array) return 1u << i;
  }
  return 1u << 31;
}

constexpr std::uint32_t kVertexBit = 1u << 0;
constexpr std::uint32_t kColourBit = 1u << 1;
constexpr std::uint32_t kTexCoordBit = 1u << 2;
const std::uint32_t kScissorBit = capBit(GL_SCISSOR_TEST);

std::uint32_t bitsOf(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A fast 64-bit running hash; one word at a time.
struct Hash {
  std::uint64_t h = 0x243F6A8885A308D3ull;
  void add(std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  void add(float a, float b) { add(std::uint64_t{bitsOf(a)} << 32 | bitsOf(b)); }
  void addFloats(const float* v, std::size_t n) {
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) add(v[i], v[i + 1]);
    if (i < n) add(v[i], 0.0f);
  }
  void addBytes(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      add(w);
    }
    std::uint64_t tail = n - i;
    for (; i < n; ++i) tail = tail << 8 | p[i];
    add(tail);
  }
};

void setIdentity(double m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

// a = a * b, column-major as GL keeps them.
void multiplyInto(double a[16], const double b[16]) {
  double r[16];
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[col * 4 + k];
      r[col * 4 + row] = s;
    }
  }
  std::memcpy(a, r, sizeof r);
}

int floorToInt(double v) { return static_cast<int>(std::floor(v)); }
int ceilToInt(double v) { return static_cast<int>(std::ceil(v)); }

}  // namespace

DrawStream::DrawStream() { begin(Mode::Direct, 0, 0); }

void DrawStream::begin(Mode mode, int frameWidth, int frameHeight) {
  mode_ = mode;
  frameWidth_ = frameWidth;
  frameHeight_ = frameHeight;
  commands_.clear();
  values_.clear();
  indexBytes_.clear();
  drawRecords_.clear();
  clearRecords_.clear();
  triangles_.clear();
  if (mode_ == Mode::Direct) return;
  matrixMode_ = GL_MODELVIEW;
  TrackedMatrix identity{};
  setIdentity(identity.m);
  identity.chain = 1;
  modelview_.assign(1, identity);
  projection_.assign(1, identity);
  const float white[4] = {1, 1, 1, 1};
  std::memcpy(colour_, white, sizeof colour_);
  std::memset(clearColour_, 0, sizeof clearColour_);
  const int everything[4] = {0, 0, frameWidth, frameHeight};
  std::memcpy(viewport_, everything, sizeof viewport_);
  std::memcpy(scissor_, everything, sizeof scissor_);
  caps_ = 0;
  clients_ = 0;
  blend_[0] = GL_ONE;
  blend_[1] = GL_ZERO;
  alpha_ = GL_ALWAYS;
  alphaRef_ = 0;
  texture_ = 0;
  vertexArray_ = colourArray_ = texCoordArray_ = nullptr;
  vertexSize_ = 0;
}

void DrawStream::record(const Command& c) { commands_.push_back(c); }

std::vector<DrawStream::TrackedMatrix>& DrawStream::stack() {
  return matrixMode_ == GL_PROJECTION ? projection_ : modelview_;
}

void DrawStream::matrixCall(Op op, const double by[16], const float args[4]) {
  // The call, not the product, goes into the chain: the CPU's rounding of
  // the product may differ from the driver's.
  Hash h;
  h.add(static_cast<std::uint64_t>(op));
  h.add(args[0], args[1]);
  h.add(args[2], args[3]);
  TrackedMatrix& top = stack().back();
  multiplyInto(top.m, by);
  Hash chain;
  chain.add(top.chain);
  chain.add(h.h);
  top.chain = chain.h;
  Command cmd{op};
  std::memcpy(cmd.f, args, sizeof cmd.f);
  record(cmd);
}

void DrawStream::color(float r, float g, float b, float a) {
  if (mode_ == Mode::Direct) return glColor4f(r, g, b, a);
  const float c[4] = {r, g, b, a};
  std::memcpy(colour_, c, sizeof colour_);
  Command cmd{Op::Color};
  std::memcpy(cmd.f, c, sizeof cmd.f);
  record(cmd);
}

void DrawStream::clearColor(float r, float g, float b, float a) {
  if (mode_ == Mode::Direct) return glClearColor(r, g, b, a);
  const float c[4] = {r, g, b, a};
  std::memcpy(clearColour_, c, sizeof clearColour_);
  Command cmd{Op::ClearColor};
  std::memcpy(cmd.f, c, sizeof cmd.f);
  record(cmd);
}

void DrawStream::clear() {
  if (mode_ == Mode::Direct) return glClear(GL_COLOR_BUFFER_BIT);
  ClearRecord r;
  r.area = {0, 0, frameWidth_, frameHeight_};
  Hash h;
  h.addFloats(clearColour_, 4);
  if (caps_ & kScissorBit) {
    r.area = r.area.within({scissor_[0], scissor_[1], scissor_[0] + scissor_[2], scissor_[1] + scissor_[3]});
    h.add(1);
  }
  h.add(std::uint64_t(std::uint32_t(r.area.x0)) << 32 | std::uint32_t(r.area.y0));
  h.add(std::uint64_t(std::uint32_t(r.area.x1)) << 32 | std::uint32_t(r.area.y1));
  r.key = h.h;
  Command cmd{Op::Clear};
  cmd.draw = static_cast<int>(clearRecords_.size());
  clearRecords_.push_back(r);
  record(cmd);
}

void DrawStream::viewport(int x, int y, int width, int height) {
  if (mode_ == Mode::Direct) return glViewport(x, y, width, height);
  const int v[4] = {x, y, width, height};
  std::memcpy(viewport_, v, sizeof viewport_);
  Command cmd{Op::Viewport};
  std::memcpy(cmd.i, v, sizeof cmd.i);
  record(cmd);
}

void DrawStream::scissor(int x, int y, int width, int height) {
  if (mode_ == Mode::Direct) return glScissor(x, y, width, height);
  const int v[4] = {x, y, width, height};
  std::memcpy(scissor_, v, sizeof scissor_);
  Command cmd{Op::Scissor};
  std::memcpy(cmd.i, v, sizeof cmd.i);
  record(cmd);
}

void DrawStream::enable(std::uint32_t cap) {
  if (mode_ == Mode::Direct) return glEnable(cap);
  caps_ |= capBit(cap);
  Command cmd{Op::Enable};
  cmd.e[0] = cap;
  record(cmd);
}

void DrawStream::disable(std::uint32_t cap) {
  if (mode_ == Mode::Direct) return glDisable(cap);
  if (capBit(cap) != kOtherCap) caps_ &= ~capBit(cap);
  Command cmd{Op::Disable};
  cmd.e[0] = cap;
  record(cmd);
}

void DrawStream::enableClientState(std::uint32_t array) {
  if (mode_ == Mode::Direct) return glEnableClientState(array);
  clients_ |= clientBit(array);
  Command cmd{Op::EnableClient};
  cmd.e[0] = array;
  record(cmd);
}

void DrawStream::disableClientState(std::uint32_t array) {
  if (mode_ == Mode::Direct) return glDisableClientState(array);
  clients_ &= ~clientBit(array);
  Command cmd{Op::DisableClient};
  cmd.e[0] = array;
  record(cmd);
}

void DrawStream::blendFunc(std::uint32_t source, std::uint32_t destination) {
  if (mode_ == Mode::Direct) return glBlendFunc(source, destination);
  blend_[0] = source;
  blend_[1] = destination;
  Command cmd{Op::BlendFunc};
  cmd.e[0] = source;
  cmd.e[1] = destination;
  record(cmd);
}

void DrawStream::alphaFunc(std::uint32_t func, float reference) {
  if (mode_ == Mode::Direct) return glAlphaFunc(func, reference);
  alpha_ = func;
  alphaRef_ = reference;
  Command cmd{Op::AlphaFunc};
  cmd.e[0] = func;
  cmd.f[0] = reference;
  record(cmd);
}

void DrawStream::bindTexture(std::uint32_t texture) {
  if (mode_ == Mode::Direct) return glBindTexture(GL_TEXTURE_2D, texture);
  texture_ = texture;
  Command cmd{Op::BindTexture};
  cmd.e[0] = texture;
  record(cmd);
}

void DrawStream::matrixMode(std::uint32_t mode) {
  if (mode_ == Mode::Direct) return glMatrixMode(mode);
  matrixMode_ = mode;
  Command cmd{Op::MatrixMode};
  cmd.e[0] = mode;
  record(cmd);
}

void DrawStream::loadIdentity() {
  if (mode_ == Mode::Direct) return glLoadIdentity();
  TrackedMatrix& top = stack().back();
  setIdentity(top.m);
  top.chain = 1;
  record(Command{Op::LoadIdentity});
}

void DrawStream::pushMatrix() {
  if (mode_ == Mode::Direct) return glPushMatrix();
  std::vector<TrackedMatrix>& s = stack();
  s.push_back(s.back());
  record(Command{Op::PushMatrix});
}

void DrawStream::popMatrix() {
  if (mode_ == Mode::Direct) return glPopMatrix();
  std::vector<TrackedMatrix>& s = stack();
  // GL ignores a pop of the last matrix (with an error); so does the copy.
  if (s.size() > 1) s.pop_back();
  record(Command{Op::PopMatrix});
}

void DrawStream::translate(float x, float y, float z) {
  if (mode_ == Mode::Direct) return glTranslatef(x, y, z);
  double t[16];
  setIdentity(t);
  t[12] = x;
  t[13] = y;
  t[14] = z;
  const float args[4] = {x, y, z, 0};
  matrixCall(Op::Translate, t, args);
}

void DrawStream::rotate(float degrees, float x, float y, float z) {
  if (mode_ == Mode::Direct) return glRotatef(degrees, x, y, z);
  double r[16];
  setIdentity(r);
  const double length = std::sqrt(double{x} * x + double{y} * y + double{z} * z);
  if (length > 0) {
    const double ux = x / length, uy = y / length, uz = z / length;
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a), k = 1 - c;
    r[0] = ux * ux * k + c;
    r[1] = uy * ux * k + uz * s;
    r[2] = ux * uz * k - uy * s;
    r[4] = ux * uy * k - uz * s;
    r[5] = uy * uy * k + c;
    r[6] = uy * uz * k + ux * s;
    r[8] = ux * uz * k + uy * s;
    r[9] = uy * uz * k - ux * s;
    r[10] = uz * uz * k + c;
  }
  const float args[4] = {degrees, x, y, z};
  matrixCall(Op::Rotate, r, args);
}

void DrawStream::scale(float x, float y, float z) {
  if (mode_ == Mode::Direct) return glScalef(x, y, z);
  double m[16];
  setIdentity(m);
  m[0] = x;
  m[5] = y;
  m[10] = z;
  const float args[4] = {x, y, z, 0};
  matrixCall(Op::Scale, m, args);
}

void DrawStream::vertexPointer(int size, const float* data) {
  if (mode_ == Mode::Direct) return glVertexPointer(size, GL_FLOAT, 0, data);
  vertexArray_ = data;
  vertexSize_ = size;
}

void DrawStream::colorPointer(const float* data) {
  if (mode_ == Mode::Direct) return glColorPointer(4, GL_FLOAT, 0, data);
  colourArray_ = data;
}

void DrawStream::texCoordPointer(const float* data) {
  if (mode_ == Mode::Direct) return glTexCoordPointer(2, GL_FLOAT, 0, data);
  texCoordArray_ = data;
}

void DrawStream::drawArrays(std::uint32_t primitive, int first, int count) {
  if (mode_ == Mode::Direct) return glDrawArrays(primitive, first, count);
  Command cmd{Op::DrawArrays};
  cmd.e[0] = primitive;
  cmd.i[0] = first;
  cmd.i[1] = count;
  recordDraw(cmd, count > 0 ? first + count : 0, nullptr, 0);
}

void DrawStream::drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) {
  if (mode_ == Mode::Direct) return glDrawElements(primitive, count, GL_UNSIGNED_SHORT, indices);
  Command cmd{Op::DrawElements16};
  cmd.e[0] = primitive;
  cmd.i[1] = count;
  int highest = -1;
  for (int k = 0; k < count; ++k) highest = std::max(highest, int{indices[k]});
  recordDraw(cmd, highest + 1, indices, count * 2);
}

void DrawStream::drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) {
  if (mode_ == Mode::Direct) return glDrawElements(primitive, count, GL_UNSIGNED_BYTE, indices);
  Command cmd{Op::DrawElements8};
  cmd.e[0] = primitive;
  cmd.i[1] = count;
  int highest = -1;
  for (int k = 0; k < count; ++k) highest = std::max(highest, int{indices[k]});
  recordDraw(cmd, highest + 1, indices, count);
}

void DrawStream::recordDraw(Command c, int vertexCount, const void* indices, int indexBytes) {
  if (vertexCount < 0) vertexCount = 0;
  Hash h;
  h.add(static_cast<std::uint64_t>(c.op) << 32 | c.e[0]);
  h.add(std::uint64_t(std::uint32_t(c.i[0])) << 32 | std::uint32_t(c.i[1]));
  // Everything current that decides the draw's pixels.
  h.add(colour_[0], colour_[1]);
  h.add(colour_[2], colour_[3]);
  h.add(std::uint64_t{caps_} << 32 | clients_);
  h.add(std::uint64_t{blend_[0]} << 32 | blend_[1]);
  h.add(std::uint64_t{alpha_} << 32 | bitsOf(alphaRef_));
  h.add(texture_);
  h.add(std::uint64_t(std::uint32_t(viewport_[0])) << 32 | std::uint32_t(viewport_[1]));
  h.add(std::uint64_t(std::uint32_t(viewport_[2])) << 32 | std::uint32_t(viewport_[3]));
  if (caps_ & kScissorBit) {
    h.add(std::uint64_t(std::uint32_t(scissor_[0])) << 32 | std::uint32_t(scissor_[1]));
    h.add(std::uint64_t(std::uint32_t(scissor_[2])) << 32 | std::uint32_t(scissor_[3]));
  }
  h.add(modelview_.back().chain);
  h.add(projection_.back().chain);

  // The values the draw reads, copied: the callers' arrays may be gone by
  // the time it is replayed.
  auto copy = [&](const float* from, int perVertex) {
    if (!from || vertexCount == 0) return -1;
    const int at = static_cast<int>(values_.size());
    const std::size_t n = static_cast<std::size_t>(vertexCount) * static_cast<std::size_t>(perVertex);
    values_.insert(values_.end(), from, from + n);
    h.add(static_cast<std::uint64_t>(perVertex));
    h.addFloats(from, n);
    return at;
  };
  if (clients_ & kVertexBit) {
    c.vertexSize = vertexSize_;
    c.vertices = copy(vertexArray_, vertexSize_);
  }
  if (clients_ & kColourBit) c.colours = copy(colourArray_, 4);
  if (clients_ & kTexCoordBit) c.texCoords = copy(texCoordArray_, 2);
  if (indices) {
    c.indices = static_cast<int>(indexBytes_.size());
    const auto* bytes = static_cast<const std::uint8_t*>(indices);
    indexBytes_.insert(indexBytes_.end(), bytes, bytes + indexBytes);
    h.addBytes(bytes, static_cast<std::size_t>(indexBytes));
  }

  DrawRecord r;
  r.key = h.h;
  r.firstTriangle = static_cast<int>(triangles_.size());
  const int count = c.i[1];
  if (c.vertices >= 0 && count > 0) {
    const std::uint8_t* indexData = indices ? &indexBytes_[static_cast<std::size_t>(c.indices)] : nullptr;
    r.reach = shapeOf(c.e[0], &values_[static_cast<std::size_t>(c.vertices)], c.vertexSize, vertexCount,
                      c.op == Op::DrawArrays ? c.i[0] : 0, count, indexData, c.op == Op::DrawElements8 ? 1 : 2);
  }
  r.triangleCount = static_cast<int>(triangles_.size()) - r.firstTriangle;
  c.draw = static_cast<int>(drawRecords_.size());
  drawRecords_.push_back(r);
  record(c);
}

PixelRect DrawStream::shapeOf(std::uint32_t primitive, const float* vertices, int size, int vertexCount, int first,
                              int count, const std::uint8_t* indices, int indexBytes) {
  const PixelRect frame{0, 0, frameWidth_, frameHeight_};
  double m[16];
  std::memcpy(m, projection_.back().m, sizeof m);
  multiplyInto(m, modelview_.back().m);
  // Window positions of every vertex the draw may use.
  points_.resize(2 * static_cast<std::size_t>(vertexCount));
  for (int v = 0; v < vertexCount; ++v) {
    const float* p = vertices + static_cast<std::ptrdiff_t>(v) * size;
    const double in[4] = {p[0], size > 1 ? p[1] : 0.0, size > 2 ? p[2] : 0.0, size > 3 ? p[3] : 1.0};
    double out[4];
    for (int row = 0; row < 4; ++row) {
      out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
    }
    const double x = viewport_[0] + (out[0] / out[3] + 1) * viewport_[2] / 2;
    const double y = viewport_[1] + (out[1] / out[3] + 1) * viewport_[3] / 2;
    // Behind the eye, not a number or far beyond the frame: anything may be
    // covered, and no triangle of it is kept.
    const double far = 1e6;
    if (!(out[3] > 1e-9) || !(std::fabs(x) < far) || !(std::fabs(y) < far)) {
      return frame;
    }
    points_[2 * static_cast<std::size_t>(v)] = x;
    points_[2 * static_cast<std::size_t>(v) + 1] = y;
  }
  auto vertexAt = [&](int k) {
    if (!indices) return first + k;
    return indexBytes == 1 ? int{indices[k]} : int{reinterpret_cast<const std::uint16_t*>(indices)[k]};
  };
  auto point = [&](int vertex, double& x, double& y) {
    x = points_[2 * static_cast<std::size_t>(vertex)];
    y = points_[2 * static_cast<std::size_t>(vertex) + 1];
  };
  auto add = [&](int a, int b, int c) {
    ScreenTriangle t;
    point(a, t.x[0], t.y[0]);
    point(b, t.x[1], t.y[1]);
    point(c, t.x[2], t.y[2]);
    triangles_.push_back(t);
  };
  // The triangles as GL makes them; lines and points as thin ones over
  // their ends, which only their bounds count for.
  if (primitive == GL_TRIANGLES) {
    for (int k = 0; k + 2 < count; k += 3) add(vertexAt(k), vertexAt(k + 1), vertexAt(k + 2));
  } else if (primitive == GL_TRIANGLE_FAN) {
    for (int k = 1; k + 1 < count; ++k) add(vertexAt(0), vertexAt(k), vertexAt(k + 1));
  } else if (primitive == GL_TRIANGLE_STRIP) {
    for (int k = 0; k + 2 < count; ++k) add(vertexAt(k), vertexAt(k + 1), vertexAt(k + 2));
  } else {
    for (int k = 0; k < count; ++k) add(vertexAt(k), vertexAt((k + 1) % count), vertexAt((k + 1) % count));
  }
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (int k = 0; k < count; ++k) {
    double x, y;
    point(vertexAt(k), x, y);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  const PixelRect reach{floorToInt(minX) - DrawStream::kReachMargin, floorToInt(minY) - DrawStream::kReachMargin,
                        ceilToInt(maxX) + DrawStream::kReachMargin, ceilToInt(maxY) + DrawStream::kReachMargin};
  return reach.within(frame);
}

void DrawStream::applyState(const Command& c) const {
  switch (c.op) {
    case Op::Color: glColor4f(c.f[0], c.f[1], c.f[2], c.f[3]); break;
    case Op::ClearColor: glClearColor(c.f[0], c.f[1], c.f[2], c.f[3]); break;
    case Op::Clear: glClear(GL_COLOR_BUFFER_BIT); break;
    case Op::Viewport: glViewport(c.i[0], c.i[1], c.i[2], c.i[3]); break;
    case Op::Enable: glEnable(c.e[0]); break;
    case Op::Disable: glDisable(c.e[0]); break;
    case Op::EnableClient: glEnableClientState(c.e[0]); break;
    case Op::DisableClient: glDisableClientState(c.e[0]); break;
    case Op::BlendFunc: glBlendFunc(c.e[0], c.e[1]); break;
    case Op::AlphaFunc: glAlphaFunc(c.e[0], c.f[0]); break;
    case Op::BindTexture: glBindTexture(GL_TEXTURE_2D, c.e[0]); break;
    case Op::MatrixMode: glMatrixMode(c.e[0]); break;
    case Op::LoadIdentity: glLoadIdentity(); break;
    case Op::PushMatrix: glPushMatrix(); break;
    case Op::PopMatrix: glPopMatrix(); break;
    case Op::Translate: glTranslatef(c.f[0], c.f[1], c.f[2]); break;
    case Op::Rotate: glRotatef(c.f[0], c.f[1], c.f[2], c.f[3]); break;
    case Op::Scale: glScalef(c.f[0], c.f[1], c.f[2]); break;
    case Op::Scissor:
    case Op::DrawArrays:
    case Op::DrawElements16:
    case Op::DrawElements8: break;
  }
}

void DrawStream::replay(const PixelRect& area) const {
  // GL's initial values, which the recording's tracking started from.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 0, 0, 0);
  glViewport(0, 0, frameWidth_, frameHeight_);
  for (std::uint32_t cap : kCaps) glDisable(cap);
  for (std::uint32_t array : kClientArrays) glDisableClientState(array);
  glBlendFunc(GL_ONE, GL_ZERO);
  glAlphaFunc(GL_ALWAYS, 0);
  glBindTexture(GL_TEXTURE_2D, 0);

  // The scissor as recorded: a scissor of the area's own would clip
  // llvmpipe's rectangles, and it was seen to end some tiles of a clipped
  // rectangle one level apart from the whole drawing's.
  bool recordedOn = false;
  PixelRect recorded{0, 0, frameWidth_, frameHeight_};
  bool on = false;
  PixelRect current{-1, -1, -1, -1};
  auto scissorTo = [&](bool wanted, const PixelRect& r) {
    if (wanted != on) {
      if (wanted) glEnable(GL_SCISSOR_TEST);
      else glDisable(GL_SCISSOR_TEST);
      on = wanted;
    }
    if (wanted && !(r == current)) {
      glScissor(r.x0, r.y0, std::max(0, r.x1 - r.x0), std::max(0, r.y1 - r.y0));
      current = r;
    }
  };
  for (const Command& c : commands_) {
    switch (c.op) {
      case Op::Scissor:
        recorded = {c.i[0], c.i[1], c.i[0] + c.i[2], c.i[1] + c.i[3]};
        break;
      case Op::Enable:
      case Op::Disable:
        if (c.e[0] == GL_SCISSOR_TEST) recordedOn = c.op == Op::Enable;
        else applyState(c);
        break;
      case Op::Clear:
        scissorTo(recordedOn, recorded);
        glClear(GL_COLOR_BUFFER_BIT);
        break;
      case Op::DrawArrays:
      case Op::DrawElements16:
      case Op::DrawElements8: {
        if (!drawRecords_[static_cast<std::size_t>(c.draw)].reach.meets(area)) break;
        scissorTo(recordedOn, recorded);
        if (c.vertices >= 0) glVertexPointer(c.vertexSize, GL_FLOAT, 0, &values_[static_cast<std::size_t>(c.vertices)]);
        if (c.colours >= 0) glColorPointer(4, GL_FLOAT, 0, &values_[static_cast<std::size_t>(c.colours)]);
        if (c.texCoords >= 0) glTexCoordPointer(2, GL_FLOAT, 0, &values_[static_cast<std::size_t>(c.texCoords)]);
        if (c.op == Op::DrawArrays) {
          glDrawArrays(c.e[0], c.i[0], c.i[1]);
        } else {
          glDrawElements(c.e[0], c.i[1], c.op == Op::DrawElements8 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT,
                         &indexBytes_[static_cast<std::size_t>(c.indices)]);
        }
        break;
      }
      default:
        applyState(c);
        break;
    }
  }
  glDisable(GL_SCISSOR_TEST);
}
