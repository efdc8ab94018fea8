#include "audio/sound.h"

// Placeholder: effects arrive with the sound issue; requests are recorded.
const char* soundEffectName(SoundEffectId id) {
  static const char* const names[kSoundEffectCount] = {"Hit1", "Hit2", "Hit3", "Hit4", "Hit5",
                                                        "Bomb", "Ground", "LevelUp", "Finish"};
  const int i = static_cast<int>(id);
  return (i >= 0 && i < kSoundEffectCount) ? names[i] : "?";
}

SoundBank::SoundBank(const std::string&) {}
SoundBank::~SoundBank() = default;

void SoundBank::play(SoundEffectId id, float) {
  if (requests_.count < kMaxRequests) requests_.ids[requests_.count++] = id;
}
