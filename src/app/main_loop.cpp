#include "app/main_loop.h"

#include <memory>

#include "app/first_frame.h"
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

void GameHost::dispatch(const platform::Event& event) {
  const EventMeaning meaning = comforts_.input().take(event);
  if (meaning.command != PlayerCommand::None) comforts_.command(session_.game(), meaning.command);
  if (meaning.keyPressed) comforts_.keyPressed(meaning.press);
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
  const TickCommand command = comforts_.input().takeCommand();
  // A paused frame runs no tick: the pointer's place waits for one.
  if (comforts_.frameStep(session_, command, framesPerSecond)) comforts_.input().pointerTaken();
  if (deferredAudio_) {
    session_.loadAudio();
    deferredAudio_ = false;
  }
}

bool GameHost::quitRequested() const { return comforts_.input().closeRequested() || session_.game().quitRequested != 0; }

void runMainLoop(const SessionOptions& options, Comforts& comforts) {
  platform::timerPeriodBegin();
  SessionOptions deferred = options;
  deferred.deferAudio = true;
  auto session = std::make_unique<Session>(deferred);
  // The system may end the program before the loop can (Windows' end of
  // the session): the run in play is kept then.
  platform::onSystemEnding([](void* s) { static_cast<Session*>(s)->keepRunCutShort(); }, session.get());
  GameHost host(*session, comforts);
  FramePacer pacer;
  runFrames(pacer, host);
  platform::onSystemEnding(nullptr, nullptr);
  // A close or a signal in the middle of a run: it waits for the next start.
  session->keepRunCutShort();
  platform::timerPeriodEnd();
  session.reset();
}
