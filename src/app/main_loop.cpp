#include "app/main_loop.h"

#include <string>
#include <utility>

#include "app/device_keys.h"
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

std::uint32_t nextFrameLength(FramePacer& pacer) {
  pacer.pacingPhase = (pacer.pacingPhase + 1) % 3;
  return 17 - static_cast<std::uint32_t>(pacer.pacingPhase % 2);
}

void countFrame(FramePacer& pacer) {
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
}

void runFrames(FramePacer& pacer, LoopHost& host) {
  if (quitRequested) return;
  do {
    waitFrame(pacer, nextFrameLength(pacer), host);
    host.frameStep();
    countFrame(pacer);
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
  }
}

GameHost::GameHost(Game& game, Comforts& comforts, std::string audioFolder)
    : game_(game), comforts_(comforts), audioFolder_(std::move(audioFolder)) {}

void GameHost::dispatch(const platform::Event& event) {
  if (event.type == platform::EventType::Command) comforts_.command(game_, event.command);
  windowProcedure(&game_, event);
}

// The driver readies what the first picture draws with (on a software
// rasteriser: compiles or loads its shaders) during the first wait,
// rather than after it.
void GameHost::prepareFirstFrame() {
  if (game_.renderer) game_.renderer->prepare(frameOf(game_));
}

void GameHost::frameStep() {
  comforts_.frameStep(game_, readDeviceKeys());
  if (!audioFolder_.empty()) {
    loadAudio(game_, audioFolder_);
    audioFolder_.clear();
  }
}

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
