// Where the player's settings live: $XDG_CONFIG_HOME/morvandel, or
// ~/.config/morvandel, as the XDG base directory rules lay it out.
#pragma once

#include <string>

namespace platform {

// `xdgConfigHome` and `home` are the environment's values (null when unset);
// they are outside input: only an absolute XDG_CONFIG_HOME counts, else an
// absolute home's .config. Empty when neither is usable: there is then no
// place for settings, and the game runs on its defaults.
std::string findConfigFolder(const char* xdgConfigHome, const char* home);

// The same for this process: its environment, and the password database's
// home when HOME is unusable.
std::string configFolder();

}  // namespace platform
