// Replacing a few files of one folder as one change: after a crash, a kill
// or a power cut at any step, and the next finishInterruptedSave, every one
// of them holds its old bytes or every one its new bytes.
//
// Each new file is first written whole and flushed as "<file>.tmp". With
// more than one file, the intent record "save.pending" is then made (and
// flushed), naming the files it changes one a line in the callers' order
// (any of the JointFile list, so a change of a few of them is one record
// too): from that moment the change is decided, and the renames that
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

// What a look at a temporary file found.
enum class TemporaryFile {
  Whole,       // what a save writes: it may replace its file
  Broken,      // a stray file or a forgery: it must not
  Unreadable,  // it could not be read: nothing is known yet
};

// A file that joint changes replace, and the test of one of its temporary
// files (none: any is whole).
struct JointFile {
  std::string path;
  TemporaryFile (*check)(const std::string& temporary) = nullptr;
};

// A step that failed: the file it was for, and the errno value.
struct StepFailure {
  std::string path;
  int error = 0;
  // The change stands even so: the record is made, and the next
  // finishInterruptedSave puts the files still waiting in place.
  bool decided = false;
};

// Finishes (when a whole intent record is there) or undoes (when there is
// none, or one that no save wrote) a change of `files`, in `folder`, that a
// crash interrupted; a temporary file that is Broken is never trusted: the
// change is then undone. False when something stands in the way of later changes: a
// step of a decided change failed, or the record or a temporary file could
// not be looked at (`failure.decided`: everything stays for the next try),
// or something that is not a file has the record's name (it is never
// removed).
bool finishInterruptedSave(const std::string& folder, const std::vector<JointFile>& files, StepFailure& failure);

// Replaces `files` (one or more, in `folder`) as one change, in their order.
// On failure, `failure` names the file and the reason; every file then
// keeps its old bytes, except when a later rename failed (twice) once the
// change was decided: `failure.decided` then says that the record stays and
// the next finishInterruptedSave completes it. While the record's name is
// taken (a change not yet finished), only a single file whose temporary
// file is not waiting may be replaced; it leaves the record alone.
bool replaceAsOne(const std::string& folder, const std::vector<NewFile>& files, StepFailure& failure);
