// PNG files of the drawn frame.
#pragma once

#include <cstdint>
#include <string>

// Writes 8-bit RGB pixels, rows top first, as a PNG. False if the file could
// not be written completely.
bool writePngRgb(const std::string& path, const std::uint8_t* rgb, int width, int height);

// Reads the current back buffer (width x height from the bottom-left corner),
// multisampling resolved, into `rgb`, rows top first, 3 bytes a pixel.
void readBackBuffer(std::uint8_t* rgb, int width, int height);
