// The names in a folder, for the league's outbox.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The names of the regular files in `folder` (no "." or ".."), in no
// order; empty when it is missing or cannot be read.
std::vector<std::string> regularFilesIn(const std::string& folder);

}  // namespace platform
