// Which keys the player may give the game's keys, and how F2 shows them.
// The names are the platforms' one vocabulary (platform/key_names.h).
#pragma once

#include <cstddef>
#include <string>

#include "app/settings.h"

// True for the keys the player's commands and the menus keep for
// themselves, which none of the game's keys may be: P, M, F1, F2, F11 and
// Escape.
bool keptKeyName(const std::string& name);

// True for a name the player may give one of the game's keys in F2: a name
// a key can have (platform::knownKeyName) that is not kept.
bool bindableKeyName(const std::string& name);

// True for text that may stand in the settings as a key's name: UTF-8 with
// no control character, and not a kept key's name. A name no key has (one
// of another edition, or of a newer game) is such text too: it is kept,
// and the game's own key serves meanwhile.
bool keyNameText(const std::string& text);

// The name as F2 shows it with the game's font, which draws ASCII alone:
// upper case, an accented Latin letter as its plain letter ("ù" as "U"),
// any other character as its code point ("U+0416").
std::string shownKeyName(const std::string& name);

// What the screens call BoundKey `which` when `chosen` (a settings key name)
// is its key: the chosen key's shown name, or the game's own key ("SPACE",
// "LEFT", ..., "CTRL") for an empty name or one no key can be given.
std::string shownBoundKey(BoundKey which, const std::string& chosen);

// Copies `shown` into a frame's name field of `size` bytes, cut to fit, with
// its terminator.
void copyShownName(const std::string& shown, char* out, std::size_t size);
