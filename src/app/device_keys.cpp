#include "app/device_keys.h"

#include "game/shell.h"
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

}  // namespace

KeyMask readDeviceKeys() {
  KeyMask mask = 0;
  for (const KeyBinding& b : kKeyboard) {
    if (platform::keyDown(b.key)) mask = static_cast<KeyMask>(mask | keyBit(b.slot));
  }
  if (mouseButtonDown & 1) mask = static_cast<KeyMask>(mask | keyBit(KeyMouse));
  return mask;
}
