#include "game/input.h"

#include <cstdint>

#include "game/flaps.h"
#include "game/title_menu.h"
#include "shared/view.h"

namespace {

constexpr int kHoldCap = 60;
constexpr int kTitleTapLimit = 12;
constexpr int kGameOverTapLimit = 30;
constexpr int kMenuHoldMove = 24;

// Esc and Ctrl belong to the viewer during playback: the devices alone
// drive them, so a recorded event can neither press nor release them.
constexpr KeyMask kViewerSlots = keyBit(KeyEscape) | keyBit(KeyControl);
constexpr KeyMask kAllSlots = (1u << kKeySlotCount) - 1;

bool isTap(int actionHold, int prev, int limit) {
  return actionHold == 0 && prev >= 1 && prev <= limit - 1;
}


void startRun(Game& game, int replaying, TickOutput& out) {
  game.replaying = replaying;
  resetRun(game);
  out.replayWanted = replaying != 0;
  game.mode = GameMode::Play;
  game.modeTicks = 0;
}

void titleMenu(Game& game, int actionHold, int prev, TickOutput& out) {
  if (isTap(actionHold, prev, kTitleTapLimit) && titleItemOffered(game, game.menuCursor)) {
    switch (game.menuCursor) {
      case MenuGameStart:
        // A new run declines the one that waits.
        out.resumeDeclined = game.resumeExists != 0;
        game.resumeExists = 0;
        if (out.resumeDeclined) layOutTitleMenu(game);
        startRun(game, 0, out);
        break;
      case MenuHiscoreReplay: startRun(game, 1, out); break;
      case MenuEndGame: game.quitRequested = 1; break;
      case MenuLastRunReplay:
        startRun(game, 1, out);
        out.lastRunReplay = true;
        break;
      case MenuResume: out.resumeWanted = true; break;
      default: break;
    }
  }
  if (game.keyHold[KeyLeft] == 1 || game.keyHold[KeyUp] == 1) moveTitleMark(game, -1);
  if (game.keyHold[KeyRight] == 1 || game.keyHold[KeyDown] == 1 || actionHold == kMenuHoldMove) {
    moveTitleMark(game, 1);
  }
}

// The finished board vanishes behind the title; the run is not rebuilt.
void leaveGameOver(Game& game, TickOutput& out) {
  out.musicRestart = true;
  game.mode = GameMode::Title;
  game.modeTicks = 0;
  for (Block& b : game.board.blocks) {
    if (b.state == BlockState::Active) {
      b.state = BlockState::Clearing;
      b.timer = 0;
    }
  }
}

void handleEscape(Game& game, TickOutput& out) {
  if (game.keyHold[KeyEscape] != 0) {
    game.escapeLatch = 1;
    return;
  }
  if (game.escapeLatch == 0) return;
  if (game.mode != GameMode::Title) {
    game.escapeLatch = 0;
    game.replaying = 0;
    out.musicRestart = true;
    resetRun(game);
    game.mode = GameMode::Title;
    game.modeTicks = 0;
  } else {
    game.quitRequested = 1;
  }
}

}  // namespace

void applyInput(Game& game, KeyMask devices, TickOutput& out) {
  // The first tick of a mode never sees a release from the previous one.
  if (game.modeTicks < 2) game.lastActionHold = 0;
  const int prev = game.lastActionHold;

  std::vector<ReplayEvent>& replay = game.replay;
  if (game.replaying == 1 && game.replayCursor < replay.size() && replay[game.replayCursor].frame < game.playTicks) {
    game.replayCursor += 1;
  }

  const bool match = game.replaying == 1 && game.replayCursor < replay.size() &&
                     replay[game.replayCursor].frame == game.playTicks;
  const KeyMask eventKeys = match ? replay[game.replayCursor].keys : 0;
  // Live slots follow the devices, played slots this tick's replay event;
  // a slot that is neither keeps its count.
  const KeyMask live = game.replaying == 0 ? kAllSlots : kViewerSlots;
  const KeyMask played = match ? static_cast<KeyMask>(kAllSlots & ~kViewerSlots) : 0;
  const KeyMask down = static_cast<KeyMask>((devices & live) | (eventKeys & played));
  const KeyMask up = static_cast<KeyMask>((~devices & live) | (~eventKeys & played));
  KeyMask keyMask = 0;
  for (int i = 0; i < kKeySlotCount; ++i) {
    const KeyMask bit = keyBit(static_cast<KeySlot>(i));
    if (down & bit) {
      game.keyHold[i] = game.keyHold[i] + 1 < kHoldCap ? game.keyHold[i] + 1 : kHoldCap;
      keyMask = static_cast<KeyMask>(keyMask | bit);
    } else if (up & bit) {
      game.keyHold[i] = 0;
    }
  }

  // A run-length record: one event each time the mask changes.
  // Recording, the cursor is always the last event.
  if (game.replaying == 0 && game.mode == GameMode::Play && game.replayCursor < replay.size() &&
      keyMask != replay[game.replayCursor].keys) {
    replay.push_back(ReplayEvent{game.playTicks, keyMask, 0});
    game.replayCursor = replay.size() - 1;
  }

  int actionHold = game.keyHold[KeySpace];
  for (int slot : {KeyZ, KeyMouse, KeyEnter}) {
    if (game.keyHold[slot] > actionHold) actionHold = game.keyHold[slot];
  }
  game.lastActionHold = actionHold;

  switch (game.mode) {
    case GameMode::Title: titleMenu(game, actionHold, prev, out); break;
    case GameMode::Play: flapAction(game, actionHold); break;
    case GameMode::GameOver:
      if (isTap(actionHold, prev, kGameOverTapLimit)) leaveGameOver(game, out);
      break;
  }

  handleEscape(game, out);
}

void mapPointer(Game& game, int clientX, int clientY) {
  const unsigned px = static_cast<std::uint16_t>(clientX);
  const unsigned py = static_cast<std::uint16_t>(clientY);
  const float half = static_cast<float>(clientWidth * 0.5);
  game.menuCursor = 0;
  game.mouseX = static_cast<float>((static_cast<double>(px) - half) / half);
  game.mouseY = static_cast<float>((clientHeight * 0.5 - py) / half);
  for (int i = 1; i < kTitleMenuItems; ++i) {
    // The game's own rows are hit offered or not, as they always were.
    if (i > MenuEndGame && !titleItemOffered(game, i)) continue;
    const bool overRow = (game.mouseX < 0 ? -game.mouseX : game.mouseX) < 0.6f;
    const double dy = static_cast<double>(game.mouseY) - game.menuItemY[i];
    if (overRow && (dy < 0 ? -dy : dy) < 0.075) game.menuCursor = i;
  }
}
