// What a shipped program needs that a stock Windows may lack: every DLL an
// .exe of a folder imports (as x86_64-w64-mingw32-objdump -p lists them)
// must be one of Windows' own or stand beside it. Wine would hide a missing
// one: it ships DLLs of its own (zlib1.dll among them).
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace test::wine {

// DLLs every 64-bit Windows 10 and 11 has in its system folder, lower case.
inline bool systemDll(const std::string& lowerName) {
  static const std::set<std::string> kSystem = {
      "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "dwmapi.dll",
      "gdi32.dll",    "imm32.dll",  "kernel32.dll", "msvcrt.dll",   "ntdll.dll",   "ole32.dll",
      "oleaut32.dll", "opengl32.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
      "uxtheme.dll",  "version.dll", "winhttp.dll", "winmm.dll",    "ws2_32.dll",  "xinput1_4.dll"};
  // The universal C runtime's API sets are part of Windows 10 and later.
  return kSystem.count(lowerName) > 0 || lowerName.rfind("api-ms-win-", 0) == 0;
}

inline std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// One "program: DLL" line for each import of an .exe in `folder` that is
// neither Windows' own nor a file beside it; "" when there is none. An .exe
// whose imports cannot be read counts as one such line.
inline std::string unshippedImports(const std::string& folder) {
  namespace fs = std::filesystem;
  std::set<std::string> beside;
  for (const auto& entry : fs::directory_iterator(folder)) beside.insert(lower(entry.path().filename().string()));
  std::string missing;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (lower(entry.path().extension().string()) != ".exe") continue;
    std::string dump;
    if (runCommand("x86_64-w64-mingw32-objdump -p '" + entry.path().string() + "'", &dump) != 0) {
      missing += "\n  " + name + ": imports not readable";
      continue;
    }
    std::istringstream lines(dump);
    std::string line;
    int imports = 0;
    while (std::getline(lines, line)) {
      const std::string tag = "DLL Name: ";
      const std::size_t at = line.find(tag);
      if (at == std::string::npos) continue;
      ++imports;
      const std::string dll = lower(line.substr(at + tag.size()));
      if (!systemDll(dll) && !beside.count(dll)) missing += "\n  " + name + ": " + dll;
    }
    if (imports == 0) missing += "\n  " + name + ": no imports listed";
  }
  return missing;
}

}  // namespace test::wine
