// stderr into message boxes: a windowed program started from Explorer has
// no console, and what the game says there (a file it cannot load, a save
// that failed, a bad command line) would reach nobody. stderr becomes a
// pipe; one thread drains it (also into the stderr the program was given,
// when it was given one: a console, a file, wine's terminal), another shows
// what came in message boxes while the game runs on.
#include "platform/shown_errors.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/win32_common/wide.h"

namespace platform {

namespace {

// Lines that come within this long of each other share one box: the files
// a start-up cannot load come in a burst.
constexpr auto kGatherTime = std::chrono::milliseconds(150);
constexpr DWORD kPipeBytes = 1 << 16;

bool isFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win32::widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The game's data beside the program is gone as a whole when the program
// was started from inside the zip: Explorer unpacks the one file it runs.
bool dataFoldersMissing(const std::string& folder) {
  return !isFolder(folder + "/img") && !isFolder(folder + "/snd");
}

std::string windowsPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// The lines as a box shows them: without the program's name in front
// (the caption has it), in the system's line ends.
std::string boxText(const std::string& lines) {
  const std::string prefix = "morvandel: ";
  std::string text;
  std::size_t at = 0;
  while (at < lines.size()) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
    if (!text.empty()) text += "\r\n";
    text += line;
    at = end + 1;
  }
  return text;
}

// The stderr handle the program was started with, duplicated, or null when
// it has none (a windowed program started from Explorer).
HANDLE givenStandardError() {
  const HANDLE given = GetStdHandle(STD_ERROR_HANDLE);
  if (given == nullptr || given == INVALID_HANDLE_VALUE || GetFileType(given) == FILE_TYPE_UNKNOWN) return nullptr;
  HANDLE kept = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), given, GetCurrentProcess(), &kept, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return kept;
}

// Points the C library's stderr (and the process's standard error handle)
// at `fd`, which it then owns. False when stderr could not take it.
bool standardErrorTo(int fd) {
  std::fflush(stderr);
  // A windowed program may start with no stream behind stderr at all.
  if (_fileno(stderr) < 0 && !std::freopen("NUL", "wb", stderr)) {
    _close(fd);
    return false;
  }
  const bool moved = _dup2(fd, _fileno(stderr)) == 0;
  _close(fd);
  if (!moved) return false;
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
  return true;
}

}  // namespace

struct ShownErrors::State {
  HANDLE readEnd = nullptr;  // the pipe stderr writes into
  HANDLE given = nullptr;    // the stderr the program was given, or null
  bool dataMissing = false;  // img/ and snd/ are not beside the program
  std::string programFolder;

  std::mutex mutex;
  std::condition_variable changed;  // text came in, or the pipe closed
  std::string received;             // written on stderr and not shown yet (guarded)
  bool closed = false;              // the pipe's write end is gone: nothing more comes (guarded)

  std::thread reader;
  std::thread shower;

  void read() {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &count, nullptr) && count > 0) {
      if (given) {
        DWORD written = 0;
        WriteFile(given, buffer, count, &written, nullptr);
      }
      std::lock_guard<std::mutex> lock(mutex);
      received.append(buffer, count);
      changed.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex);
    closed = true;
    changed.notify_all();
  }

  void show() {
    bool first = true;
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
      changed.wait(lock, [&] { return closed || received.find('\n') != std::string::npos; });
      // What follows at once joins the same box.
      std::size_t size = received.size();
      while (!closed && changed.wait_for(lock, kGatherTime, [&] { return closed || received.size() != size; })) {
        size = received.size();
      }
      const std::size_t end = closed ? received.size() : received.rfind('\n') + 1;
      const std::string lines = received.substr(0, end);
      received.erase(0, end);
      if (lines.empty() && closed) return;
      if (lines.empty()) continue;
      lock.unlock();
      showBox(lines, first);
      first = false;
      lock.lock();
    }
  }

  void showBox(const std::string& lines, bool first) const {
    std::string caption = "Morvandel: a problem";
    std::string text;
    if (first && dataMissing) {
      caption = "Morvandel: files missing";
      text = "Morvandel cannot find its pictures and sounds: the folders img and snd should be beside "
             "morvandel.exe, in\r\n" + windowsPath(programFolder) + "\r\n\r\n"
             "If you opened morvandel.exe from inside the zip file, extract the whole zip first "
             "(right-click it, Extract All), then start morvandel.exe in the extracted folder.\r\n\r\n";
    }
    text += boxText(lines);
    MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(caption).c_str(),
                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
  }
};

ShownErrors::ShownErrors() {
  auto state = std::make_unique<State>();
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&state->readEnd, &writeEnd, nullptr, kPipeBytes)) return;
  state->given = givenStandardError();
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(writeEnd);
    CloseHandle(state->readEnd);
    if (state->given) CloseHandle(state->given);
    return;
  }
  if (!standardErrorTo(fd)) {
    CloseHandle(state->readEnd);
    if (state->given) CloseHandle(state->given);
    return;
  }
  state->programFolder = programFolder();
  state->dataMissing = dataFoldersMissing(state->programFolder);
  State* s = state.get();
  state->reader = std::thread([s] { s->read(); });
  state->shower = std::thread([s] { s->show(); });
  state_ = std::move(state);
}

ShownErrors::~ShownErrors() {
  if (!state_) return;
  // stderr goes nowhere from here: the pipe closes, the reader ends, and
  // the last box waits for its OK.
  const int nowhere = _open("NUL", _O_WRONLY | _O_BINARY);
  if (nowhere < 0 || !standardErrorTo(nowhere)) _close(_fileno(stderr));
  state_->reader.join();
  if (!waitForTheLastBox_) {
    // The box on screen, if any, ends with the process; its thread keeps
    // the state it reads until then.
    state_->shower.detach();
    state_.release();
    return;
  }
  state_->shower.join();
  CloseHandle(state_->readEnd);
  if (state_->given) CloseHandle(state_->given);
}

void ShownErrors::closeWithTheGame() { waitForTheLastBox_ = false; }

}  // namespace platform
