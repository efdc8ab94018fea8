#include "app/key_choice.h"

#include <cstddef>
#include <cstdio>

#include "platform/key_names.h"

namespace {

// The keys of the player's commands and of the menus' Back.
constexpr const char* kKeptNames[] = {"P", "M", "F1", "F2", "F11", "Escape"};

// The plain Latin letter of the accented letters of Latin-1 (0xc0 to 0xff),
// '\0' for those that have none.
constexpr char kLatin1Letters[] = "AAAAAAACEEEEIIIIDNOOOOO\0OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO\0OUUUUYTY";

// What each bound key's row shows when the game's own key holds.
constexpr const char* kOwnKeyNames[kBoundKeyCount] = {"SPACE", "LEFT", "UP", "RIGHT", "DOWN", "CTRL"};

}  // namespace

bool keptKeyName(const std::string& name) {
  for (const char* kept : kKeptNames) {
    if (name == kept) return true;
  }
  return false;
}

bool bindableKeyName(const std::string& name) { return platform::knownKeyName(name) && !keptKeyName(name); }

bool keyNameText(const std::string& text) {
  if (keptKeyName(text)) return false;
  for (std::size_t i = 0; i < text.size();) {
    // The one code point whose UTF-8 starts here.
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    if (i + length > text.size()) return false;
    const char32_t c = platform::onlyCodePoint(text.substr(i, length));
    if (!platform::visibleCharacter(c) && c != ' ') return false;
    i += length;
  }
  return true;
}

std::string shownKeyName(const std::string& name) {
  const char32_t c = platform::onlyCodePoint(name);
  if (c < 0x80) {
    std::string shown = name;
    for (char& ch : shown) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return shown;
  }
  if (c >= 0xc0 && c <= 0xff && kLatin1Letters[c - 0xc0] != '\0') return std::string(1, kLatin1Letters[c - 0xc0]);
  char code[12];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return code;
}

std::string shownBoundKey(BoundKey which, const std::string& chosen) {
  return bindableKeyName(chosen) ? shownKeyName(chosen) : std::string(kOwnKeyNames[static_cast<int>(which)]);
}

void copyShownName(const std::string& shown, char* out, std::size_t size) {
  if (size == 0) return;
  std::size_t n = 0;
  for (; n < shown.size() && n + 1 < size; ++n) out[n] = shown[n];
  out[n] = '\0';
}
