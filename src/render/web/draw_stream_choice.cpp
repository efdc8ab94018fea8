// The browser's contexts have shaders alone.
#include "render/draw_stream_es2.h"

std::unique_ptr<DrawStream> makeDrawStream() { return std::make_unique<Es2DrawStream>(); }
