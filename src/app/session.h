// The game with what presents it: the renderer, the sound bank, the music
// and the save calls. The window's loop and the simulator each drive one,
// so a run sounds, saves and draws the same under both.
#pragma once

#include <memory>
#include <string>

#include "game/game.h"
#include "game/kept_run.h"
#include "game/tick.h"
#include "render/frame.h"

class LeagueClient;
class LeagueTable;
class Renderer;
class SoundBank;
class MusicStream;

struct SessionOptions {
  GameOptions game;
  // The folder of img/ and snd/; empty means the program folder.
  std::string dataFolder;
  // A renderer needs a current GL context; without one nothing is drawn.
  bool withRenderer = true;
  // Leaves the sound bank and the music to loadAudio, so that a window shows
  // its first frame sooner: the title plays no sound, and the music starts
  // with a run.
  bool deferAudio = false;
  // Sends each finished live run to the league once an address is given
  // (league()->setAddress), with its outbox in the save folder's "outbox"
  // and the secret in this folder; empty: no league.
  std::string leagueSecretFolder;
  // The player's game keeps more than the table: the last live run's
  // replay (LAST RUN REPLAY) and a live run the close cut short (RESUME),
  // offered on the title when their files are there. Off, nothing of them
  // is read, written or offered, as in the simulator.
  bool keepRuns = false;
};

class Session {
 public:
  // Creates the renderer, the sounds and the music (as the options ask),
  // then the game in Title mode.
  explicit Session(const SessionOptions& options);
  ~Session();  // the game, then the renderer, the sounds, the music
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Creates the sound bank and the music unless they exist.
  void loadAudio();

  // One tick, acted on as soon as it returns: the sounds it asked for play,
  // the music is fed or switched, a finished run is saved, a replay is
  // loaded. Returns what the tick asked for.
  TickOutput tick(const TickCommand& command);
  // One frame's ticks (ticksPerFrame, decided before the first). The first
  // tick gets `command`; the others only its keys. Returns the ticks run.
  int runFrame(const TickCommand& command);

  // At shut-down, or when the page may be going: a live run in play is
  // kept for the next start to take up (keepRuns only). A failure is one
  // line on stderr. Should the run play on after all (a page shown again)
  // and end here, the kept file goes as it ends.
  void keepRunCutShort();
  // True once after a kept run was taken up (RESUME), for the comforts to
  // put the pause menu over it.
  bool takeResumed();

  // What the picture shows now: the game's frame with the last frame's
  // level-up, and GAME OVER's NOT SAVED when the run could not be written. The frame rate and a pause are the caller's to add.
  Frame frame() const;
  // Draws `frame` when there is a renderer.
  void draw(const Frame& frame);

  Game& game() { return *game_; }
  const Game& game() const { return *game_; }
  Renderer* renderer() { return renderer_.get(); }
  // The folder of img/ and snd/ it reads.
  const std::string& dataFolder() const { return dataFolder_; }
  SoundBank* sounds() { return sounds_.get(); }
  MusicStream* music() { return music_.get(); }
  const MusicStream* music() const { return music_.get(); }
  // False when the last finished run could not be written to "score.dat" or
  // "replay.dat"; true before any run finished.
  bool lastRunSaved() const { return lastRunSaved_; }
  // Live runs finished (and put to the saves) since the session began.
  int runsFinished() const { return runsFinished_; }
  // The place (0 first) the last finished live run took in the saved
  // hiscore table; -1 when it entered none, scored nothing, was not saved,
  // or a run or a replay has started since.
  int finishedRunRank() const { return finishedRunRank_; }
  // The league's side of the game; null without one.
  LeagueClient* league() { return league_.get(); }
  // The league's table on the title; null without a league.
  LeagueTable* leagueTable() { return leagueTable_.get(); }

 private:
  void act(const TickOutput& out);
  // keepRuns: what the title offers from the files there at the start.
  void offerKeptRuns();
  void keepLastRun();
  void resume();

  std::string dataFolder_;
  std::unique_ptr<Renderer> renderer_;  // null without a GL context
  std::unique_ptr<SoundBank> sounds_;   // null until loadAudio when deferred
  std::unique_ptr<MusicStream> music_;  // null until loadAudio when deferred
  std::unique_ptr<Game> game_;
  std::unique_ptr<LeagueClient> league_;  // null without a league
  std::unique_ptr<LeagueTable> leagueTable_;  // null without a league
  // The last level-up of the last frame run, None without one.
  LevelUpEvent levelUp_ = LevelUpEvent::None;
  bool lastRunSaved_ = true;
  int runsFinished_ = 0;
  int finishedRunRank_ = -1;
  bool keepRuns_ = false;
  KeptRun kept_;          // the run RESUME takes up, read at the start
  bool resumed_ = false;  // a kept run was taken up and no one asked yet
  bool keptInPlay_ = false;  // keepRunCutShort wrote the run in play
};
