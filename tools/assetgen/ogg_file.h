// Encodes stereo music to Ogg Vorbis with a fixed stream serial number, so
// the same samples always give the same file.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

bool writeOggVorbis(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                    int sampleRate, float quality);

}  // namespace assetgen
