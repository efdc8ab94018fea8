#include "platform/platform.h"

namespace platform {

// Files written on a desktop are already where they last.
void savesChanged(const std::string&) {}

}  // namespace platform
