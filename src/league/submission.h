// Reading a submitted run: the bytes of a "replay.dat" exactly as the game
// writes it (8-byte little-endian records: frame, keys, two zero bytes),
// and the player's name and secret that come with it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/score_types.h"
#include "league/refusal.h"

namespace league {

// Reads `bytes` as a replay file into `events` (no head event). A file the
// game could have written passes: whole records, the reserved bytes zero,
// keys within the ten slots, frames rising. An empty file is a run with no
// key change. More than `maxEvents` records is refused as too many.
// False with the reason in `refusal`; `events` is then unspecified.
bool parseReplayBytes(const std::string& bytes, std::size_t maxEvents, std::vector<ReplayEvent>& events,
                      Refusal& refusal);

// Names are 1 to 16 characters the game's font draws (A-Z, 0-9, space and
// its marks), without a space at either end.
constexpr std::size_t kMaxNameLength = 16;
bool validName(const std::string& name, Refusal& refusal);

// A player's secret: 16 to 128 visible ASCII characters (the game makes a
// random one and keeps it).
constexpr std::size_t kMinSecretLength = 16;
constexpr std::size_t kMaxSecretLength = 128;
bool validSecret(const std::string& secret, Refusal& refusal);

}  // namespace league
