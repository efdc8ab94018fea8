#include "game/last_run.h"

#include <cerrno>
#include <cstring>

#include "game/files.h"
#include "game/joint_save.h"
#include "platform/platform.h"
#include "platform/save_files.h"

namespace {

std::string lastRunPath(const Game& game) { return game.saveFolder + "/" + kLastRunFileName; }

}  // namespace

bool saveLastRun(const Game& game, std::string& error) {
  // As the table's save: only another program holding the folder stops it;
  // a folder that takes no lock (some systems, wine) is written all the same.
  const platform::FolderLock lock(game.saveFolder);
  if (lock.error() == EWOULDBLOCK) {
    error = "another program kept the save folder locked";
    return false;
  }
  StepFailure failure;
  const bool saved = replaceAsOne(game.saveFolder, {NewFile{lastRunPath(game), replayFileBytes(game.replay)}}, failure);
  if (!saved) error = failure.path + ": " + std::strerror(failure.error);
  platform::savesChanged(game.saveFolder);
  return saved;
}

bool lastRunSaved(const Game& game) { return platform::isRegularFile(lastRunPath(game)); }

void loadLastRun(Game& game) {
  game.replay.assign(1, ReplayEvent{});
  game.replayCursor = 0;
  readReplayFile(lastRunPath(game), game.replay);
}
