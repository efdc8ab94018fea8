// A damaged "snd/bgm.ogg" through the game's own MusicStream: open and
// prime, feed at the game's pace across loop jumps, restart, feed again.
// The first byte of an input picks the loop section; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "audio/music.h"
#include "fuzz_folder.h"
#include "platform/headless.h"

namespace hl = platform::headless;

namespace {

// Seconds of play per open: a short file loops many times within them.
constexpr int kTicksPerOpen = 240;

void play(MusicStream& music, long& tick) {
  for (int i = 0; i < kTicksPerOpen && music.ok; ++i, ++tick) {
    hl::advanceClock(tick % 3 == 0 ? 16 : 17);
    music.feed();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const bool ready = [] {
    hl::setAudioBackend(hl::AudioBackend::Virtual);
    return mkdir((fuzz::folder() + "/snd").c_str(), 0700) == 0;
  }();
  (void)ready;
  fuzz::writeInput(fuzz::folder() + "/snd/bgm.ogg", data + 1, size - 1);
  long tick = 0;
  {
    MusicStream music(fuzz::folder());
    // Short sections, so that a small file reaches its loop end; the
    // game's own sections beyond it.
    const int pick = data[0] % 8;
    if (pick < 4) {
      music.loopStart = 0.25 * pick;
      music.loopLength = 0.25 * (data[0] / 8 % 8);
    } else {
      selectMusicSection(music, 5 * (pick - 4));
    }
    play(music, tick);
    music.restart();
    play(music, tick);
  }
  hl::clearVirtualStreams();
  return 0;
}
