// The events the desktop pump has taken from the system and not yet handed
// to the game, one per pump pass.
//
// A system can deliver far more events than the game takes (a mouse at
// 125 Hz or more, key repeats, a flood of moves from a tool), while the main
// loop hands over one per 1 ms pass and only a few passes per frame when
// frames are slow. So that nothing a person does can delay the close:
// - a pointer move that follows another pending move replaces it (the newest
//   position is all the game reads), as a pending move message does on the
//   systems this loop was made for;
// - a close request goes before everything else pending: after it, nothing
//   the game would do with the rest matters;
// - every other event keeps its order.
// What the game never reads is not queued at all (the pump drops it).
#pragma once

#include <cstddef>
#include <deque>

#include "platform/platform.h"

namespace platform {

class EventQueue {
 public:
  void add(const Event& event);
  // Removes the oldest event; false when none is waiting.
  bool take(Event& event);
  std::size_t size() const { return events_.size(); }

 private:
  std::deque<Event> events_;
};

}  // namespace platform
