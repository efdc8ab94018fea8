// The nine sound effects, each with its own voices.
#pragma once

#include <array>
#include <string>

enum class SoundEffectId : int { Hit1 = 0, Hit2, Hit3, Hit4, Hit5, Bomb, Ground, LevelUp, Finish };
constexpr int kSoundEffectCount = 9;

// "Hit1", "Bomb", ... : the names the simulator prints.
const char* soundEffectName(SoundEffectId id);

class SoundBank {
 public:
  // Loads every effect from programFolder/snd; an effect that cannot be
  // loaded stays silent (its reader shows one message).
  explicit SoundBank(const std::string& programFolder);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Plays the effect on its next voice, samples scaled by `volume`.
  void play(SoundEffectId id, float volume);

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
  Requests requests_;
};
