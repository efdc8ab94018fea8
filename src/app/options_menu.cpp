#include "app/options_menu.h"

#include <algorithm>
#include <cstddef>

#include "app/key_choice.h"

namespace {

constexpr int kVolumeRows = 2;  // music, effects
constexpr int kScaleRow = 2;
constexpr int kFullscreenRow = 3;
constexpr int kFirstKeyRow = 4;

}  // namespace

void OptionsMenu::open() {
  cursor_ = 0;
  waiting_ = false;
}

OptionsMenu::Change OptionsMenu::press(const KeyPress& press, Settings& settings) {
  const MenuKey key = press.menuKey;
  if (waiting_) {
    if (key == MenuKey::Back) {
      waiting_ = false;
      return Change::None;
    }
    // A key without a name cannot be kept; the commands' keys stay theirs.
    if (!bindableKeyName(press.name)) return Change::None;
    waiting_ = false;
    settings.keys[cursor_ - kFirstKeyRow] = press.name;
    return Change::Key;
  }
  const int step = key == MenuKey::Left ? -1 : key == MenuKey::Right ? 1 : 0;
  switch (key) {
    case MenuKey::Up:
      cursor_ = (cursor_ + kOptionRows - 1) % kOptionRows;
      return Change::None;
    case MenuKey::Down:
      cursor_ = (cursor_ + 1) % kOptionRows;
      return Change::None;
    case MenuKey::Back:
      return Change::Close;
    case MenuKey::Left:
    case MenuKey::Right:
      if (cursor_ < kVolumeRows) {
        int& volume = cursor_ == 0 ? settings.musicVolume : settings.effectsVolume;
        volume = std::clamp(volume + step, 0, kMaxVolume);
        return Change::Volumes;
      }
      if (cursor_ == kScaleRow) {
        settings.scale = std::clamp(settings.scale + step, kMinScale, kMaxScale);
        return Change::Scale;
      }
      if (cursor_ == kFullscreenRow) break;
      settings.keys[cursor_ - kFirstKeyRow].clear();
      return Change::Key;
    case MenuKey::Choose:
      if (cursor_ == kFullscreenRow) break;
      if (cursor_ >= kFirstKeyRow) waiting_ = true;
      return Change::None;
    case MenuKey::None:
      return Change::None;
  }
  settings.fullscreen = !settings.fullscreen;
  return Change::Fullscreen;
}

FrameOptions OptionsMenu::frame(const Settings& settings, int windowScale) const {
  FrameOptions f;
  f.shown = true;
  f.cursor = cursor_;
  f.waitingForKey = waiting_;
  f.musicVolume = settings.musicVolume;
  f.effectsVolume = settings.effectsVolume;
  f.scale = windowScale;
  f.fullscreen = settings.fullscreen;
  for (int i = 0; i < kBoundKeyCount; ++i) {
    copyShownName(shownBoundKey(static_cast<BoundKey>(i), settings.keys[i]), f.keys[i], sizeof f.keys[i]);
  }
  return f;
}
