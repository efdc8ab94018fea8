// The nine sound effects, rendered as mono samples at 44100 Hz.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct SoundEffect {
  std::string file;  // name under snd/
  std::vector<float> samples;
};

std::vector<SoundEffect> makeSoundEffects();

}  // namespace assetgen
