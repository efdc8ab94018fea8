// The one input policy every platform's raw events go through: what a
// frame sees of presses between two frames, the keys by name and the
// player's choices of them, the commands, the menus' keys and the pads.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/input_policy.h"
#include "app/key_choice.h"
#include "platform/key_names.h"

namespace {

using platform::Event;
using platform::EventType;

// What happens between two frames: keys by name ("+Space" down, "-Space"
// up; "!" before a name holds Alt; "_" stands for a blank in a name),
// "B+"/"B-" the button, "F" the focus lost; "|" ends a frame.
std::vector<KeyMask> framesOf(InputPolicy& input, const std::string& script) {
  std::vector<KeyMask> frames;
  std::size_t at = 0;
  while (at < script.size()) {
    std::size_t end = script.find(' ', at);
    if (end == std::string::npos) end = script.size();
    const std::string word = script.substr(at, end - at);
    at = end + 1;
    if (word == "|") {
      frames.push_back(input.takeCommand().keys);
    } else if (word == "B+" || word == "B-") {
      input.take({word == "B+" ? EventType::ButtonDown : EventType::ButtonUp, 5, 5});
    } else if (word == "F") {
      input.take({EventType::FocusLost});
    } else {
      Event key{word[0] == '+' ? EventType::KeyDown : EventType::KeyUp};
      const bool alt = word[1] == '!';
      key.keyName = word.substr(alt ? 2 : 1);
      for (char& c : key.keyName) c = c == '_' ? ' ' : c;
      key.alt = alt;
      // The physical key: one per name here.
      key.keyCode = static_cast<std::int32_t>(std::hash<std::string>()(key.keyName) & 0xffffff);
      input.take(key);
    }
  }
  return frames;
}

KeyMask slots(std::initializer_list<KeySlot> list) {
  KeyMask mask = 0;
  for (KeySlot s : list) mask = static_cast<KeyMask>(mask | keyBit(s));
  return mask;
}

TEST(InputPolicy, EachFrameSeesWhatIsHeldAndWhatWasPressedSinceTheLast) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<KeyMask> frames;
  };
  const KeyMask space = keyBit(KeySpace), mouse = keyBit(KeyMouse), ctrl = keyBit(KeyControl),
                enter = keyBit(KeyEnter);
  const Case cases[] = {
      {"a tap between two frames counts once", "+Space -Space | |", {space, 0}},
      {"a held key counts until let go", "+Space | | -Space |", {space, space, 0}},
      {"a click between two frames counts once", "B+ B- | |", {mouse, 0}},
      {"two taps in one frame are one", "+Z -Z +Z -Z | |", {keyBit(KeyZ), 0}},
      {"each game key lands in its slot",
       "+Space +Z +Escape +Left +Up +Right +Down +Return |",
       {slots({KeySpace, KeyZ, KeyEscape, KeyLeft, KeyUp, KeyRight, KeyDown, KeyEnter})}},
      {"either Ctrl, and one let go leaves the other", "+Left_Ctrl | +Right_Ctrl -Left_Ctrl | -Right_Ctrl |",
       {ctrl, ctrl, 0}},
      {"either Enter", "+Keypad_Enter | -Keypad_Enter |", {enter, 0}},
      {"Enter with Alt is no Enter", "+!Return | -Return +Return |", {0, enter}},
      {"keys no slot answers to press nothing", "+X +Tab +F5 |", {0}},
      {"the focus lost lets every key go", "+Space +Up | F |", {slots({KeySpace, KeyUp}), 0}},
      {"a tap pressed before the focus went still counts", "+Space F | |", {space, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputPolicy input;
    EXPECT_EQ(framesOf(input, c.script), c.frames);
  }
}

Event keyDown(const std::string& name, bool alt = false, bool meta = false) {
  Event key{EventType::KeyDown};
  key.keyName = name;
  key.keyCode = 7;
  key.alt = alt;
  key.meta = meta;
  return key;
}

// The player's commands never reach a slot; every other key reaches the
// menus, with its place in them.
TEST(InputPolicy, CommandsAndMenuKeysByName) {
  struct Case {
    Event key;
    PlayerCommand command;
    MenuKey menuKey;  // when no command
  };
  const Case cases[] = {
      {keyDown("P"), PlayerCommand::Pause, MenuKey::None},
      {keyDown("M"), PlayerCommand::Mute, MenuKey::None},
      {keyDown("F1"), PlayerCommand::Help, MenuKey::None},
      {keyDown("F2"), PlayerCommand::Options, MenuKey::None},
      {keyDown("F11"), PlayerCommand::Fullscreen, MenuKey::None},
      {keyDown("Return", true), PlayerCommand::Fullscreen, MenuKey::None},
      {keyDown("Keypad Enter", true), PlayerCommand::Fullscreen, MenuKey::None},
      // With Alt or the system's key, P and M are the system's shortcuts.
      {keyDown("P", true), PlayerCommand::None, MenuKey::None},
      {keyDown("M", false, true), PlayerCommand::None, MenuKey::None},
      {keyDown("Up"), PlayerCommand::None, MenuKey::Up},
      {keyDown("Down"), PlayerCommand::None, MenuKey::Down},
      {keyDown("Left"), PlayerCommand::None, MenuKey::Left},
      {keyDown("Right"), PlayerCommand::None, MenuKey::Right},
      {keyDown("Return"), PlayerCommand::None, MenuKey::Choose},
      {keyDown("Keypad Enter"), PlayerCommand::None, MenuKey::Choose},
      {keyDown("Space"), PlayerCommand::None, MenuKey::Choose},
      {keyDown("Escape"), PlayerCommand::None, MenuKey::Back},
      {keyDown("X"), PlayerCommand::None, MenuKey::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.keyName + (c.key.alt ? " with Alt" : "") + (c.key.meta ? " with the system key" : ""));
    InputPolicy input;
    const EventMeaning meaning = input.take(c.key);
    EXPECT_EQ(meaning.command, c.command);
    EXPECT_EQ(meaning.keyPressed, c.command == PlayerCommand::None);
    if (meaning.keyPressed) {
      EXPECT_EQ(meaning.press.menuKey, c.menuKey);
      EXPECT_EQ(meaning.press.name, c.key.keyName);
    }
    if (c.command != PlayerCommand::None) {
      EXPECT_EQ(input.takeCommand().keys, 0);
    }
  }
  InputPolicy input;
  EXPECT_EQ(input.take({EventType::FocusLost}).command, PlayerCommand::FocusLost);
}

// A chosen key takes its slot's place; a name no key can be given, or one
// the commands keep, leaves the game's own; the menus keep their keys.
TEST(InputPolicy, ChosenKeysAnswerForTheirSlotsAndTheRestStays) {
  InputPolicy input;
  EXPECT_TRUE(input.bind(BoundKey::Action, "X"));
  EXPECT_TRUE(input.bind(BoundKey::FastForward, "\xc3\xb9"));  // ù on a French layout
  EXPECT_FALSE(input.bind(BoundKey::Up, "F1"));
  EXPECT_FALSE(input.bind(BoundKey::Down, "No Such Key"));
  EXPECT_TRUE(input.bind(BoundKey::Left, ""));
  EXPECT_EQ(framesOf(input, "+X -X | +\xc3\xb9 | -\xc3\xb9 +Space | -Space +Up +Down +Left +Z |"),
            (std::vector<KeyMask>{keyBit(KeySpace), keyBit(KeyControl), 0,
                                  slots({KeyUp, KeyDown, KeyLeft, KeyZ})}));
  EXPECT_EQ(framesOf(input, "-Up -Down -Left -Z -Space +Left_Ctrl | -Left_Ctrl +X | -X +Space |"),
            (std::vector<KeyMask>{0, keyBit(KeySpace), 0}))
      << "Ctrl answers for fast-forward no more, nor Space for the action";
  EXPECT_EQ(input.take(keyDown("Space")).press.menuKey, MenuKey::Choose) << "Space still chooses in a menu";
  Event up{EventType::KeyUp};
  up.keyCode = keyDown("Space").keyCode;  // the up names no key: the code pairs it with its down
  input.take(up);
  EXPECT_TRUE(input.bind(BoundKey::Action, ""));
  EXPECT_EQ(framesOf(input, "-Space | +X | -X +Space |"), (std::vector<KeyMask>{0, 0, keyBit(KeySpace)}));
}

// The pads act as one: a tap between two frames counts once, the stick
// counts past a third of its travel, a pad plugged out lets go.
TEST(InputPolicy, PadsByPlaceAndTheStickPastAThird) {
  const auto pad = [](int number, std::uint32_t buttons, int x = 0, int y = 0) {
    Event e{EventType::PadChanged};
    e.pad = number;
    e.padState.buttons = buttons;
    e.padState.stickX = x;
    e.padState.stickY = y;
    return e;
  };
  const auto bit = [](platform::PadButton b) { return 1u << static_cast<int>(b); };
  using platform::PadButton;
  InputPolicy input;
  input.take(pad(1, bit(PadButton::South)));
  input.take(pad(1, 0));
  EXPECT_EQ(input.takeCommand().keys, keyBit(KeySpace));
  EXPECT_EQ(input.takeCommand().keys, 0);
  struct Case {
    platform::PadState state;
    KeyMask keys;
  };
  const Case cases[] = {
      {{bit(PadButton::Start), 0, 0}, keyBit(KeyEnter)},
      {{bit(PadButton::East) | bit(PadButton::Back), 0, 0}, keyBit(KeyEscape)},
      {{bit(PadButton::RightShoulder), 0, 0}, keyBit(KeyControl)},
      {{bit(PadButton::DpadLeft) | bit(PadButton::DpadDown), 0, 0}, slots({KeyLeft, KeyDown})},
      {{bit(PadButton::DpadUp) | bit(PadButton::DpadRight), 0, 0}, slots({KeyUp, KeyRight})},
      {{0, -10923, 10923}, slots({KeyLeft, KeyDown})},
      {{0, 10923, -32768}, slots({KeyRight, KeyUp})},
      {{0, -10922, 10922}, 0},  // a third of the travel is not yet past it
  };
  for (const Case& c : cases) {
    Event e = pad(2, c.state.buttons, c.state.stickX, c.state.stickY);
    input.take(e);
    EXPECT_EQ(input.takeCommand().keys, c.keys) << c.state.buttons << " " << c.state.stickX;
  }
  input.take(pad(2, 0));
  input.take(pad(1, bit(PadButton::South)));
  input.take(pad(3, bit(PadButton::RightShoulder)));
  EXPECT_EQ(input.takeCommand().keys, slots({KeySpace, KeyControl}));
  input.take(pad(1, 0));  // plugged out with the button down
  EXPECT_EQ(input.takeCommand().keys, keyBit(KeyControl));
}

// What F2 shows of a name with the game's ASCII font, and which names a
// key can be given.
TEST(KeyNames, ShownInAsciiAndBindableUnlessTheCommandsKeepThem) {
  const struct {
    const char* name;
    const char* shown;
    bool bindable;
  } cases[] = {
      {"X", "X", true},
      {"Left Shift", "LEFT SHIFT", true},
      {"\xc3\xb9", "U", true},          // ù
      {"\xc3\xa9", "E", true},          // é
      {"\xd0\x96", "U+0416", true},     // Ж
      {";", ";", true},
      {"P", "P", false},
      {"F2", "F2", false},
      {"Escape", "ESCAPE", false},
      {"x", "X", false},  // a letter's name is its capital
      {"", "", false},
      {"Two Words", "TWO WORDS", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shownKeyName(c.name), c.shown) << c.name;
    EXPECT_EQ(bindableKeyName(c.name), c.bindable) << c.name;
  }
  EXPECT_EQ(platform::keyNameOfCharacter(U'z'), "Z");
  EXPECT_EQ(platform::keyNameOfCharacter(0xf9), "\xc3\xb9");
  EXPECT_EQ(platform::keyNameOfCharacter(U' '), "");
}

}  // namespace
