// The device map: each keyboard key and the mouse button land in their own
// slot, and several held together land in all of theirs.
#include <gtest/gtest.h>

#include "app/device_keys.h"
#include "platform/headless.h"

namespace {

namespace hl = platform::headless;

class DeviceKeys : public ::testing::Test {
 protected:
  void TearDown() override {
    hl::releaseAllKeys();
  }
};

TEST_F(DeviceKeys, EachKeyboardKeyAndTheMouseButtonSetTheirSlot) {
  using platform::Key;
  const struct {
    Key key;
    KeySlot slot;
  } keys[] = {{Key::Space, KeySpace}, {Key::Z, KeyZ},         {Key::Escape, KeyEscape},
              {Key::Left, KeyLeft},   {Key::Up, KeyUp},       {Key::Right, KeyRight},
              {Key::Down, KeyDown},   {Key::Control, KeyControl}, {Key::Enter, KeyEnter}};
  EXPECT_EQ(readDeviceKeys(false), 0);
  KeyMask all = 0;
  for (const auto& k : keys) {
    hl::releaseAllKeys();
    hl::setKey(k.key, true);
    EXPECT_EQ(readDeviceKeys(false), keyBit(k.slot)) << static_cast<int>(k.key);
    all = static_cast<KeyMask>(all | keyBit(k.slot));
  }
  for (const auto& k : keys) hl::setKey(k.key, true);
  EXPECT_EQ(readDeviceKeys(true), all | keyBit(KeyMouse));
  hl::releaseAllKeys();
  EXPECT_EQ(readDeviceKeys(true), keyBit(KeyMouse));
}

}  // namespace
