// Little-endian numbers in byte buffers: the order of every file the game
// reads or writes ("score.dat", "replay.dat", WAV, the PCM of the music).
#pragma once

#include <cstdint>

inline std::uint16_t readLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

inline std::uint32_t readLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// A 16-bit PCM sample (two's complement).
inline std::int16_t readLeSample(const std::uint8_t* p) { return static_cast<std::int16_t>(readLe16(p)); }
