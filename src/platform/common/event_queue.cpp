/*
 * Keeps events in arrival order, except that a window close goes to the front and is not repeated
 * there.
 */
#include "platform/event_queue.h"

namespace platform {

void EventQueue::add(const Event& event) {
  switch (event.type) {
    case EventType::WindowClosed:
      if (events_.empty() || events_.front().type != EventType::WindowClosed) events_.push_front(event);
      return;
    case EventType::PointerMoved:
      // Only neighbouring moves merge, so a move never slips past another event queued between
      // them.
      if (!events_.empty() && events_.back().type == EventType::PointerMoved) {
        events_.back() = event;
        return;
      }
      break;
    default:
      break;
  }
  events_.push_back(event);
}

bool EventQueue::take(Event& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

}  // namespace platform
