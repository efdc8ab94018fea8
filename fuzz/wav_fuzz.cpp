// The WAVE reader on arbitrary bytes, and a play of what it accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/sound.h"
#include "audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact copy, so that a read past the end is a read past the allocation.
  std::vector<std::uint8_t> image(data, data + size);
  WaveData wave;
  if (parseWave(image.data(), image.size(), wave) != WaveOk) return 0;
  if (wave.data.size() > size) __builtin_trap();
  std::vector<std::uint8_t> voice(wave.data.size());
  scaleEffectSamples(wave.data, static_cast<std::uint32_t>(wave.data.size()), wave.format.bitsPerSample, 0.8f, voice);
  return 0;
}
