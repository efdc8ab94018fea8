// The nine sound effects, each with its own voices.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "shared/sound_effect_id.h"

// "Hit1", "Bomb", ... : the names the simulator prints.
const char* soundEffectName(SoundEffectId id);

// The play-once buffer of one voice: its own copy of the samples.
struct VoiceBuffer {
  std::vector<std::uint8_t> data;
  std::uint32_t length = 0;  // bytes
  std::uint32_t user = 0;    // 1 = not open or already closed, 0 = open
};

struct SoundEffect {
  std::int32_t voiceCount = 0;
  std::int32_t nextVoice = 0;                   // voice of the next play
  bool loaded = false;                          // every voice read and opened
  std::uint32_t length = 0;                     // bytes of sample data
  std::vector<std::uint8_t> samples;            // untouched copy; every play scales from it
  std::vector<platform::AudioStreamPtr> devices;  // one output stream per voice (null when none opened)
  std::vector<VoiceBuffer> headers;             // one per voice
  platform::PcmFormat format;
};

class SoundBank {
 public:
  // Loads every effect from programFolder/snd; an effect that cannot be
  // loaded stays silent (its reader shows one message).
  explicit SoundBank(const std::string& programFolder);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Plays the effect on its next voice, samples scaled by `volume`. A voice
  // that still sounds is not restarted: that play is lost.
  void play(SoundEffectId id, float volume);

  const SoundEffect& effect(SoundEffectId id) const { return effects_[static_cast<std::size_t>(id)]; }

  // The effects the rules asked for since the last clearRequests(), in
  // order, whether or not they could sound (the simulator reports them).
  static constexpr int kMaxRequests = 64;
  struct Requests {
    std::array<SoundEffectId, kMaxRequests> ids{};
    int count = 0;
  };
  const Requests& requests() const { return requests_; }
  void clearRequests() { requests_.count = 0; }

 private:
  std::array<SoundEffect, kSoundEffectCount> effects_;
  Requests requests_;
};

// Scales a voice's buffer from the untouched samples: 8-bit samples around
// 128, 16-bit signed ones around 0, truncated toward zero and kept to their
// low bits; any other sample size is copied unchanged. Writes at most
// `out.size()` bytes.
void scaleEffectSamples(const std::vector<std::uint8_t>& samples, std::uint32_t length, std::uint16_t bitsPerSample,
                        float volume, std::vector<std::uint8_t>& out);
