#include "app/device_keys.h"

#include "platform/platform.h"

namespace {

struct KeyBinding {
  platform::Key key;
  KeySlot slot;
};

constexpr KeyBinding kKeyboard[] = {
    {platform::Key::Space, KeySpace}, {platform::Key::Z, KeyZ},         {platform::Key::Escape, KeyEscape},
    {platform::Key::Left, KeyLeft},   {platform::Key::Up, KeyUp},       {platform::Key::Right, KeyRight},
    {platform::Key::Down, KeyDown},   {platform::Key::Control, KeyControl}, {platform::Key::Enter, KeyEnter},
};

struct PadBinding {
  platform::PadControl control;
  KeySlot slot;
};

// South and Start are the action, the d-pad and the left stick the arrows,
// East and Back are Esc, the right shoulder is Ctrl. They land in the
// keyboard's slots, so a run played on a pad records and replays as any other.
constexpr PadBinding kPad[] = {
    {platform::PadControl::South, KeySpace},       {platform::PadControl::Start, KeyEnter},
    {platform::PadControl::East, KeyEscape},       {platform::PadControl::Back, KeyEscape},
    {platform::PadControl::RightShoulder, KeyControl},
    {platform::PadControl::DpadLeft, KeyLeft},     {platform::PadControl::DpadUp, KeyUp},
    {platform::PadControl::DpadRight, KeyRight},   {platform::PadControl::DpadDown, KeyDown},
    {platform::PadControl::StickLeft, KeyLeft},    {platform::PadControl::StickUp, KeyUp},
    {platform::PadControl::StickRight, KeyRight},  {platform::PadControl::StickDown, KeyDown},
};

}  // namespace

KeyMask readDeviceKeys(bool buttonDown) {
  KeyMask mask = 0;
  for (const KeyBinding& b : kKeyboard) {
    if (platform::keyDown(b.key)) mask = static_cast<KeyMask>(mask | keyBit(b.slot));
  }
  if (buttonDown) mask = static_cast<KeyMask>(mask | keyBit(KeyMouse));
  const std::uint32_t pad = platform::padControls();
  for (const PadBinding& b : kPad) {
    if (pad >> static_cast<int>(b.control) & 1u) mask = static_cast<KeyMask>(mask | keyBit(b.slot));
  }
  return mask;
}
