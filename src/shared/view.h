// The fixed picture: the window's client area and how view units map onto it.
#pragma once

// The fixed client area of the window, in pixels.
constexpr int clientWidth = 640;
constexpr int clientHeight = 480;
