#include "render/renderer.h"

// Placeholder: drawing arrives with the rendering issue.
Renderer::Renderer(const std::string&) {}
Renderer::~Renderer() = default;
void Renderer::drawFrame(Game&) {}

void Renderer::setThemeTargets(float topR, float topG, float topB, float midR, float midG, float midB,
                               float botR, float botG, float botB) {
  const float v[9] = {topR, topG, topB, midR, midG, midB, botR, botG, botB};
  for (int i = 0; i < 9; ++i) themeTarget[i / 3][i % 3] = v[i];
}
void Renderer::themeForLevel(int) {}
void Renderer::startLevelUpFlash(bool flash) { levelUpCountdown = flash ? levelUpDuration : 0; }

void Renderer::requestScreenshot(const std::string& pngPath) {
  screenshotPath_ = pngPath;
  screenshotWritten_ = false;
}
