/*
 * Loads the effects once at construction, giving each voice its own output stream and sample
 * buffer. A play picks the next voice in turn, rescales that voice's buffer from the effect's
 * untouched samples and writes it to the voice's stream. Scaling from the untouched copy keeps the
 * volumes of successive plays from compounding. A request is recorded before the check for a
 * loaded effect, so a silent effect still shows up in the list.
 */
#include "audio/sound.h"


#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "audio/wav_reader.h"
#include "shared/little_endian.h"

namespace {

struct EffectFile {
  const char* name;
  const char* file;  // relative to the program folder
  int voices;
};

// Indexed by the SoundEffectId value, so the rows must keep the enum's order. Each needs at least
// one voice: play() takes a remainder by the count, and loading reads voice 0.
constexpr EffectFile kEffects[kSoundEffectCount] = {
    {"Hit1", "snd/hit_1.wav", 4},    {"Hit2", "snd/hit_2.wav", 4},   {"Hit3", "snd/hit_3.wav", 4},
    {"Hit4", "snd/hit_4.wav", 4},    {"Hit5", "snd/hit_5.wav", 4},   {"Bomb", "snd/bomb.wav", 1},
    {"Ground", "snd/ground.wav", 4}, {"LevelUp", "snd/levelup.wav", 2}, {"Finish", "snd/finish.wav", 1},
};


// A truncated product kept to its low bits. Factors outside 0..1 can leave
// the sample range; the clamp only keeps the conversion defined.
std::int64_t truncated(double value) {
  // NaN compares false with both bounds below, so it needs its own test before the cast.
  if (std::isnan(value)) return 0;
  if (value < -9.0e18) return INT64_MIN;
  if (value > 9.0e18) return INT64_MAX;
  return static_cast<std::int64_t>(value);
}

// A file that cannot be used is one line on stderr; the game goes on
// without that effect.
void loadEffect(SoundEffect& effect, const std::string& path, int voices) {
  effect.voiceCount = voices;
  // Sized before the file is read, so that a failed load still leaves one device slot per header
  // for tearDownEffect to walk.
  effect.devices.resize(static_cast<std::size_t>(voices));
  effect.headers.assign(static_cast<std::size_t>(voices), VoiceBuffer{});
  WaveData wave;
  std::string reason;
  if (readWaveFile(path, wave, reason) != WaveOk) {
    std::fprintf(stderr, "morvandel: cannot load %s (%s); playing on without that sound\n", path.c_str(),
                 reason.c_str());
    effect.loaded = false;
    return;
  }
  effect.format = wave.format;
  for (std::size_t i = 0; i < effect.headers.size(); ++i) {
    // Each voice has its own copy of the samples.
    VoiceBuffer& header = effect.headers[i];
    header.length = static_cast<std::uint32_t>(wave.data.size());
    header.data = wave.data;
    header.user = 1;
    // A stream that cannot open leaves the voice silent but counted as open.
    effect.devices[i].reset(platform::openAudioStream(effect.format, 1));
    header.user = 0;
    effect.loaded = true;
  }
  if (effect.loaded) {
    // No play has scaled voice 0 yet, so its data still equals the file's.
    effect.length = effect.headers[0].length;
    effect.samples = effect.headers[0].data;
  }
}

void tearDownEffect(SoundEffect& effect) {
  for (std::size_t i = 0; i < effect.headers.size(); ++i) {
    VoiceBuffer& header = effect.headers[i];
    if (header.user != 1) {
      header.user = 1;
      // The stream is reset and closed before the samples it was given are freed.
      platform::resetAudioStream(effect.devices[i].get());
      effect.devices[i].reset();
    }
    header.data.clear();
    header.data.shrink_to_fit();
  }
  effect.devices.clear();
  effect.headers.clear();
  effect.samples.clear();
  effect.samples.shrink_to_fit();
}

}  // namespace

const char* soundEffectName(SoundEffectId id) {
  const int i = static_cast<int>(id);
  return (i >= 0 && i < kSoundEffectCount) ? kEffects[i].name : "?";
}

void scaleEffectSamples(const std::vector<std::uint8_t>& samples, std::uint32_t length, std::uint16_t bitsPerSample,
                        float volume, std::vector<std::uint8_t>& out) {
  const std::size_t n = std::min<std::size_t>({length, samples.size(), out.size()});
  const double v = volume;
  if (bitsPerSample == 8) {
    for (std::size_t i = 0; i < n; ++i) {
      const double s = static_cast<double>(samples[i]) - 128;
      // Silence is 128: at volume 0.5, sample 200 gives 72 * 0.5 + 128 = 164. At volume 2, 255
      // gives 382, whose low byte is 126.
      out[i] = static_cast<std::uint8_t>(truncated(s * v + 128));
    }
  } else if (bitsPerSample == 16 && n >= 2) {
    // An odd last byte is left as it was.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
      const std::int16_t s = readLeSample(samples.data() + i);
      // At volume 2, 20000 becomes 40000, which reads back as -25536: it wraps instead of
      // saturating.
      const auto o = static_cast<std::uint16_t>(truncated(static_cast<double>(s) * v));
      out[i] = static_cast<std::uint8_t>(o);
      out[i + 1] = static_cast<std::uint8_t>(o >> 8);
    }
  }
}

SoundBank::SoundBank(const std::string& programFolder) {
  for (int i = 0; i < kSoundEffectCount; ++i) {
    loadEffect(effects_[static_cast<std::size_t>(i)], programFolder + "/" + kEffects[i].file, kEffects[i].voices);
  }
}

SoundBank::~SoundBank() {
  for (SoundEffect& effect : effects_) tearDownEffect(effect);
}

void SoundBank::play(SoundEffectId id, float volume) {
  const int index = static_cast<int>(id);
  if (index < 0 || index >= kSoundEffectCount) return;
  // Once the list is full, further requests go unrecorded but still sound.
  if (requests_.count < kMaxRequests) requests_.ids[static_cast<std::size_t>(requests_.count++)] = id;
  SoundEffect& effect = effects_[static_cast<std::size_t>(index)];
  if (!effect.loaded) return;
  const auto k = static_cast<std::size_t>(effect.nextVoice);
  VoiceBuffer& voice = effect.headers[k];
  scaleEffectSamples(effect.samples, effect.length, effect.format.bitsPerSample, volume, voice.data);
  // Refused by the stream while this voice still sounds: the play is lost.
  platform::writeAudioBuffer(effect.devices[k].get(), 0, voice.data.data(), voice.length);
  // Advances even when the write was refused; with four voices, 3 is followed by 0.
  effect.nextVoice = (effect.nextVoice + 1) % effect.voiceCount;
}
