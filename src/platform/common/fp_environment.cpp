#include "platform/fp_environment.h"

#include <cfenv>
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace platform {

void setSimulationFloatEnvironment() {
  std::fesetround(FE_TONEAREST);
#if defined(__SSE__) || defined(__x86_64__)
  // 0x1F80: every exception masked, round to nearest, FTZ (bit 15) and DAZ
  // (bit 6) clear.
  _mm_setcsr(0x1F80);
#endif
}

}  // namespace platform
