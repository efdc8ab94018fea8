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

  // Draws one frame of the game and presents it.
  void drawFrame(Game& game);

  void setThemeTargets(float topR, float topG, float topB, float midR, float midG, float midB,
                       float botR, float botG, float botB);
  void themeForLevel(int levelLeft);
  void startLevelUpFlash(bool flash);

  // The next drawFrame also writes its picture (640 x 480) to a PNG file
  // before presenting it. Returns, after that frame, whether it was written.
  void requestScreenshot(const std::string& pngPath);
  bool lastScreenshotWritten() const { return screenshotWritten_; }

  float themeTarget[3][3] = {};  // top, middle, bottom
  int levelUpDuration = 90;      // frames
  int levelUpCountdown = 0;      // frames left of the flash

 private:
  std::string screenshotPath_;
  bool screenshotWritten_ = false;
};
