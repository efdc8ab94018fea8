// The looping background music, streamed in two large buffers.
#pragma once

#include <string>

class MusicStream {
 public:
  // Opens programFolder/snd/bgm.ogg and primes the stream; `ok` tells
  // whether it opened.
  explicit MusicStream(const std::string& programFolder);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // Once per tick outside the title: refills the finished buffer a little.
  void feed();
  // Stops, reopens the file and primes it from the start; keeps the section.
  void restart();

  bool ok = false;
  double loopStart = 0;   // seconds
  double loopLength = 0;  // seconds; 0 = to the end of the file
};

// Sets the loop section for a level-up from level `levelLeft`.
void selectMusicSection(MusicStream& music, int levelLeft);
