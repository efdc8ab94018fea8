// The player's window draws the pictures it drew before its drawing got
// cheaper. On a software rasteriser that window has no multisampling, so the
// golden pictures (drawn with 4 samples) do not cover it. Here the golden run
// and the golden session are played on the player's context and drawn as
// the window draws them: the first frame once unseen and flushed (with the
// second thread that readies its textured draws), then each frame on its
// own, ended by reading it back as a window's swap ends it (the driver
// chooses how to fill a tile from all the work between two flushes, so
// frames drawn together would not be the player's pictures).
//
// Two references hold it. The golden session's nine frames are held to
// pictures of this window taken before the backdrop's gradient was drawn as
// two rectangles: llvmpipe fills a tile holding only rectangles on an 8-bit
// path of its own, which rounds up to 2 levels differently, so every pixel
// must lie within 2 levels of its picture. And every frame of both is held
// exactly to digests of the drawing as it is now, so that any change to it
// shows (MORVANDEL_RECORD_LIVE_FRAMES=FILE records them again). A window
// twice as large is held to the same digests, read as the picture it doubles.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/first_frame.h"
#include "app/session.h"
#include "game/frame_fill.h"
#include "game/tick.h"
#include "game/game.h"
#include "game/input.h"
#include "game/sim_runner.h"
#include "platform/platform.h"
#include "render/read_png.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "shared/view.h"
#include "sim/script/key_script.h"

namespace {

const std::string kGolden = MORVANDEL_SOURCE_DIR "/tests/render/golden/";
constexpr int kFramesPerDigest = 10;
// The golden pictures' frames of the session.
constexpr int kPictureFrames[] = {5, 90, 250, 440, 512, 576, 660, 940, 960};
// Up to 2 levels: how differently llvmpipe's 8-bit path for tiles of
// rectangles may round a pixel from its exact path.
constexpr int kLevels = 2;

std::string pictureName(int frame) { return "live-frame-" + std::to_string(frame) + ".png"; }

// One digest of ten consecutive frames: FNV-1a over their pixels.
struct FrameBlock {
  std::string session;  // "run" or "shots"
  int firstFrame = 0;   // 1-based frame of the session
  std::uint64_t digest = 0;
};

// A frame read back: RGBA, rows from the bottom.
struct DrawnPicture {
  int frame = 0;  // 1-based frame of the session
  std::vector<unsigned char> rgba;
};

// The window's frame, `scale` times the picture: RGBA, rows from the bottom.
const std::vector<unsigned char>& readDrawnFrame(int scale) {
  static std::vector<unsigned char> pixels;
  pixels.resize(std::size_t{clientWidth} * clientHeight * 4 * scale * scale);
  glReadPixels(0, 0, clientWidth * scale, clientHeight * scale, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// A frame read from a window `scale` times the picture as the picture:
// the first pixel of each scale x scale square. Counts in `unevenFrames`
// a frame with a square of more than one colour.
const std::vector<unsigned char>& shrunk(const std::vector<unsigned char>& window, int scale, int& unevenFrames) {
  static std::vector<unsigned char> pixels(std::size_t{clientWidth} * clientHeight * 4);
  const std::size_t width = std::size_t{clientWidth} * scale;
  bool even = true;
  for (int y = 0; y < clientHeight; ++y) {
    for (int x = 0; x < clientWidth; ++x) {
      const std::size_t corner = std::size_t(y) * scale * width + std::size_t(x) * scale;
      const unsigned char* first = &window[corner * 4];
      for (int j = 0; j < scale; ++j) {
        for (int i = 0; i < scale; ++i) even = even && std::equal(first, first + 4, &window[(corner + j * width + i) * 4]);
      }
      std::copy(first, first + 4, &pixels[(std::size_t(y) * clientWidth + x) * 4]);
    }
  }
  unevenFrames += !even;
  return pixels;
}

void hash(const std::vector<unsigned char>& pixels, std::uint64_t& h) {
  for (unsigned char c : pixels) {
    h ^= c;
    h *= 1099511628211ull;
  }
}

bool isPictureFrame(int frame) {
  for (int f : kPictureFrames) {
    if (f == frame) return true;
  }
  return false;
}

// Plays `keys` for `frames` frames over the saves in `saveFolder`, as the
// simulator's frame loop does, adding a block for every ten frames and, when
// `pictures` is given, the frames the golden pictures show. A window `scale`
// times the picture is read as the picture (see shrunk()).
void play(const std::string& session, const std::string& keys, const std::string& saveFolder, int frames,
          std::vector<FrameBlock>& blocks, std::vector<DrawnPicture>* pictures = nullptr, int scale = 1,
          int* unevenFrames = nullptr) {
  std::string error;
  std::vector<KeyScriptStep> script;
  const std::vector<unsigned char> text = test::readFile(keys);
  ASSERT_TRUE(parseKeyScript(std::string(text.begin(), text.end()), script, error)) << error;
  SessionOptions options;
  options.dataFolder = platform::programFolder();
  options.game.saveFolder = saveFolder;
  Session run(options);
  ASSERT_TRUE(run.renderer());
  prepareFirstFrame(*run.renderer(), run.frame(), run.dataFolder());

  KeyScriptPlayer player(script);
  std::uint64_t h = 14695981039346656037ull;
  for (int frame = 1; frame <= frames; ++frame) {
    const KeyScriptFrame held = player.at(frame);
    run.runFrame(TickCommand{held.mask, held.moved, held.px, held.py});
    run.draw(run.frame());
    int uneven = 0;
    const std::vector<unsigned char>& drawn = readDrawnFrame(scale);
    const std::vector<unsigned char>& pixels = scale == 1 ? drawn : shrunk(drawn, scale, uneven);
    if (unevenFrames) *unevenFrames += uneven;
    hash(pixels, h);
    if (pictures && isPictureFrame(frame)) pictures->push_back({frame, pixels});
    if (frame % kFramesPerDigest == 0) {
      blocks.push_back({session, frame - kFramesPerDigest + 1, h});
      h = 14695981039346656037ull;
    }
  }
}

// Each picture shows the golden picture of its frame within kLevels.
void expectGoldenPictures(const std::vector<DrawnPicture>& pictures) {
  for (const DrawnPicture& picture : pictures) {
    const DecodedImage want = test::readPng(kGolden + pictureName(picture.frame));
    ASSERT_EQ(want.width, unsigned(clientWidth)) << pictureName(picture.frame);
    ASSERT_EQ(want.height, unsigned(clientHeight)) << pictureName(picture.frame);
    int worst = 0;
    std::size_t differing = 0;
    for (int y = 0; y < clientHeight; ++y) {
      for (int x = 0; x < clientWidth; ++x) {
        // The game's reader gives BGRA, as its textures take it.
        const unsigned char* a = &want.pixels[(std::size_t(y) * clientWidth + x) * 4];
        const unsigned char* b = &picture.rgba[(std::size_t(clientHeight - 1 - y) * clientWidth + x) * 4];
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a[2 - c]) - int(b[c])));
        worst = std::max(worst, most);
        differing += most != 0;
      }
    }
    EXPECT_LE(worst, kLevels) << "frame " << picture.frame << " of the session: " << differing
                              << " pixels differ from " << pictureName(picture.frame);
  }
}

std::vector<FrameBlock> readBlocks(const std::string& path) {
  std::vector<FrameBlock> blocks;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    FrameBlock block;
    fields >> block.session >> block.firstFrame >> std::hex >> block.digest;
    if (fields) blocks.push_back(block);
  }
  return blocks;
}

TEST(LivePicture, ThePlayersWindowKeepsItsPicturesAndDrawsEveryFrameAsRecorded) {
  std::string error;
  platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
  request.realTime = true;
  ASSERT_TRUE(platform::openWindow(request, error)) << error;
  if (platform::windowSamples() != 0) {
    GTEST_SKIP() << "the context here is multisampled (a GPU, or another test opened it first)";
  }

  // The run live, one tick a frame, through its glows, clears, chains and
  // level-ups; then the session over the saves it leaves: the title with
  // hiscores, a live run, and the replay fast-forwarded to its GAME OVER.
  std::vector<FrameBlock> got;
  test::TempDir live;
  play("run", kGolden + "run.keys", live.path(), 2600, got);
  test::TempDir saves;
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + test::quoted(saves.path()) + " --keys " +
                             test::quoted(kGolden + "run.keys") + " --frames 6000 >/dev/null"),
            0);
  std::vector<DrawnPicture> pictures;
  play("shots", kGolden + "shots.keys", saves.path(), 1000, got, &pictures);
  ASSERT_EQ(pictures.size(), std::size(kPictureFrames));

  // Only a drawing that is meant to change records what it is held to. The
  // pictures, rows top first, are written beside the digests.
  if (const char* record = std::getenv("MORVANDEL_RECORD_LIVE_FRAMES")) {
    std::ofstream out(record);
    out << "# Digests of ten frames each (session, first frame, FNV-1a) drawn on llvmpipe\n"
           "# without multisampling: tests/render/live_picture_test.cpp\n";
    for (const FrameBlock& b : got) out << b.session << ' ' << b.firstFrame << ' ' << std::hex << b.digest << std::dec << '\n';
    const std::string folder = std::filesystem::path(record).parent_path().string();
    for (const DrawnPicture& picture : pictures) {
      std::vector<std::uint8_t> rgb(std::size_t{clientWidth} * clientHeight * 3);
      for (int y = 0; y < clientHeight; ++y) {
        for (int x = 0; x < clientWidth; ++x) {
          const unsigned char* from = &picture.rgba[(std::size_t(clientHeight - 1 - y) * clientWidth + x) * 4];
          std::copy(from, from + 3, &rgb[(std::size_t(y) * clientWidth + x) * 3]);
        }
      }
      ASSERT_TRUE(writePngRgb(folder + "/" + pictureName(picture.frame), rgb.data(), clientWidth, clientHeight));
    }
    GTEST_SKIP() << "recorded " << got.size() << " digests in " << record << " and the pictures beside it";
  }

  expectGoldenPictures(pictures);

  const std::vector<FrameBlock> want = readBlocks(kGolden + "live_frames.txt");
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].session, want[i].session);
    ASSERT_EQ(got[i].firstFrame, want[i].firstFrame);
    if (got[i].digest == want[i].digest) continue;
    if (++differing <= 5) {
      ADD_FAILURE() << "frames " << got[i].firstFrame << " to " << got[i].firstFrame + kFramesPerDigest - 1
                    << " of the " << got[i].session << " are drawn differently";
    }
  }
  EXPECT_EQ(differing, 0) << "ten-frame blocks drawn differently";
}

// A window twice the picture's size, on a software rasteriser: the picture
// is drawn at its own size and shown with each pixel doubled, so it is the
// player's picture at 1x, only larger.
TEST(LivePicture, ATwiceLargerWindowOnASoftwareRasteriserShowsThePictureDoubled) {
  std::string error;
  platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
  request.realTime = true;
  request.scale = 2;
  ASSERT_TRUE(platform::openWindow(request, error)) << error;
  if (!platform::softwareRasteriser() || platform::windowSamples() != 0) {
    GTEST_SKIP() << "a GPU draws a larger window at its own size";
  }
  int width = 0, height = 0;
  ASSERT_TRUE(platform::drawableSize(width, height));
  ASSERT_EQ(width, 2 * clientWidth);
  ASSERT_EQ(height, 2 * clientHeight);

  // The session's frames, each drawn to the bit as the window at the
  // picture's size draws it (the digests that window is held to).
  test::TempDir saves;
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + test::quoted(saves.path()) + " --keys " +
                             test::quoted(kGolden + "run.keys") + " --frames 6000 >/dev/null"),
            0);
  std::vector<FrameBlock> got;
  int unevenFrames = 0;
  play("shots", kGolden + "shots.keys", saves.path(), 1000, got, nullptr, 2, &unevenFrames);
  EXPECT_EQ(unevenFrames, 0) << "frames whose pixels are not doubled";
  std::vector<FrameBlock> want;
  for (const FrameBlock& b : readBlocks(kGolden + "live_frames.txt")) {
    if (b.session == "shots") want.push_back(b);
  }
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i].digest == want[i].digest) continue;
    if (++differing <= 5) {
      ADD_FAILURE() << "frames " << got[i].firstFrame << " to " << got[i].firstFrame + kFramesPerDigest - 1
                    << " of the session are drawn differently";
    }
  }
  EXPECT_EQ(differing, 0) << "ten-frame blocks drawn differently";
}

// The title left alone for a while, a move down the menu and back, then a
// run, left with Esc for the title again: the frames over which all but the
// crosses holds still, and changes. The run gives the kept pictures back,
// the title after it makes them again.
constexpr const char* kIdleTitle =
    "200 128\n"
    "203 0\n"
    "260 32\n"
    "263 0\n"
    "400 1\n"
    "403 0\n"
    "450 4\n"
    "453 0\n";
constexpr int kBackAtTheTitle = 453;  // the first frame of the title after the run
constexpr int kIdleTitleFrames = 700;

// Each frame of kIdleTitle over no saves on the window open now, as that
// window draws it, with the layers kept or every frame drawn whole: one
// digest a frame. `keptFrames` tells how many were drawn from kept pictures,
// `keptAfterTheRun` how many of them came after the run.
std::vector<std::uint64_t> idleTitleFrames(bool keep, int scale, int& keptFrames, int& keptAfterTheRun) {
  std::string error;
  std::vector<KeyScriptStep> script;
  EXPECT_TRUE(parseKeyScript(kIdleTitle, script, error)) << error;
  test::TempDir saves;
  SessionOptions options;
  options.dataFolder = platform::programFolder();
  options.game.saveFolder = saves.path();
  Session run(options);
  std::vector<std::uint64_t> digests;
  if (!run.renderer()) {
    ADD_FAILURE() << "no renderer";
    return digests;
  }
  run.renderer()->keepLayers(keep);
  prepareFirstFrame(*run.renderer(), run.frame(), run.dataFolder());
  KeyScriptPlayer player(script);
  int uneven = 0;
  int keptBeforeTheTitle = 0;
  for (int frame = 1; frame <= kIdleTitleFrames; ++frame) {
    if (frame == kBackAtTheTitle) keptBeforeTheTitle = run.renderer()->framesFromKeptPictures();
    const KeyScriptFrame held = player.at(frame);
    run.runFrame(TickCommand{held.mask, held.moved, held.px, held.py});
    run.draw(run.frame());
    const std::vector<unsigned char>& drawn = readDrawnFrame(scale);
    std::uint64_t h = 14695981039346656037ull;
    hash(scale == 1 ? drawn : shrunk(drawn, scale, uneven), h);
    digests.push_back(h);
  }
  EXPECT_EQ(uneven, 0) << "frames whose pixels are not doubled";
  keptFrames = run.renderer()->framesFromKeptPictures();
  keptAfterTheRun = keptFrames - keptBeforeTheTitle;
  return digests;
}

// Where all but the turning crosses holds still, frames are copied from
// pictures kept under the crosses: each such frame is the frame drawn whole,
// to the bit, at the picture's size and in a window twice as large.
void expectKeptFramesDrawnAsWhole(int scale) {
  std::string error;
  platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
  request.realTime = true;
  request.scale = scale;
  ASSERT_TRUE(platform::openWindow(request, error)) << error;
  if (!platform::softwareRasteriser() || platform::windowSamples() != 0) {
    GTEST_SKIP() << "layers are kept only on a software rasteriser without multisampling";
  }
  int keptFrames = 0, wholeFrames = 0, keptAfterTheRun = 0, unused = 0;
  const std::vector<std::uint64_t> whole = idleTitleFrames(false, scale, wholeFrames, unused);
  const std::vector<std::uint64_t> kept = idleTitleFrames(true, scale, keptFrames, keptAfterTheRun);
  EXPECT_EQ(wholeFrames, 0);
  // The title holds still from its 61st frame (its veil has darkened) but
  // while the menu moves and the crosses come near each other.
  EXPECT_GT(keptFrames - keptAfterTheRun, 200);
  EXPECT_GT(keptAfterTheRun, 80);
  ASSERT_EQ(kept.size(), whole.size());
  int differing = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] != whole[i] && ++differing <= 5) ADD_FAILURE() << "frame " << i + 1 << " differs";
  }
  EXPECT_EQ(differing, 0) << "frames drawn from kept pictures that differ from the whole frame";
}

TEST(LivePicture, FramesFromKeptPicturesAreTheWholeFrames) { expectKeptFramesDrawnAsWhole(1); }

TEST(LivePicture, FramesFromKeptPicturesAreTheWholeFramesInATwiceLargerWindow) {
  expectKeptFramesDrawnAsWhole(2);
}

}  // namespace
