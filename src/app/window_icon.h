#pragma once

#include <cstdint>

// The 32 x 32 window icon built into the program: R G B A, top row first.
const std::uint8_t* windowIconRgba();
