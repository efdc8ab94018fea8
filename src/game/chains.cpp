#include "game/chains.h"

#include <algorithm>

#include "board/sweep.h"

namespace {

// Releases the groups no block referred to in this tick. A group right
// behind a released one is looked at in the next tick.
void pruneGroups(List<ChainGroup>& head) {
  for (List<ChainGroup>* cursor = &head; cursor && cursor->next; cursor = cursor->next.get()) {
    if (cursor->next->members == 0) cursor->removeNext();
  }
}

// Every resting block without a group gets a new one.
void giveGroups(Game& game, TickOutput& out) {
  bool grounded = false;
  for (List<Block>* b = game.blocks->head->next.get(); b; b = b->next.get()) {
    if (!b->airborne && !b->group) {
      List<ChainGroup>* group = game.chainGroups->append();
      b->group = group;
      group->members = 1;
    }
    if (b->landed && b->row > 0) grounded = true;
  }
  if (grounded) out.effects.push_back(SoundEffectId::Ground);
}

void countBlocks(Game& game, TickOutput& out) {
  game.blockCount = 0;
  for (List<Block>* b = game.blocks->head->next.get(); b; b = b->next.get()) {
    // The tick after a bomb went off: it holds the chain open for longer.
    if (b->bomb && b->state == BlockState::Clearing && b->timer == 1) {
      game.chainTime = std::max(2 * game.chainTimeBase, game.chainTime);
      game.chain += 1;
      out.effects.push_back(SoundEffectId::Bomb);
    }
    if (!b->airborne && b->kind >= 0 && b->kind < kKindCount) game.kindBlocks[b->kind] += 1;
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
  pruneGroups(*game.chainGroups);
  giveGroups(game, out);
  game.cleared += sweepBlocks(*game.blocks, *game.panels);
  for (int& count : game.kindBlocks) count = 0;
  if (game.mode == GameMode::Play) countBlocks(game, out);

  game.chainActive = 0;
  bool scored = false;
  for (List<ChainGroup>* group = game.chainGroups.get(); group; group = group->next.get()) {
    if (scoreGroup(game, *group)) scored = true;
    if (group->length != 0) game.chainActive = 1;
    group->members = 0;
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
