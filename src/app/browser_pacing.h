// The frames of a loop that the system drives (the browser calls a frame
// function once per display refresh): each call runs the frames that are
// due on the game's own clock, 16, 17 and 17 ms apart, so the game runs 60
// ticks a second whatever the display's rate: one frame per call at 60 Hz,
// one every other call at 120 Hz, two per call at 30 Hz.
#pragma once

#include <cstdint>

#include "app/main_loop.h"

// A frame counts as due this many ms before its time, so that a refresh a
// little early does not leave it to the next refresh (which would then run
// two); the frames' times themselves stay 50 ms for every three.
constexpr int kFrameEarlyMs = 4;
// Frames one call may run to catch up; after a longer stall (a hidden tab)
// the frames missed are dropped rather than played fast.
constexpr int kMostFramesPerCall = 4;

struct BrowserPacer {
  FramePacer frames;          // lengths and the frames-per-second count
  bool started = false;
  std::uint32_t nextDue = 0;  // clock (ms) at which the next frame is due
};

// How many frames to run in the call made at clock `nowMs` (0 to
// kMostFramesPerCall); their times are taken from the schedule.
int framesDue(BrowserPacer& pacer, std::uint32_t nowMs);
