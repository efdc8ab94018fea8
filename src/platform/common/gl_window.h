// The SDL window with its GL context, shared by the desktop window and the
// headless offscreen one.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

bool openGlWindow(const WindowRequest& request, bool visible, std::string& error);
int glWindowSamples();
void swapGlWindow();
void closeGlWindow();

}  // namespace platform
