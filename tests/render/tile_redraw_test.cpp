// Redrawing only the changed tiles over the kept picture gives, frame after
// frame, the picture the whole drawing gives. Played on the player's context
// (on llvmpipe: no multisampling), where the game redraws that way. Each
// picture is read back before the next is drawn, so that each is the
// rasteriser's work alone, as a shown window's swap makes it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/frame_fill.h"
#include "game/game.h"
#include "game/input.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "sim/script/key_script.h"
#include "game/sim_runner.h"
#include "support/test_support.h"

namespace {

const std::string kGolden = MORVANDEL_SOURCE_DIR "/tests/render/golden/";

std::vector<std::uint8_t> backBuffer(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// The pixels that differ, and the rectangle around them.
std::string differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                        int height) {
  int count = 0, x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
      ++count;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (count == 0) return "";
  std::ostringstream out;
  out << count << " pixels differ, x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1 << " (from the bottom)";
  return out.str();
}

class TileRedraw : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
    request.realTime = true;
    ASSERT_TRUE(platform::openWindow(request, error)) << error;
    if (platform::windowSamples() != 0) {
      GTEST_SKIP() << "the context here is multisampled (a GPU, or another test opened it first)";
    }
    ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + test::quoted(saves_.path()) +
                               " --keys " + test::quoted(kGolden + "run.keys") + " --frames 6000 >/dev/null"),
              0);
    GameOptions options;
    options.dataFolder = platform::programFolder();
    options.saveFolder = saves_.path();
    game_ = createGame(options);
    ASSERT_TRUE(game_ && game_->renderer);
    // The offscreen window draws whole by default; a shown one would not.
    game_->renderer->setRedraw(Redraw::ChangedTiles);
  }

  // `frame` just drawn, as the kept picture and its tiles left it, against
  // the same frame drawn whole.
  void expectDrawnAsWhole(int frameNumber, const Frame& frame) {
    Renderer& renderer = *game_->renderer;
    renderer.composeFrame(frame);
    const std::vector<std::uint8_t> changed = backBuffer(640, 480);
    renderer.setRedraw(Redraw::Whole);
    renderer.composeFrame(frame);
    const std::vector<std::uint8_t> whole = backBuffer(640, 480);
    renderer.setRedraw(Redraw::ChangedTiles);
    const std::string report = differences(changed, whole, 640, 480);
    EXPECT_EQ(report, "") << "frame " << frameNumber;
    if (!report.empty()) ++failures_;
  }

  static std::vector<KeyScriptStep> script(const std::string& path) {
    std::vector<KeyScriptStep> steps;
    std::string error;
    const std::vector<unsigned char> text = test::readFile(path);
    EXPECT_TRUE(parseKeyScript(std::string(text.begin(), text.end()), steps, error)) << error;
    return steps;
  }

  // Frames from 1 to `lastFrame` as the simulator steps them. Frames in
  // `drawn` are drawn and compared, the others run undrawn (the next drawn
  // frame then redraws much). Before each frame of `pauses`, the picture
  // stands still under the pause veil for that many frames.
  struct Session {
    std::vector<KeyScriptStep> steps;
    int lastFrame = 0;
    std::vector<std::pair<int, int>> drawn;   // first and last frame of each stretch
    std::vector<std::pair<int, int>> pauses;  // frame, frames paused
  };
  static bool within(const std::vector<std::pair<int, int>>& stretches, int frame) {
    for (const auto& s : stretches) {
      if (frame >= s.first && frame <= s.second) return true;
    }
    return false;
  }

  void play(const Session& session) {
    // As the game does before its first frame.
    game_->renderer->prepare(frameOf(*game_));
    std::size_t next = 0;
    KeyMask mask = 0;
    for (int frame = 1; frame <= session.lastFrame && failures_ < 5; ++frame) {
      for (const auto& pause : session.pauses) {
        if (pause.first != frame) continue;
        Frame still = frameOf(*game_);
        still.paused = true;
        for (int k = 0; k < pause.second; ++k) {
          game_->renderer->drawFrame(still);
          expectDrawnAsWhole(frame, still);
        }
      }
      for (; next < session.steps.size() && session.steps[next].frame == frame; ++next) {
        const KeyScriptStep& step = session.steps[next];
        if (step.kind == KeyScriptStep::Kind::Mask) mask = step.mask;
        else mapPointer(*game_, step.px, step.py);
      }
      if (!within(session.drawn, frame)) {
        std::unique_ptr<Renderer> unseen = std::move(game_->renderer);
        frameStep(*game_, mask);
        game_->renderer = std::move(unseen);
        continue;
      }
      frameStep(*game_, mask);
      expectDrawnAsWhole(frame, frameOf(*game_));
    }
  }

  test::TempDir saves_;
  std::unique_ptr<Game> game_;
  int failures_ = 0;
};

// The title with hiscores, a short live run, then the replay, mostly
// fast-forwarded (level-ups with their flash and theme, chains, overheats),
// to its GAME OVER.
TEST_F(TileRedraw, TheGoldenSessionIsDrawnAsWholeFramesEveryFrame) {
  Session session;
  session.steps = script(kGolden + "shots.keys");
  session.lastFrame = 960;
  session.drawn = {{1, 960}};
  play(session);
}

// The golden run played live, paused twice, to its GAME OVER, and back to
// the title, where the new entry glows.
TEST_F(TileRedraw, ALiveRunWithPausesToTheTitlesNewEntryIsDrawnAsWholeFrames) {
  Session session;
  session.steps = script(kGolden + "run.keys");
  KeyScriptStep space;
  space.frame = 5060;
  space.mask = keyBit(KeySpace);
  KeyScriptStep release;
  release.frame = 5063;
  session.steps.push_back(space);
  session.steps.push_back(release);
  session.lastFrame = 5063 + 250;
  session.drawn = {{1, 700}, {4950, 5063 + 250}};
  session.pauses = {{300, 30}, {5000, 10}};
  play(session);
  EXPECT_EQ(game_->mode, GameMode::Title) << "the session ends on the title";
  EXPECT_GE(frameOf(*game_).newRank, 0) << "with the run's new entry";
}

// Small changes on a standing picture: only a part of it is redrawn.
TEST_F(TileRedraw, SmallChangesOnAStandingTitleAreDrawnAsWholeFrames) {
  Renderer& renderer = *game_->renderer;
  game_->mode = GameMode::Title;
  game_->modeTicks = 200;
  const Frame base = frameOf(*game_);
  struct Change {
    const char* what;
    void (*apply)(Frame&);
  };
  const Change changes[] = {
      {"the frame rate", [](Frame& f) { f.framesPerSecond = 59; }},
      {"the marked row", [](Frame& f) { f.menuCursor = 3; }},
      {"a new entry glowing", [](Frame& f) { f.newRank = 0; }},
      {"the glow later", [](Frame& f) { f.newRank = 0; f.modeTicks += 17; }},
      {"the shown score", [](Frame& f) { f.shownScore += 120; }},
      {"a chain", [](Frame& f) { f.chain = 3; f.chainTime = 20; }},
      {"paused", [](Frame& f) { f.paused = true; }},
  };
  for (const Change& change : changes) {
    renderer.composeFrame(base);
    glFinish();
    Frame next = base;
    change.apply(next);
    expectDrawnAsWhole(0, next);
    if (HasFailure()) ADD_FAILURE() << change.what;
  }
}

}  // namespace
