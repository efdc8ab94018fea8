/*
 * Platform events are folded one at a time into held state (keys by code, the mouse button, pad
 * readings) and into a latch of newly pressed slots. Once a frame takeCommand joins the two into
 * one mask and empties the latch. What is held is stored as key names and pad readings, and slots
 * are worked out from it at each call, so a bind also acts on a key already down. A key press is
 * tried as a command first, and a command touches neither the held keys nor the latch.
 */
#include "app/input_policy.h"

#include "app/key_choice.h"
#include "platform/key_names.h"

namespace {

namespace kn = platform::key_name;

// The slot each BoundKey stands for.
constexpr KeySlot kBoundSlots[kBoundKeyCount] = {KeySpace, KeyLeft, KeyUp, KeyRight, KeyDown, KeyControl};

// The game's own keys of each keyboard slot.
std::vector<std::string> ownNames(KeySlot slot) {
  switch (slot) {
    case KeySpace: return {kn::kSpace};
    case KeyZ: return {"Z"};
    case KeyEscape: return {kn::kEscape};
    case KeyLeft: return {kn::kLeft};
    case KeyUp: return {kn::kUp};
    case KeyRight: return {kn::kRight};
    case KeyDown: return {kn::kDown};
    case KeyControl: return {kn::kLeftCtrl, kn::kRightCtrl};
    case KeyEnter: return {kn::kReturn, kn::kKeypadEnter};
    case KeyMouse: break;
  }
  // KeyMouse has no key names; the button's own events set its bit, so its empty list matches no
  // key.
  return {};
}

bool isEnter(const std::string& name) { return name == kn::kReturn || name == kn::kKeypadEnter; }

PlayerCommand commandOf(const platform::Event& key) {
  const std::string& name = key.keyName;
  // Alt and the system's key make these the system's shortcuts.
  const bool plain = !key.alt && !key.meta;
  // With Alt or the system's key held this falls through to None, and take then treats P as an
  // ordinary key press.
  if (name == "P" && plain) return PlayerCommand::Pause;
  if (name == "M" && plain) return PlayerCommand::Mute;
  if (name == "F11" || (isEnter(name) && key.alt)) return PlayerCommand::Fullscreen;
  if (name == "F1") return PlayerCommand::Help;
  if (name == "F2") return PlayerCommand::Options;
  return PlayerCommand::None;
}

MenuKey menuKeyOf(const std::string& name) {
  if (name == kn::kUp) return MenuKey::Up;
  if (name == kn::kDown) return MenuKey::Down;
  if (name == kn::kLeft) return MenuKey::Left;
  if (name == kn::kRight) return MenuKey::Right;
  if (isEnter(name) || name == kn::kSpace) return MenuKey::Choose;
  if (name == kn::kEscape) return MenuKey::Back;
  return MenuKey::None;
}

// A third of the stick's travel, so that a resting stick never moves the mark.
constexpr int kStickThreshold = 32767 / 3;

// Two buttons may share a slot, as East and Back do; the slot stays set until both are up.
struct PadBinding {
  platform::PadButton button;
  KeySlot slot;
};

// They land in the keyboard's slots, so a run played on a pad records and
// replays as any other.
constexpr PadBinding kPadButtons[] = {
    {platform::PadButton::South, KeySpace},         {platform::PadButton::Start, KeyEnter},
    {platform::PadButton::East, KeyEscape},         {platform::PadButton::Back, KeyEscape},
    {platform::PadButton::RightShoulder, KeyControl}, {platform::PadButton::DpadLeft, KeyLeft},
    {platform::PadButton::DpadUp, KeyUp},           {platform::PadButton::DpadRight, KeyRight},
    {platform::PadButton::DpadDown, KeyDown},
};

// Works from the whole reading, so the d-pad and the stick can set the same arrow and a diagonal
// stick sets two. The bounds are strict: 32767 / 3 is 10922, so a stickX of 10922 adds nothing and
// 10923 adds KeyRight. Negative stickY is up.
KeyMask padSlots(const platform::PadState& pad) {
  KeyMask slots = 0;
  const auto add = [&slots](KeySlot slot) { slots = static_cast<KeyMask>(slots | keyBit(slot)); };
  for (const PadBinding& b : kPadButtons) {
    if (pad.buttons >> static_cast<int>(b.button) & 1u) add(b.slot);
  }
  if (pad.stickX < -kStickThreshold) add(KeyLeft);
  if (pad.stickX > kStickThreshold) add(KeyRight);
  if (pad.stickY < -kStickThreshold) add(KeyUp);
  if (pad.stickY > kStickThreshold) add(KeyDown);
  return slots;
}

}  // namespace

InputPolicy::InputPolicy() {
  for (int slot = 0; slot < kKeySlotCount; ++slot) names_[slot] = ownNames(static_cast<KeySlot>(slot));
}

// The slot's whole list is replaced: a bindable name given to KeyControl takes the place of both
// Ctrl keys. A kept name such as "P" brings both back and returns false, while an empty name does
// the same and returns true.
bool InputPolicy::bind(BoundKey which, const std::string& name) {
  const KeySlot slot = kBoundSlots[static_cast<int>(which)];
  const bool chosen = bindableKeyName(name);
  names_[slot] = chosen ? std::vector<std::string>{name} : ownNames(slot);
  return chosen || name.empty();
}

// One name can stand in several lists, so the mask may carry several bits: with "Z" bound to the
// action, it sets both KeySpace and KeyZ.
KeyMask InputPolicy::slotsOfName(const std::string& name) const {
  KeyMask slots = 0;
  for (int slot = 0; slot < kKeySlotCount; ++slot) {
    for (const std::string& n : names_[slot]) {
      if (n == name) slots = static_cast<KeyMask>(slots | keyBit(static_cast<KeySlot>(slot)));
    }
  }
  return slots;
}

// Rebuilt from everything held, so letting go of one of two keys on the same slot, such as left
// and right Ctrl, leaves the slot held.
KeyMask InputPolicy::heldSlots() const {
  KeyMask slots = buttonDown_ ? keyBit(KeyMouse) : 0;
  for (const auto& key : heldKeys_) slots = static_cast<KeyMask>(slots | slotsOfName(key.second));
  for (const auto& pad : pads_) slots = static_cast<KeyMask>(slots | padSlots(pad.second));
  return slots;
}

EventMeaning InputPolicy::take(const platform::Event& event) {
  EventMeaning meaning;
  if (!pointer_.passes(event)) return meaning;
  switch (event.type) {
    case platform::EventType::WindowClosed:
      closeRequested_ = true;
      break;
    case platform::EventType::PointerMoved:
      pointerMoved_ = true;
      pointerX_ = event.x;
      pointerY_ = event.y;
      break;
    case platform::EventType::ButtonDown:
      buttonDown_ = true;
      // ButtonUp may arrive before the next takeCommand; this bit keeps the click for that call.
      latched_ = static_cast<KeyMask>(latched_ | keyBit(KeyMouse));
      break;
    case platform::EventType::ButtonUp:
      buttonDown_ = false;
      break;
    case platform::EventType::WindowChanged:
      break;  // the pointer filter's
    case platform::EventType::FullscreenLeft:
      meaning.command = PlayerCommand::FullscreenLeft;
      break;
    case platform::EventType::FocusLost:
      // Keys let go while the window has no focus are never reported.
      heldKeys_.clear();
      meaning.command = PlayerCommand::FocusLost;
      break;
    case platform::EventType::KeyDown: {
      meaning.command = commandOf(event);
      // Leaving here keeps a command's key out of heldKeys_ and the latch, so Alt+Enter never sets
      // KeyEnter.
      if (meaning.command != PlayerCommand::None) break;
      meaning.keyPressed = true;
      meaning.press = {menuKeyOf(event.keyName), event.keyName};
      // Enter with Alt held is the fullscreen switch's, above; the other
      // keys count whatever is held with them.
      heldKeys_[event.keyCode] = event.keyName;
      latched_ = static_cast<KeyMask>(latched_ | slotsOfName(event.keyName));
      break;
    }
    case platform::EventType::KeyUp:
      // Matched by code, so the key is let go even if its name has changed since it went down.
      // Erasing a code that is not there, such as a command's key, does nothing.
      heldKeys_.erase(event.keyCode);
      break;
    case platform::EventType::PadChanged: {
      // count comes first because pads_[...] would insert an entry for a pad not yet known.
      const KeyMask before = pads_.count(event.pad) ? padSlots(pads_[event.pad]) : 0;
      const KeyMask now = padSlots(event.padState);
      // Latches just what this report newly presses: going from KeyLeft to KeyLeft and KeySpace
      // latches KeySpace alone.
      latched_ = static_cast<KeyMask>(latched_ | (now & ~before));
      if (now == 0) pads_.erase(event.pad);
      else pads_[event.pad] = event.padState;
      break;
    }
  }
  return meaning;
}

TickCommand InputPolicy::takeCommand() {
  TickCommand command;
  command.keys = static_cast<KeyMask>(heldSlots() | latched_);
  // Cleared only after the mask is built. pointerMoved_ is left standing until pointerTaken, so a
  // move survives frames in which no tick runs.
  latched_ = 0;
  command.pointerMoved = pointerMoved_;
  command.pointerX = pointerX_;
  command.pointerY = pointerY_;
  return command;
}
