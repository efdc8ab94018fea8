/*
 * Keeps the menu's cursor and turns key codes into changes of the settings it is handed. press()
 * reads a key in one of two ways: as a menu key, or, while a key row waits, as that row's new key.
 * It edits the settings directly and returns the kind of change, which the caller must apply.
 * frame() copies the cursor and the settings into the record that is drawn.
 */
#include "app/options_menu.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "platform/platform.h"

namespace {

constexpr int kVolumeRows = 2;  // music, effects
constexpr int kScaleRow = 2;
constexpr int kFullscreenRow = 3;
constexpr int kFirstKeyRow = 4;

// What each key row shows when the game's own key holds.
constexpr const char* kOwnKeyNames[kBoundKeyCount] = {"SPACE", "LEFT", "UP", "RIGHT", "DOWN", "CTRL"};

// Cuts the name to kOptionKeyName - 1 characters so that the closing zero fits. toupper is
// undefined for negative values, hence the cast to unsigned char.
void copyName(const std::string& name, char (&out)[kOptionKeyName]) {
  std::size_t n = 0;
  for (; n < name.size() && n + 1 < kOptionKeyName; ++n) {
    out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[n])));
  }
  out[n] = '\0';
}

}  // namespace

void OptionsMenu::open() {
  cursor_ = 0;
  waiting_ = false;
}

OptionsMenu::Change OptionsMenu::press(std::int32_t keyCode, Settings& settings) {
  const platform::MenuKey key = platform::menuKeyOf(keyCode);
  if (waiting_) {
    // Tested before the key's name is looked up, so the Back key ends the wait and cannot be bound
    // here.
    if (key == platform::MenuKey::Back) {
      waiting_ = false;
      return Change::None;
    }
    const std::string name = platform::keyCodeName(keyCode);
    if (name.empty()) return Change::None;  // a key without a name cannot be kept
    waiting_ = false;
    // Only rows from kFirstKeyRow on can wait, and the cursor stays put meanwhile, so the index is
    // not negative: row 5 is keys[1], LEFT.
    settings.keys[cursor_ - kFirstKeyRow] = name;
    return Change::Key;
  }
  const int step = key == platform::MenuKey::Left ? -1 : key == platform::MenuKey::Right ? 1 : 0;
  switch (key) {
    case platform::MenuKey::Up:
      // Adding kOptionRows first keeps the remainder from going negative: Up from row 0 lands on
      // the last row.
      cursor_ = (cursor_ + kOptionRows - 1) % kOptionRows;
      return Change::None;
    case platform::MenuKey::Down:
      cursor_ = (cursor_ + 1) % kOptionRows;
      return Change::None;
    case platform::MenuKey::Back:
      return Change::Close;
    case platform::MenuKey::Left:
    case platform::MenuKey::Right:
      if (cursor_ < kVolumeRows) {
        int& volume = cursor_ == 0 ? settings.musicVolume : settings.effectsVolume;
        volume = std::clamp(volume + step, 0, kMaxVolume);
        // Reported even when the clamp left the volume as it was, as with Left at 0.
        return Change::Volumes;
      }
      if (cursor_ == kScaleRow) {
        settings.scale = std::clamp(settings.scale + step, kMinScale, kMaxScale);
        return Change::Scale;
      }
      // Left, Right and Choose all break out of the switch here to share the toggle below it.
      if (cursor_ == kFullscreenRow) break;
      // An empty name means the game's own key, and frame() then shows its entry of kOwnKeyNames.
      settings.keys[cursor_ - kFirstKeyRow].clear();
      return Change::Key;
    case platform::MenuKey::Choose:
      if (cursor_ == kFullscreenRow) break;
      if (cursor_ >= kFirstKeyRow) waiting_ = true;
      return Change::None;
    case platform::MenuKey::None:
      return Change::None;
  }
  settings.fullscreen = !settings.fullscreen;
  return Change::Fullscreen;
}

FrameOptions OptionsMenu::frame(const Settings& settings) const {
  FrameOptions f;
  f.shown = true;
  f.cursor = cursor_;
  f.waitingForKey = waiting_;
  f.musicVolume = settings.musicVolume;
  f.effectsVolume = settings.effectsVolume;
  f.scale = settings.scale;
  f.fullscreen = settings.fullscreen;
  for (int i = 0; i < kBoundKeyCount; ++i) {
    copyName(settings.keys[i].empty() ? std::string(kOwnKeyNames[i]) : settings.keys[i], f.keys[i]);
  }
  return f;
}
