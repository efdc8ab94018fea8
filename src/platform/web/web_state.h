// What the browser's handlers have recorded for the game's next frame, and
// the page's canvas.
#pragma once

#include <cstdint>

#include "platform/event_queue.h"
#include "platform/platform.h"

namespace platform {

struct WebState {
  EventQueue events;       // keys, pointer, button, touch and focus, raw
  int clientWidth = 640;   // the picture's size in pixels (the canvas's own)
  int clientHeight = 480;
  std::intptr_t context = 0;  // the WebGL context, 0 none
  bool software = false;      // it draws on the CPU
  bool multisampled = false;  // it was asked for 4 samples a pixel
  int scale = 1;              // the largest scale the player allows the page, 1..4
};

WebState& webState();

// Registers the keyboard, mouse, touch and focus handlers (once the canvas
// exists).
void listenForInput();

// Reads the gamepads and adds a PadChanged event to `events` for each whose
// state changed since the last read (one plugged out holds nothing).
void readPads(EventQueue& events);

}  // namespace platform
