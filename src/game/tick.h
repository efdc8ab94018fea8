// One tick of 1/60 s: what the outside feeds it and what it asks of the
// outside. The tick itself only changes the Game; sounds, music, drawing
// and files are the caller's, acted on right after the tick in the order
// given here, which is the order in which the rules ask for them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game.h"
#include "game/score_types.h"
#include "shared/level_up_event.h"
#include "shared/sound_effect_id.h"

// Everything the player fed one tick.
struct TickCommand {
  // The slots down on the devices (keyboard, pads, a script); the pointer's
  // button is slot KeyMouse.
  KeyMask keys = 0;
  // A pointer place came since the last tick: before anything else, the
  // tick maps it onto the menu rows.
  bool pointerMoved = false;
  // Where, in client pixels of the 640 x 480 picture: negative left of or
  // above it, 640 or 480 and more right of or below it.
  int pointerX = 0;
  int pointerY = 0;
};

// What one tick asks of the outside, each in the order the rules asked.
struct TickOutput {
  // The music, in this order: restart it (back to the title), feed it (every
  // tick outside the title), then switch its section for a level-up from
  // `musicSectionFrom` (-1: no switch).
  bool musicRestart = false;
  bool musicFeed = false;
  int musicSectionFrom = -1;
  // The effects to play, in order, at full volume.
  std::vector<SoundEffectId> effects;
  // The tick's level-up, None without one.
  LevelUpEvent levelUp = LevelUpEvent::None;
  // A live run has ended: put `finishedRun` into the table and save it with
  // Game::replay, which holds the run's events until the next run is built.
  bool runFinished = false;
  ScoreEntry finishedRun;  // the run's points and level as it ended
  // A replay has started: load "replay.dat" into Game::replay before the
  // next tick, which is the first to read it.
  bool replayWanted = false;
  // With replayWanted: the replay is the last run's, not the best run's.
  bool lastRunReplay = false;
  // RESUME was chosen: the run a close cut short is to be taken up (the
  // tick changed nothing else).
  bool resumeWanted = false;
  // GAME START was chosen while RESUME was offered: the run that waited is
  // given up.
  bool resumeDeclined = false;
};

// Runs one tick. Changes nothing but `game`.
TickOutput runTick(Game& game, const TickCommand& command);

// How many ticks this frame runs: ten while a replay plays with Ctrl held
// (as of the last tick), else one.
int ticksPerFrame(const Game& game);
