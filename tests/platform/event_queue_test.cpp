#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event_queue.h"

namespace {

using platform::Event;
using platform::EventType;

// One letter per event: m (move, with its x), d, u (button down, up), c
// (close), k (a key down, with its name), and the rest by their number.
std::string drain(platform::EventQueue& queue) {
  std::string out;
  Event e{};
  while (queue.take(e)) {
    switch (e.type) {
      case EventType::PointerMoved: out += "m" + std::to_string(e.x); break;
      case EventType::ButtonDown: out += "d"; break;
      case EventType::ButtonUp: out += "u"; break;
      case EventType::WindowClosed: out += "c"; break;
      case EventType::KeyDown: out += "k" + e.keyName; break;
      default: out += std::to_string(static_cast<int>(e.type)); break;
    }
  }
  return out;
}

TEST(EventQueue, PendingMovesMergeAndTheCloseGoesFirst) {
  struct Case {
    std::vector<Event> in;
    std::string out;
  };
  const Event d{EventType::ButtonDown, 0, 0}, u{EventType::ButtonUp, 0, 0}, c{EventType::WindowClosed, 0, 0};
  auto m = [](int x) { return Event{EventType::PointerMoved, x, 7}; };
  Event p{EventType::KeyDown};
  p.keyName = "P";
  const Case cases[] = {
      {{m(1), m(2), m(3)}, "m3"},                      // the newest position only
      {{m(1), d, m(2), m(3), u, m(4)}, "m1dm3um4"},    // buttons keep their order and their moves
      {{d, u, d, u}, "dudu"},                          // a fast double click stays two clicks
      {{m(1), d, m(2), c}, "cm1dm2"},                  // the close first
      {{c, m(1), c}, "cm1"},                           // one close is enough
      {{m(1), p, m(2), p, p, m(3)}, "m1kPm2kPkPm3"},    // every key counts, in order
  };
  for (const Case& k : cases) {
    platform::EventQueue queue;
    for (const Event& e : k.in) queue.add(e);
    EXPECT_EQ(drain(queue), k.out);
  }
}

// However long the burst, what waits is bounded by the buttons in it.
TEST(EventQueue, AMoveFloodLeavesOneEvent) {
  platform::EventQueue queue;
  for (int i = 0; i < 30000; ++i) queue.add(Event{EventType::PointerMoved, i % 640, 5});
  EXPECT_EQ(queue.size(), 1u);
  queue.add(Event{EventType::WindowClosed, 0, 0});
  Event e{};
  ASSERT_TRUE(queue.take(e));
  EXPECT_EQ(e.type, EventType::WindowClosed);
}

}  // namespace
