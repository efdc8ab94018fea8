/*
 * Owns the game with its renderer, sounds, music and league parts, and carries out what each tick
 * asks for. `runFrame` runs the frame's ticks; `tick` passes each output to `act`, which plays the
 * audio, records a finished run and loads or resumes runs. A run cut short is written by
 * `keepRunCutShort`, offered on the title by `offerKeptRuns` at the next start, and taken up by
 * `resume`. Renderer, audio and league may each be absent, so their pointers are tested before
 * use.
 */
#include "app/session.h"

#include "app/league_client.h"
#include "app/league_table.h"
#include <cstdio>

#include "audio/music.h"
#include "audio/sound.h"
#include "game/files.h"
#include "game/frame_fill.h"
#include "game/last_run.h"
#include "game/save_folder.h"
#include "game/title_menu.h"
#include "platform/platform.h"
#include "render/renderer.h"

// The game must exist before the outbox, whose path comes from its saveFolder, and before
// `offerKeptRuns`, which writes to its title menu.
Session::Session(const SessionOptions& options)
    : dataFolder_(options.dataFolder.empty() ? platform::programFolder() : options.dataFolder) {
  if (options.withRenderer) renderer_ = std::make_unique<Renderer>(dataFolder_);
  if (!options.deferAudio) loadAudio();
  game_ = createGame(options.game);
  if (!options.leagueSecretFolder.empty()) {
    league_ = std::make_unique<LeagueClient>(game_->saveFolder + "/outbox", options.leagueSecretFolder);
    leagueTable_ = std::make_unique<LeagueTable>();
  }
  keepRuns_ = options.keepRuns;
  if (keepRuns_) offerKeptRuns();
}

Session::~Session() {
  game_.reset();
  renderer_.reset();
  sounds_.reset();
  music_.reset();  // stops playback and frees its buffers
}

// Makes only what is still null, so a later call, as after a deferred start, does not load
// anything twice.
void Session::loadAudio() {
  if (!sounds_) sounds_ = std::make_unique<SoundBank>(dataFolder_);
  if (!music_) music_ = std::make_unique<MusicStream>(dataFolder_);
}

// Runs the ticks one frame is worth and returns their number. The slots go to every tick but the
// pointer's move only to the first, so one move is not taken twice. A level-up from any of the
// ticks lasts for the whole frame.
int Session::runFrame(const TickCommand& command) {
  const int ticks = ticksPerFrame(*game_);
  levelUp_ = LevelUpEvent::None;
  TickCommand next = command;
  for (int i = 0; i < ticks; ++i) {
    const TickOutput out = tick(next);
    if (out.levelUp != LevelUpEvent::None) levelUp_ = out.levelUp;
    next.pointerMoved = false;
  }
  return ticks;
}

TickOutput Session::tick(const TickCommand& command) {
  TickOutput out = runTick(*game_, command);
  act(out);
  // `keptInPlay_` is set when a run was written but the program went on, as may happen after the
  // system's warning that it is ending.
  if (keptInPlay_ && game_->mode != GameMode::Play) {
    // The run it kept went on here and is over: the file would offer it again.
    keptInPlay_ = false;
    forgetKeptRun(*game_);
  }
  return out;
}

void Session::act(const TickOutput& out) {
  if (music_) {
    if (out.musicRestart) music_->restart();
    if (out.musicFeed && music_->ok) music_->feed();
    if (out.musicSectionFrom >= 0) selectMusicSection(*music_, out.musicSectionFrom);
  }
  if (sounds_) {
    for (SoundEffectId id : out.effects) sounds_->play(id, 1.0f);
  }
  // A new run clears the rank of the last one, so an old place does not linger.
  if (game_->mode == GameMode::Play) finishedRunRank_ = -1;
  if (out.runFinished) {
    // Comes first, because the rank below is read from `newRank` once the run has been recorded.
    lastRunSaved_ = recordFinishedRun(*game_, out.finishedRun);
    ++runsFinished_;
    // A run without points is in the table but sets no record.
    const bool inTable = lastRunSaved_ && out.finishedRun.score > 0 && game_->newRank >= 0 &&
                         game_->newRank < kScoreFileEntries;
    finishedRunRank_ = inTable ? game_->newRank : -1;
  }
  if (out.runFinished && league_) league_->submit(replayFileBytes(*game_), game_->playerName);
  if (out.runFinished && keepRuns_) keepLastRun();
  if (out.replayWanted && out.lastRunReplay) {
    loadLastRun(*game_);
  } else if (out.replayWanted) {
    loadReplay(*game_);
  }
  if (out.resumeDeclined) {
    kept_ = KeptRun{};
    forgetKeptRun(*game_);
  }
  // Last, so that a run resumed here is not touched by the other requests of this tick.
  if (out.resumeWanted) resume();
}

void Session::offerKeptRuns() {
  Game& game = *game_;
  game.lastRunExists = ::lastRunSaved(game) ? 1 : 0;
  switch (readKeptRun(game, kept_)) {
    case KeptRunFile::Missing:
      break;
    case KeptRunFile::Read:
      game.resumeExists = 1;
      game.menuCursor = MenuResume;
      break;
    case KeptRunFile::Damaged: {
      const std::string aside = setKeptRunAside(game);
      // The joined string is a temporary that lives until fprintf returns, so its c_str() is good
      // for the call.
      std::fprintf(stderr, "morvandel: %s/%s is no run this game kept; %s\n", game.saveFolder.c_str(), kKeptRunFileName,
                   aside.empty() ? "it is not offered" : ("it was set aside as " + aside).c_str());
      break;
    }
  }
  // After the flags are set, so that the layout is made with them.
  layOutTitleMenu(game);
}

void Session::keepLastRun() {
  std::string error;
  if (saveLastRun(*game_, error)) {
    game_->lastRunExists = 1;
    layOutTitleMenu(*game_);
  } else {
    std::fprintf(stderr, "morvandel: the last run's replay was not kept (%s)\n", error.c_str());
  }
}

// Plays the kept run back into the game and sets the music to its section, if it gives one. When
// the playback fails, the title loses its resume row and marks the game's start. Either way the
// kept run is then forgotten, so it can be taken up only once.
void Session::resume() {
  int section = -1;
  Game& game = *game_;
  if (resumeKeptRun(game, kept_, section)) {
    resumed_ = true;
    if (music_) {
      music_->restart();
      if (section >= 0) selectMusicSection(*music_, section);
    }
  } else {
    std::fprintf(stderr, "morvandel: the run kept in %s/%s does not play back to where it stood; it was dropped\n",
                 game.saveFolder.c_str(), kKeptRunFileName);
    game.resumeExists = 0;
    game.menuCursor = MenuGameStart;
    layOutTitleMenu(game);
  }
  kept_ = KeptRun{};
  forgetKeptRun(game);
}

// Writes the run in play, if runs are kept and this one can be. The main loop calls it after its
// last frame and also hands it to the system's ending callback, so it may run more than once in a
// session.
void Session::keepRunCutShort() {
  if (!keepRuns_ || !runCanBeKept(*game_)) return;
  std::string error;
  const bool kept = keepRun(*game_, error);
  keptInPlay_ = kept;
  if (!kept) std::fprintf(stderr, "morvandel: the run in play was not kept (%s)\n", error.c_str());
}

// Reading clears the flag: the caller learns of a resumed run once.
bool Session::takeResumed() {
  const bool resumed = resumed_;
  resumed_ = false;
  return resumed;
}

// Adds to the game's own frame what only the session knows. The unsaved notice and the league's
// line show at game over, the league table on the title.
Frame Session::frame() const {
  Frame f = frameOf(*game_);
  f.levelUp = levelUp_;
  f.notSaved = !lastRunSaved_ && game_->mode == GameMode::GameOver;
  if (league_ && game_->mode == GameMode::GameOver) f.league = league_->line();
  if (leagueTable_ && game_->mode == GameMode::Title) f.leagueTable = leagueTable_->frame();
  return f;
}

void Session::draw(const Frame& frame) {
  if (renderer_) renderer_->drawFrame(frame);
}
