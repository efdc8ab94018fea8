// Writes the window icon as a C++ source file that defines windowIconRgba().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

bool writeIconSource(const std::string& path, const std::vector<std::uint8_t>& rgba32x32);

}  // namespace assetgen
