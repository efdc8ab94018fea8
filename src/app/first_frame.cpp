#include "app/first_frame.h"

#include <thread>

#include "platform/platform.h"
#include "render/frame.h"
#include "render/renderer.h"

void prepareFirstFrame(const Renderer& renderer, const Frame& frame, const std::string& dataFolder) {
  // A GPU compiles in a blink, and a driver there has threads of its own.
  if (!platform::softwareRasteriser()) {
    renderer.prepare(frame);
    return;
  }
  std::thread helper([&frame, &dataFolder] {
    const platform::SideContext side;
    if (!side.made()) return;
    const Renderer second(dataFolder, false);  // what it cannot read, the first said
    second.prepareTexturedDraws(frame);
  });
  renderer.prepare(frame);
  helper.join();
}
