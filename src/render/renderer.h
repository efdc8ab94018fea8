// The game's one graphics record: textures, backdrop, theme, shared meshes,
// level-up flash. Needs a current GL context for its whole life. It draws
// what a Frame record tells it, and nothing else of the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/view_fit.h"
#include "render/board_draw.h"
#include "render/frame.h"
#include "render/mesh.h"

struct CrossPlacement;
class DrawStream;
class LayerCache;
class ScaledPicture;

// The theme's top, middle and bottom colours (RGB) that the backdrop eases
// towards after a level-up that leaves level `levelLeft`; -1 gives the theme
// of a new run.
void themeTargetsFor(int levelLeft, float targets[3][3]);

class Renderer {
 public:
  // Builds the meshes and loads the three textures from dataFolder/img,
  // saying on stderr which could not be read where `reportFailures`.
  explicit Renderer(const std::string& dataFolder, bool reportFailures = true);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // One frame: advances the presentation (not while the frame is paused),
  // draws the frame and presents it (writing the requested screenshot
  // before presenting).
  void drawFrame(const Frame& frame);
  // The presentation step of a frame, once per drawn frame before drawing:
  // the theme eases 0.002 per component towards its target, the crosses
  // turn with the slide speed, the level-up flash starts or runs down.
  void advance(const Frame& frame);
  // Draws the frame into the back buffer from the frame and the current
  // presentation alone; changes neither. True when, on a software
  // rasteriser, it went into the scaled picture's texture instead, to be
  // shown by showScaled(): for a drawable of another size, and at the
  // picture's own size while the platform takes pictures without the driver.
  bool composeFrame(const Frame& frame) const;
  // Draws the frame unseen and hands it to the driver, so that everything
  // it draws with is ready before the first drawFrame, which draws over it.
  void prepare(const Frame& frame) const;
  // The share of prepare() that a second context can take on meanwhile
  // (platform::SideContext): the frame's textured draws alone (its text
  // and sheets), each from the state that all before it leave. The driver
  // compiles their shaders there while prepare() compiles the plain
  // colours' ones, and its shader cache hands them over.
  void prepareTexturedDraws(const Frame& frame) const;

  // Layers are kept from frame to frame where that pays: a software
  // rasteriser, one sample a pixel (the default there). Off, every frame is
  // drawn whole, the reference the kept frames equal to the bit.
  void keepLayers(bool on) { keepLayers_ = on && layersKeepable_; }
  // Frames drawn so far from the pictures kept under the crosses.
  int framesFromKeptPictures() const { return framesFromKeptPictures_; }

  // The next drawFrame also writes its picture (640 x 480) to a PNG file
  // before presenting it. Returns, after that frame, whether it was written.
  void requestScreenshot(const std::string& pngPath);
  bool lastScreenshotWritten() const { return screenshotWritten_; }

  // View units: x -1..1 across the square viewport.
  float screenQuad[4 * 3] = {1, 1, 0, -1, 1, 0, -1, -1, 0, 1, -1, 0};
  // The view square's upper and lower halves, a fan of four each, both
  // starting on the middle line: as rectangles, a software rasteriser can
  // fill their tiles on its fast path.
  float backdropVertices[8 * 3] = {-1, 0, 0, 1, 0, 0,  1, 1, 0,  -1, 1, 0,
                                   -1, 0, 0, -1, -1, 0, 1, -1, 0, 1, 0, 0};
  // The current theme: top edge, middle, bottom edge colours, alpha 1.
  float backdropColours[8 * 4] = {};
  // A bar from x = 0 to 1, y -1 to 1.
  float barQuad[4 * 3] = {1, 1, 0, 0, 1, 0, 0, -1, 0, 1, -1, 0};
  // Deleted together at teardown.
  std::uint32_t fontTexture = 0;       // font, linear minification
  std::uint32_t fontTextureSharp = 0;  // font, nearest minification
  std::uint32_t panelTexture = 0;      // the panel sheet
  int levelUpDuration = 90;  // frames
  int levelUpCountdown = 0;  // frames left of the flash, this one included; 0 none
  Mesh scanlineMesh;  // 50 stripes, 200 vertices, 300 indices
  Mesh crossMesh;     // a plus sign, a fan of 14 vertices
  BoardMeshes boardMeshes;  // the square, the flap, the ring and the sheet's strips
  float spinAngle = 0;  // degrees, rotation of the backdrop crosses

 private:
  // Where the passes draw: the stream, or a digest of what they would draw.
  DrawStream& draw() const { return *drawTo_; }
  // How composeFrame draws: a frame that is shown, with its layers kept
  // where they hold still; a frame drawn unseen ahead of the first, whole,
  // which no layer counts as a frame; or that frame's textured draws alone.
  enum class Drawn { Shown, Unseen, UnseenTexturedAlone };
  bool composeFrame(const Frame& frame, Drawn drawn) const;
  // The state every frame starts from, with the view's viewport.
  void startFrameState(const platform::ViewRect& view) const;
  // The passes of a frame, in drawing order. The backdrop's gradient and
  // scanlines may come from their cache where `keepable` (see
  // composeFrame); `upsideDown` tells which way the picture is drawn.
  void drawBackdrop(bool keepable, bool upsideDown) const;
  // The gradient and the scanlines over it.
  void drawGradientAndScanlines() const;
  // All that the gradient and scanlines depend on (the theme, the flash's
  // frame) and which way the picture is drawn: the key of their cache.
  std::vector<std::uint32_t> backdropKey(bool upsideDown) const;
  // Everything over the crosses: the bands, the HUD, the board, the overlay.
  void drawOverCrosses(const Frame& frame) const;
  void drawBoard(const Frame& frame) const;
  // The crosses, and all over them, from the pictures kept under them
  // while all but the crosses stays the same (the title, a pause): true
  // when it drew them so, false when the frame is to be drawn as always.
  bool drawFromPicturesUnderCrosses(const Frame& frame, const platform::ViewRect& view, bool upsideDown) const;
  // One cross copied from the kept picture `texture`.
  void copyCross(const CrossPlacement& cross, std::uint32_t texture) const;
  void drawHud(const Frame& frame) const;
  void drawOverlay(const Frame& frame) const;
  void drawScanlines() const;
  void drawCrosses(const Frame& frame) const;
  void drawBoardBands(const Frame& frame) const;
  void drawGauge(const Frame& frame, const Panel& p1, const Panel& pn) const;
  void drawTitle(const Frame& frame) const;
  // The whole view darkened by `alpha`, texturing on again after it.
  void drawVeil(float alpha) const;
  void drawPause() const;
  void drawPauseMenu(const FramePauseMenu& menu) const;
  // The "how to play" screen over everything else: the guide's page, with
  // the keys it names.
  void drawHelp(const FrameGuide& guide) const;
  // The window's own words (overlay_guide.cpp): the first-run prompt,
  // GAME OVER's record and way back, the mute sign. Texturing and both
  // arrays on, and left so.
  void drawTeaching(const FrameGuide& guide) const;
  void drawGameOverGuide(const FrameGuide& guide) const;
  void drawMuteSign() const;
  // An opaque ground over the whole view, for a screen that stands over
  // everything (the help, the options): nothing under it reads through.
  void drawGround() const;
  // A plain rectangle of the view in the current colour.
  void drawBox(float left, float top, float right, float bottom) const;
  // The options over everything else.
  void drawOptions(const FrameOptions& options) const;
  // Moves every theme component 0.002 towards the frame's targets.
  void stepTheme(const Frame& frame);
  void setBackdropTheme(const float top[3], const float middle[3], const float bottom[3]);
  // Writes the frame just drawn, from the picture's texture when `scaled`.
  void writeScreenshot(bool scaled);
  // Puts the scaled picture's texture on the window and presents it.
  void showScaled();

  // Every draw of a frame goes through it.
  std::unique_ptr<DrawStream> stream_;
  // stream_, except while composeFrame digests a pass (a const frame's
  // drawing is directed, not changed).
  mutable DrawStream* drawTo_ = nullptr;
  // Where a software rasteriser draws the picture for a larger window, and
  // at its own size where the platform presents it.
  std::unique_ptr<ScaledPicture> scaledPicture_;
  // The platform takes the scaled picture's pixels itself, where it can
  // (it may still refuse once, and the driver presents it after that).
  bool pictureOnTheCpu_ = false;
  // The picture read back (BGRA, rows top first) where the window's image
  // does not take it as it is; empty else.
  std::vector<std::uint32_t> picturePixels_;
  // The gradient and scanlines, the same for most frames of a run.
  std::unique_ptr<LayerCache> backdropCache_;
  // The whole picture as it would be under no cross, under cross A alone
  // and under cross B alone, while all but the crosses holds still.
  std::unique_ptr<LayerCache> underCrosses_[3];
  // The stream draws into memory (the CPU's rasteriser), and the platform
  // puts its picture on the window: no GL at all.
  bool inMemory_ = false;
  // Layers may be kept: the rasteriser runs on the CPU, where a copy costs
  // a fraction of the drawing, and the picture has one sample a pixel, as
  // a cache has.
  bool layersKeepable_ = false;
  bool keepLayers_ = false;  // kept where keepable, unless keepLayers(false)
  mutable int framesFromKeptPictures_ = 0;  // counted by composeFrame
  // The context draws on the CPU, which fills the tiles of rectangles
  // alone on a faster path (the backdrop crosses are then sent alone).
  bool software_ = false;
  std::string screenshotPath_;
  bool screenshotWritten_ = false;
};
