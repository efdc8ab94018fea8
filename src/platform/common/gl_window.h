// The SDL window with its GL context, shared by the desktop window and the
// headless offscreen one.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

bool openGlWindow(const WindowRequest& request, bool visible, std::string& error);
int glWindowSamples();
bool glWindowSoftware();
void swapGlWindow();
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
