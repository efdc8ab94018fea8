// The headless platform built for node (the simulator as WebAssembly): no
// GL, so no window; everything else is the headless platform's own.
#include "platform/gl_functions.h"
#include "platform/platform.h"

namespace platform {

bool openWindow(const WindowRequest&, std::string& error) {
  error = "no GL context under node";
  return false;
}
int windowSamples() { return 0; }
bool softwareRasteriser() { return false; }
bool shaderOnlyContext() { return true; }
void swapBuffers() {}
bool presentPicture(const std::uint32_t*, int, int) { return false; }
bool picturesPresentable() { return false; }
std::uint32_t* windowImageFor(int, int, int&) { return nullptr; }
void closeWindow() {}
bool setFullscreen(bool) { return false; }
bool setWindowScale(int) { return false; }
int windowScale() { return 0; }
void* glFunction(const char*) { return nullptr; }
bool drawableSize(int&, int&) { return false; }

// No second context here.
SideContext::SideContext() = default;
SideContext::~SideContext() = default;

}  // namespace platform
