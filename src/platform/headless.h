// Controls of the headless platform, for tests and the simulator. Only the
// headless implementation defines these; linking them into the desktop game
// is a link error by design.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"

namespace platform::headless {

// Moves the virtual clock forward. sleepMs() also advances it by its argument.
void advanceClock(std::uint32_t ms);
void setClock(std::uint32_t ms);

// Queues an event for pollEvent(): keys, the pointer and pads come as they
// come from any other platform, raw.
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

// ---- Audio ----------------------------------------------------------------------

// Silent (the default): every stream fails to open, as on a machine without
// sound, and costs nothing. Virtual: streams play at exactly their byte rate
// as the clock above advances (whole frames, no drift) and keep every byte
// they played, so a test can say "N seconds pass" and look at the output.
enum class AudioBackend { Silent, Virtual };
// Applies to streams opened after the call.
void setAudioBackend(AudioBackend backend);

struct VirtualStream {
  PcmFormat format;
  int slots = 0;
  bool open = true;
  std::uint32_t writes = 0;          // buffers accepted
  std::uint32_t refusedWrites = 0;   // writes of a slot the stream still held
  std::vector<std::uint8_t> played;  // every byte played, across resets
};
// Streams of the virtual backend in the order they were opened, closed ones
// included; the played bytes are brought up to the clock first.
std::size_t virtualStreamCount();
const VirtualStream& virtualStream(std::size_t index);
// Forgets the closed streams.
void clearVirtualStreams();

}  // namespace platform::headless
