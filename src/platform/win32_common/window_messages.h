// The window procedure's hook: the Win32 twin takes the window's messages
// (close, pointer, focus, keys) from the one window class of gl_window.cpp.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Handles one message of the game window; true when handled, with the
// message's result in `result`. Unhandled messages go to DefWindowProcW.
using MessageHandler = bool (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The handler for messages from now on; null: every message to the default.
void setMessageHandler(MessageHandler handler);

// The game window, or null when none is open.
HWND glWindowHandle();

// Whether the game window is fullscreen now.
bool glWindowFullscreen();

// The picture's size in pixels (the request's client area, the window's at
// scale 1); 0 x 0 without a window.
SIZE glWindowPictureSize();

// The GL context's renderer (GL_RENDERER); empty for a window without GL.
const std::string& glWindowRenderer();

// The window's pixels were lost (WM_PAINT): a picture window paints its
// bars again with the next picture.
void glWindowExposed();

}  // namespace platform::win32
