// UTF-8 <-> UTF-16 for the wide Win32 calls: the game keeps its paths and
// texts in UTF-8, the system takes them as wide strings.
#pragma once

#include <string>

namespace platform::win32 {

// Invalid input converts to an empty string.
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);

}  // namespace platform::win32
