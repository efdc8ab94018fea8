// Gamepads on the desktop platform, driven through SDL's virtual joystick:
// each control lands in its key slot, pads come and go while the game runs,
// and a pad alone plays a run and fast-forwards its replay.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/input_policy.h"
#include "app/session.h"
#include "game/game.h"
#include "shared/view.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace {

// The input policy the pads' events reach, as the main loop's does.
InputPolicy& policy() {
  static InputPolicy input;
  return input;
}

// The slots down or pressed since the last call, as a frame takes them.
KeyMask readDeviceKeys() { return policy().takeCommand().keys; }

// Hands every pending SDL event to the platform's pump and its events to
// the input policy, as the main loop does.
void pump() {
  SDL_PumpEvents();
  // Before the window opens the platform takes no events: none are kept.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return;
  }
  platform::Event event;
  while (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    if (platform::pollEvent(event)) policy().take(event);
  }
  while (platform::pollEvent(event)) policy().take(event);
}

// A virtual pad with the game controller's buttons and axes.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Morvandel test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
    pump();
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED);
    pump();
  }
  void axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, a, value);
    pump();
  }
  void unplug() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    pump();
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

class Gamepad : public ::testing::Test {
 protected:
  void SetUp() override {
    policy() = InputPolicy();
    // The offscreen window never has the focus, and SDL drops the input of
    // pads while no window of the program has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    const platform::WindowRequest request{"Morvandel", clientWidth, clientHeight, nullptr};
    ASSERT_TRUE(platform::openWindow(request, error)) << error;
    // The game's pads start with its first presented frame.
    platform::swapBuffers();
    pump();
  }
  void TearDown() override { platform::closeWindow(); }
};

// A pad plugged in before the game starts is seen once the first frame is
// up, when the game starts its pads.
TEST(GamepadAtLaunch, APadAttachedBeforeTheWindowOpensIsSeenAfterTheFirstFrame) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // The test's own hold on the joysticks, so that its pad exists first.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  policy() = InputPolicy();
  {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    std::string error;
    const platform::WindowRequest request{"Morvandel", clientWidth, clientHeight, nullptr};
    ASSERT_TRUE(platform::openWindow(request, error)) << error;
    pump();
    platform::swapBuffers();
    pump();
    EXPECT_EQ(readDeviceKeys(), keyBit(KeySpace));
    pad.unplug();
    EXPECT_EQ(readDeviceKeys(), 0);
    platform::closeWindow();
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// A press and a release between two frames count as held for one frame,
// a button's and a stick's alike.
TEST_F(Gamepad, ATapBetweenTwoReadsCountsOnce) {
  VirtualPad pad;
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  EXPECT_EQ(readDeviceKeys(), 0);
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  pad.button(SDL_CONTROLLER_BUTTON_A, false);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(readDeviceKeys(), keyBit(KeySpace) | keyBit(KeyDown));
  EXPECT_EQ(readDeviceKeys(), 0);
}

TEST_F(Gamepad, EachControlLandsInItsKeySlot) {
  VirtualPad pad;
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  EXPECT_EQ(readDeviceKeys(), 0);
  const struct {
    SDL_GameControllerButton button;
    KeyMask keys;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, keyBit(KeySpace)},
      {SDL_CONTROLLER_BUTTON_START, keyBit(KeyEnter)},
      {SDL_CONTROLLER_BUTTON_B, keyBit(KeyEscape)},
      {SDL_CONTROLLER_BUTTON_BACK, keyBit(KeyEscape)},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, keyBit(KeyControl)},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, keyBit(KeyLeft)},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, keyBit(KeyUp)},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, keyBit(KeyRight)},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, keyBit(KeyDown)},
      {SDL_CONTROLLER_BUTTON_X, 0},  // unused controls press nothing
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    pad.button(b.button, true);
    EXPECT_EQ(readDeviceKeys(), b.keys);
    pad.button(b.button, false);
    EXPECT_EQ(readDeviceKeys(), 0);
  }
  // The left stick past a third of its travel; a small push or the right
  // stick moves nothing.
  const struct {
    SDL_GameControllerAxis axis;
    Sint16 value;
    KeyMask keys;
  } sticks[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, keyBit(KeyLeft)}, {SDL_CONTROLLER_AXIS_LEFTX, 32767, keyBit(KeyRight)},
      {SDL_CONTROLLER_AXIS_LEFTY, -20000, keyBit(KeyUp)},   {SDL_CONTROLLER_AXIS_LEFTY, 20000, keyBit(KeyDown)},
      {SDL_CONTROLLER_AXIS_LEFTX, 8000, 0},                 {SDL_CONTROLLER_AXIS_RIGHTX, -32768, 0},
  };
  for (const auto& s : sticks) {
    SCOPED_TRACE(std::to_string(s.axis) + " " + std::to_string(s.value));
    pad.axis(s.axis, s.value);
    EXPECT_EQ(readDeviceKeys(), s.keys);
    pad.axis(s.axis, 0);
  }
}

TEST_F(Gamepad, PadsComeAndGoWhileTheGameRuns) {
  {
    VirtualPad first;
    ASSERT_TRUE(first.attached()) << SDL_GetError();
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    VirtualPad second;
    second.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    EXPECT_EQ(readDeviceKeys(), keyBit(KeySpace) | keyBit(KeyControl));
    // Unplugged with its button still down: the slot is released.
    first.unplug();
    EXPECT_EQ(readDeviceKeys(), keyBit(KeyControl));
  }
  EXPECT_EQ(readDeviceKeys(), 0);
  VirtualPad again;
  again.button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(readDeviceKeys(), keyBit(KeyEscape));
}

// A run started, played to GAME OVER and left with the pad; its replay is
// chosen with the d-pad, fast-forwarded with the right shoulder and left
// with B.
TEST_F(Gamepad, APadPlaysARunAndFastForwardsItsReplay) {
  VirtualPad pad;
  ASSERT_TRUE(pad.attached()) << SDL_GetError();
  test::TempDir dir;
  SessionOptions options;
  options.withRenderer = false;
  options.dataFolder = dir.path();
  options.game.saveFolder = dir.path();
  auto session = std::make_unique<Session>(options);
  Game* game = &session->game();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) session->runFrame(TickCommand{readDeviceKeys(), false, 0, 0});
  };
  auto tap = [&](SDL_GameControllerButton b) {
    pad.button(b, true);
    frames(3);
    pad.button(b, false);
    frames(1);
  };

  frames(2);
  tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(game->mode, GameMode::Play);
  // The flaps closed while A is held, open again once it is let go.
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  frames(90);
  EXPECT_GT(game->heat, 0);
  pad.button(SDL_CONTROLLER_BUTTON_A, false);
  for (int i = 0; i < 20000 && game->mode == GameMode::Play; ++i) frames(1);
  ASSERT_EQ(game->mode, GameMode::GameOver);
  frames(40);
  tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(game->mode, GameMode::Title);
  ASSERT_EQ(game->replayExists, 1);

  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(game->menuCursor, 2);
  tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(game->replaying, 1);
  pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  frames(1);
  const int before = game->playTicks;
  frames(1);
  EXPECT_EQ(game->playTicks - before, 10);
  pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  frames(1);
  const int slow = game->playTicks;
  frames(1);
  EXPECT_EQ(game->playTicks - slow, 1);

  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(game->mode, GameMode::Title);
  EXPECT_EQ(game->replaying, 0);
  session.reset();
}

}  // namespace
