#include "render/renderer.h"

#include <GL/gl.h>

#include "game/game.h"
#include "game/shell.h"
#include "platform/platform.h"
#include "render/texture.h"

namespace {

constexpr float kDefaultEdge[3] = {0.4f, 0.4f, 0.4f};
constexpr float kDefaultMiddle[3] = {0.95f, 0.95f, 0.95f};

constexpr float kCross[14 * 3] = {
    0, 0, 0,       0.2f, 0.2f, 0,   0.2f, 1, 0,      -0.2f, 1, 0,   -0.2f, 0.2f, 0,
    -1, 0.2f, 0,   -1, -0.2f, 0,    -0.2f, -0.2f, 0, -0.2f, -1, 0,  0.2f, -1, 0,
    0.2f, -0.2f, 0, 1, -0.2f, 0,    1, 0.2f, 0,      0.2f, 0.2f, 0,
};

void buildScanlines(Character& mesh) {
  mesh.create(200, 300);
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

}  // namespace

Renderer::Renderer(const std::string& programFolder) {
  scanlineMesh = makeCharacter();
  crossMesh = makeCharacter();
  setBackdropTheme(kDefaultEdge, kDefaultMiddle, kDefaultEdge);
  for (int c = 0; c < 3; ++c) {
    themeTarget[0][c] = kDefaultEdge[c];
    themeTarget[1][c] = kDefaultMiddle[c];
    themeTarget[2][c] = kDefaultEdge[c];
  }
  crossMesh->create(14, 14);
  for (int i = 0; i < 14 * 3; ++i) crossMesh->vertices[i] = kCross[i];
  spinAngle = 0;
  buildScanlines(*scanlineMesh);
  colourScanlines(0.0f, 0.1f);
  levelUpCountdown = 0;
  levelUpDuration = 90;
  createTexture(fontTexture, MinFilter::Linear, programFolder, "font.png");
  createTexture(fontTextureSharp, MinFilter::Nearest, programFolder, "font.png");
  createTexture(panelTexture, MinFilter::Linear, programFolder, "panel.png");
}

Renderer::~Renderer() {
  scanlineMesh.reset();
  crossMesh.reset();
  const GLuint textures[3] = {fontTexture, fontTextureSharp, panelTexture};
  glDeleteTextures(3, textures);
}

void Renderer::colourScanlines(float rightGrey, float alpha) {
  for (int i = 0; i < 200; ++i) {
    const float grey = i < 100 ? 1.0f : rightGrey;
    float* c = &scanlineMesh->colours[4 * i];
    c[0] = grey;
    c[1] = grey;
    c[2] = grey;
    c[3] = alpha;
  }
}

void Renderer::composeFrame(Game& game) {
  // The state every frame leaves behind, also for the first frame after
  // someone else drew in this context.
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // A square viewport of side W showing its vertical middle: view y runs
  // from -H/W to H/W on screen.
  glViewport(0, -((clientWidth - clientHeight) >> 1), clientWidth, clientWidth);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  drawBackdrop(game);
  drawHud(game);

  // Board pass: board units mapped by the field's zoom around its view centre.
  glColor4f(0, 0, 0, 1);
  if (const Field* field = game.field.get()) {
    glScalef(field->zoom, field->zoom, 1);
    glTranslatef(-field->viewX, -field->viewY, 0);
  }
  glBindTexture(GL_TEXTURE_2D, panelTexture);
  if (game.panels && game.mode != GameMode::Title) game.panels->draw();
  if (game.blocks) game.blocks->draw();

  drawOverlay(game);
}

void Renderer::drawFrame(Game& game) {
  composeFrame(game);
  if (!screenshotPath_.empty()) {
    writeScreenshot();
    screenshotPath_.clear();
  }
  platform::swapBuffers();
}

void Renderer::setThemeTargets(float topR, float topG, float topB, float midR, float midG, float midB,
                               float botR, float botG, float botB) {
  const float v[9] = {topR, topG, topB, midR, midG, midB, botR, botG, botB};
  for (int i = 0; i < 9; ++i) themeTarget[i / 3][i % 3] = v[i];
}

void Renderer::startLevelUpFlash(bool flash) { levelUpCountdown = flash ? levelUpDuration : 0; }

void Renderer::requestScreenshot(const std::string& pngPath) {
  screenshotPath_ = pngPath;
  screenshotWritten_ = false;
}
