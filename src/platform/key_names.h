// The one vocabulary of keyboard key names every platform reports its keys
// in (Event::keyName) and "settings.ini" keeps them by: a key that types a
// character is named by it (upper case for an ASCII letter: "X", "7", ";",
// "ù"), the others by a fixed name ("Space", "Return", "Left Ctrl", "F1"),
// spelled as SDL spells them, so that a file written by any edition reads
// back in every other.
#pragma once

#include <string>

namespace platform {

namespace key_name {
constexpr const char* kSpace = "Space";
constexpr const char* kReturn = "Return";
constexpr const char* kKeypadEnter = "Keypad Enter";
constexpr const char* kEscape = "Escape";
constexpr const char* kLeft = "Left";
constexpr const char* kUp = "Up";
constexpr const char* kRight = "Right";
constexpr const char* kDown = "Down";
constexpr const char* kLeftCtrl = "Left Ctrl";
constexpr const char* kRightCtrl = "Right Ctrl";
}  // namespace key_name

// True for a name a key of some platform can have: one of the fixed names,
// or the name of one character (keyNameOfCharacter).
bool knownKeyName(const std::string& name);

// The name for a character a key types (a Unicode code point): UTF-8, an
// ASCII letter in upper case; empty for a control character, a blank or no
// character at all.
std::string keyNameOfCharacter(char32_t character);

// The one code point `text` holds as UTF-8, or 0 when it holds none,
// several, or bytes that are no UTF-8 (overlong forms and surrogates
// included).
char32_t onlyCodePoint(const std::string& text);

// True for a code point that a key types as a visible character (no
// control character, no blank).
bool visibleCharacter(char32_t character);

}  // namespace platform
