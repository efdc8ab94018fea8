// The player's home and the XDG base-directory values, for the lookups of
// the save folder and the settings folder.
#pragma once

#include <string>

namespace platform {

// Whether an environment value may name a folder: set and absolute. The XDG
// base directory rules ignore empty and relative values.
bool usableFolderValue(const char* value);

// "/a/b//" -> "/a/b"; "/" stays.
std::string withoutTrailingSlashes(std::string path);

// $HOME when it is usable, else the home the password database gives;
// empty when neither is known.
std::string playerHome();

}  // namespace platform
