// A game with a renderer in a real offscreen GL context, drawing with test
// images whose colours are known: an opaque white font (every glyph a solid
// cell) and an opaque grey (128) panel sheet whose flap strip is red.
#pragma once

#include <filesystem>
#include <memory>

#include "app/session.h"
#include "game/frame_fill.h"
#include "game/game.h"
#include "render/gl_fixture.h"
#include "render/renderer.h"
#include "support/test_support.h"

namespace test {

class FrameTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directory(data_.file("img"));
    ASSERT_EQ(runCommand("convert -size 256x256 xc:white -alpha on " + data_.file("img/font.png")), 0);
    ASSERT_EQ(runCommand("convert -size 288x32 xc:'rgb(128,128,128)' -fill red -draw 'rectangle 64,0 95,31' " +
                         data_.file("img/panel.png")), 0);
    SessionOptions options;
    options.dataFolder = data_.path();
    options.game.saveFolder = save_.path();
    session_ = std::make_unique<Session>(options);
    game_ = &session_->game();
    ASSERT_TRUE(session_->renderer());
    // The view centre of a 4 x 6 grid with cell size 1, as the ticks set it.
    game_->board.field.viewX = 7;
    game_->board.field.viewY = -5;
    game_->mode = GameMode::Play;
    game_->playTicks = 200;  // past the "START" message
  }
  void TearDown() override { session_.reset(); }

  Game& game() { return *game_; }
  Renderer& renderer() { return *session_->renderer(); }

  // One frame into the back buffer, the crosses always at the same angle.
  void draw() {
    renderer().spinAngle = 0;
    Frame frame = frameOf(*game_);
    frame.framesPerSecond = framesPerSecond;
    renderer().composeFrame(frame);
  }

  int framesPerSecond = 0;  // the HUD's count in draw()'s frames

  void placePanels() {
    for (Panel& p : game().board.cells) p.offsetX = 0;
  }

  Block& addBlock(float x, float y, BlockState state, int timer, bool bombHit = false) {
    game().board.blocks.emplace_back();
    Block& b = game().board.blocks.back();
    b.scale = game().board.field.cellSize;
    b.x = x;
    b.y = y;
    b.state = state;
    b.timer = timer;
    b.bombHit = bombHit;
    return b;
  }

 private:
  TempDir data_;
  TempDir save_;
  std::unique_ptr<Session> session_;
  Game* game_ = nullptr;
};

// The default backdrop theme at view height y, between two scanline stripes:
// the gradient runs from the middle (0.95) at y = 0 to the edges (0.4) at +-1.
inline double defaultBackdrop(double y) { return 0.95 - 0.55 * std::abs(y); }

}  // namespace test
