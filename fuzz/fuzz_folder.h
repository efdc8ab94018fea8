// A private temporary folder per fuzz process, made on first use, and the
// writing of an input into it as a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz {

// In memory where the system has such a folder: the saves' flushes of a
// disk would bound the pace at about a hundred inputs a second.
inline const std::string& folder() {
  static const std::string path = [] {
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/morvandel-fuzz-XXXXXX";
    const char* made = mkdtemp(&pattern[0]);
    return made ? pattern : base;
  }();
  return path;
}

inline void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace fuzz
