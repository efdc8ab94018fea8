// The backdrop pass: theme gradient, scanlines with the level-up flash,
// the spinning crosses, the bands behind the board, the gauge and the heat bar.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "render/cross_geometry.h"
#include "render/stream/draw_stream.h"
#include "render/layer_cache.h"
#include "render/renderer.h"

namespace {

// Top and bottom factors (times k) and the middle colour of each level group.
constexpr float kThemeEdges[11][3] = {
    {0.4f, 0.4f, 0.4f},  {0.3f, 0.3f, 0.5f},  {0.5f, 0.4f, 0.35f}, {0.5f, 0.45f, 0.3f},
    {0.3f, 0.4f, 0.35f}, {0.2f, 0.2f, 0.2f},  {0.1f, 0.1f, 0.3f},  {0.3f, 0.15f, 0.1f},
    {0.3f, 0.25f, 0.1f}, {0.1f, 0.3f, 0.2f},  {0.05f, 0.05f, 0.05f},
};
constexpr float kThemeMiddles[11][3] = {
    {0.95f, 0.95f, 0.95f}, {0.75f, 0.75f, 0.95f}, {0.95f, 0.75f, 0.7f}, {0.95f, 0.9f, 0.75f},
    {0.75f, 0.95f, 0.8f},  {0.65f, 0.65f, 0.65f}, {0.25f, 0.25f, 0.45f}, {0.45f, 0.25f, 0.2f},
    {0.45f, 0.4f, 0.2f},   {0.15f, 0.45f, 0.25f}, {0.15f, 0.15f, 0.15f},
};

// Backdrop vertices by the theme colour they carry.
constexpr int kTopVertices[2] = {2, 3};
constexpr int kMiddleVertices[4] = {0, 1, 4, 7};
constexpr int kBottomVertices[2] = {5, 6};

int floorMod(int a, int m) { return ((a % m) + m) % m; }
int floorDiv(int a, int m) { return (a - floorMod(a, m)) / m; }

float mul(double a, double b) { return static_cast<float>(a * b); }

void drawQuadFan(DrawStream& gl) { gl.drawArrays(GL_TRIANGLE_FAN, 0, 4); }

// The scanline colours: left edge (1, 1, 1, alpha), right edge (rightGrey,
// rightGrey, rightGrey, alpha), 4 floats for each of the 200 vertices.
void colourScanlines(float* colours, float rightGrey, float alpha) {
  for (int i = 0; i < 200; ++i) {
    const float grey = i < 100 ? 1.0f : rightGrey;
    float* c = &colours[4 * i];
    c[0] = grey;
    c[1] = grey;
    c[2] = grey;
    c[3] = alpha;
  }
}

}  // namespace

void Renderer::setBackdropTheme(const float top[3], const float middle[3], const float bottom[3]) {
  auto paint = [this](int vertex, const float* rgb) {
    float* c = &backdropColours[4 * vertex];
    c[0] = rgb[0];
    c[1] = rgb[1];
    c[2] = rgb[2];
    c[3] = 1.0f;
  };
  for (int v : kTopVertices) paint(v, top);
  for (int v : kMiddleVertices) paint(v, middle);
  for (int v : kBottomVertices) paint(v, bottom);
}

void Renderer::stepTheme(const Frame& frame) {
  float themeTarget[3][3];
  themeTargetsFor(frame.themeLevel, themeTarget);
  // The current theme is read back from the vertices that carry it.
  float current[3][3];
  const int carrier[3] = {kTopVertices[0], kMiddleVertices[0], kBottomVertices[0]};
  for (int band = 0; band < 3; ++band) {
    for (int c = 0; c < 3; ++c) current[band][c] = backdropColours[4 * carrier[band] + c];
  }
  bool changed = false;
  for (int band = 0; band < 3; ++band) {
    for (int c = 0; c < 3; ++c) {
      float& value = current[band][c];
      const float target = themeTarget[band][c];
      if (std::abs(static_cast<double>(target) - value) > static_cast<double>(0.002f)) {
        value = static_cast<float>(value + (target > value ? 0.002f : -0.002f));
        changed = true;
      } else if (value != target) {
        value = target;
        changed = true;
      }
    }
  }
  if (changed) setBackdropTheme(current[0], current[1], current[2]);
}

void themeTargetsFor(int levelLeft, float targets[3][3]) {
  if (levelLeft < 0) {
    for (int c = 0; c < 3; ++c) {
      targets[0][c] = targets[2][c] = kThemeEdges[0][c];
      targets[1][c] = kThemeMiddles[0][c];
    }
    return;
  }
  const float k = mul(5 - floorMod(levelLeft, 5), 0.2f);
  const int group = floorMod(floorDiv(levelLeft, 5), 11);
  for (int c = 0; c < 3; ++c) {
    targets[0][c] = targets[2][c] = mul(k, kThemeEdges[group][c]);
    targets[1][c] = kThemeMiddles[group][c];
  }
}

void Renderer::drawBackdrop(bool keepable, bool upsideDown) const {
  DrawStream& gl = draw();
  // The gradient and scanlines change only with the theme and the level-up
  // flash: kept, a frame copies them for a fraction of their drawing.
  LayerUse use = LayerUse::Draw;
  if (keepable) {
    use = backdropCache_->use(backdropKey(upsideDown));
    if (use == LayerUse::Keep && !backdropCache_->begin(upsideDown)) use = LayerUse::Draw;
  }
  if (use == LayerUse::Copy) {
    backdropCache_->copy();
  } else {
    drawGradientAndScanlines();
  }
  if (use == LayerUse::Keep) {
    gl.flush();
    backdropCache_->end();
    backdropCache_->copy();
  }
  gl.enable(GL_BLEND);
  gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.enableClientState(GL_VERTEX_ARRAY);

  // A software rasteriser such as llvmpipe fills a 64 x 64 tile on its fast
  // 8-bit path only when all that was drawn into it since the last flush is
  // rectangles. The two turned crosses are the one large work of another
  // shape: sent between two flushes of their own, they cost the tiles they
  // touch that path for themselves alone, not for the gradient, the
  // scanlines, the bands and the text drawn there too. (That path rounds up
  // to 2 levels differently; multisampled pictures never take it.)
  if (software_) gl.flush();
}

LayerKey Renderer::backdropKey(bool upsideDown) const {
  LayerKey key;
  for (float c : backdropColours) addToKey(key, c);
  key.push_back(static_cast<std::uint32_t>(levelUpCountdown));
  key.push_back(static_cast<std::uint32_t>(levelUpDuration));
  key.push_back(upsideDown ? 1 : 0);
  return key;
}

void Renderer::drawGradientAndScanlines() const {
  DrawStream& gl = draw();
  gl.enableClientState(GL_VERTEX_ARRAY);
  gl.enableClientState(GL_COLOR_ARRAY);
  gl.vertexPointer(3, backdropVertices);
  gl.colorPointer(backdropColours);
  // The gradient is opaque and covers the view: drawn without blending it
  // gives the same pixels, and a software rasteriser need not read the
  // buffer under it. It is drawn as two rectangles, the view's halves, each
  // starting on the middle line: a software rasteriser fills tiles of
  // rectangles on its fast path (below), and each half's colour runs with
  // y alone.
  gl.disable(GL_BLEND);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  gl.drawArrays(GL_TRIANGLE_FAN, 4, 4);
  gl.enable(GL_BLEND);
  drawScanlines();
  gl.disableClientState(GL_COLOR_ARRAY);
}

void Renderer::drawScanlines() const {
  DrawStream& gl = draw();
  // Lit up while the level-up flash runs: brightest 18 frames in.
  gl.blendFunc(GL_SRC_ALPHA, GL_ONE);
  const float t = static_cast<float>(static_cast<double>(levelUpCountdown) / levelUpDuration);
  const float a = t < 0.8f ? static_cast<float>(t / static_cast<double>(0.8f))
                           : static_cast<float>((1 - static_cast<double>(t)) / 0.2f);
  const float c = static_cast<float>(0.1f + static_cast<double>(0.1f) * a * a);
  float colours[200 * 4];
  colourScanlines(colours, a, c);
  gl.vertexPointer(3, scanlineMesh.vertices.data());
  gl.colorPointer(colours);
  gl.drawElements(GL_TRIANGLES, 300, scanlineMesh.indices.data());
}

void Renderer::drawCrosses(const Frame& frame) const {
  DrawStream& gl = draw();
  CrossPlacement crosses[2];
  crossPlacements(frame, spinAngle, crosses);
  gl.vertexPointer(3, crossMesh.vertices.data());
  for (const CrossPlacement& cross : crosses) {
    gl.pushMatrix();
    gl.translate(cross.x, cross.y, 0);
    gl.rotate(cross.degrees, 0, 0, 1);
    gl.scale(cross.size, cross.size, 1);
    gl.color(1, 1, 1, cross.alpha);
    gl.drawArrays(GL_TRIANGLE_FAN, 0, 14);
    gl.popMatrix();
  }
}

void Renderer::drawBoardBands(const Frame& frame) const {
  DrawStream& gl = draw();
  if (!frame.board) return;
  const Board& board = *frame.board;
  const Field& field = board.field;
  const float s = field.zoom;
  const float cx = field.viewX;
  const float cy = field.viewY;
  // Row 1 and the bottom row of column 0 place the bands; the grid always has them.
  const Panel* p1 = cellAt(board, 0, 1);
  const Panel* pn = cellAt(board, 0, field.rows - 1);

  gl.vertexPointer(3, screenQuad);
  if (p1) {
    // Row band: white across the width, centred on the top row.
    gl.pushMatrix();
    gl.translate(0, mul(static_cast<double>(p1->y) + mul(2, p1->scale) - cy, s), 0);
    gl.scale(1, mul(1.2f, s), 1);
    gl.color(1, 1, 1, 0.5f);
    drawQuadFan(gl);
    gl.popMatrix();
  }
  // Lane column over the lift.
  gl.pushMatrix();
  gl.translate(mul(static_cast<double>(kLiftX) - cx, s), 0, 0);
  gl.scale(mul(1.2f, s), 1, 1);
  gl.color(0.3f, 0.3f, 0.3f, 0.8f);
  drawQuadFan(gl);
  gl.popMatrix();
  if (!p1 || !pn) return;

  // Board backing: darkens from P1's top edge to two half-cells below Pn.
  const double h = p1->scale;
  gl.pushMatrix();
  gl.translate(0, mul((static_cast<double>(p1->y) + pn->y) / 2 - h / 2 - cy, s), 0);
  gl.scale(1, static_cast<float>(mul(static_cast<double>(p1->y) - pn->y + mul(3, p1->scale), s) / 2.0), 1);
  gl.color(0, 0, 0, 0.5f);
  drawQuadFan(gl);
  gl.popMatrix();
  if (frame.mode != FrameMode::Title) drawGauge(frame, *p1, *pn);
}

void Renderer::drawGauge(const Frame& frame, const Panel& p1, const Panel& pn) const {
  DrawStream& gl = draw();
  const Field& field = frame.board->field;
  const float s = field.zoom;
  // Gauge track, rising from the foot of column 0 over the first 60 ticks.
  gl.vertexPointer(3, barQuad);
  gl.pushMatrix();
  gl.translate(mul(static_cast<double>(pn.x) - mul(2, pn.scale) - field.viewX, s),
               mul(static_cast<double>(pn.y) - pn.scale - field.viewY, s), 0);
  gl.rotate(90, 0, 0, 1);
  const int n = std::min(frame.playTicks, 60);
  const float length = static_cast<float>(
      static_cast<double>(mul(static_cast<float>(static_cast<double>(p1.y) - pn.y + p1.scale), s)) * n / 60.0);
  gl.scale(length, 0.02f, 1);
  gl.color(0, 0, 0, 0.6f);
  drawQuadFan(gl);

  // Heat bar inside the track, light blue when cool, orange at full heat.
  const float k = frame.heat;
  gl.scale(k, 0.8f, 0.8f);
  gl.color(static_cast<float>(0.3f + mul(0.7f, k)),
            static_cast<float>(0.6f - mul(0.4f, std::max(static_cast<float>(k - static_cast<double>(0.5f)), 0.0f))),
            static_cast<float>(1 - mul(0.9f, k)), 1);
  drawQuadFan(gl);
  gl.popMatrix();
}
