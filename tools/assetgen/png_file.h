// Writes 8-bit RGBA PNG files. No time stamp or other varying chunk is
// written, so the same pixels always give the same bytes. libpng's
// simplified png_image writer would add an sRGB chunk and compress less
// tightly than level 9: other bytes for the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// `rgba`: width * height * 4 bytes, top row first. Returns false on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace assetgen
