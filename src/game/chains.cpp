#include "game/chains.h"

#include <algorithm>

#include "board/sweep.h"

namespace {

// Releases the groups no block referred to in this tick, and renumbers the
// blocks' groups to match. A group right behind a released one is looked at
// in the next tick.
void pruneGroups(Board& board) {
  std::vector<ChainGroup>& groups = board.groups;
  std::vector<int> renumbered(groups.size(), kNoGroup);
  std::size_t kept = 0;
  bool previousReleased = false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].members == 0 && !previousReleased) {
      previousReleased = true;
      continue;
    }
    previousReleased = false;
    renumbered[i] = static_cast<int>(kept);
    groups[kept++] = groups[i];
  }
  if (kept == groups.size()) return;
  groups.resize(kept);
  // A released group counted no block, so every group a block holds stays.
  for (Block& b : board.blocks) {
    if (b.group != kNoGroup) b.group = renumbered[static_cast<std::size_t>(b.group)];
  }
}

// Every resting block without a group gets a new one.
void giveGroups(Game& game, TickOutput& out) {
  bool grounded = false;
  Board& board = game.board;
  for (Block& b : board.blocks) {
    if (!b.airborne && b.group == kNoGroup) {
      b.group = static_cast<int>(board.groups.size());
      ChainGroup group;
      group.members = 1;
      board.groups.push_back(group);
    }
    if (b.landed && b.row > 0) grounded = true;
  }
  if (grounded) out.effects.push_back(SoundEffectId::Ground);
}

void countBlocks(Game& game, TickOutput& out) {
  game.blockCount = 0;
  for (const Block& b : game.board.blocks) {
    // The tick after a bomb went off: it holds the chain open for longer.
    if (b.bomb && b.state == BlockState::Clearing && b.timer == 1) {
      game.chainTime = std::max(2 * game.chainTimeBase, game.chainTime);
      game.chain += 1;
      out.effects.push_back(SoundEffectId::Bomb);
    }
    if (!b.airborne && b.kind >= 0 && b.kind < kKindCount) game.kindBlocks[b.kind] += 1;
    game.blockCount += 1;
  }
}

// Scores the links a group started this tick; reports whether it scored.
bool scoreGroup(Game& game, ChainGroup& group) {
  const int d = group.pending;
  if (d == 0) return false;
  const int m = group.length == 0 ? 10 + std::max(d - 3, 0)
                                  : 10 + std::max(d - 1, 0) + 4 * std::max(group.length - 2, 0);
  game.score += kScoreUnit * m * d;
  group.length += d;
  for (int i = 0; i < d; ++i) {
    game.chain += 1;
    game.score += game.chain / 6 * kScoreUnit;
  }
  // Formed and truncated in double: a value just below a whole number must
  // not round up to it.
  const double reach = group.reach;
  const double stretched = (reach * reach * static_cast<double>(0.01f) + 1) * game.chainTimeBase;
  game.chainTime = static_cast<int>(std::max(static_cast<double>(static_cast<float>(game.chainTime)), stretched));
  group.reach = 0;
  group.pending = 0;
  return true;
}

}  // namespace

void scoreChains(Game& game, TickOutput& out) {
  pruneGroups(game.board);
  giveGroups(game, out);
  game.cleared += sweepBlocks(game.board);
  for (int& count : game.kindBlocks) count = 0;
  if (game.mode == GameMode::Play) countBlocks(game, out);

  game.chainActive = 0;
  bool scored = false;
  for (ChainGroup& group : game.board.groups) {
    if (scoreGroup(game, group)) scored = true;
    if (group.length != 0) game.chainActive = 1;
    group.members = 0;
  }
  if (scored) {
    const int hit = std::min(game.chain / 5, 4);
    out.effects.push_back(static_cast<SoundEffectId>(static_cast<int>(SoundEffectId::Hit1) + hit));
  }

  if (game.chainTime != 0) {
    game.chainTime -= 1;
  } else {
    game.chain = 0;
  }
}
