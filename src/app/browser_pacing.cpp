/*
 * Counts the frames due by moving nextDue on one frame length at a time.
 */
#include "app/browser_pacing.h"

int framesDue(BrowserPacer& pacer, std::uint32_t nowMs) {
  if (!pacer.started) {
    pacer.started = true;
    pacer.nextDue = nowMs;
  }
  int due = 0;
  // The signed difference stays right when the clock wraps.
  while (static_cast<std::int32_t>(nowMs - pacer.nextDue) >= -kFrameEarlyMs && due < kMostFramesPerCall) {
    pacer.nextDue += nextFrameLength(pacer.frames);
    ++due;
  }
  // More than 68 ms still owed is dropped.
  if (static_cast<std::int32_t>(nowMs - pacer.nextDue) > 17 * kMostFramesPerCall) pacer.nextDue = nowMs;
  return due;
}
