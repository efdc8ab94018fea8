#pragma once

#include <string>

namespace platform {

// The folder of the running executable, from the kernel's own record of it.
std::string executableFolder();

}  // namespace platform
