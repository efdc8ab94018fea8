/*
 * Turns key presses into changes of the settings and tells the caller which kind of change to
 * apply. `press` is in one of three modes: a key row waiting for its key, the name row being typed
 * (handed to `type`), or plain movement over the rows. A typed name stays in `typed_` and reaches
 * the settings only when Enter keeps it. `frame` copies the settings and the mode into the
 * overlay's record and changes nothing.
 */
#include "app/options_menu.h"

#include <algorithm>
#include <cstddef>

#include "app/key_choice.h"
#include "game/player_name.h"
#include "platform/key_names.h"

namespace {

constexpr int kVolumeRows = 2;  // music, effects
constexpr int kScaleRow = 2;
constexpr int kFullscreenRow = 3;
constexpr int kFirstKeyRow = 4;
constexpr int kNameRow = kFirstKeyRow + kBoundKeyCount;
constexpr int kLeagueRow = kNameRow + 1;

}  // namespace

void OptionsMenu::open() {
  cursor_ = 0;
  waiting_ = false;
  typing_ = false;
}

OptionsMenu::Change OptionsMenu::type(const KeyPress& press, Settings& settings) {
  const std::string& key = press.name;
  if (press.menuKey == MenuKey::Back) {
    typing_ = false;
    return Change::None;
  }
  if (key == platform::key_name::kReturn || key == platform::key_name::kKeypadEnter) {
    const std::size_t first = typed_.find_first_not_of(' ');
    // For "  Al " the first letter is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters are
    // kept: "Al".
    const std::string kept = first == std::string::npos ? std::string() : typed_.substr(first, typed_.find_last_not_of(' ') - first + 1);
    typing_ = false;
    // Typing has ended by now, so a name that is not valid is dropped and the old one stays. An
    // empty one passes, as that is how a name is cleared.
    if (kept == settings.name || (!kept.empty() && !validPlayerName(kept))) return Change::None;
    settings.name = kept;
    return Change::Name;
  }
  if (key == "Backspace") {
    if (!typed_.empty()) typed_.pop_back();
    return Change::None;
  }
  // A key whose name is one character types that character; longer names give '\0' and add
  // nothing, apart from Space.
  const char typed = key == platform::key_name::kSpace ? ' ' : key.size() == 1 ? key[0] : '\0';
  if (typed != '\0' && fontDrawsCharacter(typed) && typed_.size() < kMaxPlayerName) typed_ += typed;
  return Change::None;
}

OptionsMenu::Change OptionsMenu::press(const KeyPress& press, Settings& settings) {
  const MenuKey key = press.menuKey;
  // Waiting and typing come before the rows, so that arrows and Enter cannot move the mark or
  // switch a row meanwhile.
  if (waiting_) {
    if (key == MenuKey::Back) {
      waiting_ = false;
      return Change::None;
    }
    // A key without a name cannot be kept; the commands' keys stay theirs.
    if (!bindableKeyName(press.name)) return Change::None;
    waiting_ = false;
    // Only key rows set `waiting_` and the mark stays put until it clears, so the index fits: row
    // 6 is keys[2].
    settings.keys[cursor_ - kFirstKeyRow] = press.name;
    return Change::Key;
  }
  if (typing_) return type(press, settings);
  if (cursor_ == kNameRow && key == MenuKey::Choose) {
    typing_ = true;
    typed_ = settings.name;
    return Change::None;
  }
  if (cursor_ == kLeagueRow && (key == MenuKey::Choose || key == MenuKey::Left || key == MenuKey::Right)) {
    if (settings.leagueUrl.empty()) return Change::None;
    settings.leagueOn = !settings.leagueOn;
    return Change::League;
  }
  const int step = key == MenuKey::Left ? -1 : key == MenuKey::Right ? 1 : 0;
  switch (key) {
    case MenuKey::Up:
      // Adding kOptionRows before the step keeps the sum from going below zero: row 0 goes to
      // kOptionRows - 1.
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
        // At either end the value stays as it is, and Volumes is reported all the same.
        volume = std::clamp(volume + step, 0, kMaxVolume);
        return Change::Volumes;
      }
      if (cursor_ == kScaleRow) {
        settings.scale = std::clamp(settings.scale + step, kMinScale, kMaxScale);
        return Change::Scale;
      }
      // Leaves the switch for the toggle at the end of the method, which Left, Right and Choose
      // share.
      if (cursor_ == kFullscreenRow) break;
      if (cursor_ >= kNameRow) return Change::None;
      settings.keys[cursor_ - kFirstKeyRow].clear();
      return Change::Key;
    case MenuKey::Choose:
      if (cursor_ == kFullscreenRow) break;
      if (cursor_ >= kFirstKeyRow && cursor_ < kNameRow) waiting_ = true;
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
  // The window's scale as passed in, which need not equal settings.scale.
  f.scale = windowScale;
  f.fullscreen = settings.fullscreen;
  for (int i = 0; i < kBoundKeyCount; ++i) {
    copyShownName(shownBoundKey(static_cast<BoundKey>(i), settings.keys[i]), f.keys[i], sizeof f.keys[i]);
  }
  copyFrameName(typing_ ? typed_ : settings.name, f.name);
  f.typingName = typing_;
  f.leagueAddressSet = !settings.leagueUrl.empty();
  f.leagueOn = settings.leagueOn && f.leagueAddressSet;
  return f;
}
