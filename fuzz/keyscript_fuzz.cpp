// The key script parser on arbitrary bytes: it must end, and accepted steps
// must be in range and in frame order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<KeyScriptStep> steps;
  std::string error;
  if (parseKeyScript(text, steps, error)) {
    int last = 1;
    for (const KeyScriptStep& s : steps) {
      if (s.frame < last || s.mask > 1023) std::abort();
      last = s.frame;
    }
  } else if (error.empty() || error.find('\n') != std::string::npos || !steps.empty()) {
    std::abort();
  }
  return 0;
}
