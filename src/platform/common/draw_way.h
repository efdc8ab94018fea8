// The process's way of drawing (platform::drawWay), as asked and as decided.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace platform {

// The way MORVANDEL_DRAW asks for (gl, es2 or cpu); none when unset or
// another word.
std::optional<DrawWay> askedDrawWay();
// Fixes the way drawWay() gives from now on (a platform's openWindow).
void decideDrawWay(DrawWay way);

}  // namespace platform
