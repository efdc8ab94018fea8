/*
 * Fills a buffer through getentropy, which refuses more than 256 bytes.
 */
#include "platform/system_random.h"

#include <unistd.h>

namespace platform {

bool systemRandomBytes(unsigned char* out, std::size_t count) {
  return count <= 256 && getentropy(out, count) == 0;
}

}  // namespace platform
