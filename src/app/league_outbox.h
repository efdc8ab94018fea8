// The league's outbox: finished runs waiting to be sent, one file each in
// a folder beside the saves, written as safely as the saves (a temporary
// file, flushed, renamed, the folder flushed), so that no failure of the
// network, the server or the game loses one.
#pragma once

#include <string>
#include <vector>

// Runs the outbox holds at most; a run beyond them is not kept (the player
// is told the outbox is full).
constexpr int kMaxOutboxRuns = 50;

struct OutboxRun {
  std::string file;                 // the entry's name in the folder: "00000001.run"
  std::string name;                 // the player's name it is sent under
  std::vector<unsigned char> replay;  // the bytes of its replay.dat
};

class Outbox {
 public:
  // The outbox in `folder`, made (mode 0700) on the first write.
  explicit Outbox(std::string folder) : folder_(std::move(folder)) {}

  // Keeps a run: its entry's name, or empty with the reason in `error`
  // ("full" when kMaxOutboxRuns wait already).
  std::string add(const std::string& name, const std::vector<unsigned char>& replay, std::string& error);
  // The entries waiting, oldest first. A half-written temporary file is
  // removed; an entry that is damaged is set aside as "<entry>.damaged"
  // (kept, never sent again).
  std::vector<std::string> waiting();
  // One entry read back; false when it is missing or damaged (set aside).
  bool read(const std::string& file, OutboxRun& run);
  // The league has the run: its entry goes.
  void remove(const std::string& file);
  // The league refused the run for good: kept as "<entry>.refused".
  void setAside(const std::string& file, const char* why);

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};
