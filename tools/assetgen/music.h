// The background music: 160 s at 132 beats a minute in 4/4 and a bar of
// ring-out, made of the sections the game loops over as the level rises.
#pragma once

#include <vector>

namespace assetgen {

struct MusicSection {
  long start;   // first frame
  long length;  // frames the game plays before it jumps back to `start`
  int bars;
};

// The calm, groove and drive sections, the bridge and the climax, in file
// order. The game seeks to a section by time and cuts it after its length's
// worth of bytes, both truncated, so the frames are worked out the same way.
std::vector<MusicSection> musicSections();
long musicFrames();  // the whole file: the sections, then one bar of ring-out

struct StereoMusic {
  std::vector<float> left, right;  // -1..1 at 44100 Hz
};

StereoMusic composeMusic();

}  // namespace assetgen
