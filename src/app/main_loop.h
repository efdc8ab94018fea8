// The fixed 60 Hz loop: frames of 16, 17, 17 ms, one event per pump pass
// with a 1 ms sleep, and the frames-per-second count.
#pragma once

#include <cstdint>
#include <string>

#include "app/comforts.h"
#include "game/game.h"
#include "platform/platform.h"

// What the loop drives: the window procedure and the game's frame step.
class LoopHost {
 public:
  virtual void dispatch(const platform::Event& event) = 0;
  virtual void frameStep() = 0;
  // Once, at the start of the first wait: work the first frame needs done
  // while that wait runs out (the wait still lasts its whole length).
  virtual void prepareFirstFrame() {}

 protected:
  ~LoopHost() = default;
};

struct FramePacer {
  bool firstPass = true;
  bool firstWait = true;
  int pacingPhase = 0;          // 0, 1 or 2
  int frameCounter = 0;         // frames in the current measuring window
  std::uint32_t windowStart = 0;   // clock at the start of the measuring window
  std::uint32_t lastFrameEnd = 0;  // clock at the end of the previous wait
};

// The game as the loop drives it: events to the comforts and the window
// procedure, and the frame step on the devices' keys.
class GameHost final : public LoopHost {
 public:
  // `audioFolder` is where the sounds come from after the first frame, when
  // the game was created without them; empty when it was not.
  GameHost(Game& game, Comforts& comforts, std::string audioFolder);
  void dispatch(const platform::Event& event) override;
  void prepareFirstFrame() override;
  void frameStep() override;

 private:
  Game& game_;
  Comforts& comforts_;
  std::string audioFolder_;
};

// The length of the next frame in ms: 16, 17, 17 in turn, 50 ms for every
// three frames.
std::uint32_t nextFrameLength(FramePacer& pacer);
// Counts a frame that has run into framesPerSecond's one-second window.
void countFrame(FramePacer& pacer);

// Pumps events and returns once `lengthMs` have passed since the previous
// wait returned.
void waitFrame(FramePacer& pacer, std::uint32_t lengthMs, LoopHost& host);

// Runs frames until quitRequested is set (tested after each pass).
void runFrames(FramePacer& pacer, LoopHost& host);

// Creates the Game, runs the loop with the player's comforts around each
// frame, destroys the Game.
void runMainLoop(const GameOptions& options, Comforts& comforts);

// The window procedure: pointer, button and close (commands are the
// comforts', not its own).
void windowProcedure(Game* game, const platform::Event& event);
