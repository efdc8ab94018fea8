// The fixed 60 Hz loop: frames of 16, 17, 17 ms, one event per pump pass
// with a 1 ms sleep, and the frames-per-second count.
#pragma once

#include <cstdint>

#include "app/comforts.h"
#include "app/session.h"
#include "platform/platform.h"

// What the loop drives: the window procedure and the game's frame step.
class LoopHost {
 public:
  virtual void dispatch(const platform::Event& event) = 0;
  // One frame; `framesPerSecond` is the count of the last whole second, 0
  // before the first.
  virtual void frameStep(int framesPerSecond) = 0;
  // Once, at the start of the first wait: work the first frame needs done
  // while that wait runs out (the wait still lasts its whole length).
  virtual void prepareFirstFrame() {}
  // Tested after each pass: the loop ends once it is true.
  virtual bool quitRequested() const = 0;

 protected:
  ~LoopHost() = default;
};

struct FramePacer {
  bool firstPass = true;
  bool firstWait = true;
  int pacingPhase = 0;          // 0, 1 or 2
  int frameCounter = 0;         // frames in the current measuring window
  int framesPerSecond = 0;      // frames in the last whole measuring window, 0 before the first
  std::uint32_t windowStart = 0;   // clock at the start of the measuring window
  std::uint32_t lastFrameEnd = 0;  // clock at the end of the previous wait
};

// The game as a loop drives it: events through the input policy to the
// comforts, frames on the commands it makes; the sounds and the music come
// after the first frame, so that the first picture shows sooner.
class GameHost final : public LoopHost {
 public:
  GameHost(Session& session, Comforts& comforts) : session_(session), comforts_(comforts) {}
  void dispatch(const platform::Event& event) override;
  void prepareFirstFrame() override;
  void frameStep(int framesPerSecond) override;
  bool quitRequested() const override;

 private:
  Session& session_;
  Comforts& comforts_;
  bool deferredAudio_ = true;
};

// The length of the next frame in ms: 16, 17, 17 in turn, 50 ms for every
// three frames.
std::uint32_t nextFrameLength(FramePacer& pacer);
// Counts a frame that has run into framesPerSecond's one-second window.
void countFrame(FramePacer& pacer);

// Pumps events and returns once `lengthMs` have passed since the previous
// wait returned.
void waitFrame(FramePacer& pacer, std::uint32_t lengthMs, LoopHost& host);

// Runs frames until the host asks to quit (tested before the first and
// after each pass).
void runFrames(FramePacer& pacer, LoopHost& host);

// Creates the Session, runs the loop with the player's comforts around each
// frame, destroys the Session.
void runMainLoop(const SessionOptions& options, Comforts& comforts);
