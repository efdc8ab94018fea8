// The game's one graphics record: textures, backdrop, theme, shared meshes,
// level-up flash. Needs a current GL context for its whole life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/character.h"

struct Game;

class Renderer {
 public:
  // Builds the meshes and loads the three textures from programFolder/img.
  explicit Renderer(const std::string& programFolder);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws one frame of the game and presents it (and writes the requested
  // screenshot before presenting).
  void drawFrame(Game& game);
  // Everything of drawFrame but the screenshot and the swap: the picture is
  // left in the back buffer.
  void composeFrame(Game& game);

  void setThemeTargets(float topR, float topG, float topB, float midR, float midG, float midB,
                       float botR, float botG, float botB);
  // Targets for the level-up that leaves level `levelLeft`.
  void themeForLevel(int levelLeft);
  void startLevelUpFlash(bool flash);

  // The next drawFrame also writes its picture (640 x 480) to a PNG file
  // before presenting it. Returns, after that frame, whether it was written.
  void requestScreenshot(const std::string& pngPath);
  bool lastScreenshotWritten() const { return screenshotWritten_; }

  // The passes of a frame, in drawing order.
  void drawBackdrop(const Game& game);
  void drawHud(const Game& game);
  void drawOverlay(const Game& game);
  // Moves every theme component 0.002 towards its target; once per frame.
  void stepTheme();

  // View units: x -1..1 across the square viewport.
  float screenQuad[4 * 3] = {1, 1, 0, -1, 1, 0, -1, -1, 0, 1, -1, 0};
  // A fan from the centre along the border of the view square.
  float backdropVertices[10 * 3] = {0, 0, 0, 1, 1, 0,  0, 1, 0,  -1, 1, 0, -1, 0, 0,
                                    -1, -1, 0, 0, -1, 0, 1, -1, 0, 1, 0, 0, 1, 1, 0};
  // The current theme: top edge, middle, bottom edge colours, alpha 1.
  float backdropColours[10 * 4] = {};
  float themeTarget[3][3] = {};  // top, middle, bottom
  // A bar from x = 0 to 1, y -1 to 1.
  float barQuad[4 * 3] = {1, 1, 0, 0, 1, 0, 0, -1, 0, 1, -1, 0};
  // Deleted together at teardown.
  std::uint32_t fontTexture = 0;       // font, linear minification
  std::uint32_t fontTextureSharp = 0;  // font, nearest minification
  std::uint32_t panelTexture = 0;      // the panel sheet
  int levelUpDuration = 90;  // frames
  int levelUpCountdown = 0;  // frames left of the flash, 0 none
  std::unique_ptr<Character> scanlineMesh;  // 50 stripes, 200 vertices, 300 indices
  std::unique_ptr<Character> crossMesh;     // a plus sign, a fan of 14 vertices
  float spinAngle = 0;  // degrees, rotation of the backdrop crosses

 private:
  void drawScanlines();
  void drawCrosses(const Game& game);
  void drawBoardBands(const Game& game);
  void drawGauge(const Game& game, const Panel& p1, const Panel& pn);
  void drawTitle(const Game& game);
  void setBackdropTheme(const float top[3], const float middle[3], const float bottom[3]);
  // Left edge (1, 1, 1, alpha), right edge (rightGrey, rightGrey, rightGrey, alpha).
  void colourScanlines(float rightGrey, float alpha);
  void writeScreenshot();

  std::string screenshotPath_;
  bool screenshotWritten_ = false;
};
