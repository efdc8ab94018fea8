#include "app/main_loop.h"

#include <string>
#include <utility>

#include "app/device_keys.h"
#include "app/pointer_filter.h"
#include "game/frame_fill.h"
#include "game/input.h"
#include "game/shell.h"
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
  if (quitRequested) return;
  do {
    pacer.pacingPhase = (pacer.pacingPhase + 1) % 3;
    const std::uint32_t length = 17 - static_cast<std::uint32_t>(pacer.pacingPhase % 2);
    waitFrame(pacer, length, host);
    host.frameStep();
    if (pacer.firstPass) {
      pacer.windowStart = platform::nowMs();
      pacer.firstPass = false;
    }
    pacer.frameCounter += 1;
    if (platform::nowMs() > pacer.windowStart + 1000) {
      pacer.windowStart = platform::nowMs();
      framesPerSecond = pacer.frameCounter;
      pacer.frameCounter = 0;
    }
  } while (!quitRequested);
}

void windowProcedure(Game* game, const platform::Event& event) {
  switch (event.type) {
    case platform::EventType::WindowClosed:
      quitRequested = 1;
      break;
    case platform::EventType::PointerMoved:
      if (game) mapPointer(*game, event.x, event.y);
      break;
    case platform::EventType::ButtonDown:
      mouseButtonDown |= 1;
      break;
    case platform::EventType::ButtonUp:
      mouseButtonDown &= ~1;
      break;
    case platform::EventType::Command:
      break;  // the player's comforts, not the game's (Comforts)
    case platform::EventType::WindowChanged:
      break;  // the pointer filter's (PointerFilter)
  }
}

namespace {

class GameHost final : public LoopHost {
 public:
  // `audioFolder` is where the sounds come from after the first frame, when
  // the game was created without them; empty when it was not.
  GameHost(Game& game, Comforts& comforts, std::string audioFolder)
      : game_(game), comforts_(comforts), audioFolder_(std::move(audioFolder)) {}
  void dispatch(const platform::Event& event) override {
    if (!pointer_.passes(event)) return;
    if (event.type == platform::EventType::Command) comforts_.command(game_, event.command);
    if (event.type == platform::EventType::ButtonDown) buttonPressed_ = true;
    windowProcedure(&game_, event);
  }
  // The driver readies what the first picture draws with (on a software
  // rasteriser: compiles or loads its shaders) during the first wait,
  // rather than after it.
  void prepareFirstFrame() override {
    if (game_.renderer) game_.renderer->prepare(frameOf(game_));
  }
  void frameStep() override {
    comforts_.frameStep(game_, readDeviceKeys(buttonPressed_));
    buttonPressed_ = false;
    if (!audioFolder_.empty()) {
      loadAudio(game_, audioFolder_);
      audioFolder_.clear();
    }
  }

 private:
  Game& game_;
  Comforts& comforts_;
  std::string audioFolder_;
  PointerFilter pointer_;
  // The left button went down since the last frame: a click between two
  // frames still counts as held for one.
  bool buttonPressed_ = false;
};

}  // namespace

void runMainLoop(const GameOptions& options, Comforts& comforts) {
  platform::timerPeriodBegin();
  GameOptions deferred = options;
  deferred.deferAudio = true;
  std::unique_ptr<Game> game = createGame(deferred);
  GameHost host(*game, comforts, options.dataFolder.empty() ? platform::programFolder() : options.dataFolder);
  FramePacer pacer;
  runFrames(pacer, host);
  platform::timerPeriodEnd();
  game.reset();
}
