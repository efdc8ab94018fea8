#include "app/main_loop.h"

#include <memory>

#include "app/device_keys.h"
#include "render/renderer.h"

void waitFrame(FramePacer& pacer, std::uint32_t lengthMs, LoopHost& host) {
  if (pacer.firstWait) {
    pacer.lastFrameEnd = platform::nowMs();
    pacer.firstWait = false;
    host.prepareFirstFrame();
  }
  std::uint32_t now;
  do {
    platform::Event event;
    if (platform::pollEvent(event)) host.dispatch(event);
    if (lengthMs != 0) platform::sleepMs(1);
    now = platform::nowMs();
  } while (now < pacer.lastFrameEnd + lengthMs);
  pacer.lastFrameEnd = platform::nowMs();
}

void runFrames(FramePacer& pacer, LoopHost& host) {
  if (host.quitRequested()) return;
  do {
    pacer.pacingPhase = (pacer.pacingPhase + 1) % 3;
    const std::uint32_t length = 17 - static_cast<std::uint32_t>(pacer.pacingPhase % 2);
    waitFrame(pacer, length, host);
    host.frameStep(pacer.framesPerSecond);
    if (pacer.firstPass) {
      pacer.windowStart = platform::nowMs();
      pacer.firstPass = false;
    }
    pacer.frameCounter += 1;
    if (platform::nowMs() > pacer.windowStart + 1000) {
      pacer.windowStart = platform::nowMs();
      pacer.framesPerSecond = pacer.frameCounter;
      pacer.frameCounter = 0;
    }
  } while (!host.quitRequested());
}

void windowProcedure(WindowInput& input, const platform::Event& event) {
  switch (event.type) {
    case platform::EventType::WindowClosed:
      input.closeRequested = true;
      break;
    case platform::EventType::PointerMoved:
      input.pointerMoved = true;
      input.pointerX = event.x;
      input.pointerY = event.y;
      break;
    case platform::EventType::ButtonDown:
      input.buttonDown = true;
      break;
    case platform::EventType::ButtonUp:
      input.buttonDown = false;
      break;
    case platform::EventType::Command:
      break;  // the player's comforts, not the game's (Comforts)
  }
}

namespace {

class GameHost final : public LoopHost {
 public:
  // The sounds and the music come after the first frame: the window shows
  // its first picture sooner.
  GameHost(Session& session, Comforts& comforts) : session_(session), comforts_(comforts) {}
  void dispatch(const platform::Event& event) override {
    if (event.type == platform::EventType::Command) comforts_.command(session_.game(), event.command);
    windowProcedure(input_, event);
  }
  // The driver readies what the first picture draws with (on a software
  // rasteriser: compiles or loads its shaders) during the first wait,
  // rather than after it.
  void prepareFirstFrame() override {
    if (session_.renderer()) session_.renderer()->prepare(session_.frame());
  }
  void frameStep(int framesPerSecond) override {
    TickCommand command;
    command.keys = readDeviceKeys(input_.buttonDown);
    command.pointerMoved = input_.pointerMoved;
    command.pointerX = input_.pointerX;
    command.pointerY = input_.pointerY;
    // A paused frame runs no tick: the pointer's place waits for one.
    if (comforts_.frameStep(session_, command, framesPerSecond)) input_.pointerMoved = false;
    if (deferredAudio_) {
      session_.loadAudio();
      deferredAudio_ = false;
    }
  }
  bool quitRequested() const override { return input_.closeRequested || session_.game().quitRequested != 0; }

 private:
  Session& session_;
  Comforts& comforts_;
  bool deferredAudio_ = true;
  WindowInput input_;
};

}  // namespace

void runMainLoop(const SessionOptions& options, Comforts& comforts) {
  platform::timerPeriodBegin();
  SessionOptions deferred = options;
  deferred.deferAudio = true;
  auto session = std::make_unique<Session>(deferred);
  GameHost host(*session, comforts);
  FramePacer pacer;
  runFrames(pacer, host);
  platform::timerPeriodEnd();
  session.reset();
}
