// The first frame made ready before the window shows it.
#pragma once

#include <string>

class Renderer;
struct Frame;

// Has the driver ready everything `frame` draws with (Renderer::prepare).
// On a software rasteriser, where that means compiling shaders, a second
// thread with a context and a renderer of its own (its textures from
// `dataFolder`) takes on its textured draws meanwhile
// (Renderer::prepareTexturedDraws). Returns once both are done.
void prepareFirstFrame(const Renderer& renderer, const Frame& frame, const std::string& dataFolder);
