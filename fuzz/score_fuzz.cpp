// "score.dat" of arbitrary bytes: it loads without a crash, holds the rows
// among its first ten that a run can produce, and a run recorded into it
// writes a well-formed table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_folder.h"
#include "game/files.h"
#include "game/game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = fuzz::folder();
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
  int entries = 0;
  for (const ScoreEntry& e : game->scores) {
    if (!scoreRowCanBeReal(e.score, e.level)) std::abort();
    ++entries;
  }
  int real = 0;
  for (std::size_t row = 0; row < 10 && 8 * row + 8 <= size; ++row) {
    const unsigned char* p = data + 8 * row;
    auto int32At = [](const unsigned char* q) {
      return static_cast<std::int32_t>(q[0] | q[1] << 8 | q[2] << 16 | static_cast<std::uint32_t>(q[3]) << 24);
    };
    real += scoreRowCanBeReal(int32At(p), int32At(p + 4));
  }
  if (entries != real) std::abort();
  game->score = size > 0 ? data[0] * 1000 : 0;
  game->level = 1;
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
