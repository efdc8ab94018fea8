/*
 * A window change arms the filter, the next pointer report is swallowed as the resting place, and
 * repeats of it are dropped until another place ends the rest.
 */
#include "app/pointer_filter.h"

bool PointerFilter::passes(const platform::Event& event) {
  if (event.type == platform::EventType::WindowChanged) {
    armed_ = true;
    return true;
  }
  if (event.type != platform::EventType::PointerMoved) return true;
  if (armed_) {
    armed_ = false;
    resting_ = true;
    restX_ = event.x;
    restY_ = event.y;
    return false;
  }
  if (resting_ && event.x == restX_ && event.y == restY_) return false;
  resting_ = false;
  return true;
}
