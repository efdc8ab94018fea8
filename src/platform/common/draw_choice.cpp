/*
 * Reports true only when MORVANDEL_DRAW is exactly es2; unset gives false.
 */
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace platform {

bool shaderOnlyContext() {
  const char* choice = std::getenv("MORVANDEL_DRAW");
  return choice && std::strcmp(choice, "es2") == 0;
}

}  // namespace platform
