// Writes 16-bit PCM WAV files in the plain layout: RIFF, a 16-byte "fmt "
// chunk and the "data" chunk right after it, nothing else.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// `samples`: mono, -1..1; each is rounded to the nearest 16-bit value.
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

}  // namespace assetgen
