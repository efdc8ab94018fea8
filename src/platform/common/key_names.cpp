/*
 * Converts between characters and the UTF-8 names of keys, and tells whether a name is known. A
 * name is either on the fixed list or one visible character, with a to z as capitals.
 * knownKeyName() decodes with onlyCodePoint() and filters with visibleCharacter();
 * keyNameOfCharacter() filters the same way before encoding, so a nonempty name it returns is a
 * known one.
 */
#include "platform/key_names.h"

#include <cstddef>

namespace platform {
namespace {

// The keys without a character, as SDL names them.
constexpr const char* kFixedNames[] = {
    "Space", "Return", "Keypad Enter", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown", "Left", "Up", "Right", "Down", "Left Ctrl", "Right Ctrl", "Left Shift", "Right Shift",
    "Left Alt", "Right Alt", "Left GUI", "Right GUI", "CapsLock", "Numlock", "ScrollLock", "PrintScreen", "Pause",
    "Application", "Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6",
    "Keypad 7", "Keypad 8", "Keypad 9", "Keypad .", "Keypad +", "Keypad -", "Keypad *", "Keypad /",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

}  // namespace

// Gives 0 for anything but exactly one well-formed character; visibleCharacter() then refuses the
// 0.
char32_t onlyCodePoint(const std::string& name) {
  if (name.empty() || name.size() > 4) return 0;
  const auto byte = [&name](std::size_t i) { return static_cast<unsigned char>(name[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    length = 1;
    // Leads 0xc0 and 0xc1 could only begin overlong forms, so they fall through to the refusal.
    c = lead;
  } else if (lead >= 0xc2 && lead < 0xe0) {
    length = 2;
    c = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead < 0xf0) {
    length = 3;
    c = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead < 0xf5) {
    length = 4;
    c = lead & 0x07u;
  } else {
    return 0;
  }
  if (name.size() != length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0u) != 0x80u) return 0;
    // Each following byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    c = (c << 6) | (byte(i) & 0x3fu);
  }
  // Indexed by length, to refuse overlong forms: E0 80 80 decodes to 0, below the 0x800 that three
  // bytes need.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[length] || c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) return 0;
  return c;
}

bool visibleCharacter(char32_t c) {
  // The space is left out, having the name "Space"; so are control characters, the no-break space
  // 0xa0 and surrogates.
  return c > 0x20 && c != 0x7f && !(c >= 0x80 && c <= 0xa0) && c <= 0x10ffff && !(c >= 0xd800 && c < 0xe000);
}

bool knownKeyName(const std::string& name) {
  for (const char* fixed : kFixedNames) {
    if (name == fixed) return true;
  }
  const char32_t c = onlyCodePoint(name);
  // A lower-case ASCII letter is never a key's name: "x" is "X".
  return visibleCharacter(c) && !(c >= 'a' && c <= 'z');
}

std::string keyNameOfCharacter(char32_t c) {
  if (!visibleCharacter(c)) return std::string();
  // Only ASCII letters are raised; 0xE9 keeps its lower case.
  if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  std::string name;
  if (c < 0x80) {
    name += static_cast<char>(c);
  } else if (c < 0x800) {
    name += static_cast<char>(0xc0 | (c >> 6));
    name += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    // 0x20AC becomes E2 82 AC: the top four bits, then six and six.
    name += static_cast<char>(0xe0 | (c >> 12));
    name += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    name += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    name += static_cast<char>(0xf0 | (c >> 18));
    name += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    name += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    name += static_cast<char>(0x80 | (c & 0x3f));
  }
  return name;
}

}  // namespace platform
