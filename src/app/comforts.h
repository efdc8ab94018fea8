// The player's comforts beside the game's rules: pause, mute and fullscreen,
// and remembering the choices. None of them touches a key mask, a tick or a
// file of the game: a paused run runs the same ticks with the same keys as
// one never paused, and its replay is the same.
#pragma once

#include <string>

#include "app/session.h"
#include "app/settings.h"
#include "game/game.h"
#include "game/tick.h"
#include "platform/platform.h"

class Comforts {
 public:
  // `settings` are the ones the window was opened with; `remembered` what
  // the settings file held (written again only when they differ). An empty
  // `settingsFolder` remembers nothing.
  Comforts(const Settings& settings, const Settings& remembered, std::string settingsFolder);

  // Acts on a request: P pauses or resumes a run or a replay; a live run
  // pauses when the window loses the focus; M mutes or sounds again; F11 or
  // Alt+Enter switches between the window and fullscreen. The choices of M
  // and F11 are remembered at once.
  void command(Game& game, platform::Command command);

  // One frame: the session's ticks (the first with `command`), then the
  // picture with the frame rate `framesPerSecond`. Paused: no tick runs and
  // the frozen picture is drawn under "PAUSE". Esc ends a pause, and its
  // ticks then take it as always (back to the title on release). Returns
  // whether ticks ran.
  bool frameStep(Session& session, const TickCommand& command, int framesPerSecond);

  // Writes the settings if they differ from what the file holds; a failure
  // is one line on stderr and nothing else.
  void remember();

  bool paused() const { return paused_; }
  const Settings& settings() const { return settings_; }

 private:
  void setPaused(bool paused);

  Settings settings_;
  Settings remembered_;
  std::string folder_;
  bool paused_ = false;
};
