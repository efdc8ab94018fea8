#include "game/input.h"

#include "audio/music.h"
#include "game/flaps.h"
#include "game/shell.h"
#include "platform/platform.h"

int lastActionHold = 0;
int escapeLatch = 0;

namespace {

constexpr int kHoldCap = 60;
constexpr int kTitleTapLimit = 12;
constexpr int kGameOverTapLimit = 30;
constexpr int kMenuHoldMove = 24;

// Whether slot i is down on the devices this tick.
bool slotDown(int slot) {
  switch (slot) {
    case KeySpace: return platform::keyDown(platform::Key::Space);
    case KeyZ: return platform::keyDown(platform::Key::Z);
    case KeyEscape: return platform::keyDown(platform::Key::Escape);
    case KeyMouse: return (mouseButtonDown & 1) != 0;
    case KeyLeft: return platform::keyDown(platform::Key::Left);
    case KeyUp: return platform::keyDown(platform::Key::Up);
    case KeyRight: return platform::keyDown(platform::Key::Right);
    case KeyDown: return platform::keyDown(platform::Key::Down);
    case KeyControl: return platform::keyDown(platform::Key::Control);
    case KeyEnter: return platform::keyDown(platform::Key::Enter);
    default: return false;
  }
}

// Esc and Ctrl belong to the viewer during playback: the devices alone
// drive them, so a recorded event can neither press nor release them.
bool viewerSlot(int slot) { return slot == KeyEscape || slot == KeyControl; }

bool isTap(int actionHold, int prev, int limit) {
  return actionHold == 0 && prev >= 1 && prev <= limit - 1;
}

// One step of the menu mark, skipping "no item" and, without a replay file,
// "HISCORE REPLAY".
void moveMenu(Game& game, int step) {
  auto skipped = [&game](int item) { return item == 0 || (item == 2 && game.replayExists == 0); };
  game.menuCursor = (game.menuCursor + step) % 4;
  if (skipped(game.menuCursor)) game.menuCursor = (game.menuCursor + step) % 4;
}

void startRun(Game& game, int replaying) {
  game.replaying = replaying;
  resetRun(game);  // loads the replay file when replaying
  game.mode = GameMode::Play;
  game.modeTicks = 0;
}

void restartMusic(Game& game) {
  if (game.music) game.music->restart();
}

void titleMenu(Game& game, int actionHold, int prev) {
  if (isTap(actionHold, prev, kTitleTapLimit)) {
    switch (game.menuCursor) {
      case 1: startRun(game, 0); break;
      case 2:
        if (game.replayExists != 0) startRun(game, 1);
        break;
      case 3: quitRequested = 1; break;
      default: break;
    }
  }
  if (game.keyHold[KeyLeft] == 1 || game.keyHold[KeyUp] == 1) moveMenu(game, 3);
  if (game.keyHold[KeyRight] == 1 || game.keyHold[KeyDown] == 1 || actionHold == kMenuHoldMove) {
    moveMenu(game, 1);
  }
}

// The finished board vanishes behind the title; the run is not rebuilt.
void leaveGameOver(Game& game) {
  restartMusic(game);
  game.mode = GameMode::Title;
  game.modeTicks = 0;
  for (List<Block>* b = game.blocks->head->next.get(); b; b = b->next.get()) {
    if (b->state == BlockState::Active) {
      b->state = BlockState::Clearing;
      b->timer = 0;
    }
  }
}

void handleEscape(Game& game) {
  if (game.keyHold[KeyEscape] != 0) {
    escapeLatch = 1;
    return;
  }
  if (escapeLatch == 0) return;
  if (game.mode != GameMode::Title) {
    escapeLatch = 0;
    game.replaying = 0;
    restartMusic(game);
    resetRun(game);
    game.mode = GameMode::Title;
    game.modeTicks = 0;
  } else {
    quitRequested = 1;
  }
}

}  // namespace

void sampleInput(Game& game) {
  // The first tick of a mode never sees a release from the previous one.
  if (game.modeTicks < 2) lastActionHold = 0;
  const int prev = lastActionHold;

  if (game.replaying == 1 && game.replayCursor && game.replayCursor->frame < game.playTicks) {
    game.replayCursor = game.replayCursor->next.get();
  }

  const bool match = game.replaying == 1 && game.replayCursor && game.replayCursor->frame == game.playTicks;
  const unsigned eventKeys = match ? game.replayCursor->keys : 0u;
  std::uint16_t keyMask = 0;
  for (int i = 0; i < kKeySlotCount; ++i) {
    const unsigned bit = 1u << i;
    const bool live = game.replaying == 0 || viewerSlot(i);
    const bool played = match && !viewerSlot(i);
    bool pressed = false;
    bool released = false;
    if (live) {
      const bool down = slotDown(i);
      pressed = down;
      released = !down;
    }
    if (played) {
      pressed = pressed || (eventKeys & bit) != 0;
      released = released || (eventKeys & bit) == 0;
    }
    if (pressed) {
      game.keyHold[i] = game.keyHold[i] + 1 < kHoldCap ? game.keyHold[i] + 1 : kHoldCap;
      keyMask = static_cast<std::uint16_t>(keyMask | bit);
    }
    if (released) game.keyHold[i] = 0;
  }

  // A run-length record: one event each time the mask changes.
  if (game.replaying == 0 && game.mode == GameMode::Play && game.replayCursor &&
      keyMask != game.replayCursor->keys) {
    List<ReplayEvent>* event = game.replayCursor->pushFront();
    event->frame = game.playTicks;
    event->keys = keyMask;
    game.replayCursor = event;
  }

  int actionHold = game.keyHold[KeySpace];
  for (int slot : {KeyZ, KeyMouse, KeyEnter}) {
    if (game.keyHold[slot] > actionHold) actionHold = game.keyHold[slot];
  }
  lastActionHold = actionHold;

  switch (game.mode) {
    case GameMode::Title: titleMenu(game, actionHold, prev); break;
    case GameMode::Play: flapAction(game, actionHold); break;
    case GameMode::GameOver:
      if (isTap(actionHold, prev, kGameOverTapLimit)) leaveGameOver(game);
      break;
  }

  handleEscape(game);
}

void mapPointer(Game& game, unsigned px, unsigned py) {
  const float half = static_cast<float>(clientWidth * 0.5);
  game.menuCursor = 0;
  game.mouseX = static_cast<float>((static_cast<double>(px) - half) / half);
  game.mouseY = static_cast<float>((clientHeight * 0.5 - py) / half);
  for (int i = 1; i <= 3; ++i) {
    const bool overRow = (game.mouseX < 0 ? -game.mouseX : game.mouseX) < 0.6f;
    const double dy = static_cast<double>(game.mouseY) - game.menuItemY[i];
    if (overRow && (dy < 0 ? -dy : dy) < 0.075) game.menuCursor = i;
  }
}
