#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "game/input.h"
#include "game/shell.h"

namespace {

struct PointerCase {
  unsigned px, py;
  float mouseX, mouseY;
  int menuCursor;
};

TEST(PointerMapping, ClientPixelsToViewUnitsAndMenuRows) {
  Game game;
  const float rows[4] = {-0.02f, -0.17f, -0.32f, -0.47f};
  for (int i = 0; i < 4; ++i) game.menuItemY[i] = rows[i];
  const PointerCase cases[] = {
      {320, 240, 0.0f, 0.0f, 0},
      {320, 291, 0.0f, -51.0f / 320, 1},
      {140, 291, -0.5625f, -51.0f / 320, 1},
      {120, 291, -0.625f, -51.0f / 320, 0},
      {320, 339, 0.0f, -99.0f / 320, 2},   // -0.309: within 0.075 of -0.32
      {320, 392, 0.0f, -152.0f / 320, 3},  // -0.475
      {0, 0, -1.0f, 0.75f, 0},
      {639, 479, 319.0f / 320, -239.0f / 320, 0},
  };
  for (const PointerCase& c : cases) {
    game.menuCursor = 2;
    windowProcedure(&game, {platform::EventType::PointerMoved, static_cast<std::uint16_t>(c.px),
                            static_cast<std::uint16_t>(c.py)});
    EXPECT_FLOAT_EQ(game.mouseX, c.mouseX) << c.px << "," << c.py;
    EXPECT_FLOAT_EQ(game.mouseY, c.mouseY) << c.px << "," << c.py;
    EXPECT_EQ(game.menuCursor, c.menuCursor) << c.px << "," << c.py;
  }
}

// Before the game exists (while it loads) a pointer move is dropped, but
// the button and the close still reach the process-wide state.
TEST(PointerMapping, NoGameYetIsIgnored) {
  mouseButtonDown = 0;
  quitRequested = 0;
  windowProcedure(nullptr, {platform::EventType::PointerMoved, 10, 10});
  EXPECT_EQ(mouseButtonDown, 0);
  EXPECT_EQ(quitRequested, 0);
  windowProcedure(nullptr, {platform::EventType::ButtonDown, 10, 10});
  EXPECT_EQ(mouseButtonDown, 1);
  windowProcedure(nullptr, {platform::EventType::PointerMoved, 20, 20});
  EXPECT_EQ(mouseButtonDown, 1) << "a move leaves the button as it is";
  windowProcedure(nullptr, {platform::EventType::ButtonUp, 20, 20});
  EXPECT_EQ(mouseButtonDown, 0);
  windowProcedure(nullptr, {platform::EventType::WindowClosed, 0, 0});
  EXPECT_EQ(quitRequested, 1);
  quitRequested = 0;
}

}  // namespace
