#include "render/renderer.h"

#include <GL/gl.h>

#include "platform/platform.h"
#include "platform/view_fit.h"
#include "render/board_draw.h"
#include "render/stream/draw_stream.h"
#include "render/layer_cache.h"
#include "render/scaled_picture.h"
#include "render/texture.h"
#include "render/textured_draws_alone.h"
#include "shared/view.h"

namespace {

constexpr float kDefaultEdge[3] = {0.4f, 0.4f, 0.4f};
constexpr float kDefaultMiddle[3] = {0.95f, 0.95f, 0.95f};

constexpr float kCross[14 * 3] = {
    0, 0, 0,       0.2f, 0.2f, 0,   0.2f, 1, 0,      -0.2f, 1, 0,   -0.2f, 0.2f, 0,
    -1, 0.2f, 0,   -1, -0.2f, 0,    -0.2f, -0.2f, 0, -0.2f, -1, 0,  0.2f, -1, 0,
    0.2f, -0.2f, 0, 1, -0.2f, 0,    1, 0.2f, 0,      0.2f, 0.2f, 0,
};

void buildScanlines(Mesh& mesh) {
  mesh.vertices.assign(200 * 3, 0.0f);
  mesh.indices.assign(300, 0);
  for (int i = 0; i < 100; ++i) {
    const float y = static_cast<float>(static_cast<double>(0.02f) * i - 1);
    float* left = &mesh.vertices[3 * i];
    float* right = &mesh.vertices[3 * (100 + i)];
    left[0] = -1;
    left[1] = y;
    left[2] = 0;
    right[0] = 1;
    right[1] = y;
    right[2] = 0;
  }
  // Each even/odd pair of triangles fills one stripe 0.02 high.
  for (int i = 0; i < 100; ++i) {
    std::uint16_t* t = &mesh.indices[3 * i];
    const int a = i;
    const int b = i % 2 == 0 ? i + 101 : i + 100;
    const int c = i % 2 == 0 ? i + 100 : i - 1;
    t[0] = static_cast<std::uint16_t>(a);
    t[1] = static_cast<std::uint16_t>(b);
    t[2] = static_cast<std::uint16_t>(c);
  }
}

// The drawable's size in pixels, the client size without a window.
struct Drawable {
  int width = clientWidth;
  int height = clientHeight;
};

Drawable drawableNow() {
  Drawable d;
  if (!platform::drawableSize(d.width, d.height)) d = Drawable{};
  return d;
}

// Where the picture goes in the drawable, in GL's pixels (rows from the
// bottom): all of it at the client size, else the centred 4:3 rectangle.
platform::ViewRect pictureRect(const Drawable& d) {
  platform::ViewRect view = platform::fitView(d.width, d.height, clientWidth, clientHeight);
  view.y = d.height - view.y - view.height;
  return view;
}

// Drawn at the drawable's size: the picture's rectangle, with black bars
// beside it (cleared here, then kept out by the scissor).
void clearBarsAround(DrawStream& gl, const platform::ViewRect& view, const Drawable& d) {
  const bool bars = view.width != d.width || view.height != d.height;
  if (bars) {
    gl.disable(GL_SCISSOR_TEST);
    gl.clearColor(0, 0, 0, 1);
    gl.clear();
    gl.clearColor(1, 1, 1, 1);
    gl.scissor(view.x, view.y, view.width, view.height);
    gl.enable(GL_SCISSOR_TEST);
  } else {
    gl.disable(GL_SCISSOR_TEST);
  }
}

}  // namespace

Renderer::Renderer(const std::string& dataFolder, bool reportFailures)
    : stream_(makeDrawStream()),
      drawTo_(stream_.get()),
      scaledPicture_(std::make_unique<ScaledPicture>(clientWidth, clientHeight)),
      backdropCache_(std::make_unique<LayerCache>(clientWidth, clientHeight)),
      underCrosses_{std::make_unique<LayerCache>(clientWidth, clientHeight),
                    std::make_unique<LayerCache>(clientWidth, clientHeight),
                    std::make_unique<LayerCache>(clientWidth, clientHeight)},
      inMemory_(stream_->picture() != nullptr),
      layersKeepable_(!inMemory_ && platform::softwareRasteriser() && platform::windowSamples() == 0),
      keepLayers_(layersKeepable_),
      software_(!inMemory_ && platform::softwareRasteriser()) {
  // Asked before the first frame: a frame drawn into the texture would not
  // be in the back buffer where tests and pictures read it.
  pictureOnTheCpu_ = software_ && platform::picturesPresentable();
  setBackdropTheme(kDefaultEdge, kDefaultMiddle, kDefaultEdge);
  crossMesh.vertices.assign(kCross, kCross + 14 * 3);
  crossMesh.indices.assign(14, 0);
  spinAngle = 0;
  buildScanlines(scanlineMesh);
  levelUpCountdown = 0;
  levelUpDuration = 90;
  createTexture(*stream_, fontTexture, MinFilter::Linear, dataFolder, "font.png", reportFailures);
  createTexture(*stream_, fontTextureSharp, MinFilter::Nearest, dataFolder, "font.png", false);  // said once
  createTexture(*stream_, panelTexture, MinFilter::Linear, dataFolder, "panel.png", reportFailures);
}

Renderer::~Renderer() {
  for (const std::uint32_t texture : {fontTexture, fontTextureSharp, panelTexture}) stream_->deleteTexture(texture);
}

void Renderer::startFrameState(const platform::ViewRect& view) const {
  DrawStream& gl = draw();
  // The state every frame leaves behind, also for the first frame after
  // someone else drew in this context.
  gl.disable(GL_TEXTURE_2D);
  gl.disable(GL_DEPTH_TEST);
  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.disableClientState(GL_COLOR_ARRAY);
  // Every draw is blended with the source alpha as the source factor, or
  // opaque: a fragment of alpha 0 leaves its pixel as it was, so dropping it
  // changes nothing, and the rasteriser skips its blend and write (most of
  // a glyph cell or a sheet strip is fully transparent).
  gl.enable(GL_ALPHA_TEST);
  gl.alphaFunc(GL_GREATER, 0);
  // A square viewport of the picture's width showing its vertical middle:
  // view y runs from -H/W to H/W on screen.
  gl.viewport(view.x, view.y - ((view.width - view.height) >> 1), view.width, view.width);
  gl.matrixMode(GL_PROJECTION);
  gl.loadIdentity();
  gl.matrixMode(GL_MODELVIEW);
  gl.loadIdentity();
}

bool Renderer::composeFrame(const Frame& frame) const { return composeFrame(frame, Drawn::Shown); }

bool Renderer::composeFrame(const Frame& frame, Drawn drawn) const {
  TexturedDrawsAlone texturedAlone(*stream_);
  if (drawn == Drawn::UnseenTexturedAlone) drawTo_ = &texturedAlone;
  DrawStream& gl = draw();
  // The view is not cleared: the gradient, drawn first without blending,
  // sets every pixel of it (nothing tests depth either). On a software
  // rasteriser a clear is a whole frame of pixels written for nothing.
  // On a software rasteriser a drawable of another size gets the picture
  // drawn at its own size and then scaled onto it in one draw.
  // A picture drawn in memory is the picture's own size; the platform
  // scales it onto the window.
  const Drawable drawable = inMemory_ ? Drawable{} : drawableNow();
  const platform::ViewRect shown = pictureRect(drawable);
  const bool resized = drawable.width != clientWidth || drawable.height != clientHeight;
  // The picture goes the same way at the picture's own size too where the
  // platform takes it without the driver: EGL hands a frame to the X server
  // through its socket, a sixth of the frame's CPU time, where the window's
  // own image is shared memory.
  const bool scaled = software_ && (resized || pictureOnTheCpu_) && scaledPicture_->begin();
  platform::ViewRect view{0, 0, clientWidth, clientHeight};
  if (scaled) {
    gl.disable(GL_SCISSOR_TEST);
  } else {
    view = shown;
    clearBarsAround(gl, view, drawable);
  }
  startFrameState(view);

  // Drawn at the picture's size, layers can be kept from frame to frame.
  // A frame drawn unseen keeps none: a layer is kept at the second frame
  // that shows it, and the first shown frame is then drawn once, not into
  // each cache as well.
  const bool keepable = keepLayers_ && drawn == Drawn::Shown && (scaled || !resized);
  if (!keepable || !drawFromPicturesUnderCrosses(frame, view, scaled)) {
    drawBackdrop(keepable, scaled);
    drawCrosses(frame);
    // The crosses are flushed alone (see drawBackdrop).
    if (software_) gl.flush();
    drawOverCrosses(frame);
  }
  gl.disable(GL_ALPHA_TEST);
  if (scaled) scaledPicture_->end();
  drawTo_ = stream_.get();
  return scaled;
}

void Renderer::showScaled() {
  // On a software rasteriser the CPU puts the picture on the window far
  // more cheaply than the driver's scaled draw and its hand-over of a large
  // frame: read back, it goes to the window system's image directly. Where
  // the platform has no such way, the driver draws it, from then on.
  // A window of the picture's own size takes it read straight into its
  // image; any other gets it scaled from a copy.
  if (pictureOnTheCpu_) {
    int rowPixels = clientWidth;
    std::uint32_t* into = platform::windowImageFor(clientWidth, clientHeight, rowPixels);
    if (into) {
      picturePixels_ = {};
    } else {
      picturePixels_.resize(std::size_t{clientWidth} * clientHeight);
      into = picturePixels_.data();
      rowPixels = clientWidth;
    }
    scaledPicture_->readBack(into, rowPixels);
    if (platform::presentPicture(into, clientWidth, clientHeight)) return;
    pictureOnTheCpu_ = false;
    picturePixels_ = {};
  }
  const Drawable drawable = drawableNow();
  scaledPicture_->present(*stream_, pictureRect(drawable), drawable.width, drawable.height);
  platform::swapBuffers();
}

void Renderer::prepare(const Frame& frame) const {
  composeFrame(frame, Drawn::Unseen);
  // Rasterised now, in the first wait, not with the first frame.
  stream_->flush();
}

void Renderer::prepareTexturedDraws(const Frame& frame) const {
  composeFrame(frame, Drawn::UnseenTexturedAlone);
  stream_->flush();
}

void Renderer::advance(const Frame& frame) {
  stepTheme(frame);
  // The crosses turn with the speed at which blocks slide.
  const float slideSpeed = frame.board ? frame.board->field.slideSpeed : 0.0f;
  spinAngle = static_cast<float>(spinAngle - static_cast<float>(6.0 * static_cast<double>(slideSpeed)));
  if (spinAngle < 0) spinAngle = static_cast<float>(spinAngle + 360.0);
  // A level-up of this frame starts the flash (the run's first shows none);
  // otherwise a running flash loses one frame.
  if (frame.levelUp != LevelUpEvent::None) {
    levelUpCountdown = frame.levelUp == LevelUpEvent::Flash ? levelUpDuration : 0;
  } else if (levelUpCountdown != 0) {
    levelUpCountdown -= 1;
  }
}

void Renderer::drawFrame(const Frame& frame) {
  // A paused picture is frozen: the backdrop, crosses and flash stand too.
  if (!frame.paused) advance(frame);
  const bool scaled = composeFrame(frame);
  if (!screenshotPath_.empty()) {
    writeScreenshot(scaled);
    screenshotPath_.clear();
  }
  if (inMemory_) {
    platform::presentPicture(stream_->picture(), clientWidth, clientHeight);
  } else if (scaled) {
    showScaled();
  } else {
    platform::swapBuffers();
  }
}

void Renderer::requestScreenshot(const std::string& pngPath) {
  screenshotPath_ = pngPath;
  screenshotWritten_ = false;
}
