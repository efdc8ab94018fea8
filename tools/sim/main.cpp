// morvandel-sim: runs the real game headless, one frame step per frame with
// no waiting, driven by a key script; prints the state as JSON lines.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/game.h"
#include "game/replay_chooser.h"
#include "game/tick.h"
#include "options.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "platform/standard_streams.h"
#include "render/renderer.h"
#include "shared/view.h"
#include "sim/script/key_script.h"
#include "state_json.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "morvandel-sim: %s\n", message.c_str());
  return 2;
}

// A key script holds a line per frame at most: far less than this (bytes),
// so that an endless source (/dev/zero, a pipe that never ends) stops with
// a clear error instead of filling the memory.
constexpr std::size_t kMaxKeyScriptBytes = std::size_t{64} << 20;

// The text of `path`, at most kMaxKeyScriptBytes; false with the reason in
// `error`.
bool readText(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
  if (!in) {
    error = "cannot read key script '" + path + "'";
    return false;
  }
  text.clear();
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    if (text.size() + static_cast<std::size_t>(in.gcount()) > kMaxKeyScriptBytes) {
      error = "key script '" + path + "' is larger than " + std::to_string(kMaxKeyScriptBytes >> 20) + " MiB";
      return false;
    }
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    error = "cannot read key script '" + path + "'";
    return false;
  }
  return true;
}

// The key script of --keys, or none. False with the reason in `error`.
bool loadScript(const SimOptions& options, std::vector<KeyScriptStep>& script, std::string& error) {
  if (options.keysPath.empty()) return true;
  std::string text;
  if (!readText(options.keysPath, text, error)) return false;
  if (!parseKeyScript(text, script, error)) {
    error = options.keysPath + ": " + error;
    return false;
  }
  return true;
}

using Shots = std::map<long long, std::string>;  // frame -> PNG path

// The --shot frames, each named once; with any, an offscreen window to draw
// them in. False with the reason in `error`.
bool prepareShots(const SimOptions& options, Shots& shots, std::string& error) {
  for (const Shot& shot : options.shots) {
    if (!shots.emplace(shot.frame, shot.path).second) {
      error = "--shot names frame " + std::to_string(shot.frame) + " twice";
      return false;
    }
  }
  if (shots.empty()) return true;
  const platform::WindowRequest request{"Morvandel", clientWidth, clientHeight, nullptr};
  if (!platform::openWindow(request, error)) {
    error = "cannot open an offscreen window: " + error;
    return false;
  }
  return true;
}

// Writes one JSON line; false when stdout refused it (a full disk).
bool writeState(const Session& session, FrameReport& report, std::string& line) {
  const MusicStream* music = session.music();
  report.musicLoopStart = music ? music->loopStart : 0.0;
  report.musicLoopLength = music ? music->loopLength : 0.0;
  line.clear();
  appendStateJson(session.game(), report, line);
  return std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
}

// The exit status of output that could not be written.
int outputFailed() {
  std::fprintf(stderr, "morvandel-sim: cannot write the output: %s\n", std::strerror(errno));
  return 1;
}

// The frame's number and the digest of the game's state after it, in 16
// hexadecimal digits: the same on every build and edition for the same keys.
// False when it could not be written.
bool writeDigest(long long frame, const Game& game) {
  std::string line = std::to_string(frame) + ' ';
  const std::uint64_t digest = stateDigest(game);
  for (int shift = 60; shift >= 0; shift -= 4) line += "0123456789abcdef"[(digest >> shift) & 0xf];
  line += '\n';
  return std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
}

// Runs the frames of the script, writing the JSON lines (or with --digest
// the digest lines); the exit status.
// Stops after the last frame, the frame that asks to quit, or (--replay) the
// GAME OVER of the replay.
int runFrames(Session& session, const SimOptions& options, const std::vector<KeyScriptStep>& script, Shots& shots) {
  const Game& game = session.game();
  std::string line;
  FrameReport report;
  KeyScriptPlayer player(script);
  bool replayStarted = false;
  for (long long frame = 1; frame <= options.frames; ++frame) {
    const KeyScriptFrame held = player.at(frame);
    // With --replay the simulator picks HISCORE REPLAY as a player would.
    const KeyMask keys = options.replay ? static_cast<KeyMask>(held.mask | replayChooserKeys(frame)) : held.mask;
    const TickCommand command{keys, held.moved, held.px, held.py};

    const auto shot = shots.find(frame);
    if (shot != shots.end()) session.renderer()->requestScreenshot(shot->second);

    report.ticks += session.runFrame(command);
    session.draw(session.frame());
    report.frame = frame;
    const SoundBank::Requests& played = session.sounds()->requests();
    report.sounds.assign(played.ids.begin(), played.ids.begin() + played.count);
    session.sounds()->clearRequests();

    if (shot != shots.end()) {
      if (!session.renderer()->lastScreenshotWritten()) {
        return fail("the screenshot of frame " + std::to_string(frame) + " was not written to '" + shot->second + "'");
      }
      shots.erase(shot);
    }
    if (game.replaying == 1) replayStarted = true;

    const bool last = frame == options.frames || game.quitRequested != 0 ||
                      (options.replay && replayStarted && game.mode == GameMode::GameOver);
    if (options.digest) {
      if (!writeDigest(frame, game)) return outputFailed();
    } else if ((options.trace || last) && !writeState(session, report, line)) {
      return outputFailed();
    }
    if (last) return 0;
  }
  if (options.frames != 0) return 0;
  const bool written = options.digest ? writeDigest(0, game) : writeState(session, report, line);
  return written ? 0 : outputFailed();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Traces are the same bytes on every system.
  platform::useBinaryStandardStreams();
  SimOptions options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) return fail(error + " (" + kUsage + ")");
  if (options.help) return std::printf("%s\n", kUsage) < 0 ? 1 : 0;

  std::vector<KeyScriptStep> script;
  if (!loadScript(options, script, error)) return fail(error);

  std::error_code ec;
  std::string saveFolder = options.dir;
  if (saveFolder.empty()) saveFolder = std::filesystem::current_path(ec).string();
  const bool folder = std::filesystem::is_directory(saveFolder, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return fail("cannot look at folder '" + saveFolder + "': " + ec.message());
  }
  if (!folder) return fail("no such folder '" + saveFolder + "'");

  Shots shots;
  if (!prepareShots(options, shots, error)) return fail(error);

  SessionOptions sessionOptions;
  sessionOptions.withRenderer = !shots.empty();
  sessionOptions.dataFolder = platform::gameFolders().data;
  sessionOptions.game.saveFolder = saveFolder;
  auto session = std::make_unique<Session>(sessionOptions);
  if (options.replay && session->game().replayExists == 0) {
    return fail("no replay.dat in '" + saveFolder + "'");
  }
  session->sounds()->clearRequests();

  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  int status = runFrames(*session, options, script, shots);
  // What the buffer still holds must reach the file too.
  if (std::fflush(stdout) != 0 && status == 0) status = outputFailed();
  if (status == 0 && !shots.empty()) {
    status = fail("no frame " + std::to_string(shots.begin()->first) + " was run for its screenshot");
  }
  // The renderer goes while its context is current. The window itself is
  // left to the process exit: closing it unloads the GL driver, whose own
  // allocations would then count as leaks in a sanitizer build.
  session.reset();
  return status;
}
