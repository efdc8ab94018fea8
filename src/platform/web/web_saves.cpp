// The saves' folder is IndexedDB's (IDBFS, mounted and read by the page
// before the game starts): what the game writes there is copied back to
// IndexedDB after every save, so it outlasts a reload and a closed tab. A
// copy that fails is said on the page, and the next save tries again.
#include <emscripten/emscripten.h>

#include "platform/platform.h"

namespace platform {

void savesChanged(const std::string&) {
  EM_ASM({
    FS.syncfs(false, function(error) {
      if (Module.savesSynced) Module.savesSynced(error ? String(error.message || error.errno || error) : "");
    });
  });
}

}  // namespace platform
