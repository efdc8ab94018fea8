// The headless platform: a clock and keys the caller sets, an event queue,
// collected message boxes, and an offscreen GL context for drawing tests.
#include <cstdio>
#include <deque>

#include "platform/common/executable_folder.h"
#include "platform/common/gl_window.h"
#include "platform/headless.h"

namespace platform {
namespace {

// Everything a caller can set or collect. `keys` is indexed by the Key enum's value, Space at 0 to
// Enter at 8, so a new Key needs a longer array.
struct HeadlessState {
  std::uint32_t clock = 0;
  bool keys[9] = {};
  std::uint32_t pad = 0;  // bit i: PadControl i held
  std::deque<Event> events;
  std::vector<headless::Message> messages;
  std::string folder;
};

// One instance for the whole process, made on first use: what one test sets stays for the next
// unless it is cleared.
HeadlessState& state() {
  static HeadlessState s;
  return s;
}

}  // namespace

std::uint32_t nowMs() { return state().clock; }
// Returns at once and only moves the clock, so a loop that sleeps until a given time ends without
// real waiting.
void sleepMs(std::uint32_t ms) { state().clock += ms; }
void timerPeriodBegin() {}
void timerPeriodEnd() {}

// Hands over events in the order they were pushed, one per call; with none waiting, `event` is
// left untouched.
bool pollEvent(Event& event) {
  auto& events = state().events;
  if (events.empty()) return false;
  event = events.front();
  events.pop_front();
  return true;
}

bool keyDown(Key key) { return state().keys[static_cast<int>(key)]; }
std::uint32_t padControls() { return state().pad; }

bool openWindow(const WindowRequest& request, std::string& error) {
  return openOffscreenGlWindow(request, error);
}
int windowSamples() { return glWindowSamples(); }
bool softwareRasteriser() { return glWindowSoftware(); }
void swapBuffers() { swapGlWindow(); }
void closeWindow() { closeGlWindow(); }
bool setFullscreen(bool) { return false; }
bool drawableSize(int& width, int& height) { return glWindowDrawableSize(width, height); }

// Does not wait for an answer, so a run without a user goes on.
void messageBox(const char* text, const char* caption) {
  state().messages.push_back({text, caption});
  std::fprintf(stderr, "[message] %s: %s\n", caption, text);
}

std::string programFolder() {
  const std::string& folder = state().folder;
  // An empty folder means no override, which is how setProgramFolder undoes an earlier one.
  return folder.empty() ? executableFolder() : folder;
}

namespace headless {

void advanceClock(std::uint32_t ms) { state().clock += ms; }
void setClock(std::uint32_t ms) { state().clock = ms; }
void setKey(Key key, bool down) { state().keys[static_cast<int>(key)] = down; }
void releaseAllKeys() {
  for (bool& k : state().keys) k = false;
  state().pad = 0;
}
void setPadControls(std::uint32_t controls) { state().pad = controls; }
void pushEvent(const Event& event) { state().events.push_back(event); }
void clearEvents() { state().events.clear(); }
// Refers to the live list: later messages appear in it and clearMessages empties it, so copy what
// must outlast that.
const std::vector<Message>& messages() { return state().messages; }
void clearMessages() { state().messages.clear(); }
void setProgramFolder(const std::string& folder) { state().folder = folder; }

}  // namespace headless
}  // namespace platform
