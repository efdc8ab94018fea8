// A league submission of arbitrary bytes: the replay reader accepts or
// refuses it with a reason, never faults, and an accepted one replays
// within the tick cap without a fault. The first byte splits off a name
// and a secret, read as the request's query and header are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "league/replay_verifier.h"
#include "league/submission.h"

namespace {

// Enough for a run's start, spawns and its first landings; the cap itself
// is what refuses longer runs.
constexpr std::int64_t kTicks = 1500;
constexpr std::size_t kEvents = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t split = std::min<std::size_t>(data[0] % 40, size - 1);
  const std::string head(reinterpret_cast<const char*>(data + 1), split);
  const std::string bytes(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);
  league::Refusal refusal;
  league::validName(head.substr(0, head.size() / 2), refusal);
  league::validSecret(head.substr(head.size() / 2), refusal);
  std::vector<ReplayEvent> events;
  if (!league::parseReplayBytes(bytes, kEvents, events, refusal)) {
    if (refusal.code.empty() || refusal.status < 400) __builtin_trap();
    return 0;
  }
  if (events.size() * 8 != bytes.size()) __builtin_trap();
  league::VerifiedRun run;
  league::verifyReplay(events, kTicks, run);
  return 0;
}
