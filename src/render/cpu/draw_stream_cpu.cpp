/*
 * Carries out OpenGL-style state and draw calls on the CPU. State calls only record values, which
 * the next draw or clear reads. A draw turns its vertices into clip and window positions in
 * vertices_, fill splits the primitive into triangles, and fillClipped cuts those that leave the
 * view volume before they reach the sample buffer. Vertex arrays are read through the stored
 * pointers at draw time, so they must still be alive then.
 */
#include "render/cpu/draw_stream_cpu.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

PixelRect rectOf(int x, int y, int width, int height) { return PixelRect{x, y, x + width, y + height}; }

// Rectangles that do not meet give an end before the start, such as x 6..4 from 0..4 and 6..10,
// which by PixelRect's rule holds no pixel.
PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  return PixelRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Clamping comes before the cast because a float out of range has no defined integer value. The
// added half rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
std::uint32_t packColour(const float rgba[4]) {
  const auto byte = [](float v) {
    const float clamped = std::min(1.0f, std::max(0.0f, v));
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
  };
  return byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
}

}  // namespace

CpuDrawStream::CpuDrawStream(int width, int height, int samples)
    : buffer_(width, height, samples), viewport_(rectOf(0, 0, width, height)), scissor_(viewport_) {}

void CpuDrawStream::color(float r, float g, float b, float a) {
  colour_[0] = r;
  colour_[1] = g;
  colour_[2] = b;
  colour_[3] = a;
}

void CpuDrawStream::clearColor(float r, float g, float b, float a) {
  const float rgba[4] = {r, g, b, a};
  clearColour_ = packColour(rgba);
}

// The scissor limits a clear but the viewport does not, as in GL.
void CpuDrawStream::clear() {
  const PixelRect all = rectOf(0, 0, buffer_.width(), buffer_.height());
  buffer_.clear(clearColour_, scissorTest_ ? intersection(all, scissor_) : all);
}

void CpuDrawStream::viewport(int x, int y, int width, int height) { viewport_ = rectOf(x, y, width, height); }
void CpuDrawStream::scissor(int x, int y, int width, int height) { scissor_ = rectOf(x, y, width, height); }

void CpuDrawStream::enable(std::uint32_t cap) {
  if (cap == GL_TEXTURE_2D) texturing_ = true;
  if (cap == GL_ALPHA_TEST) alphaTest_ = true;
  if (cap == GL_BLEND) blending_ = true;
  if (cap == GL_SCISSOR_TEST) scissorTest_ = true;
}
void CpuDrawStream::disable(std::uint32_t cap) {
  if (cap == GL_TEXTURE_2D) texturing_ = false;
  if (cap == GL_ALPHA_TEST) alphaTest_ = false;
  if (cap == GL_BLEND) blending_ = false;
  if (cap == GL_SCISSOR_TEST) scissorTest_ = false;
}

void CpuDrawStream::enableClientState(std::uint32_t array) {
  if (array == GL_VERTEX_ARRAY) vertexArray_ = true;
  if (array == GL_COLOR_ARRAY) colourArray_ = true;
  if (array == GL_TEXTURE_COORD_ARRAY) texCoordArray_ = true;
}
void CpuDrawStream::disableClientState(std::uint32_t array) {
  if (array == GL_VERTEX_ARRAY) vertexArray_ = false;
  if (array == GL_COLOR_ARRAY) colourArray_ = false;
  if (array == GL_TEXTURE_COORD_ARRAY) texCoordArray_ = false;
}

// The game blends only with the source alpha: over what is there, or added to it.
void CpuDrawStream::blendFunc(std::uint32_t, std::uint32_t destination) {
  // Only the destination factor is looked at. The mode is remembered while blending is off, and
  // fillState applies it once GL_BLEND is enabled.
  blend_ = destination == GL_ONE ? Blend::Add : Blend::Over;
}
void CpuDrawStream::alphaFunc(std::uint32_t, float reference) { alphaReference_ = reference; }
void CpuDrawStream::bindTexture(std::uint32_t texture) { boundTexture_ = texture; }

// Vertices are tightly packed: vertexAt steps `size` floats from one to the next.
void CpuDrawStream::vertexPointer(int size, const float* data) {
  vertexSize_ = size;
  positions_ = data;
}

// The new texture is left bound, so a following textureImage fills it. Until then it has size 0
// and samples as opaque black.
std::uint32_t CpuDrawStream::makeTexture(std::uint32_t minFilter) {
  const std::uint32_t name = nextTexture_++;
  textures_[name].nearestWhenMinified = minFilter == GL_NEAREST;
  boundTexture_ = name;
  return name;
}

void CpuDrawStream::deleteTexture(std::uint32_t texture) {
  textures_.erase(texture);
  if (boundTexture_ == texture) boundTexture_ = 0;
}

// Null data or an empty size leaves a texture without a picture. Otherwise the bytes 10 20 30 FF
// (hexadecimal; blue first) become the word 0xFF302010.
void CpuDrawStream::textureImage(int width, int height, const std::uint8_t* bgra) {
  CpuTexture& texture = textures_[boundTexture_];
  const bool any = bgra && width > 0 && height > 0;
  texture.width = any ? width : 0;
  texture.height = any ? height : 0;
  texture.texels.assign(static_cast<std::size_t>(texture.width) * texture.height, 0);
  for (std::size_t i = 0; i < texture.texels.size(); ++i) {
    const std::uint8_t* p = bgra + i * 4;
    texture.texels[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
}

namespace {

// The view volume's planes in Mesa's order: x <= w, x >= -w, y <= w,
// y >= -w, z >= -w, z <= w.
constexpr float kClipPlanes[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};

float distance(const float clip[4], const float plane[4]) {
  return clip[0] * plane[0] + clip[1] * plane[1] + clip[2] * plane[2] + clip[3] * plane[3];
}

// Bit k stands for kClipPlanes[k], and fillClipped relies on the two orders agreeing. A point on a
// plane is inside. For clip (3, 0, 0, 2), 3 > 2 sets bit 0, and distance to plane 0 gives -3 + 2 =
// -1.
unsigned outsideOf(const float c[4]) {
  return (c[0] > c[3] ? 1u : 0u) | (-c[3] > c[0] ? 2u : 0u) | (c[1] > c[3] ? 4u : 0u) | (-c[3] > c[1] ? 8u : 0u) |
         (-c[3] > c[2] ? 16u : 0u) | (c[2] > c[3] ? 32u : 0u);
}

float between(float t, float out, float in) { return out + t * (in - out); }

}  // namespace

// Missing components default to z = 0 and w = 1. The window position holds only for a vertex
// inside the volume; fillClipped never draws with that of one outside.
CpuDrawStream::ClipVertex CpuDrawStream::vertexAt(int index, const Matrix4& m) const {
  const float* p = positions_ + static_cast<std::size_t>(index) * vertexSize_;
  const float x = p[0], y = p[1], z = vertexSize_ > 2 ? p[2] : 0.0f;
  const float w = vertexSize_ > 3 ? p[3] : 1.0f;
  // Column by column with fused multiply-adds, and the viewport's scale and
  // offset fused too, as llvmpipe's vertex stage computes them: a vertex on
  // a pixel's or texel's edge lands on the same side.
  const auto row = [&](int r) { return std::fma(m[12 + r], w, std::fma(m[8 + r], z, std::fma(m[4 + r], y, m[r] * x))); };
  ClipVertex v;
  for (int r = 0; r < 4; ++r) v.clip[r] = row(r);
  v.outside = outsideOf(v.clip);
  const float halfWidth = static_cast<float>(viewport_.x1 - viewport_.x0) * 0.5f;
  const float halfHeight = static_cast<float>(viewport_.y1 - viewport_.y0) * 0.5f;
  // Avoids dividing by zero.
  const float inverseW = v.clip[3] != 0 ? 1.0f / v.clip[3] : 0.0f;
  v.window.x = std::fma(v.clip[0] * inverseW, halfWidth, static_cast<float>(viewport_.x0) + halfWidth);
  // Rows from the top: the viewport turned upside down.
  const float fromTop = static_cast<float>(buffer_.height()) - (static_cast<float>(viewport_.y0) + halfHeight);
  // With a 640 x 480 viewport filling the buffer, clip (0.5, 0.5, 0, 1) lands at x = 0.5 * 320 +
  // 320 = 480 and y = 0.5 * -240 + 240 = 120.
  v.window.y = std::fma(v.clip[1] * inverseW, -halfHeight, fromTop);
  const float* colour = colourArray_ && colours_ ? colours_ + static_cast<std::size_t>(index) * 4 : colour_;
  std::copy(colour, colour + 4, v.window.colour);
  if (texCoordArray_ && texCoords_) {
    v.window.u = texCoords_[static_cast<std::size_t>(index) * 2];
    v.window.v = texCoords_[static_cast<std::size_t>(index) * 2 + 1];
  }
  return v;
}

// Places a vertex made by clipping, whose w must not be 0. It multiplies and adds in separate
// steps where vertexAt fuses them, so sharing one formula could shift results in the last bits.
void CpuDrawStream::placeClipped(ClipVertex& v) const {
  const float halfWidth = static_cast<float>(viewport_.x1 - viewport_.x0) * 0.5f;
  const float halfHeight = static_cast<float>(viewport_.y1 - viewport_.y0) * 0.5f;
  const float fromTop = static_cast<float>(buffer_.height()) - (static_cast<float>(viewport_.y0) + halfHeight);
  const float inverseW = 1.0f / v.clip[3];
  v.window.x = v.clip[0] * inverseW * halfWidth + (static_cast<float>(viewport_.x0) + halfWidth);
  v.window.y = v.clip[1] * inverseW * -halfHeight + fromTop;
}

void CpuDrawStream::fillClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const FillState& state) {
  if (a.outside & b.outside & c.outside) return;  // wholly outside one plane
  // Only planes that some vertex violates need a cut.
  unsigned planes = a.outside | b.outside | c.outside;
  if (planes == 0) {
    buffer_.fillTriangle(a.window, b.window, c.window, state);
    return;
  }
  // polygon_ and cut_ are members so that their storage is reused from triangle to triangle.
  polygon_.assign({a, b, c});
  // The new vertex between `out` and `in`, a share t of the way to `in`.
  const auto cutAt = [&](float t, const ClipVertex& out, const ClipVertex& in) {
    ClipVertex v;
    for (int k = 0; k < 4; ++k) v.clip[k] = between(t, out.clip[k], in.clip[k]);
    for (int k = 0; k < 4; ++k) v.window.colour[k] = between(t, out.window.colour[k], in.window.colour[k]);
    v.window.u = between(t, out.window.u, in.window.u);
    v.window.v = between(t, out.window.v, in.window.v);
    placeClipped(v);
    return v;
  };
  while (planes != 0 && polygon_.size() >= 3) {
    int plane = 0;
    while (!(planes & (1u << plane))) ++plane;
    planes &= ~(1u << plane);
    cut_.clear();
    const std::size_t n = polygon_.size();
    const ClipVertex* previous = &polygon_[0];
    float previousDistance = distance(previous->clip, kClipPlanes[plane]);
    // Running to n with i % n also visits the closing edge back to vertex 0. Each step emits the
    // edge's start if it is inside, then the crossing point, which keeps the polygon's order.
    for (std::size_t i = 1; i <= n; ++i) {
      const ClipVertex& vertex = polygon_[i % n];
      const float d = distance(vertex.clip, kClipPlanes[plane]);
      bool crosses = false;
      if (previousDistance >= 0) {
        cut_.push_back(*previous);
        crosses = d < 0;
      } else {
        // A vertex on the plane counts as inside. Reached from outside, it has d = 0 and t = 0, so
        // a copy of it is added before the vertex itself.
        crosses = !(d < 0);
      }
      if (crosses) {
        const float denominator = d - previousDistance;
        if (d < 0) {  // going out
          // The cut starts from the end nearer the plane, so t is at most a half. Distances 1 then
          // -2 give t = -1 / -3 = 1/3 from the previous vertex. A tie starts from the inside end
          // here and in the branch below, so an edge shared by two triangles is cut at the same
          // point whichever way it is walked.
          cut_.push_back(-d < previousDistance ? cutAt(d / denominator, vertex, *previous)
                                               : cutAt(-previousDistance / denominator, *previous, vertex));
        } else {  // coming back in
          cut_.push_back(-previousDistance < d ? cutAt(-previousDistance / denominator, *previous, vertex)
                                               : cutAt(d / denominator, vertex, *previous));
        }
      }
      previous = &vertex;
      previousDistance = d;
    }
    // Cutting is done into cut_ because `previous` and `vertex` point into polygon_ until the loop
    // ends.
    polygon_.swap(cut_);
  }
  // A fan whose every triangle ends on the first vertex, as Mesa emits it.
  for (std::size_t i = 2; i < polygon_.size(); ++i) {
    // Four corners 0 to 3 give triangles 1, 2, 0 and 2, 3, 0; fewer than three corners give none.
    buffer_.fillTriangle(polygon_[i - 1].window, polygon_[i].window, polygon_[0].window, state);
  }
}

FillState CpuDrawStream::fillState() const {
  FillState state;
  PixelRect clip = intersection(viewport_, rectOf(0, 0, buffer_.width(), buffer_.height()));
  if (scissorTest_) clip = intersection(clip, scissor_);
  state.clip = clip;
  if (texturing_) {
    // Static, so that the pointer in the returned state outlives this call.
    static const CpuTexture kNone;  // a name without a picture
    const auto found = textures_.find(boundTexture_);
    state.texture = found == textures_.end() ? &kNone : &found->second;
  }
  // The same test by which vertexAt picks the colour array. If the two disagreed, varying colours
  // would be filled flat.
  state.colourVaries = colourArray_ && colours_;
  state.alphaTest = alphaTest_;
  state.alphaReference = alphaReference_;
  state.blend = blending_ ? blend_ : Blend::Replace;
  return state;
}

void CpuDrawStream::fill(std::uint32_t primitive) {
  const FillState state = fillState();
  const std::vector<ClipVertex>& v = vertices_;
  const int n = static_cast<int>(v.size());
  const auto triangle = [&](int a, int b, int c) { fillClipped(v[a], v[b], v[c], state); };
  switch (primitive) {
    case GL_TRIANGLES:
      // Vertices left over at the end are dropped: seven make two triangles.
      for (int i = 0; i + 2 < n; i += 3) triangle(i, i + 1, i + 2);
      break;
    case GL_TRIANGLE_FAN:
      for (int i = 1; i + 1 < n; ++i) triangle(0, i, i + 1);
      break;
    case GL_TRIANGLE_STRIP:
      // Every second triangle winds the other way, so fillTriangle has to accept both windings.
      for (int i = 0; i + 2 < n; ++i) triangle(i, i + 1, i + 2);
      break;
    case GL_QUADS:
      for (int i = 0; i + 3 < n; i += 4) {
        triangle(i, i + 1, i + 2);
        triangle(i, i + 2, i + 3);
      }
      break;
    case GL_POINTS:
      // A square of one pixel about each point inside the view, its sprite
      // coordinates running 0..1 across it.
      for (const ClipVertex& point : v) {
        // A point whose centre is outside vanishes whole; one inside is not cut, as state.clip
        // bounds its pixels.
        if (point.outside) continue;
        RasterVertex corner[4];
        for (int k = 0; k < 4; ++k) {
          corner[k] = point.window;
          // A point at (10.5, 20.5) gives the square 10..11 by 20..21, around exactly one pixel
          // centre. Rows grow downwards, so v = 1 is its lower edge.
          corner[k].x = point.window.x + (k == 1 || k == 2 ? 0.5f : -0.5f);
          corner[k].y = point.window.y + (k >= 2 ? -0.5f : 0.5f);
          corner[k].u = k == 1 || k == 2 ? 1.0f : 0.0f;
          corner[k].v = k >= 2 ? 0.0f : 1.0f;
        }
        buffer_.fillTriangle(corner[0], corner[1], corner[2], state);
        buffer_.fillTriangle(corner[0], corner[2], corner[3], state);
      }
      break;
    default:
      break;  // lines and the rest: the game draws none
  }
}

// The matrix is read once, so one transform holds for the whole draw.
void CpuDrawStream::drawArrays(std::uint32_t primitive, int first, int count) {
  if (!vertexArray_ || !positions_ || count <= 0) return;
  const Matrix4 transform = matrices_.transform();
  vertices_.clear();
  for (int i = first; i < first + count; ++i) vertices_.push_back(vertexAt(i, transform));
  fill(primitive);
}

// A vertex is transformed again each time its index recurs. The indices are not checked against
// the arrays' length, which is not known here.
template <typename Index>
void CpuDrawStream::drawIndexed(std::uint32_t primitive, int count, const Index* indices) {
  if (!vertexArray_ || !positions_ || count <= 0) return;
  const Matrix4 transform = matrices_.transform();
  vertices_.clear();
  for (int i = 0; i < count; ++i) vertices_.push_back(vertexAt(indices[i], transform));
  fill(primitive);
}

void CpuDrawStream::drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) {
  drawIndexed(primitive, count, indices);
}
void CpuDrawStream::drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) {
  drawIndexed(primitive, count, indices);
}
