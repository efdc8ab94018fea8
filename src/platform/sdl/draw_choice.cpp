/*
 * Settles how the game draws: a way stored by decideDrawWay wins, then the one MORVANDEL_DRAW
 * names, then Gl. Until one is stored, drawWay reads the environment at each call.
 */
#include <cstdlib>
#include <cstring>

#include "platform/common/draw_way.h"

namespace platform {
namespace {

std::optional<DrawWay>& decided() {
  static std::optional<DrawWay> way;
  return way;
}

}  // namespace

std::optional<DrawWay> askedDrawWay() {
  const char* choice = std::getenv("MORVANDEL_DRAW");
  if (!choice) return std::nullopt;
  if (std::strcmp(choice, "gl") == 0) return DrawWay::Gl;
  if (std::strcmp(choice, "es2") == 0) return DrawWay::Es2;
  if (std::strcmp(choice, "cpu") == 0) return DrawWay::Cpu;
  // An unknown word counts as no choice, like an unset variable.
  return std::nullopt;
}

void decideDrawWay(DrawWay way) { decided() = way; }

DrawWay drawWay() {
  if (decided()) return *decided();
  return askedDrawWay().value_or(DrawWay::Gl);
}

bool shaderOnlyContext() { return drawWay() == DrawWay::Es2; }

}  // namespace platform
