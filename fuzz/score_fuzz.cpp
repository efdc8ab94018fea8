// "score.dat" of arbitrary bytes: it loads without a crash, holds at most
// ten entries, and a run recorded into it writes a well-formed table.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/files.h"
#include "game/game.h"

namespace {

std::string folder() {
  static const std::string path = [] {
    char pattern[] = "/tmp/morvandel-score-fuzz-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = folder();
  const std::string path = dir + "/score.dat";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  static std::unique_ptr<Game> game = [&] {
    GameOptions options;
    options.saveFolder = dir;
    return createGame(options);
  }();
  loadScores(*game);
  const int entries = static_cast<int>(game->scores.size());
  if (entries > 10 || static_cast<std::size_t>(entries) != (size / 8 < 10 ? size / 8 : 10)) std::abort();
  game->score = size > 0 ? data[0] * 1000 : 0;
  recordRun(*game, ScoreEntry{game->score, game->level});
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::fseek(f, 0, SEEK_END);
  const long written = std::ftell(f);
  std::fclose(f);
  if (written != 8 * (entries + 1 < 10 ? entries + 1 : 10)) std::abort();
  std::remove((dir + "/replay.dat").c_str());
  return 0;
}
