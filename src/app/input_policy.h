// The one input policy of every platform: the raw events a platform hands
// over (keys by name, pointer, button, pads, window changes) become the
// game's key slots, the player's commands, the menus' keys and the
// pointer's place, the same way on the desktop, Windows, the browser and
// headless.
//
// - The latch: a key, button or pad control pressed and let go between two
//   frames still counts as held for one frame.
// - The keys by name: each of the game's keyboard slots answers to a set of
//   key names (platform/key_names.h); the player may choose the action, the
//   arrows' and fast-forward's (BoundKey).
// - The commands: P, M, F1, F2, F11 and Alt+Enter are the player's
//   requests, never game keys (Enter with Alt held is no Enter).
// - The pads: the south button and Start are the action, the d-pad and the
//   left stick (past a third of its travel) the arrows, East and Back Esc,
//   the right shoulder Ctrl; several pads act as one.
// - The pointer: reports of a pointer resting while the window changes
//   under it are no moves (app/pointer_filter.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/pointer_filter.h"
#include "app/settings.h"
#include "game/game.h"
#include "game/tick.h"
#include "platform/platform.h"

// The player's requests outside the game's rules. They never reach a key
// mask, a trace or a replay.
enum class PlayerCommand {
  None,
  Pause,       // P: pause or resume
  Mute,        // M: silence or sound again
  Fullscreen,  // F11 or Alt+Enter: between the window and fullscreen
  FullscreenLeft,  // the system took the picture out of fullscreen by itself
  FocusLost,   // the window stopped receiving the keyboard
  Help,        // F1: the "how to play" screen, or back from it
  Options,     // F2: the options, or back from them
};

// What a pressed key does in a menu: the arrows, Return, Keypad Enter or
// Space (choose) and Escape (back), whatever keys the game's slots answer to.
enum class MenuKey { None, Up, Down, Left, Right, Choose, Back };

// A keyboard key pressed that is no command, for the menus.
struct KeyPress {
  MenuKey menuKey = MenuKey::None;
  std::string name;  // the key's name; empty for a key without one
};

// What one event asks beyond the game's keys.
struct EventMeaning {
  PlayerCommand command = PlayerCommand::None;
  bool keyPressed = false;  // a key went down that is no command: `press`
  KeyPress press;
};

class InputPolicy {
 public:
  // The game's own keys; nothing held, no pointer place yet.
  InputPolicy();

  // Gives BoundKey `which` the key of `name`; an empty name, or one no key
  // can be given (bindableKeyName), gives back the game's own. True when
  // `name` is what the key answers to now.
  bool bind(BoundKey which, const std::string& name);

  // Takes one event: the held keys, the latches, the button, the pads and
  // the pointer change as it says; returns what it asks beyond them.
  EventMeaning take(const platform::Event& event);

  // Once a frame: the slots held now or pressed since the previous call
  // (each call starts the latches anew), with the pointer's place when one
  // came that no tick has taken yet.
  TickCommand takeCommand();
  // A tick took the command's pointer place: it is no longer new.
  void pointerTaken() { pointerMoved_ = false; }

  // True when the key of `name` plays one of the game's key slots.
  bool playsGameKey(const std::string& name) const { return slotsOfName(name) != 0; }

  // The window was closed (the close button, the system's request).
  bool closeRequested() const { return closeRequested_; }

 private:
  KeyMask heldSlots() const;
  KeyMask slotsOfName(const std::string& name) const;

  // Per keyboard slot (KeySlot order, KeyMouse unused): the key names that
  // count as it.
  std::vector<std::string> names_[kKeySlotCount];
  // The keys held now: system key code to the name it went down as.
  std::map<std::int32_t, std::string> heldKeys_;
  KeyMask latched_ = 0;  // slots pressed since the last takeCommand
  bool buttonDown_ = false;
  // The pads plugged in that hold something, by the platform's number.
  std::map<int, platform::PadState> pads_;
  PointerFilter pointer_;
  bool pointerMoved_ = false;  // a place came that no tick has taken yet
  int pointerX_ = 0;           // client pixels of the 640 x 480 picture, signed
  int pointerY_ = 0;
  bool closeRequested_ = false;
};
