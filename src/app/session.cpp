#include "app/session.h"

#include "app/league_client.h"
#include "app/league_table.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/files.h"
#include "game/frame_fill.h"
#include "game/save_folder.h"
#include "platform/platform.h"
#include "render/renderer.h"

Session::Session(const SessionOptions& options)
    : dataFolder_(options.dataFolder.empty() ? platform::programFolder() : options.dataFolder) {
  if (options.withRenderer) renderer_ = std::make_unique<Renderer>(dataFolder_);
  if (!options.deferAudio) loadAudio();
  game_ = createGame(options.game);
  if (!options.leagueSecretFolder.empty()) {
    league_ = std::make_unique<LeagueClient>(game_->saveFolder + "/outbox", options.leagueSecretFolder);
    leagueTable_ = std::make_unique<LeagueTable>();
  }
}

Session::~Session() {
  game_.reset();
  renderer_.reset();
  sounds_.reset();
  music_.reset();  // stops playback and frees its buffers
}

void Session::loadAudio() {
  if (!sounds_) sounds_ = std::make_unique<SoundBank>(dataFolder_);
  if (!music_) music_ = std::make_unique<MusicStream>(dataFolder_);
}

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
  if (game_->mode == GameMode::Play) finishedRunRank_ = -1;
  if (out.runFinished) {
    lastRunSaved_ = recordFinishedRun(*game_, out.finishedRun);
    ++runsFinished_;
    // A run without points is in the table but sets no record.
    const bool inTable = lastRunSaved_ && out.finishedRun.score > 0 && game_->newRank >= 0 &&
                         game_->newRank < kScoreFileEntries;
    finishedRunRank_ = inTable ? game_->newRank : -1;
  }
  if (out.runFinished && league_) league_->submit(replayFileBytes(*game_), game_->playerName);
  if (out.replayWanted) loadReplay(*game_);
}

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
