// The one path from the frame's drawing to GL's fixed-function pipeline.
//
// Direct: every call goes to GL at once, in order. Recording: every call is
// kept with the values its draws read (callers hand over stack arrays), and
// each draw gets the screen rectangle it may touch and a key over all that
// decides its pixels. A recording can then be replayed for an area of the
// picture: every state and matrix call as recorded, and the draws that may
// reach the area, so GL sees the same draws with the same state there.
#pragma once

#include <cstdint>
#include <vector>

#include "render/pixel_rect.h"

class DrawStream {
 public:
  enum class Mode { Direct, Recording };
  // How far a draw's pixels may lie outside the hull of its transformed
  // vertices: rounding, line width, the rasteriser's pixel-centre rules.
  static constexpr int kReachMargin = 2;

  // A draw as recorded: where it may reach and what decides its pixels.
  struct DrawRecord {
    PixelRect reach;        // window pixels, GL rows from the bottom, widened
    std::uint64_t key = 0;  // equal keys draw equal pixels
    // The draw's triangles in window pixels (lines as thin ones), in
    // triangles(); none when its reach cannot be bounded (the whole frame).
    int firstTriangle = 0;
    int triangleCount = 0;
  };
  // The clears of a recording, in order among the draws.
  struct ClearRecord {
    PixelRect area;         // what the clear covers (the scissor, or everything)
    std::uint64_t key = 0;  // the clear colour
  };

  DrawStream();

  // Starts a frame: in Recording mode the last recording is dropped and the
  // tracked state starts from GL's initial values (which the frame then
  // sets for itself). The frame is the drawable, in pixels: a draw whose
  // reach cannot be bounded is said to cover all of it.
  void begin(Mode mode, int frameWidth, int frameHeight);
  Mode mode() const { return mode_; }

  // Mirrors of the fixed-function calls (GLenum values as std::uint32_t).
  void color(float r, float g, float b, float a);
  void clearColor(float r, float g, float b, float a);
  void clear();  // the colour buffer
  void viewport(int x, int y, int width, int height);
  void scissor(int x, int y, int width, int height);
  void enable(std::uint32_t cap);
  void disable(std::uint32_t cap);
  void enableClientState(std::uint32_t array);
  void disableClientState(std::uint32_t array);
  void blendFunc(std::uint32_t source, std::uint32_t destination);
  void alphaFunc(std::uint32_t func, float reference);
  void bindTexture(std::uint32_t texture);  // GL_TEXTURE_2D
  void matrixMode(std::uint32_t mode);      // GL_MODELVIEW or GL_PROJECTION
  void loadIdentity();
  void pushMatrix();
  void popMatrix();
  void translate(float x, float y, float z);
  void rotate(float degrees, float x, float y, float z);
  void scale(float x, float y, float z);
  // Arrays of floats, tightly packed; read when a draw is made.
  void vertexPointer(int size, const float* data);
  void colorPointer(const float* data);     // 4 per vertex
  void texCoordPointer(const float* data);  // 2 per vertex
  void drawArrays(std::uint32_t primitive, int first, int count);
  void drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices);
  void drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices);

  // The draws and clears of the recording, in order.
  const std::vector<DrawRecord>& draws() const { return drawRecords_; }
  const std::vector<ClearRecord>& clears() const { return clearRecords_; }
  const ScreenTriangle* triangles(const DrawRecord& d) const { return triangles_.data() + d.firstTriangle; }
  // Calls `onDraw(record)` and `onClear(record)` in recorded order.
  template <typename OnDraw, typename OnClear>
  void visit(OnDraw onDraw, OnClear onClear) const;

  // Sends the recording to GL for `area`: GL's state first put back to its
  // initial values, as recorded, then every call as recorded, except that
  // the draws whose reach misses the area are left out. Where the area is
  // made of whole tiles of the rasteriser and the replay is its only work,
  // each such tile is sent the same clears and draws, in the same order, as
  // by the whole drawing, and ends the same; pixels outside the area are
  // left unfinished.
  void replay(const PixelRect& area) const;

 private:
  enum class Op : std::uint8_t {
    Color, ClearColor, Clear, Viewport, Scissor, Enable, Disable, EnableClient, DisableClient,
    BlendFunc, AlphaFunc, BindTexture, MatrixMode, LoadIdentity, PushMatrix, PopMatrix,
    Translate, Rotate, Scale, DrawArrays, DrawElements16, DrawElements8,
  };
  struct Command {
    Op op;
    std::uint32_t e[2] = {};  // enums, texture name
    float f[4] = {};          // colour, angle and axis, offsets
    int i[4] = {};            // rectangle; first/count
    // Draws: offsets into the recording's values, -1 when the array was off.
    int vertices = -1, colours = -1, texCoords = -1, indices = -1;
    int vertexSize = 0;       // floats per vertex
    int draw = -1;            // index of the DrawRecord / ClearRecord
  };
  // A matrix and the hash of the calls that built it since its identity.
  struct TrackedMatrix {
    double m[16];
    std::uint64_t chain;
  };

  void record(const Command& c);
  void recordDraw(Command c, int vertexCount, const void* indices, int indexBytes);
  std::vector<TrackedMatrix>& stack();
  // Multiplies the current matrix by `by`, chains the call into its hash
  // and records it; `args` as the call had them (unused ones 0).
  void matrixCall(Op op, const double by[16], const float args[4]);
  // Puts the draw's triangles in window pixels into triangles_ and returns
  // its reach.
  PixelRect shapeOf(std::uint32_t primitive, const float* vertices, int size, int vertexCount, int first,
                    int count, const std::uint8_t* indices, int indexBytes);
  void applyState(const Command& c) const;

  Mode mode_ = Mode::Direct;
  int frameWidth_ = 0, frameHeight_ = 0;
  // What GL will hold when a recorded call runs.
  std::uint32_t matrixMode_ = 0;
  std::vector<TrackedMatrix> modelview_, projection_;
  float colour_[4] = {1, 1, 1, 1};
  float clearColour_[4] = {0, 0, 0, 0};
  int viewport_[4] = {0, 0, 0, 0};
  int scissor_[4] = {0, 0, 0, 0};
  std::uint32_t caps_ = 0;     // bit per cap the frame uses
  std::uint32_t clients_ = 0;  // bit per client array
  std::uint32_t blend_[2] = {1, 0};  // GL_ONE, GL_ZERO
  std::uint32_t alpha_ = 0x0207;     // GL_ALWAYS
  float alphaRef_ = 0;
  std::uint32_t texture_ = 0;
  const float* vertexArray_ = nullptr;
  int vertexSize_ = 0;
  const float* colourArray_ = nullptr;
  const float* texCoordArray_ = nullptr;

  std::vector<Command> commands_;
  std::vector<float> values_;            // copied arrays of every draw
  std::vector<std::uint8_t> indexBytes_;  // copied indices of every draw
  std::vector<DrawRecord> drawRecords_;
  std::vector<ClearRecord> clearRecords_;
  std::vector<ScreenTriangle> triangles_;
  std::vector<double> points_;  // window x, y of a draw's vertices, while it is recorded
};

template <typename OnDraw, typename OnClear>
void DrawStream::visit(OnDraw onDraw, OnClear onClear) const {
  for (const Command& c : commands_) {
    if (c.op == Op::Clear) onClear(clearRecords_[static_cast<std::size_t>(c.draw)]);
    else if (c.draw >= 0) onDraw(drawRecords_[static_cast<std::size_t>(c.draw)]);
  }
}
