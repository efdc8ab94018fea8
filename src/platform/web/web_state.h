// What the browser's handlers have recorded for the game's next frame, and
// the page's canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/event_queue.h"
#include "platform/platform.h"

namespace platform {

struct WebState {
  EventQueue events;       // keys, pointer, button, touch and focus, raw
  int clientWidth = 640;   // the picture's size in pixels (the canvas's own)
  int clientHeight = 480;
  std::intptr_t context = 0;  // the WebGL context, 0 none
  bool canvas2d = false;      // drawn by the CPU and put on the canvas through its 2D context instead
  bool software = false;      // it draws on the CPU
  bool multisampled = false;  // it was asked for 4 samples a pixel
  int scale = 1;              // the largest scale the player allows the page, 1..4
  std::vector<std::uint8_t> rgba;  // the CPU's picture in the canvas's byte order, reused each frame

  // Whether the page draws at all (WebGL or the 2D canvas).
  bool open() const { return context != 0 || canvas2d; }
};

WebState& webState();

// Registers the keyboard, mouse, touch and focus handlers (once the canvas
// exists).
void listenForInput();

// The canvas's 2D context for the CPU's pictures of width x height pixels;
// false where the browser gives none.
bool openCanvas2d(int width, int height);

// Reads the gamepads and adds a PadChanged event to `events` for each whose
// state changed since the last read (one plugged out holds nothing).
void readPads(EventQueue& events);

}  // namespace platform
