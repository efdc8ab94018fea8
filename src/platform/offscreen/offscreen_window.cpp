// The headless platform's window: a real GL context through Mesa with no X
// server, for drawing tests and the simulator's --shot.
#include "platform/common/gl_window.h"
#include "platform/platform.h"

namespace platform {

bool openWindow(const WindowRequest& request, std::string& error) {
  return openOffscreenGlWindow(request, error);
}
int windowSamples() { return glWindowSamples(); }
bool softwareRasteriser() { return glWindowSoftware(); }
void swapBuffers() { swapGlWindow(); }
// The tests read what GL drew: the picture always goes through it here.
bool presentPicture(const std::uint32_t*, int, int) { return false; }
bool picturesPresentable() { return false; }
std::uint32_t* windowImageFor(int, int, int&) { return nullptr; }
void closeWindow() { closeGlWindow(); }
bool setFullscreen(bool) { return false; }
bool setWindowScale(int) { return false; }
int windowScale() { return 0; }
bool drawableSize(int& width, int& height) { return glWindowDrawableSize(width, height); }

}  // namespace platform
