// The records of the hiscore table and of the replay, the same in memory as
// in their files (8 bytes each, little-endian on disk).
#pragma once

#include <cstdint>
#include <tuple>

struct ScoreEntry {
  std::int32_t score = 0;
  std::int32_t level = 0;
};

struct ReplayEvent {
  std::int32_t frame = 0;   // the playTicks value from which `keys` holds
  std::uint16_t keys = 0;   // bit i = key slot i
  std::uint16_t reserved = 0;
};

static_assert(sizeof(ScoreEntry) == 8, "score.dat records are 8 bytes");
static_assert(sizeof(ReplayEvent) == 8, "replay.dat records are 8 bytes");

inline auto fieldsOf(const ScoreEntry& e) { return std::tie(e.score, e.level); }
inline auto fieldsOf(const ReplayEvent& e) { return std::tie(e.frame, e.keys, e.reserved); }
