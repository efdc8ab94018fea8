#include "app/comforts.h"

#include <cstdio>
#include <utility>

#include "platform/audio.h"

Comforts::Comforts(const Settings& settings, const Settings& remembered, std::string settingsFolder)
    : settings_(settings), remembered_(remembered), folder_(std::move(settingsFolder)) {
  platform::setAudioMuted(settings_.muted);
  applyVolumes();
  // A name no key can have gives the game's own key; the file keeps it as
  // it is, since the player chose nothing.
  for (int i = 0; i < kBoundKeyCount; ++i) applyKey(i);
  // The row shows the scale the window got, which a small screen may have
  // brought down from the one asked for.
  windowScale_ = platform::windowScale() > 0 ? platform::windowScale() : settings_.scale;
}

namespace {

float share(int volume) { return static_cast<float>(volume) / static_cast<float>(kMaxVolume); }

}  // namespace

void Comforts::applyVolumes() const {
  platform::setAudioVolumes(share(settings_.musicVolume), share(settings_.effectsVolume));
}

bool Comforts::applyKey(int which) { return input_.bind(static_cast<BoundKey>(which), settings_.keys[which]); }

void Comforts::showHelp(Game& game, bool shown) {
  help_ = shown;
  if (shown) showOptions(game, false);
  if (shown && game.mode == GameMode::Play && !paused_ && !pauseMenu_) setPaused(true);
}

void Comforts::showOptions(Game& game, bool shown) {
  options_ = shown;
  if (!shown) return;
  help_ = false;
  menu_.open();
  if (game.mode == GameMode::Play && !paused_ && !pauseMenu_) setPaused(true);
}

void Comforts::keyPressed(const KeyPress& press) {
  if (!options_) return;
  const Settings before = settings_;
  // The row steps from the scale the window really has.
  settings_.scale = windowScale_;
  const OptionsMenu::Change change = menu_.press(press, settings_);
  if (change != OptionsMenu::Change::Scale) settings_.scale = before.scale;
  switch (change) {
    case OptionsMenu::Change::None:
      return;
    case OptionsMenu::Change::Close:
      options_ = false;
      holdEscape_ = true;  // the Esc that closed them is no Esc of the game's
      return;
    case OptionsMenu::Change::Volumes:
      applyVolumes();
      break;
    case OptionsMenu::Change::Scale:
      // The file keeps the scale chosen; a smaller screen shows less of it.
      windowScale_ = platform::setWindowScale(settings_.scale) ? platform::windowScale() : settings_.scale;
      break;
    case OptionsMenu::Change::Fullscreen:
      if (!platform::setFullscreen(settings_.fullscreen)) settings_.fullscreen = before.fullscreen;
      break;
    case OptionsMenu::Change::Key:
      for (int i = 0; i < kBoundKeyCount; ++i) {
        if (settings_.keys[i] != before.keys[i] && !applyKey(i)) settings_.keys[i] = before.keys[i];
      }
      break;
  }
  remember();
}

void Comforts::setPaused(bool paused) {
  paused_ = paused;
  // The sounds and the music stand with the run, and go on from there.
  platform::setAudioPaused(paused);
}

void Comforts::command(Game& game, PlayerCommand command) {
  const bool inRun = game.mode == GameMode::Play;
  switch (command) {
    case PlayerCommand::Pause:
      if (pauseMenu_) break;  // the menu is a pause already
      if (paused_ || inRun) setPaused(!paused_);
      break;
    case PlayerCommand::FocusLost:
      // A replay watches itself; only a live run would be lost.
      if (inRun && game.replaying == 0 && !paused_ && !pauseMenu_) setPaused(true);
      break;
    case PlayerCommand::Mute:
      settings_.muted = !settings_.muted;
      platform::setAudioMuted(settings_.muted);
      remember();
      break;
    case PlayerCommand::Fullscreen:
      if (platform::setFullscreen(!settings_.fullscreen)) {
        settings_.fullscreen = !settings_.fullscreen;
        remember();
      }
      break;
    case PlayerCommand::FullscreenLeft:
      if (settings_.fullscreen) {
        settings_.fullscreen = false;
        remember();
      }
      break;
    case PlayerCommand::Help:
      showHelp(game, !help_);
      break;
    case PlayerCommand::Options:
      showOptions(game, !options_);
      break;
    case PlayerCommand::None:
      break;
  }
}

bool Comforts::frameStep(Session& session, const TickCommand& command, int framesPerSecond) {
  const KeyMask escape = keyBit(KeyEscape);
  TickCommand given = command;
  if (holdEscape_) {
    holdEscape_ = (given.keys & escape) != 0;
    given.keys = static_cast<KeyMask>(given.keys & ~escape);
  }
  if (help_ && (given.keys & escape)) {
    help_ = false;
    holdEscape_ = true;
    given.keys = static_cast<KeyMask>(given.keys & ~escape);
  }
  // The options close on Esc's press event (keyPressed), not here.
  const bool menuLeftTicks = pauseMenuFrame(session.game(), given);
  if (paused_ && (given.keys & escape)) setPaused(false);
  const bool ticked = menuLeftTicks && !paused_ && !help_ && !options_;
  if (ticked) session.runFrame(given);
  // A run taken up again waits under the menu for the player to go on.
  if (ticked && session.takeResumed()) openPauseMenu(given);
  Frame frame = session.frame();
  frame.framesPerSecond = framesPerSecond;
  frame.paused = paused_;
  frame.help = help_;
  if (options_) frame.options = menu_.frame(settings_, windowScale_);
  frame.pauseMenu.shown = pauseMenu_;
  frame.pauseMenu.cursor = static_cast<int>(pauseChoice_.cursor());
  if (!ticked) frame.levelUp = LevelUpEvent::None;  // no tick ran: nothing new to flash
  session.draw(frame);
  return ticked;
}

void Comforts::openPauseMenu(const TickCommand& now) {
  pauseMenu_ = true;
  pauseChoice_.open(now);
  paused_ = false;  // the menu stands for the pause; CONTINUE goes on playing
  platform::setAudioPaused(true);
}

void Comforts::closePauseMenu(KeyMask held) {
  pauseMenu_ = false;
  swallowed_ = held;
  platform::setAudioPaused(false);
}

bool Comforts::pauseMenuFrame(const Game& game, TickCommand& given) {
  const KeyMask escape = keyBit(KeyEscape);
  // What closed the menu is no key of the game's until let go.
  swallowed_ = static_cast<KeyMask>(swallowed_ & given.keys);
  given.keys = static_cast<KeyMask>(given.keys & ~swallowed_);
  if (passEscape_) {
    // One tick with Esc held, the next without: the game's own Esc ending.
    given.keys = static_cast<KeyMask>(given.keys | escape);
    passEscape_ = false;
    return true;
  }
  if (!pauseMenu_) {
    const bool liveRun = game.mode == GameMode::Play && game.replaying == 0;
    if (!liveRun || help_ || options_ || (given.keys & escape) == 0) return true;
    openPauseMenu(given);
    return false;
  }
  // The help or the options over the menu take the keys meanwhile.
  if (help_ || options_) return false;
  switch (pauseChoice_.step(given)) {
    case PauseMenu::Choice::None:
      break;
    case PauseMenu::Choice::Continue:
      closePauseMenu(given.keys);
      break;
    case PauseMenu::Choice::EndRun:
      closePauseMenu(given.keys);
      passEscape_ = true;
      break;
  }
  return false;
}

void Comforts::remember() {
  if (folder_.empty() || settings_ == remembered_) return;
  std::string error;
  if (!saveSettings(folder_, settings_, error)) {
    std::fprintf(stderr, "morvandel: the settings were not kept (%s)\n", error.c_str());
    return;
  }
  remembered_ = settings_;
}
