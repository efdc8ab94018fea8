#include "audio/music.h"

// Placeholder: streaming arrives with the sound issue.
MusicStream::MusicStream(const std::string&) {}
MusicStream::~MusicStream() = default;
void MusicStream::feed() {}
void MusicStream::restart() {}

void selectMusicSection(MusicStream& music, int levelLeft) {
  struct Section {
    double start, end;
  };
  static const Section sections[] = {{0.0, 29.091}, {29.091, 58.182}, {58.182, 87.273},
                                     {58.182, 87.273}, {101.818, 160.0}};
  int k = levelLeft / 5;
  if (k > 4) k = 4;
  if (k < 0) k = 0;
  music.loopStart = sections[k].start;
  music.loopLength = sections[k].end - sections[k].start;
}
