// The nine sound effects by name: the rules ask for them, the sound bank
// plays them.
#pragma once

enum class SoundEffectId : int { Hit1 = 0, Hit2, Hit3, Hit4, Hit5, Bomb, Ground, LevelUp, Finish };
constexpr int kSoundEffectCount = 9;
