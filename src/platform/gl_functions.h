// GL functions beyond those every system's GL library exports (Windows'
// opengl32 stops at GL 1.1): looked up in the current context at run time.
#pragma once

namespace platform {

// The address of GL function `name` in the current context; null when the
// driver lacks it or no context is current.
void* glFunction(const char* name);

}  // namespace platform
