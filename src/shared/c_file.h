// A C stdio file that closes itself.
#pragma once

#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
// Closed when it goes; a write that must be known to have reached the file
// closes it by hand (release() and fclose) and checks the result.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;
