/*
 * Paces the frames and carries the window's events to the game. Each pass of runFrames waits out
 * one frame length, pumping events into the host meanwhile, then runs the host's frame step and
 * counts it. GameHost::dispatch gathers pointer, button and close state in a WindowInput, and the
 * next frameStep makes one TickCommand of it. The waiting and the counting keep their clocks in
 * the same FramePacer.
 */
#include "app/main_loop.h"

#include <memory>

#include "app/device_keys.h"
#include "app/first_frame.h"
#include "app/pointer_filter.h"
#include "render/renderer.h"

void waitFrame(FramePacer& pacer, std::uint32_t lengthMs, LoopHost& host) {
  if (pacer.firstWait) {
    // Read before the preparation, so that work eats into the wait: 10 ms of it leaves 6 of a
    // first wait of 16 ms.
    pacer.lastFrameEnd = platform::nowMs();
    pacer.firstWait = false;
    host.prepareFirstFrame();
  }
  std::uint32_t now;
  do {
    platform::Event event;
    // At most one event a pass, but the body runs at least once, so even a late frame takes an
    // event if there is one.
    if (platform::pollEvent(event)) host.dispatch(event);
    if (lengthMs != 0) platform::sleepMs(1);
    now = platform::nowMs();
  } while (now < pacer.lastFrameEnd + lengthMs);
  // The next wait counts from the real end of this one, so a late frame is not made up for by
  // shorter ones.
  pacer.lastFrameEnd = platform::nowMs();
}

std::uint32_t nextFrameLength(FramePacer& pacer) {
  pacer.pacingPhase = (pacer.pacingPhase + 1) % 3;
  // Phases 1, 2 and 0 give 16, 17 and 17 ms: three frames in 50 ms, which is 60 a second in whole
  // milliseconds.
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
    // The bare count, not scaled to the window's length: 60 frames in 1010 ms show as 60.
    pacer.framesPerSecond = pacer.frameCounter;
    pacer.frameCounter = 0;
  }
}

void runFrames(FramePacer& pacer, LoopHost& host) {
  if (host.quitRequested()) return;
  do {
    waitFrame(pacer, nextFrameLength(pacer), host);
    host.frameStep(pacer.framesPerSecond);
    countFrame(pacer);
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
      // Outlasts the release: a click that begins and ends within one wait leaves buttonDown
      // false, yet frameStep still reports the button down for one frame.
      input.buttonPressed = true;
      break;
    case platform::EventType::ButtonUp:
      input.buttonDown = false;
      break;
    case platform::EventType::Command:
      break;  // the player's comforts, not the game's (Comforts)
    case platform::EventType::WindowChanged:
      break;  // the pointer filter's (PointerFilter)
    case platform::EventType::KeyPressed:
      break;  // the options' (Comforts), while they are up
  }
}

void GameHost::dispatch(const platform::Event& event) {
  // A dropped pointer report goes no further, so the last accepted place and pointerMoved stay as
  // they were.
  if (!pointer_.passes(event)) return;
  if (event.type == platform::EventType::Command) comforts_.command(session_.game(), event.command);
  if (event.type == platform::EventType::KeyPressed) comforts_.keyPressed(event.keyCode);
  windowProcedure(input_, event);
}

// The driver readies what the first picture draws with (on a software
// rasteriser: compiles or loads its shaders) during the first wait,
// rather than after it.
void GameHost::prepareFirstFrame() {
  if (const Renderer* renderer = session_.renderer()) {
    ::prepareFirstFrame(*renderer, session_.frame(), session_.dataFolder());
  }
}

void GameHost::frameStep(int framesPerSecond) {
  TickCommand command;
  command.keys = readDeviceKeys(input_.buttonDown || input_.buttonPressed);
  input_.buttonPressed = false;
  command.pointerMoved = input_.pointerMoved;
  command.pointerX = input_.pointerX;
  command.pointerY = input_.pointerY;
  // A paused frame runs no tick: the pointer's place waits for one.
  if (comforts_.frameStep(session_, command, framesPerSecond)) input_.pointerMoved = false;
  // Loaded after the first frame step, so reading the sounds does not hold back the first picture.
  if (deferredAudio_) {
    session_.loadAudio();
    deferredAudio_ = false;
  }
}

bool GameHost::quitRequested() const { return input_.closeRequested || session_.game().quitRequested != 0; }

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
