/*
 * Checks how pointer events become menu choices. windowProcedure gathers events into a
 * WindowInput, and mapPointer turns the stored client pixels into view coordinates and a menu row.
 * The first test joins these two steps by hand, the second looks at the gathered state alone, and
 * the last sends a pointer place and keys through runTick on a created game.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/main_loop.h"
#include "game/input.h"
#include "game/tick.h"
#include "support/test_support.h"

namespace {

// Both axes are divided by 320 and y is flipped: pixel (140, 291) gives x = (140 - 320) / 320 =
// -0.5625 and y = (240 - 291) / 320 = -51/320.
struct PointerCase {
  unsigned px, py;
  float mouseX, mouseY;
  int menuCursor;
};

TEST(PointerMapping, ClientPixelsToViewUnitsAndMenuRows) {
  Game game;
  // Rows lie 0.15 apart, twice the 0.075 reach, so neighbouring bands meet without overlapping.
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
    // Starting on row 2 shows that a pointer off the rows resets the cursor to 0 instead of
    // leaving it.
    game.menuCursor = 2;
    WindowInput input;
    windowProcedure(input, {platform::EventType::PointerMoved, static_cast<std::uint16_t>(c.px),
                            static_cast<std::uint16_t>(c.py)});
    ASSERT_TRUE(input.pointerMoved);
    mapPointer(game, input.pointerX, input.pointerY);
    EXPECT_FLOAT_EQ(game.mouseX, c.mouseX) << c.px << "," << c.py;
    EXPECT_FLOAT_EQ(game.mouseY, c.mouseY) << c.px << "," << c.py;
    EXPECT_EQ(game.menuCursor, c.menuCursor) << c.px << "," << c.py;
  }
}

// The window's events wait for the next tick: the last place of the
// pointer, the button as the last event left it, and a close.
TEST(PointerMapping, TheWindowKeepsThePointerButtonAndCloseForTheTick) {
  WindowInput input;
  windowProcedure(input, {platform::EventType::PointerMoved, 10, 10});
  EXPECT_TRUE(input.pointerMoved);
  EXPECT_FALSE(input.buttonDown);
  EXPECT_FALSE(input.closeRequested);
  windowProcedure(input, {platform::EventType::ButtonDown, 10, 10});
  EXPECT_TRUE(input.buttonDown);
  windowProcedure(input, {platform::EventType::PointerMoved, 20, 30});
  EXPECT_TRUE(input.buttonDown) << "a move leaves the button as it is";
  EXPECT_EQ(input.pointerX, 20);
  EXPECT_EQ(input.pointerY, 30);
  windowProcedure(input, {platform::EventType::ButtonUp, 20, 20});
  EXPECT_FALSE(input.buttonDown);
  windowProcedure(input, {platform::EventType::WindowClosed, 0, 0});
  EXPECT_TRUE(input.closeRequested);
}

// A pointer place reaches the game only through a tick, before its input.
TEST(PointerMapping, ATickMapsItsPointerBeforeItsKeys) {
  test::TempDir dir;
  std::unique_ptr<Game> game = createGame(GameOptions{dir.path(), false});
  game->mode = GameMode::Title;
  game->modeTicks = 5;
  // Row 1 is neither the default nor the expected row, so the 3 below must come from the pointer.
  game->menuCursor = 1;
  TickCommand command;
  command.pointerMoved = true;
  command.pointerX = 320;
  command.pointerY = 392;  // over END GAME
  runTick(*game, command);
  EXPECT_EQ(game->menuCursor, 3);
  command.pointerMoved = false;
  command.keys = keyBit(KeySpace);
  runTick(*game, command);
  // The tap needs a tick with Space held and one with it released before the quit is checked.
  command.keys = 0;
  runTick(*game, command);
  EXPECT_EQ(game->quitRequested, 1);
}

}  // namespace
