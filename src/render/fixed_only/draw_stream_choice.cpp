// Where the system's GL library exports GL 1.1 alone (Windows' opengl32),
// the fixed-function stream draws every frame.
#include "render/draw_stream_fixed.h"

std::unique_ptr<DrawStream> makeDrawStream() { return std::make_unique<FixedDrawStream>(); }
