// The headless platform: a clock the caller sets, the events it queues,
// collected message boxes (its offscreen GL context for drawing tests is
// offscreen_window.cpp).
#include <cstdio>
#include <deque>

#include "platform/common/executable_folder.h"
#include "platform/headless.h"

namespace platform {
namespace {

struct HeadlessState {
  std::uint32_t clock = 0;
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
void sleepMs(std::uint32_t ms) { state().clock += ms; }
void timerPeriodBegin() {}
void timerPeriodEnd() {}
void onSystemEnding(void (*)(void*), void*) {}

// Hands over events in the order they were pushed, one per call; with none waiting, `event` is
// left untouched.
bool pollEvent(Event& event) {
  auto& events = state().events;
  if (events.empty()) return false;
  event = events.front();
  events.pop_front();
  return true;
}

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

// The files a headless run writes are already where they last.
void savesChanged(const std::string&) {}

namespace headless {

void advanceClock(std::uint32_t ms) { state().clock += ms; }
void setClock(std::uint32_t ms) { state().clock = ms; }
void pushEvent(const Event& event) { state().events.push_back(event); }
void clearEvents() { state().events.clear(); }
const std::vector<Message>& messages() { return state().messages; }
void clearMessages() { state().messages.clear(); }
void setProgramFolder(const std::string& folder) { state().folder = folder; }

}  // namespace headless
}  // namespace platform
