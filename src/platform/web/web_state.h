// What the browser's handlers have recorded for the game's next frame, and
// the page's canvas.
#pragma once

#include <cstdint>

#include "platform/event_queue.h"

namespace platform {

struct WebState {
  int keys[9] = {};        // per Key: bits of the held keys that count as it
  bool pressed[9] = {};    // per Key: went down since the game last took it
  EventQueue events;       // pointer, button, focus and the player's commands
  int clientWidth = 640;   // the picture's size in pixels (the canvas's own)
  int clientHeight = 480;
  std::intptr_t context = 0;  // the WebGL context, 0 none
  bool software = false;      // it draws on the CPU
  bool multisampled = false;  // it was asked for 4 samples a pixel
};

WebState& webState();

// Registers the keyboard, mouse and focus handlers (once the canvas exists).
void listenForInput();

}  // namespace platform
