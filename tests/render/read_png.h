// A PNG file decoded by the game's own reader, for tests that compare the
// pictures the renderer writes; an empty image when it cannot be read.
#pragma once

#include <cstdio>
#include <string>

#include "render/texture.h"

namespace test {

inline DecodedImage readPng(const std::string& path) {
  DecodedImage image;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file && decodePng(file, image) != 0) std::fclose(file);
  return image;
}

}  // namespace test
