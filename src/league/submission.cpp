/*
 * Checks the parts of a submitted run: the replay bytes, the name and the secret. Each check stops
 * at the first fault, fills the caller's refusal and returns false; on success it leaves the
 * refusal as it was. The checks share no state, so they can run in any order.
 */
#include "league/submission.h"

#include "game/game.h"
#include "shared/glyph_cells.h"
#include "shared/little_endian.h"

namespace league {
namespace {

constexpr std::size_t kRecordBytes = 8;
// One low bit per key slot: ten slots give (1 << 10) - 1 = 0x3FF, so bits 10 to 15 of a record's
// keys must be clear.
constexpr unsigned kSlotBits = (1u << kKeySlotCount) - 1;

// The result is always false, so a check can fill the refusal and leave in one statement.
bool refuse(Refusal& refusal, int status, const char* code, std::string detail) {
  refusal = Refusal{status, code, std::move(detail)};
  return false;
}

}  // namespace

bool parseReplayBytes(const std::string& bytes, std::size_t maxEvents, std::vector<ReplayEvent>& events,
                      Refusal& refusal) {
  events.clear();
  if (bytes.size() % kRecordBytes != 0) {
    return refuse(refusal, 400, "not_a_replay", "the body is not a whole number of 8-byte replay records");
  }
  const std::size_t count = bytes.size() / kRecordBytes;
  // Tested before the reserve below, so an oversized body costs no memory for events.
  if (count > maxEvents) {
    return refuse(refusal, 413, "too_many_events",
                  "the replay holds " + std::to_string(count) + " key changes, more than the " +
                      std::to_string(maxEvents) + " this league replays");
  }
  events.reserve(count);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < count; ++i, p += kRecordBytes) {
    // The frame is signed: a stored value of 0x80000000 or more becomes negative and fails the
    // order test below.
    const ReplayEvent event{static_cast<std::int32_t>(readLe32(p)), readLe16(p + 4), readLe16(p + 6)};
    const std::string where = "record " + std::to_string(i + 1);
    if (event.reserved != 0) return refuse(refusal, 400, "not_a_replay", where + " has non-zero reserved bytes");
    if ((event.keys & ~kSlotBits) != 0) return refuse(refusal, 400, "not_a_replay", where + " presses no key slot");
    // A recording adds at most one event a tick, from the run's first tick on.
    const std::int32_t after = events.empty() ? -1 : events.back().frame;
    // Before the first event the bound is -1, so frame 0 passes; after frame 7, a second 7 is
    // refused and 8 passes.
    if (event.frame <= after) return refuse(refusal, 400, "not_a_replay", where + " does not come after the one before");
    events.push_back(event);
  }
  return true;
}

bool validName(const std::string& name, Refusal& refusal) {
  // The empty test has to come first, because front() and back() below are undefined on an empty
  // string.
  if (name.empty() || name.size() > kMaxNameLength) {
    return refuse(refusal, 400, "bad_name", "a name has 1 to 16 characters");
  }
  if (name.front() == ' ' || name.back() == ' ') {
    return refuse(refusal, 400, "bad_name", "a name neither starts nor ends with a space");
  }
  for (char c : name) {
    if (!fontDrawsCharacter(c)) {
      return refuse(refusal, 400, "bad_name", "a name uses only the game's letters: A-Z, 0-9, space and !?.:'\"-+[]/<>~");
    }
  }
  return true;
}

bool validSecret(const std::string& secret, Refusal& refusal) {
  if (secret.size() < kMinSecretLength || secret.size() > kMaxSecretLength) {
    return refuse(refusal, 400, "bad_secret", "the X-Morvandel-Secret header holds 16 to 128 visible ASCII characters");
  }
  for (char c : secret) {
    // This range leaves out the space, and bytes above 0x7E fail whether char is signed (negative,
    // below '!') or unsigned (above '~').
    if (c < '!' || c > '~') {
      return refuse(refusal, 400, "bad_secret", "the X-Morvandel-Secret header holds visible ASCII characters only");
    }
  }
  return true;
}

}  // namespace league
