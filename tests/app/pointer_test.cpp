#include <gtest/gtest.h>

#include <memory>

#include "app/input_policy.h"
#include "game/input.h"
#include "game/tick.h"
#include "support/test_support.h"

namespace {

struct PointerCase {
  int px, py;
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
      // Left of or above the picture (the bars of a wide window) the rules
      // read the place as the 16-bit halves of a position word do: far right
      // or far below.
      {-20, 291, 65196.0f / 320, -51.0f / 320, 0},
      {320, -8, 0.0f, -65288.0f / 320, 0},
  };
  for (const PointerCase& c : cases) {
    game.menuCursor = 2;
    InputPolicy input;
    input.take({platform::EventType::PointerMoved, c.px, c.py});
    const TickCommand command = input.takeCommand();
    ASSERT_TRUE(command.pointerMoved);
    mapPointer(game, command.pointerX, command.pointerY);
    EXPECT_FLOAT_EQ(game.mouseX, c.mouseX) << c.px << "," << c.py;
    EXPECT_FLOAT_EQ(game.mouseY, c.mouseY) << c.px << "," << c.py;
    EXPECT_EQ(game.menuCursor, c.menuCursor) << c.px << "," << c.py;
  }
}

// The window's events wait for the next frame: the last place of the
// pointer, the button as the last event left it, and a close.
TEST(PointerMapping, TheInputKeepsThePointerButtonAndCloseForTheFrame) {
  InputPolicy input;
  input.take({platform::EventType::PointerMoved, 10, 10});
  EXPECT_FALSE(input.closeRequested());
  input.take({platform::EventType::ButtonDown, 10, 10});
  input.take({platform::EventType::PointerMoved, -20, 30});
  TickCommand command = input.takeCommand();
  EXPECT_TRUE(command.pointerMoved);
  EXPECT_EQ(command.keys, keyBit(KeyMouse)) << "a move leaves the button as it is";
  EXPECT_EQ(command.pointerX, -20);
  EXPECT_EQ(command.pointerY, 30);
  EXPECT_TRUE(input.takeCommand().pointerMoved) << "the place waits for a tick to take it";
  input.pointerTaken();
  input.take({platform::EventType::ButtonUp, 20, 20});
  command = input.takeCommand();
  EXPECT_FALSE(command.pointerMoved);
  EXPECT_EQ(command.keys, 0);
  input.take({platform::EventType::WindowClosed});
  EXPECT_TRUE(input.closeRequested());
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
