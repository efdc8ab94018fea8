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

// Pumps events and returns once `lengthMs` have passed since the previous
// wait returned.
void waitFrame(FramePacer& pacer, std::uint32_t lengthMs, LoopHost& host);

// Runs frames until the host asks to quit (tested before the first and
// after each pass).
void runFrames(FramePacer& pacer, LoopHost& host);

// Creates the Session, runs the loop with the player's comforts around each
// frame, destroys the Session.
void runMainLoop(const SessionOptions& options, Comforts& comforts);

// What the window's events leave for the next frame.
struct WindowInput {
  bool closeRequested = false;  // the window was closed
  bool buttonDown = false;      // the left button is down over the window
  // A pointer place came that no tick has taken yet; where, in client pixels.
  bool pointerMoved = false;
  std::uint16_t pointerX = 0;
  std::uint16_t pointerY = 0;
};

// The window procedure: pointer, button and close (commands are the
// comforts', not its own).
void windowProcedure(WindowInput& input, const platform::Event& event);
