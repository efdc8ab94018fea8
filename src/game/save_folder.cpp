#include "game/save_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/files.h"
#include "platform/save_files.h"
#include "platform/platform.h"

bool makeSaveFolder(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "no folder";
    return false;
  }
  // Each folder from the top down, so that missing parents are made too.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    // For "/a/b" the parts are "/a" and "/a/b": the search starts at 1 to pass the root slash, and
    // a part ending in a slash is skipped.
    const std::string part = folder.substr(0, end);
    if (!part.empty() && part.back() != '/') {
      const int made = platform::makeFolder(part);
      if (made != 0 && made != EEXIST) {
        error = "cannot create " + part + ": " + std::strerror(made);
        return false;
      }
    }
    if (end == std::string::npos) break;
  }
  // EEXIST also comes back for a plain file, so the final path is checked here.
  if (!platform::isFolder(folder)) {
    error = folder + " is not a folder";
    return false;
  }
  return true;
}

bool recordFinishedRun(Game& game, const ScoreEntry& run) {
  std::string error;
  const bool folderReady = !game.createSaveFolder || makeSaveFolder(game.saveFolder, error);
  SaveFailure failure;
  const bool saved = recordRun(game, run, &failure);
  // Whatever was written, even in a save that failed halfway, is to last.
  platform::savesChanged(game.saveFolder);
  if (saved && failure.replayWaits) {
    std::fprintf(stderr, "morvandel: the run was saved in %s/score.dat; its replay waits in %s.tmp until %s can be replaced (%s)\n",
                 game.saveFolder.c_str(), failure.file.c_str(), failure.file.c_str(), failure.reason.c_str());
  }
  if (saved) return true;
  if (!folderReady) failure = SaveFailure{game.saveFolder + "/score.dat", error};
  std::fprintf(stderr, "morvandel: the run was not saved to %s (%s)\n", failure.file.c_str(), failure.reason.c_str());
  // A table that holds a run the files do not would promise the player a
  // save that never happened: it is read back from them.
  loadScores(game);
  game.newRank = -1;
  return false;
}
