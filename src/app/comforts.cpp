#include "app/comforts.h"

#include <cstdio>
#include <utility>

#include "app/key_choice.h"
#include "app/league_client.h"
#include "app/league_table.h"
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
  if (shown && !help_) {
    helpPage_ = 0;
    // Keys already held when it opens turn no page.
    helpKeysBefore_ = static_cast<KeyMask>(~KeyMask{0});
  }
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
  // L at the title: the league's table or the player's own, unless L plays
  // one of the game's keys.
  if (!options_ && !help_ && press.name == "L" && !input_.playsGameKey(press.name)) leagueTableKey_ = true;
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
    case OptionsMenu::Change::Name:
    case OptionsMenu::Change::League:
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
  // A name being typed takes P and M as the letters they are.
  if (options_ && menu_.typingName() && (command == PlayerCommand::Pause || command == PlayerCommand::Mute)) {
    keyPressed(KeyPress{MenuKey::None, command == PlayerCommand::Pause ? "P" : "M"});
    return;
  }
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

namespace {

// The slots of the action, whatever keys or buttons the player holds for it.
constexpr KeyMask kActionSlots =
    static_cast<KeyMask>(keyBit(KeySpace) | keyBit(KeyZ) | keyBit(KeyEnter) | keyBit(KeyMouse));
constexpr KeyMask kBackSlots = static_cast<KeyMask>(keyBit(KeyLeft) | keyBit(KeyUp));
constexpr KeyMask kOnSlots = static_cast<KeyMask>(keyBit(KeyRight) | keyBit(KeyDown));

// A run's first ticks, while "START" shows.
constexpr int kStartMessageTicks = 120;

}  // namespace

void Comforts::turnHelpPage(KeyMask keys) {
  const KeyMask pressed = static_cast<KeyMask>(keys & ~helpKeysBefore_);
  helpKeysBefore_ = keys;
  if (pressed & kBackSlots) {
    helpPage_ = helpPage_ > 0 ? helpPage_ - 1 : 0;
  } else if (pressed & kOnSlots) {
    helpPage_ = helpPage_ + 1 < kHelpPages ? helpPage_ + 1 : helpPage_;
  } else if (pressed & kActionSlots) {
    if (helpPage_ + 1 < kHelpPages) {
      ++helpPage_;
    } else {
      help_ = false;
      holdAction_ = true;
    }
  }
}

FrameGuide Comforts::guide(const Session& session) const {
  const Game& game = session.game();
  FrameGuide g;
  const bool liveStart = game.mode == GameMode::Play && game.replaying == 0 && game.playTicks < kStartMessageTicks;
  g.teach = !settings_.taught && (game.mode == GameMode::Title || liveStart);
  if (game.mode == GameMode::GameOver) {
    g.recordRank = session.finishedRunRank();
    g.titleKeyShown = true;
  }
  g.muted = settings_.muted;
  g.helpPage = helpPage_;
  for (int i = 0; i < kBoundKeyCount; ++i) {
    copyShownName(shownBoundKey(static_cast<BoundKey>(i), settings_.keys[i]), g.keys[i], sizeof g.keys[i]);
  }
  return g;
}

void Comforts::learnFrom(const Session& session) {
  if (session.runsFinished() == runsSeen_) return;
  runsSeen_ = session.runsFinished();
  if (settings_.taught || session.game().score <= 0) return;
  settings_.taught = true;
  remember();
}

bool Comforts::frameStep(Session& session, const TickCommand& command, int framesPerSecond) {
  const KeyMask escape = keyBit(KeyEscape);
  TickCommand given = command;
  if (holdEscape_) {
    holdEscape_ = (given.keys & escape) != 0;
    given.keys = static_cast<KeyMask>(given.keys & ~escape);
  }
  if (help_) turnHelpPage(given.keys);
  if (holdAction_) {
    holdAction_ = (given.keys & kActionSlots) != 0;
    given.keys = static_cast<KeyMask>(given.keys & ~kActionSlots);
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
  session.game().playerName = settings_.name;
  if (LeagueClient* league = session.league()) {
    league->setAddress(settings_.leagueOn ? settings_.leagueUrl : std::string());
    league->poll();
  }
  if (LeagueTable* table = session.leagueTable()) {
    const bool atTitle = session.game().mode == GameMode::Title;
    if (leagueTableKey_ && atTitle) table->toggle(settings_.leagueOn ? settings_.leagueUrl : std::string());
    // A table left for a run is fetched anew when next asked for.
    if (!atTitle && table->frame().state != FrameLeagueTableState::Hidden) table->toggle(std::string());
    table->poll();
  }
  leagueTableKey_ = false;
  if (ticked) {
    session.runFrame(given);
    learnFrom(session);
  }
  // A run taken up again waits under the menu for the player to go on.
  if (ticked && session.takeResumed()) openPauseMenu(given);
  Frame frame = session.frame();
  frame.guide = guide(session);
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
  // Reached only after a good write: after a failure the two still differ, and the next call tries
  // again.
  remembered_ = settings_;
}
