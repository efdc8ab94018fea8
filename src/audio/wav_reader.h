// Reads a PCM WAVE file for an effect voice. The file is outside data: every
// offset is checked against the bytes the file really holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"

// Results of the reader; the loader only tells 0 from the rest.
enum WaveResult : int {
  WaveOk = 0,
  WaveCannotOpen = -1,
  WaveNotWave = -2,      // no "WAVE" at bytes 8 to 11
  WaveNotPcm = -3,       // format tag other than 1
  WaveUnsupported = -4,  // neither "fact" nor "data" after the format chunk, or a chunk head past the end
  WaveNoMemory = -5,
  WaveTooLarge = -6,     // larger than any effect file (kMaxWaveFileBytes)
};

// No effect file is anywhere near this size (the largest is about 200 KiB):
// a larger one is not read at all, so that no file can fill the memory.
constexpr std::size_t kMaxWaveFileBytes = std::size_t{16} << 20;

// What went wrong, in a few English words for a message.
const char* waveResultReason(int result);

struct WaveData {
  platform::PcmFormat format;       // as the file states it, byte rate recomputed
  std::vector<std::uint8_t> data;   // the sample bytes
};

// Parses a whole file image. A format chunk larger than the 18-byte record
// gives its first 18 bytes; a data size beyond the end of the file is clipped
// to the bytes that are there. Shows no message.
int parseWave(const std::uint8_t* bytes, std::size_t size, WaveData& out);

// Reads and parses the file at `path` (never more than kMaxWaveFileBytes of
// it). Shows no message; `reason` receives what went wrong on a failure
// (the system's words when it cannot be opened).
int readWaveFile(const std::string& path, WaveData& out, std::string& reason);
