#include "game/joint_save.h"

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"
#include "platform/save_files.h"
#include "shared/c_file.h"

namespace {

std::string temporaryOf(const std::string& path) { return path + ".tmp"; }
std::string recordOf(const std::string& folder) { return folder + "/save.pending"; }

bool fail(StepFailure& failure, const std::string& path, int error, bool decided = false) {
  failure = StepFailure{path, error, decided};
  return false;
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The record's bytes: the names it decides, one a line, for whoever looks.
std::string recordText(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += nameOf(path) + "\n";
  return text;
}

// What the record says: 1 when it names two or more of `paths`, in their
// order, one a line, as a save writes it (their indices in `named`); 0 when it
// holds anything else (cut short, empty, some other file), which decided
// nothing; -1 when it cannot be read.
int recordSays(const std::string& record, const std::vector<std::string>& paths, std::vector<std::size_t>& named) {
  const std::string longest = recordText(paths);
  errno = 0;
  const UniqueFile f(platform::openRegularFile(record));
  if (!f) return errno == 0 || errno == ENOENT ? 0 : -1;
  std::string text(longest.size() + 1, '\0');
  text.resize(std::fread(&text[0], 1, text.size(), f.get()));
  if (std::ferror(f.get())) return -1;
  named.clear();
  std::size_t next = 0;  // the first of `paths` a line may still name
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return 0;
    const std::string line = text.substr(start, end - start);
    while (next < paths.size() && nameOf(paths[next]) != line) ++next;
    if (next == paths.size()) return 0;
    named.push_back(next++);
    start = end + 1;
  }
  // A change of one file is one rename and never has a record.
  return named.size() < 2 ? 0 : 1;
}

void removeTemporaries(const std::vector<NewFile>& files) {
  for (const NewFile& f : files) platform::removeFile(temporaryOf(f.path));
}

}  // namespace

bool finishInterruptedSave(const std::string& folder, const std::vector<JointFile>& files, StepFailure& failure) {
  const std::string record = recordOf(folder);
  std::vector<std::string> paths;
  for (const JointFile& f : files) paths.push_back(f.path);
  const auto undo = [&] {
    for (const std::string& path : paths) platform::removeFile(temporaryOf(path));
  };
  platform::NameHolder holder = platform::NameHolder::Nothing;
  // Unknown is not undecided: nothing is undone on a guess.
  if (const int error = platform::whatHolds(record, holder)) return fail(failure, record, error, true);
  if (holder == platform::NameHolder::Nothing) {
    // Undecided: the old files stand, and half-made new ones go.
    undo();
    return true;
  }
  if (holder != platform::NameHolder::File) {
    // A folder, a pipe, a link or a device: no save made it, and none may remove it.
    undo();
    return fail(failure, record, holder == platform::NameHolder::Folder ? EISDIR : EEXIST);
  }
  std::vector<std::size_t> named;
  const int says = recordSays(record, paths, named);
  if (says < 0) return fail(failure, record, errno != 0 ? errno : EIO, true);
  if (says == 0) {
    // Not a record a save finished writing: nothing was decided.
    undo();
    platform::removeFile(record);
    platform::flushFolder(folder);
    return true;
  }
  // Decided: each temporary file still there replaces its file, once all
  // of them are known to be whole. One that is not makes the record no
  // save's: the rest of the change goes too, so that no half of it stays.
  std::vector<const JointFile*> waiting;
  for (const std::size_t index : named) {
    const JointFile& f = files[index];
    const std::string temporary = temporaryOf(f.path);
    platform::NameHolder there = platform::NameHolder::Nothing;
    if (const int error = platform::whatHolds(temporary, there)) return fail(failure, temporary, error, true);
    if (there != platform::NameHolder::File) continue;
    const TemporaryFile state = f.check ? f.check(temporary) : TemporaryFile::Whole;
    if (state == TemporaryFile::Unreadable) return fail(failure, temporary, EIO, true);
    if (state == TemporaryFile::Broken) {
      undo();
      platform::removeFile(record);
      platform::flushFolder(folder);
      return true;
    }
    waiting.push_back(&f);
  }
  for (const JointFile* f : waiting) {
    if (const int error = platform::replaceFile(temporaryOf(f->path), f->path)) return fail(failure, f->path, error, true);
  }
  if (const int error = platform::flushFolder(folder)) return fail(failure, folder, error, true);
  platform::removeFile(record);
  platform::flushFolder(folder);
  return true;
}

bool replaceAsOne(const std::string& folder, const std::vector<NewFile>& files, StepFailure& failure) {
  const std::string record = recordOf(folder);
  platform::NameHolder holder = platform::NameHolder::Nothing;
  if (const int error = platform::whatHolds(record, holder)) return fail(failure, record, error);
  if (holder != platform::NameHolder::Nothing) {
    // A change not yet finished goes first; a single file that is not part
    // of it may still be replaced, by one rename that leaves the record be.
    platform::NameHolder own = platform::NameHolder::Nothing;
    const int error = files.size() == 1 ? platform::whatHolds(temporaryOf(files[0].path), own) : 0;
    if (error != 0) return fail(failure, temporaryOf(files[0].path), error);
    if (files.size() > 1 || own != platform::NameHolder::Nothing) {
      return fail(failure, record, holder == platform::NameHolder::Folder ? EISDIR : EEXIST);
    }
  } else {
    // Without a record, temporary files are what a crash left half made.
    removeTemporaries(files);
  }
  for (const NewFile& f : files) {
    if (const int error = platform::writeNewFile(temporaryOf(f.path), f.bytes)) {
      removeTemporaries(files);
      return fail(failure, f.path, error);
    }
  }
  if (files.size() == 1) {
    // One rename is one change by itself.
    if (const int error = platform::replaceFile(temporaryOf(files[0].path), files[0].path)) {
      removeTemporaries(files);
      return fail(failure, files[0].path, error);
    }
    platform::flushFolder(folder);
    return true;
  }
  // The temporary files' names reach the disk before the record that
  // relies on them, and the record before any rename.
  std::vector<std::string> paths;
  for (const NewFile& f : files) paths.push_back(f.path);
  const std::string text = recordText(paths);
  int error = platform::flushFolder(folder);
  bool recordMade = false;
  if (!error) recordMade = (error = platform::writeNewFile(record, std::vector<unsigned char>(text.begin(), text.end()))) == 0;
  if (!error) error = platform::flushFolder(folder);
  if (error) {
    // Only a record this save made is removed.
    if (recordMade) platform::removeFile(record);
    removeTemporaries(files);
    return fail(failure, error == EEXIST ? record : files[0].path, error);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string temporary = temporaryOf(files[i].path);
    int renameError = platform::replaceFile(temporary, files[i].path);
    // Once the change is decided, a rename that fails once is tried again
    // before the save counts as waiting.
    if (renameError != 0 && i > 0) renameError = platform::replaceFile(temporary, files[i].path);
    if (renameError != 0) {
      if (i == 0) {
        // Nothing replaced yet: undone, the record first.
        platform::removeFile(record);
        removeTemporaries(files);
      }
      return fail(failure, files[i].path, renameError, i > 0);
    }
  }
  // The files are new now. Should their names not be flushed, the record
  // stays, and the next finishInterruptedSave finishes whatever a power cut
  // undid.
  if (platform::flushFolder(folder) == 0) {
    platform::removeFile(record);
    platform::flushFolder(folder);
  }
  return true;
}
