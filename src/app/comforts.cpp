/*
 * Stands between the window's commands, the loop's frames and the session. command() changes the
 * pause, the mute or the fullscreen state, and frameStep() then lets the session tick, or not,
 * before the picture is drawn. Mute and fullscreen live in the settings and are saved through
 * remember(), which compares them with what the file is known to hold; the pause lives only in
 * this object.
 */
#include "app/comforts.h"

#include <cstdio>
#include <utility>

#include "platform/audio.h"

Comforts::Comforts(const Settings& settings, const Settings& remembered, std::string settingsFolder)
    : settings_(settings), remembered_(remembered), folder_(std::move(settingsFolder)) {
  platform::setAudioMuted(settings_.muted);
}

void Comforts::setPaused(bool paused) {
  paused_ = paused;
  // The sounds and the music stand with the run, and go on from there.
  platform::setAudioPaused(paused);
}

void Comforts::command(Game& game, platform::Command command) {
  const bool inRun = game.mode == GameMode::Play;
  switch (command) {
    case platform::Command::Pause:
      // A pause begins only in Play, but can be lifted in whatever mode the game is.
      if (paused_ || inRun) setPaused(!paused_);
      break;
    case platform::Command::FocusLost:
      // A replay watches itself; only a live run would be lost.
      if (inRun && game.replaying == 0 && !paused_) setPaused(true);
      break;
    case platform::Command::Mute:
      settings_.muted = !settings_.muted;
      platform::setAudioMuted(settings_.muted);
      remember();
      break;
    case platform::Command::Fullscreen:
      // The setting flips only once the platform reports success, so a refused switch changes and
      // saves nothing.
      if (platform::setFullscreen(!settings_.fullscreen)) {
        settings_.fullscreen = !settings_.fullscreen;
        remember();
      }
      break;
    case platform::Command::None:
      break;
  }
}

bool Comforts::frameStep(Session& session, const TickCommand& command, int framesPerSecond) {
  // Comes before `ticked` is read, so the frame that sees Esc already runs its ticks with Esc in
  // the mask.
  if (paused_ && (command.keys & keyBit(KeyEscape))) setPaused(false);
  const bool ticked = !paused_;
  if (ticked) session.runFrame(command);
  Frame frame = session.frame();
  frame.framesPerSecond = framesPerSecond;
  frame.paused = paused_;
  session.draw(frame);
  return ticked;
}

void Comforts::remember() {
  if (folder_.empty() || settings_ == remembered_) return;
  std::string error;
  if (!saveSettings(folder_, settings_, error)) {
    std::fprintf(stderr, "morvandel: the settings were not kept (%s)\n", error.c_str());
    return;
  }
  // Reached only after a good write: after a failure the two still differ, and the next call tries
  // again.
  remembered_ = settings_;
}
