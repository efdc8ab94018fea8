// libpng's error handlers for our readers and writers: libpng's own print
// and abort. An error jumps back to the setjmp of the call instead (the
// caller then fails that one image); warnings are dropped.
#pragma once

#include <png.h>

[[noreturn]] inline void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void onPngWarning(png_structp, png_const_charp) {}
