// The environment every test program runs in, set before main so that it
// holds however the program is started (ctest, by hand, a debugger), and is
// inherited by the game and the simulator when a test starts them.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

extern "C" {

// Stop at the first error, with a stack.
const char* __asan_default_options() { return "halt_on_error=1:detect_leaks=1:abort_on_error=0"; }
const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Leaks inside the GL driver, the windowing and the sound libraries are
// theirs, not ours: they keep process-wide caches alive until exit.
const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa\n"
         "leak:libEGL_mesa\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:swrast_dri\n"
         "leak:libglapi\n"
         "leak:libdbus-1\n"
         "leak:libSDL2\n"
         "leak:libX11\n"
         "leak:libxcb\n"
         "leak:libopenal\n"
         "leak:libasound\n"
         "leak:libpulse\n";
}

}  // extern "C"

namespace {

struct TestEnvironment {
  TestEnvironment() {
    // The game saves in the player's data folder: every test program, and
    // every game it starts, gets a home of its own so that none ever writes
    // into the real one. A test that wants another says so in its command.
    char folder[] = "/tmp/morvandel-home-XXXXXX";
    if (mkdtemp(folder)) {
      home = folder;
      setenv("HOME", folder, 1);
      setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    }
    // No display and no sound device are needed: GL through Mesa offscreen,
    // audio on the silent backends. A test that wants otherwise says so in
    // the command it runs.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Children built with the sanitizers read their leak suppressions here.
    setenv("LSAN_OPTIONS", "suppressions=" MORVANDEL_SOURCE_DIR "/tests/tools/lsan.supp", 0);
    // Keep the GL driver loaded to the end: unloaded, its leftovers could not
    // be told apart from ours by the leak checker.
    for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"}) {
      dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
  }
  ~TestEnvironment() {
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
  }
  std::string home;  // the private home, empty when none could be made
};

const TestEnvironment environment;

}  // namespace
