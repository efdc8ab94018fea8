// Bytes from the system's own random source, for secrets that must not be
// guessed (the league's player secret). The game's rules never use it:
// they stay free of random numbers.
#pragma once

#include <cstddef>

namespace platform {

// Fills `out` with `count` bytes of the system's random source (count at
// most 256); false when the system gave none.
bool systemRandomBytes(unsigned char* out, std::size_t count);

}  // namespace platform
