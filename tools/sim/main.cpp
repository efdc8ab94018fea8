// morvandel-sim: runs the real game headless, one frame step per frame with
// no waiting, driven by a key script; prints the state as JSON lines.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "game/game.h"
#include "game/input.h"
#include "sim/script/key_script.h"
#include "game/shell.h"
#include "options.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "platform/standard_streams.h"
#include "render/renderer.h"
#include "state_json.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "morvandel-sim: %s\n", message.c_str());
  return 2;
}

// With --replay the simulator picks "HISCORE REPLAY" as a player would:
// Down marks it, a short Space tap chooses it.
KeyMask chooserMask(long long frame) {
  if (frame == 1) return keyBit(KeyDown);
  if (frame == 3) return keyBit(KeySpace);
  return 0;
}

bool readText(const std::string& path, std::string& text) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The key script of --keys, or none. False with the reason in `error`.
bool loadScript(const SimOptions& options, std::vector<KeyScriptStep>& script, std::string& error) {
  if (options.keysPath.empty()) return true;
  std::string text;
  if (!readText(options.keysPath, text)) {
    error = "cannot read key script '" + options.keysPath + "'";
    return false;
  }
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

void writeState(const Game& game, const FrameReport& report, std::string& line) {
  line.clear();
  appendStateJson(game, report, line);
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// Runs the frames of the script, writing the JSON lines; the exit status.
// Stops after the last frame, the frame that asks to quit, or (--replay) the
// GAME OVER of the replay.
int runFrames(Game& game, const SimOptions& options, const std::vector<KeyScriptStep>& script, Shots& shots) {
  std::string line;
  FrameReport report;
  std::size_t nextStep = 0;
  KeyMask mask = 0;
  bool replayStarted = false;
  for (long long frame = 1; frame <= options.frames; ++frame) {
    for (; nextStep < script.size() && script[nextStep].frame == frame; ++nextStep) {
      const KeyScriptStep& step = script[nextStep];
      if (step.kind == KeyScriptStep::Kind::Mask) mask = step.mask;
      else mapPointer(game, step.px, step.py);
    }
    const KeyMask keys = options.replay ? static_cast<KeyMask>(mask | chooserMask(frame)) : mask;

    const auto shot = shots.find(frame);
    if (shot != shots.end()) game.renderer->requestScreenshot(shot->second);

    // The same choice the frame step makes before its first tick.
    report.ticks += (game.keyHold[KeyControl] != 0 && game.replaying == 1) ? 10 : 1;
    frameStep(game, keys);
    report.frame = frame;
    const SoundBank::Requests& played = game.sounds->requests();
    report.sounds.assign(played.ids.begin(), played.ids.begin() + played.count);
    game.sounds->clearRequests();

    if (shot != shots.end()) {
      if (!game.renderer->lastScreenshotWritten()) {
        return fail("the screenshot of frame " + std::to_string(frame) + " was not written to '" + shot->second + "'");
      }
      shots.erase(shot);
    }
    if (game.replaying == 1) replayStarted = true;

    const bool last = frame == options.frames || quitRequested != 0 ||
                      (options.replay && replayStarted && game.mode == GameMode::GameOver);
    if (options.trace || last) writeState(game, report, line);
    if (last) return 0;
  }
  if (options.frames == 0) writeState(game, report, line);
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
  if (!std::filesystem::is_directory(saveFolder, ec)) return fail("no such folder '" + saveFolder + "'");

  Shots shots;
  if (!prepareShots(options, shots, error)) return fail(error);

  GameOptions gameOptions;
  gameOptions.withRenderer = !shots.empty();
  gameOptions.dataFolder = platform::gameFolders().data;
  gameOptions.saveFolder = saveFolder;
  std::unique_ptr<Game> game = createGame(gameOptions);
  if (options.replay && game->replayExists == 0) {
    return fail("no replay.dat in '" + saveFolder + "'");
  }
  game->sounds->clearRequests();

  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  int status = runFrames(*game, options, script, shots);
  std::fflush(stdout);
  if (status == 0 && !shots.empty()) {
    status = fail("no frame " + std::to_string(shots.begin()->first) + " was run for its screenshot");
  }
  // The renderer goes while its context is current. The window itself is
  // left to the process exit: closing it unloads the GL driver, whose own
  // allocations would then count as leaks in a sanitizer build.
  game.reset();
  return status;
}
