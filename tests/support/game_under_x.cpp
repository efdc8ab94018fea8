#include "support/game_under_x.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace test {

namespace {

// How long the driver waits for the window or the game's exit, and for a
// next command (a whole run may lie between two): far beyond what a game at
// a few frames a second needs, and under ctest's own limit for these tests
// so that a stuck run still reports.
constexpr int kDriverCeilingSeconds = 240;
constexpr int kDriverIdleCeilingSeconds = 900;

std::string shellWord(const std::string& s) { return "'" + s + "'"; }

// drive-game.sh's name for it.
std::string pointerWord(PointerStart pointer, ScreenSpot parked) {
  switch (pointer) {
    case PointerStart::Resting: return "resting";
    case PointerStart::Away: return "away:" + std::to_string(parked.x) + ":" + std::to_string(parked.y);
    case PointerStart::OverGameStart: break;
  }
  return "start-row";
}

// The driver sends a press and a release together for a hold of "0".
std::string holdWord(double seconds) { return seconds == 0 ? "0" : std::to_string(seconds); }

}  // namespace

GameUnderX::GameUnderX(const TempDir& dir, const std::string& environment, PointerStart pointer,
                       ScreenSpot parked)
    : dir_(dir.path()) {
  namespace fs = std::filesystem;
  const fs::path game = dir.file("morvandel");
  fs::copy_file(MORVANDEL_GAME, game, fs::copy_options::overwrite_existing);
  fs::permissions(game, fs::perms::owner_all, fs::perm_options::add);
  const std::string pipe = dir.file("commands");
  if (mkfifo(pipe.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  // A driver that ended early must fail the test, not end the process.
  signal(SIGPIPE, SIG_IGN);

  // The player's own settings never reach a test's game; a test that wants
  // some names its own folder after these words.
  const std::string command = "cd " + shellWord(dir_) + " && exec env SDL_VIDEODRIVER=x11 XDG_CONFIG_HOME=" +
                              shellWord(dir_ + "/config") + " " + environment + " " +
                              MORVANDEL_WITH_XVFB + " bash " + MORVANDEL_SOURCE_DIR "/tests/tools/drive-game.sh " +
                              shellWord(pipe) + " " + MORVANDEL_X11_CLOSE + " " + std::to_string(kDriverCeilingSeconds) + " " +
                              std::to_string(kDriverIdleCeilingSeconds) + " " + pointerWord(pointer, parked) +
                              " > driver.log 2>&1";
  driver_ = fork();
  if (driver_ < 0) throw std::runtime_error("fork failed");
  if (driver_ == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The driver opens its end at once; until then there is no reader.
  waitUntil(
      [&] {
        commands_ = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return commands_ >= 0;
      },
      60);
}

GameUnderX::~GameUnderX() {
  if (driver_ > 0) finish();
}

void GameUnderX::send(const std::string& line) {
  if (commands_ < 0) return;
  const std::string text = line + "\n";
  // Short lines into a pipe nobody else writes: one write, never split.
  [[maybe_unused]] const ssize_t written = write(commands_, text.data(), text.size());
}

void GameUnderX::click(double seconds, double gap) {
  send("click " + holdWord(seconds) + " " + std::to_string(gap));
}

void GameUnderX::key(const std::string& name, double seconds, double gap) {
  send("key " + name + " " + holdWord(seconds) + " " + std::to_string(gap));
}

void GameUnderX::move(int x, int y) { send("move " + std::to_string(x) + " " + std::to_string(y)); }

namespace {

// The driver's answer in `path`, once it is there; the file is taken away.
std::string answer(GameUnderX& game, const std::string& path, double ceilingSeconds) {
  std::string text;
  game.waitUntil([&] { return fileExists(path); }, ceilingSeconds);
  if (!fileExists(path)) return text;
  const std::vector<unsigned char> bytes = readFile(path);
  text.assign(bytes.begin(), bytes.end());
  std::filesystem::remove(path);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

std::string GameUnderX::windowSize(double ceilingSeconds) {
  const std::string path = dir_ + "/geometry";
  send("geometry " + path);
  return answer(*this, path, ceilingSeconds);
}

std::string GameUnderX::windowPosition() {
  const std::string path = dir_ + "/position";
  send("position " + path);
  return answer(*this, path, 60);
}

std::string GameUnderX::windowName() {
  const std::string path = dir_ + "/name";
  send("name " + path);
  return answer(*this, path, 60);
}

std::string GameUnderX::screenPixel(int x, int y) {
  const std::string path = dir_ + "/pixel";
  send("pixel " + std::to_string(x) + " " + std::to_string(y) + " " + path);
  return answer(*this, path, 60);
}

int GameUnderX::whitePixels(int x, int y, int width, int height) {
  const std::string path = dir_ + "/whites";
  send("whites " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
       std::to_string(height) + " " + path);
  const std::string text = answer(*this, path, 60);
  return text.empty() ? -1 : std::stoi(text);
}

std::vector<unsigned char> GameUnderX::windowPicture() {
  const std::string path = dir_ + "/picture";
  send("picture " + path);
  waitUntil([&] { return fileExists(path); }, 60);
  if (!fileExists(path)) return {};
  std::vector<unsigned char> bytes = readFile(path);
  std::filesystem::remove(path);
  return bytes;
}

void GameUnderX::focusAway() { send("focus-away"); }

std::string GameUnderX::run(const std::string& command, double ceilingSeconds) {
  const std::string path = dir_ + "/ran";
  send("run " + path + " " + command);
  return answer(*this, path, ceilingSeconds);
}

bool GameUnderX::waitForExit(double ceilingSeconds) {
  const std::string path = dir_ + "/exited";
  send("wait-exit " + path + " " + std::to_string(static_cast<int>(ceilingSeconds + 0.999)));
  return answer(*this, path, ceilingSeconds + 60) == "ended";
}

bool GameUnderX::waitUntil(const std::function<bool()>& condition, double ceilingSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(ceilingSeconds);
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    if (driver_ > 0 && waitpid(driver_, nullptr, WNOHANG) != 0) {
      driver_ = -1;  // reaped: it has nothing more to show
      return condition();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string GameUnderX::finish() {
  send("close");
  if (driver_ > 0) waitpid(driver_, nullptr, 0);
  driver_ = -1;
  if (commands_ >= 0) close(commands_);
  commands_ = -1;
  const std::vector<unsigned char> out = readFile(dir_ + "/driver.log");
  const std::vector<unsigned char> log = readFile(dir_ + "/game.log");
  return std::string(out.begin(), out.end()) + std::string(log.begin(), log.end());
}

Recording readRecording(const std::string& path) {
  const std::vector<unsigned char> b = readFile(path);
  Recording r;
  auto u32 = [&b](std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
  };
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = u32(at + 4);
    const std::size_t body = at + 8;
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && body + 8 <= b.size()) {
      r.channels = b[body + 2] | b[body + 3] << 8;
      r.rate = u32(body + 4);
    } else if (std::memcmp(&b[at], "data", 4) == 0 && r.channels > 0) {
      const std::size_t end = std::min<std::size_t>(b.size(), body + size);
      const std::size_t frameBytes = 2 * static_cast<std::size_t>(r.channels);
      for (std::size_t f = body; f + frameBytes <= end; f += frameBytes) {
        double sum = 0;
        for (int c = 0; c < r.channels; ++c) {
          sum += static_cast<std::int16_t>(b[f + 2 * c] | b[f + 2 * c + 1] << 8);
        }
        r.mono.push_back(sum / r.channels);
      }
      break;
    }
    at = body + size + (size & 1);
  }
  return r;
}

}  // namespace test
