#include "game/joint_save.h"

#include <cerrno>

#include "platform/save_files.h"

namespace {

std::string temporaryOf(const std::string& path) { return path + ".tmp"; }
std::string recordOf(const std::string& folder) { return folder + "/save.pending"; }

bool fail(StepFailure& failure, const std::string& path, int error) {
  failure = StepFailure{path, error};
  return false;
}

// The record's bytes: the names it decides, one a line, for whoever looks.
std::vector<unsigned char> recordBytes(const std::vector<NewFile>& files) {
  std::vector<unsigned char> bytes;
  for (const NewFile& f : files) {
    const std::size_t slash = f.path.find_last_of('/');
    const std::string name = slash == std::string::npos ? f.path : f.path.substr(slash + 1);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back('\n');
  }
  return bytes;
}

void removeTemporaries(const std::vector<NewFile>& files) {
  for (const NewFile& f : files) platform::removeFile(temporaryOf(f.path));
}

}  // namespace

bool finishInterruptedSave(const std::string& folder, const std::vector<std::string>& paths, StepFailure& failure) {
  const std::string record = recordOf(folder);
  if (!platform::isRegularFile(record)) {
    // Undecided: the old files stand, and half-made new ones go.
    for (const std::string& path : paths) platform::removeFile(temporaryOf(path));
    return true;
  }
  // Decided: every temporary file is whole and flushed, so each one still
  // there replaces its file. Whether the record is whole does not matter.
  for (const std::string& path : paths) {
    const std::string temporary = temporaryOf(path);
    if (!platform::isRegularFile(temporary)) continue;
    if (const int error = platform::replaceFile(temporary, path)) return fail(failure, path, error);
  }
  if (const int error = platform::flushFolder(folder)) return fail(failure, folder, error);
  platform::removeFile(record);
  platform::flushFolder(folder);
  return true;
}

bool replaceAsOne(const std::string& folder, const std::vector<NewFile>& files, StepFailure& failure) {
  const std::string record = recordOf(folder);
  // A record still here is a change not yet finished: it goes first.
  if (platform::isRegularFile(record)) return fail(failure, record, EEXIST);
  // Without a record, temporary files are what a crash left half made.
  removeTemporaries(files);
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
  int error = platform::flushFolder(folder);
  if (!error) error = platform::writeNewFile(record, recordBytes(files));
  if (!error) error = platform::flushFolder(folder);
  if (error) {
    platform::removeFile(record);
    removeTemporaries(files);
    return fail(failure, files[0].path, error);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (const int renameError = platform::replaceFile(temporaryOf(files[i].path), files[i].path)) {
      if (i == 0) {
        // Nothing replaced yet: undone, the record first.
        platform::removeFile(record);
        removeTemporaries(files);
      }
      return fail(failure, files[i].path, renameError);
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
