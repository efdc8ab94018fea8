#include "game/save_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/files.h"
#include "platform/platform.h"

namespace {

bool isFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool makeSaveFolder(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "no folder";
    return false;
  }
  // Each folder from the top down, so that missing parents are made too.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (!part.empty() && part.back() != '/' && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create " + part + ": " + std::strerror(errno);
      return false;
    }
    if (end == std::string::npos) break;
  }
  if (!isFolder(folder)) {
    error = folder + " is not a folder";
    return false;
  }
  return true;
}

bool recordFinishedRun(Game& game, const ScoreEntry& run) {
  std::string error;
  const bool folderReady = !game.createSaveFolder || makeSaveFolder(game.saveFolder, error);
  // The run goes into the table even when nothing can be written.
  SaveFailure failure;
  const bool saved = recordRun(game, run, &failure);
  // Whatever was written, even in a save that failed halfway, is to last.
  platform::savesChanged(game.saveFolder);
  if (saved) return true;
  if (!folderReady) failure = SaveFailure{game.saveFolder + "/score.dat", error};
  std::fprintf(stderr, "morvandel: the run was not saved to %s (%s)\n", failure.file.c_str(), failure.reason.c_str());
  return false;
}
