// The player's comforts beside the game's rules: pause, mute, fullscreen,
// the help and the options, and remembering the choices, with the input
// policy whose keys the options choose. None of them touches a tick or a
// file of the game: a paused run runs the same ticks with the same keys as
// one never paused, and its replay is the same.
#pragma once

#include <string>

#include "app/input_policy.h"
#include "app/options_menu.h"
#include "app/pause_menu.h"
#include "app/session.h"
#include "app/settings.h"
#include "game/game.h"
#include "game/tick.h"
#include "platform/platform.h"

class Comforts {
 public:
  // `settings` are the ones the window was opened with; `remembered` what
  // the settings file held (written again only when they differ). An empty
  // `settingsFolder` remembers nothing. Applies the volumes and the keys
  // (a key name no key can be given gives the game's own key, and stays in
  // the settings).
  Comforts(const Settings& settings, const Settings& remembered, std::string settingsFolder);

  // Acts on a request: P pauses or resumes a run or a replay; a live run
  // pauses when the window loses the focus; M mutes or sounds again; F11 or
  // Alt+Enter switches between the window and fullscreen (and fullscreen
  // left by the system is left here too); F1 shows the "how
  // to play" screen (pausing a run or a replay) or closes it; F2 does the
  // same with the options. The choices of M, F11 and the options are
  // remembered at once.
  void command(Game& game, PlayerCommand command);
  // A key pressed while the options are up (OptionsMenu::press), applied.
  void keyPressed(const KeyPress& press);

  // One frame: the session's ticks (the first with `command`), then the
  // picture with the frame rate `framesPerSecond`. Paused: no tick runs and
  // the frozen picture is drawn under "PAUSE". Esc ends a pause, and its
  // ticks then take it as always (back to the title on release). With the
  // help or the options up no tick runs in any mode; Esc closes them (a run
  // stays paused) and reaches the game only once let go and pressed again.
  // On the help, a press of an arrow turns the page back (Left, Up) or on
  // (Right, Down), and the action turns it on, closing it after the last
  // (the action then reaches the game only once let go). Until a live run
  // that scored has ended, the title and START teach the action; that run
  // is remembered as learnt.
  // Esc in a live run (paused or not) opens the pause menu instead, under
  // which no tick runs: CONTINUE goes on with the run, END RUN hands the
  // game the Esc that ends it as always. The keys held as the menu closes
  // reach no tick until let go.
  // Returns whether ticks ran.
  bool frameStep(Session& session, const TickCommand& command, int framesPerSecond);

  // Writes the settings if they differ from what the file holds; a failure
  // is one line on stderr and nothing else.
  void remember();

  // What the window tells beside the game's picture of `session` now (the
  // frame step draws it).
  FrameGuide guide(const Session& session) const;

  bool paused() const { return paused_; }
  bool helpShown() const { return help_; }
  int helpPage() const { return helpPage_; }
  bool optionsShown() const { return options_; }
  bool pauseMenuShown() const { return pauseMenu_; }
  // Opens the pause menu over the run now (a run taken up again starts
  // under it); what `now` holds chooses nothing.
  void openPauseMenu(const TickCommand& now);
  const Settings& settings() const { return settings_; }
  // The input policy, whose keys the settings and the options bind.
  InputPolicy& input() { return input_; }

 private:
  void setPaused(bool paused);
  // The help or the options open (a run pauses) or close.
  void showHelp(Game& game, bool shown);
  void showOptions(Game& game, bool shown);
  void applyVolumes() const;
  // The help's page turned by this frame's presses of `keys` (held slots);
  // the action on the last page closes the help.
  void turnHelpPage(KeyMask keys);
  // A live run that ended with points teaches once and for all.
  void learnFrom(const Session& session);
  // Binds the key of `which`; false (the game's own key kept) for a name
  // no key can be given.
  bool applyKey(int which);

  Settings settings_;
  Settings remembered_;
  InputPolicy input_;
  int windowScale_ = 1;  // the window's scale now, as F2's row shows it, kMinScale..kMaxScale
  std::string folder_;
  bool paused_ = false;
  bool help_ = false;        // the "how to play" screen is up
  bool options_ = false;     // the options are up
  OptionsMenu menu_;
  bool holdEscape_ = false;  // Esc closed the help or the options and is not yet let go
  int helpPage_ = 0;         // the help's page, 0..kHelpPages-1
  KeyMask helpKeysBefore_ = 0;  // the slots held at the help's last frame
  bool holdAction_ = false;  // the action closed the help and is not yet let go
  int runsSeen_ = 0;         // the session's finished runs already learnt from
  bool leagueTableKey_ = false;  // L was pressed since the last frame
  // The pause menu's part of a frame: false when the menu is up or has
  // just closed, so that no tick runs in this frame.
  bool pauseMenuFrame(const Game& game, TickCommand& given);
  void closePauseMenu(KeyMask held);
  bool pauseMenu_ = false;     // the pause menu is up
  PauseMenu pauseChoice_;
  KeyMask swallowed_ = 0;      // slots held as the pause menu closed, not yet let go
  bool passEscape_ = false;    // END RUN: the next tick gets Esc held
};
