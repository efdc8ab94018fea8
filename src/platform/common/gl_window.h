// The window with its GL context, shared by the player's window and the
// headless offscreen one: SDL's on Linux, WGL's on Windows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform {

bool openGlWindow(const WindowRequest& request, bool visible, std::string& error);
// The window without GL, for pictures drawn in memory and shown through
// the window system's own image (presentGlWindowPicture); no GL driver is
// loaded. Samples and software are then none.
bool openPictureWindow(const WindowRequest& request, std::string& error);
// A window nobody sees, for pictures drawn by tests and the simulator.
bool openOffscreenGlWindow(const WindowRequest& request, std::string& error);
int glWindowSamples();
bool glWindowSoftware();
void swapGlWindow();
// Shows a width x height BGRA picture (rows top first) on the window through
// the window system's own image, scaled by the CPU (PictureScaler). False
// without a window, or where the window has no image of that layout.
// After the first, only the part that differs from the last picture goes.
bool presentGlWindowPicture(const std::uint32_t* bgra, int width, int height);
// The window system showed the window again (uncovered, restored): the next
// picture goes whole.
void glWindowExposed();
// True when the window has such an image.
bool glWindowTakesPictures();
// That image where it is width x height pixels without alpha, else null
// (platform::windowImageFor).
std::uint32_t* glWindowImageFor(int width, int height, int& rowPixels);
void closeGlWindow();
// Between the window and fullscreen on the desktop's resolution; false when
// there is no window or the system refused.
bool setGlWindowFullscreen(bool on);
// The window `scale` times the client area, centred; false without one.
bool setGlWindowScale(int scale);
// The window's drawable size in pixels; false without a window.
bool glWindowDrawableSize(int& width, int& height);
// A position in window coordinates as a client-area pixel of the request's
// size, through the centred picture; unchanged without a window.
void glWindowToClient(int& x, int& y);

}  // namespace platform
