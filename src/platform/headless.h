// Controls of the headless platform, for tests and the simulator. Only the
// headless implementation defines these; linking them into the desktop game
// is a link error by design.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::headless {

// Moves the virtual clock forward. sleepMs() also advances it by its argument.
void advanceClock(std::uint32_t ms);
void setClock(std::uint32_t ms);

// Sets the state that keyDown() reports.
void setKey(Key key, bool down);
void releaseAllKeys();

// Queues an event for pollEvent().
void pushEvent(const Event& event);
void clearEvents();

struct Message {
  std::string text;
  std::string caption;
};
// Every messageBox() call so far (each is also echoed to stderr).
const std::vector<Message>& messages();
void clearMessages();

// Overrides programFolder() (empty string: back to the executable's folder).
void setProgramFolder(const std::string& folder);

}  // namespace platform::headless
