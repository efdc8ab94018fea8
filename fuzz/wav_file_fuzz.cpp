// WAV files of arbitrary bytes as the sound bank loads them: read from the
// disk once and copied into each voice's buffer, then every effect played. The
// nine names lead to one file, so an input is written once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/sound.h"
#include "fuzz_folder.h"
#include "platform/headless.h"

namespace hl = platform::headless;

namespace {

constexpr const char* kFiles[] = {"hit_1.wav", "hit_2.wav", "hit_3.wav", "hit_4.wav", "hit_5.wav",
                                  "bomb.wav",  "ground.wav", "levelup.wav", "finish.wav"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string input = [] {
    hl::setAudioBackend(hl::AudioBackend::Virtual);
    const std::string snd = fuzz::folder() + "/snd";
    mkdir(snd.c_str(), 0700);
    for (const char* name : kFiles) symlink("input.wav", (snd + "/" + name).c_str());
    return snd + "/input.wav";
  }();
  fuzz::writeInput(input, data, size);
  {
    SoundBank bank(fuzz::folder());
    for (int i = 0; i < kSoundEffectCount; ++i) bank.play(static_cast<SoundEffectId>(i), 0.8f);
  }
  hl::clearVirtualStreams();
  hl::clearMessages();
  return 0;
}
