#define _CRT_RAND_S
#include <stdlib.h>

#include "platform/system_random.h"

namespace platform {

bool systemRandomBytes(unsigned char* out, std::size_t count) {
  if (count > 256) return false;
  // rand_s draws on the system's RtlGenRandom, not the C library's rand.
  for (std::size_t i = 0; i < count;) {
    unsigned int word = 0;
    if (rand_s(&word) != 0) return false;
    for (int b = 0; b < 4 && i < count; ++b, ++i) out[i] = static_cast<unsigned char>(word >> (8 * b));
  }
  return true;
}

}  // namespace platform
