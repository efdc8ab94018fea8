// PNG decoding and texture creation against images written by ImageMagick.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "render/stream/draw_stream.h"
#include "render/gl_fixture.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<unsigned char>;
// Five pixels at 1, 2 or 4 bits end a row inside a byte (5, 10 and 20 bits), so row padding is
// exercised. encode() spells the size again as "5x4"; change both together. The case formulas also
// rely on it: 60 * x and 80 * y stop at 240, inside a byte.
constexpr int kW = 5;
constexpr int kH = 4;

// The -1 defaults stand for "no IHDR chunk met": no case expects a negative value, so a file
// without a header fails the comparisons.
struct PngHeader {
  int colourType = -1;
  int bitDepth = -1;
  int interlace = -1;
  bool hasTrns = false;
};

// PNG numbers are big-endian. The bytes are widened before the shift because a plain p[0] << 24
// would work in signed int.
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// What the encoder really wrote, so that every case tests what it claims.
PngHeader readHeader(const Bytes& png) {
  PngHeader h;
  // Chunks start after the 8-byte signature. One is a 4-byte length, a 4-byte type, the data and a
  // 4-byte checksum, so 12 bytes is the smallest.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = be32(&png[at]);
    const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
    if (type == "IHDR") {
      // The data begins at offset 8 from the chunk's start: width at 8, height at 12, then depth,
      // colour type, compression, filter and interlace, one byte apiece from 16 to 20.
      h.bitDepth = png[at + 16];
      h.colourType = png[at + 17];
      h.interlace = png[at + 20];
    }
    if (type == "tRNS") h.hasTrns = true;
    // The length counts the data alone. IHDR carries 13 bytes, so the first step goes from 8 to
    // 33.
    at += 12 + length;
  }
  return h;
}

// Error output is merged in so that a failing command's message reaches the test log.
// referenceRgba() must not use this: there the output is the pixels, and a message would be read
// as picture bytes.
std::string convertCommand(const std::string& args) { return "convert " + args + " 2>&1"; }

// ImageMagick's own reading of a file, as 8-bit R G B A.
Bytes referenceRgba(const std::string& png) {
  std::string out;
  EXPECT_EQ(test::runCommand("convert " + png + " -depth 8 rgba:-", &out), 0);
  return Bytes(out.begin(), out.end());
}

// Gives -2 when the file cannot be opened, to keep that apart from the decoder's own -1. The
// handle is closed here just on a non-zero result; after 0 it counts as decodePng's and must not
// be closed again. readPng() in read_png.h follows the same rule.
int decodeFile(const std::string& path, DecodedImage& image) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return -2;
  const int result = decodePng(file, image);
  if (result != 0) std::fclose(file);
  return result;
}

using PixelFn = std::function<std::array<int, 4>(int x, int y)>;

// One PNG kind to try. `name` also becomes the file name, so it must be unique; `pixel` gives R G
// B A from 0 to 255; `trns` says whether the file must hold a tRNS chunk.
struct Case {
  const char* name;
  int colourType;
  int bitDepth;
  bool trns;
  PixelFn pixel;
};

std::array<int, 4> grey(int g, int a = 255) { return {g, g, g, a}; }

const std::vector<Case>& cases() {
  // Pixel values are picked to fit the format. Two-bit grey has steps of 85 (3 * 85 = 255) and
  // four-bit grey steps of 17 (15 * 17 = 255). For grey and RGB, tRNS names a single colour, so
  // the transparent pixel's colour must not occur elsewhere: grey 57 at (1, 1) is unique. The
  // 8-bit palettes get 20 distinct colours, more than 4 bits can index.
  static const std::vector<Case> all = {
      {"grey1", 0, 1, false, [](int x, int y) { return grey(255 * ((x + y) % 2)); }},
      {"grey2", 0, 2, false, [](int x, int y) { return grey(85 * ((x + y) % 4)); }},
      {"grey4", 0, 4, false, [](int x, int y) { return grey(17 * ((3 * x + y) % 16)); }},
      {"grey8", 0, 8, false, [](int x, int y) { return grey((50 * x + 7 * y) % 256); }},
      {"grey16", 0, 16, false, [](int x, int y) { return grey((50 * x + 7 * y) % 256); }},
      {"grey8-trns", 0, 8, true, [](int x, int y) { return grey((50 * x + 7 * y) % 256, x == 1 && y == 1 ? 0 : 255); }},
      {"grey-alpha8", 4, 8, false, [](int x, int y) { return grey((50 * x + 7 * y) % 256, (60 * x + y) % 256); }},
      {"grey-alpha16", 4, 16, false, [](int x, int y) { return grey((50 * x + 7 * y) % 256, (60 * x + y) % 256); }},
      {"rgb8", 2, 8, false, [](int x, int y) { return std::array<int, 4>{60 * x, 80 * y, (37 * x * y) % 256, 255}; }},
      {"rgb16", 2, 16, false, [](int x, int y) { return std::array<int, 4>{60 * x, 80 * y, (37 * x * y) % 256, 255}; }},
      {"rgb8-trns", 2, 8, true,
       [](int x, int y) { return std::array<int, 4>{60 * x, 80 * y, (37 * x * y) % 256, x == 2 && y == 1 ? 0 : 255}; }},
      {"rgb16-trns", 2, 16, true,
       [](int x, int y) { return std::array<int, 4>{60 * x, 80 * y, (37 * x * y) % 256, x == 2 && y == 1 ? 0 : 255}; }},
      {"palette1", 3, 1, false,
       [](int x, int y) { return (x + y) % 2 ? std::array<int, 4>{200, 10, 30, 255} : std::array<int, 4>{5, 90, 250, 255}; }},
      {"palette2", 3, 2, false,
       [](int x, int y) {
         // Exactly the four colours a 2-bit palette holds; x + y runs from 0 to 7, so all four are
         // used.
         const std::array<int, 4> c[4] = {{200, 10, 30, 255}, {5, 90, 250, 255}, {1, 2, 3, 255}, {9, 200, 9, 255}};
         return c[(x + y) % 4];
       }},
      {"palette4", 3, 4, false,
       [](int x, int y) { return y < 2 ? std::array<int, 4>{40 * x, 60 * y, 77, 255} : std::array<int, 4>{1, 2, 3, 255}; }},
      {"palette8", 3, 8, false,
       [](int x, int y) { return std::array<int, 4>{40 * x, 60 * y, (3 * x * y) % 256, 255}; }},
      // Only index 0 is in the tRNS list: the others must come out opaque.
      {"palette8-trns", 3, 8, true,
       [](int x, int y) { return std::array<int, 4>{40 * x, 60 * y, 77, (x + y) % 4 == 1 ? 0 : 255}; }},
      {"palette4-trns", 3, 4, true,
       [](int x, int y) {
         // The two upper rows give ten colours and the lower rows share one, eleven in total,
         // which fits the 16 entries of a 4-bit palette. Pixels (1, 0), (0, 1) and (4, 1) are
         // transparent.
         return y < 2 ? std::array<int, 4>{40 * x, 60 * y, 77, (x + y) % 4 == 1 ? 0 : 255} : std::array<int, 4>{1, 2, 3, 255};
       }},
      {"rgba8", 6, 8, false,
       [](int x, int y) { return std::array<int, 4>{60 * x, 80 * y, (37 * x * y) % 256, (50 * x + 13 * y) % 256}; }},
      {"rgba16", 6, 16, false,
       [](int x, int y) { return std::array<int, 4>{60 * x, 80 * y, (37 * x * y) % 256, (50 * x + 13 * y) % 256}; }},
  };
  return all;
}

// Writes the case's pixels through ImageMagick as the colour type and depth asked for.
std::string encode(const test::TempDir& dir, const Case& c, bool interlaced) {
  Bytes raw;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      for (int v : c.pixel(x, y)) raw.push_back(static_cast<unsigned char>(v));
    }
  }
  // The "-i" suffix keeps the interlaced file from overwriting the plain one in the shared folder.
  const std::string stem = dir.file(std::string(c.name) + (interlaced ? "-i" : ""));
  test::writeFile(stem + ".raw", raw);
  const std::string out = stem + ".png";
  std::string log;
  // The PNG8: prefix makes ImageMagick write a palette image; the other kinds are asked for by the
  // defines alone.
  const std::string prefix = c.colourType == 3 ? "PNG8:" : "";
  // Raw input has no header, so size, depth and channel order must be stated before the file name.
  const int status = test::runCommand(
      convertCommand("-size 5x4 -depth 8 rgba:" + stem + ".raw" + (interlaced ? " -interlace PNG" : "") +
                     " -define png:color-type=" + std::to_string(c.colourType) +
                     " -define png:bit-depth=" + std::to_string(c.bitDepth) + " " + prefix + out),
      &log);
  // An EXPECT, since an ASSERT cannot be used in a function that returns a value. After a failure
  // the caller still gets the path, and its header checks stop the test.
  EXPECT_EQ(status, 0) << log;
  return out;
}

TEST(DecodePng, EveryColourTypeAndDepthGivesBlueGreenRedAlpha) {
  test::TempDir dir;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
      const std::string path = encode(dir, c, interlaced);
      const PngHeader header = readHeader(test::readFile(path));
      // A mismatch here ends the whole test, so later cases do not run either.
      ASSERT_EQ(header.colourType, c.colourType);
      ASSERT_EQ(header.bitDepth, c.bitDepth);
      ASSERT_EQ(header.interlace, interlaced ? 1 : 0);
      ASSERT_EQ(header.hasTrns, c.trns);

      DecodedImage image;
      ASSERT_EQ(decodeFile(path, image), 0);
      ASSERT_EQ(image.width, static_cast<std::uint32_t>(kW));
      ASSERT_EQ(image.height, static_cast<std::uint32_t>(kH));
      // The expected pixels are read from the written PNG, not taken from c.pixel, so a change
      // made by the encoder is not blamed on the decoder.
      const Bytes want = referenceRgba(path);
      ASSERT_EQ(want.size(), static_cast<std::size_t>(kW * kH * 4));
      for (int i = 0; i < kW * kH; ++i) {
        const unsigned char* got = &image.pixels[static_cast<std::size_t>(i) * 4];
        const unsigned char* rgba = &want[static_cast<std::size_t>(i) * 4];
        // Alpha is compared before the skip below, so transparent pixels are still checked for
        // being transparent.
        EXPECT_EQ(got[3], rgba[3]) << "alpha of pixel " << i;
        // A fully transparent pixel's colour is not part of the picture.
        if (rgba[3] == 0) continue;
        EXPECT_EQ(got[0], rgba[2]) << "blue of pixel " << i;
        EXPECT_EQ(got[1], rgba[1]) << "green of pixel " << i;
        EXPECT_EQ(got[2], rgba[0]) << "red of pixel " << i;
      }
    }
  }
}

void putBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  // Shifts by 24, 16, 8 and 0: 4000 is stored as 0, 0, 15, 160.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// Rewrites the IHDR size fields and its CRC, so only the size claim is false.
Bytes withClaimedSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  // Width sits at 16, after the signature (8), the chunk length (4) and the type (4).
  putBe32(png, 16, width);
  putBe32(png, 20, height);
  // The checksum covers the type and the 13 data bytes, 17 from offset 12, but not the length. It
  // has to be computed after both sizes are in place.
  const uLong crc = crc32(0, &png[12], 17);
  putBe32(png, 29, static_cast<std::uint32_t>(crc));
  return png;
}

TEST(DecodePng, DamagedTruncatedOrForeignFilesFailQuietly) {
  test::TempDir dir;
  const std::string good = dir.file("good.png");
  ASSERT_EQ(test::runCommand(convertCommand("-seed 1 -size 64x64 plasma:fractal " + good)), 0);
  const Bytes png = test::readFile(good);
  ASSERT_GT(png.size(), 200u);

  Bytes flippedData = png;
  // XOR with a non-zero value is sure to change every byte it touches.
  for (std::size_t i = png.size() / 2; i < png.size() / 2 + 16; ++i) flippedData[i] ^= 0x5A;
  Bytes badCrc = png;
  badCrc[29] ^= 0xFF;  // the IHDR checksum

  // The last 12 bytes are the empty end chunk. The two false sizes test different things: 100000 x
  // 100000 at four bytes a pixel is 40,000,000,000 bytes, too many for 32 bits, while 4000 x 4000
  // needs 64,000,000, so there the shortage of data has to be noticed.
  const std::vector<std::pair<std::string, Bytes>> bad = {
      {"empty", {}},
      {"one byte", Bytes(png.begin(), png.begin() + 1)},
      {"signature only", Bytes(png.begin(), png.begin() + 8)},
      {"cut in the header", Bytes(png.begin(), png.begin() + 20)},
      {"cut in the image data", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
      {"cut before the end chunk", Bytes(png.begin(), png.end() - 12)},
      {"image data overwritten", flippedData},
      {"header checksum wrong", badCrc},
      {"huge size claimed", withClaimedSize(png, 100000, 100000)},
      {"size claimed beyond the data", withClaimedSize(png, 4000, 4000)},
      {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
  };
  for (const auto& [name, bytes] : bad) {
    SCOPED_TRACE(name);
    const std::string path = dir.file("bad.png");
    test::writeFile(path, bytes);
    DecodedImage image;
    // A stale value, so that the zero expected below proves the decoder resets the image on
    // failure.
    image.width = 7;
    EXPECT_EQ(decodeFile(path, image), -1);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0u);
    EXPECT_EQ(image.height, 0u);
  }
  DecodedImage image;
  // Called directly, because decodeFile() would return its own -2 before a null file reached the
  // decoder.
  EXPECT_EQ(decodePng(nullptr, image), -1);
}

// Both helpers bind the texture they ask about and leave it bound. They start from -1, so a query
// that writes nothing cannot pass for a real answer.
class TextureTest : public test::GlTest {
 protected:
  static GLint parameter(std::uint32_t texture, GLenum name) {
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }
  static std::array<GLint, 2> size(std::uint32_t texture) {
    std::array<GLint, 2> s{-1, -1};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &s[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &s[1]);
    return s;
  }
};

TEST_F(TextureTest, RendererLoadsThreeSlotsWithTheirFiltersAndAMissingPanelSheetIsEmpty) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.file("img"));
  const std::string font = dir.file("img/font.png");
  // Colour and alpha both vary, so a swapped channel or alpha shows.
  ASSERT_EQ(test::runCommand(convertCommand("-size 16x8 gradient:red-blue -alpha set -channel A -fx '(i+1)/w' "
                                            "-depth 8 -define png:color-type=6 " + font)),
            0);
  {
    Renderer renderer(dir.path());
    EXPECT_NE(renderer.fontTexture, 0u);
    EXPECT_NE(renderer.fontTextureSharp, 0u);
    // A missing sheet still yields a texture name; what marks it as empty is the 0 x 0 size
    // checked below.
    EXPECT_NE(renderer.panelTexture, 0u);
    EXPECT_NE(renderer.fontTexture, renderer.fontTextureSharp);
    EXPECT_EQ(parameter(renderer.fontTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(renderer.fontTextureSharp, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(renderer.panelTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    for (std::uint32_t t : {renderer.fontTexture, renderer.fontTextureSharp, renderer.panelTexture}) {
      EXPECT_EQ(parameter(t, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    }
    EXPECT_EQ(size(renderer.fontTexture), (std::array<GLint, 2>{16, 8}));
    EXPECT_EQ(size(renderer.fontTextureSharp), (std::array<GLint, 2>{16, 8}));
    EXPECT_EQ(size(renderer.panelTexture), (std::array<GLint, 2>{0, 0}));

    // The texels, read back as R G B A, are the file's pixels, top row first.
    const Bytes want = referenceRgba(font);
    Bytes texels(16 * 8 * 4);
    glBindTexture(GL_TEXTURE_2D, renderer.fontTextureSharp);
    // Rows are to be packed without padding, matching the tightly sized buffer of 16 * 8 * 4 = 512
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    ASSERT_EQ(texels.size(), want.size());
    for (std::size_t i = 0; i < texels.size(); ++i) EXPECT_EQ(texels[i], want[i]) << "byte " << i;
  }
  // Asked after the block has destroyed the renderer, so errors raised while it cleans up count
  // too.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, MissingOrDamagedFilesGiveEmptyTexturesAndLongPathsLoad) {
  test::TempDir dir;
  // A data folder deeper than 512 bytes loads like any other (no fixed
  // path buffer; before, it counted as missing).
  std::string deep = dir.path();
  while (deep.size() < 560) deep += "/" + std::string(120, 'd');
  // A folder name here has 120 characters, within the usual limit of 255 for one name, while the
  // whole path reaches 560 or more.
  std::filesystem::create_directories(deep + "/img");
  ASSERT_EQ(test::runCommand(convertCommand("-size 8x8 xc:red " + deep + "/img/panel.png")), 0);
  ASSERT_EQ(test::runCommand(convertCommand("-size 8x8 xc:red " + dir.file("good.png"))), 0);
  std::filesystem::create_directory(dir.file("img"));
  Bytes truncated = test::readFile(dir.file("good.png"));
  truncated.resize(truncated.size() / 2);
  test::writeFile(dir.file("img/panel.png"), truncated);

  // Zero means no texture yet. The same slot serves every call below, so the later ones replace an
  // existing texture.
  std::uint32_t slot = 0;
  createTexture(*makeDrawStream(), slot, MinFilter::Linear, deep, "panel.png");
  EXPECT_EQ(size(slot), (std::array<GLint, 2>{8, 8}));
  // The first folder holds the truncated file, the second does not exist.
  for (const std::string& folder : {dir.path(), dir.file("nowhere")}) {
    SCOPED_TRACE(folder.size());
    const std::uint32_t before = slot;
    createTexture(*makeDrawStream(), slot, MinFilter::Linear, folder, "panel.png");
    EXPECT_NE(slot, 0u);
    // The old texture was deleted before a new name was made.
    if (before != 0 && before != slot) {
      // GL may hand out the deleted name again, and then the old number would rightly be a
      // texture; hence the test for a changed name.
      EXPECT_FALSE(glIsTexture(before));
    }
    EXPECT_EQ(size(slot), (std::array<GLint, 2>{0, 0}));
  }
  // The name is joined after "img/", so ".." climbs to the intact file beside it. This also shows
  // that a slot can load again after failures.
  createTexture(*makeDrawStream(), slot, MinFilter::Linear, dir.path(), "../good.png");
  EXPECT_EQ(size(slot), (std::array<GLint, 2>{8, 8}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without its picture the game draws white boxes: the player is told which
// file is at fault, once per file (the font makes two textures), and nothing
// is said when both load.
TEST_F(TextureTest, AMissingOrDamagedPictureIsNamedOnceOnStderr) {
  test::TempDir dir;
  ASSERT_EQ(test::runCommand(convertCommand("-size 8x8 xc:red " + dir.file("good.png"))), 0);
  const Bytes good = test::readFile(dir.file("good.png"));
  const Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  const Bytes foreign{'G', 'I', 'F', '8', '9', 'a'};
  struct Files {
    const char* name;
    const Bytes* font;   // null: no file
    const Bytes* panel;
    const char* blamed;  // the file the line names, or null for no line
  };
  const Files cases[] = {
      {"both load", &good, &good, nullptr},
      {"font missing", nullptr, &good, "img/font.png"},
      {"panel cut short", &good, &cut, "img/panel.png"},
      {"panel not a PNG", &good, &foreign, "img/panel.png"},
  };
  for (const Files& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so no picture is left over from the one before.
    test::TempDir data;
    std::filesystem::create_directory(data.file("img"));
    if (c.font) test::writeFile(data.file("img/font.png"), *c.font);
    if (c.panel) test::writeFile(data.file("img/panel.png"), *c.panel);
    // Capture must start before the renderer is built, since the message comes while it loads its
    // pictures.
    testing::internal::CaptureStderr();
    { Renderer renderer(data.path()); }
    const std::string err = testing::internal::GetCapturedStderr();
    if (!c.blamed) {
      EXPECT_EQ(err, "");
      continue;
    }
    // One newline means one line: with the font missing, two textures fail but a single message is
    // expected.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The full path must appear, not just the file's name.
    EXPECT_NE(err.find(data.file(c.blamed)), std::string::npos) << err;
  }
}

}  // namespace
