// Replacing a few files of one folder as one change: after a crash, a kill
// or a power cut at any step, and the next finishInterruptedSave, every one
// of them holds its old bytes or every one its new bytes.
//
// Each new file is first written whole and flushed as "<file>.tmp". With
// more than one file, the intent record "save.pending" is then made (and
// flushed): from that moment the change is decided, and the renames that
// follow are finished by whoever next holds the folder's lock; before it,
// the temporary files are undone. The record goes once every rename is
// flushed. Callers hold the folder's lock (platform::FolderLock) for
// finishInterruptedSave and replaceAsOne alike, so no live writer owns what
// they find.
#pragma once

#include <string>
#include <vector>

struct NewFile {
  std::string path;  // in the folder given beside it
  std::vector<unsigned char> bytes;
};

// A step that failed: the file it was for, and the errno value.
struct StepFailure {
  std::string path;
  int error = 0;
};

// Finishes (when the intent record is there) or undoes (when it is not) a
// change of `paths`, files of `folder`, that a crash interrupted. False
// when a rename of a decided change failed; the record then stays for the
// next try.
bool finishInterruptedSave(const std::string& folder, const std::vector<std::string>& paths, StepFailure& failure);

// Replaces `files` (one or more, in `folder`) as one change, in their order.
// On failure, `failure` names the file and the reason; every file then
// keeps its old bytes, except when a later rename failed once the change
// was decided: the record then stays, and the next finishInterruptedSave
// completes it.
bool replaceAsOne(const std::string& folder, const std::vector<NewFile>& files, StepFailure& failure);
