// The saves' folder is IndexedDB's (IDBFS, mounted and read by the page
// before the game starts): what the game writes there is handed to the
// page after every save, which copies it to IndexedDB (its saves.js), so
// that it outlasts a reload and a closed tab and reaches the site's other
// tabs. A copy that fails is said on the page, and the next save tries
// again.
#include <emscripten/emscripten.h>

#include "platform/platform.h"

namespace platform {

void savesChanged(const std::string&) {
  EM_ASM({ if (Module.savesChanged) Module.savesChanged(); });
}

}  // namespace platform
