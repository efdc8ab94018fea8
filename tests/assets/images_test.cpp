// The font sheet, the panel sheet and the window icon as the generator
// wrote them into the build folder, read with outside tools and libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/texture.h"
#include "support/test_support.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

Image readPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  Image image;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGBA;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return Image{};
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

std::string identify(const std::string& path) {
  std::string out;
  EXPECT_EQ(test::runCommand("identify -format '%w %h %[channels] %m' '" + path + "' 2>&1", &out), 0) << out;
  return out;
}

std::string imgPath(const char* name) { return test::buildDir() + "/img/" + name; }

// ------------------------------------------------------------------ font

struct Cell {
  int column, row;
};

// The game's character-to-cell table, written out again here so that a
// slip in the generator's copy shows up.
std::vector<std::pair<char, Cell>> fontTable() {
  std::vector<std::pair<char, Cell>> table;
  for (int i = 0; i < 26; ++i) table.push_back({static_cast<char>('A' + i), Cell{i % 8, i / 8}});
  for (int d = 0; d < 10; ++d) table.push_back({static_cast<char>('0' + d), Cell{(26 + d) % 8, (26 + d) / 8}});
  const std::pair<char, Cell> marks[] = {{'!', {4, 4}}, {'?', {5, 4}}, {'.', {0, 5}}, {':', {1, 5}},
                                         {'\'', {2, 5}}, {'"', {3, 5}}, {'-', {4, 5}}, {'+', {5, 5}},
                                         {'[', {6, 5}}, {']', {7, 5}}, {'/', {0, 6}}, {'<', {1, 6}},
                                         {'>', {2, 6}}, {'~', {3, 6}}};
  table.insert(table.end(), std::begin(marks), std::end(marks));
  return table;
}

struct Ink {
  int count = 0;
  int top = 99, bottom = -1, left = 99, right = -1;
};

Ink inkIn(const Image& sheet, Cell cell) {
  Ink ink;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (sheet.at(cell.column * 32 + x, cell.row * 32 + y)[3] < 128) continue;
      ++ink.count;
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

TEST(FontSheet, IsA256SquareRgbaPng) {
  EXPECT_EQ(identify(imgPath("font.png")), "256 256 srgba PNG");
}

TEST(FontSheet, EveryTableCellHoldsAGlyphWithAMarginAndNothingElseIsDrawn) {
  const Image sheet = readPng(imgPath("font.png"));
  ASSERT_EQ(sheet.width, 256);
  ASSERT_EQ(sheet.height, 256);
  std::array<bool, 64> used{};
  for (const auto& [ch, cell] : fontTable()) {
    used[static_cast<std::size_t>(cell.row * 8 + cell.column)] = true;
    const Ink ink = inkIn(sheet, cell);
    EXPECT_GE(ink.count, 24) << "glyph '" << ch << "' is missing or too faint";
    // Glyphs are set side by side with no spacing: the last squares of
    // every cell stay empty. And the smooth font samples exactly on cell
    // edges, so ink on a cell's first row or column would show as a line
    // under or beside the neighbouring glyph (a space would draw "_").
    EXPECT_LE(ink.right, 28) << ch;
    EXPECT_LE(ink.bottom, 28) << ch;
    EXPECT_GE(ink.top, 1) << ch;
    EXPECT_GE(ink.left, 1) << ch;
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      EXPECT_LE(ink.top, 1) << "glyph '" << ch << "' does not start at the top of its cell";
      EXPECT_LE(ink.left, 4) << ch;
      EXPECT_GE(ink.bottom, 25) << "glyph '" << ch << "' is not full height";
    }
  }
  for (int i = 0; i < 64; ++i) {
    if (used[static_cast<std::size_t>(i)]) continue;
    // Among them (7, 4): the space and every unknown byte draw that cell.
    EXPECT_EQ(inkIn(sheet, Cell{i % 8, i / 8}).count, 0) << "cell (" << i % 8 << ", " << i / 8 << ") should be empty";
  }
}

TEST(FontSheet, GlyphsAreWhiteAndTheirEdgesStayWhiteUnderFiltering) {
  const Image sheet = readPng(imgPath("font.png"));
  ASSERT_EQ(sheet.width, 256);
  int opaque = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const std::uint8_t* p = sheet.at(x, y);
      // Transparent pixels are white too, so linear filtering at a glyph's
      // edge blends alpha only and leaves no dark fringe.
      ASSERT_EQ(p[0], 255) << x << "," << y;
      ASSERT_EQ(p[1], 255) << x << "," << y;
      ASSERT_EQ(p[2], 255) << x << "," << y;
      if (p[3] == 255) ++opaque;
      else ASSERT_EQ(p[3], 0) << "the pixel font has hard edges";
    }
  }
  EXPECT_GT(opaque, 5000);
}

TEST(FontSheet, AnyTwoGlyphsCanBeToldApart) {
  const Image sheet = readPng(imgPath("font.png"));
  ASSERT_EQ(sheet.width, 256);
  const auto table = fontTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      int differing = 0;
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          const bool a = sheet.at(table[i].second.column * 32 + x, table[i].second.row * 32 + y)[3] > 0;
          const bool b = sheet.at(table[j].second.column * 32 + x, table[j].second.row * 32 + y)[3] > 0;
          differing += a != b;
        }
      }
      // At least two squares (4 x 4 pixels each) tell any two glyphs apart.
      EXPECT_GE(differing, 32) << "'" << table[i].first << "' and '" << table[j].first << "' look alike";
    }
  }
}

// ----------------------------------------------------------------- panel

struct Strip {
  double r = 0, g = 0, b = 0, alpha = 0;  // mean colour of the visible pixels, mean alpha
  std::vector<double> luminance;           // per pixel, 0 where transparent
};

Strip stripOf(const Image& sheet, int index) {
  const int w = sheet.width / 9;
  Strip s;
  double weight = 0;
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = sheet.at(index * w + x, y);
      const double a = p[3] / 255.0;
      s.r += p[0] * a;
      s.g += p[1] * a;
      s.b += p[2] * a;
      weight += a;
      s.alpha += a;
      s.luminance.push_back(a * (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]));
    }
  }
  if (weight > 0) {
    s.r /= weight * 255;
    s.g /= weight * 255;
    s.b /= weight * 255;
  }
  s.alpha /= sheet.height * w;
  return s;
}

const double kKindColours[5][3] = {
    {0.3, 0.4, 0.9}, {0.9, 0.3, 0.5}, {0.9, 0.8, 0.2}, {0.2, 0.7, 0.4}, {0.4, 0.4, 0.4}};

TEST(PanelSheet, IsNineSquareStripsSideBySide) {
  const std::string info = identify(imgPath("panel.png"));
  int width = 0, height = 0;
  char channels[16] = {}, format[16] = {};
  ASSERT_EQ(std::sscanf(info.c_str(), "%d %d %15s %15s", &width, &height, channels, format), 4) << info;
  EXPECT_STREQ(channels, "srgba");
  EXPECT_STREQ(format, "PNG");
  EXPECT_EQ(width % 9, 0);
  EXPECT_EQ(width / 9, height) << "strips are square, as the cells they cover";
  EXPECT_GE(height, 26) << "at least one texel a screen pixel at 26 px a cell";
}

TEST(PanelSheet, BlockStripsCarryTheirKindColoursInOrder) {
  const Image sheet = readPng(imgPath("panel.png"));
  ASSERT_GT(sheet.width, 0);
  for (int kind = 0; kind < 5; ++kind) {
    const Strip s = stripOf(sheet, 3 + kind);
    EXPECT_GT(s.alpha, 0.9) << "block faces are solid tiles";
    int nearest = -1;
    double best = 1e9;
    for (int k = 0; k < 5; ++k) {
      const double d = std::hypot(s.r - kKindColours[k][0], s.g - kKindColours[k][1], s.b - kKindColours[k][2]);
      if (d < best) {
        best = d;
        nearest = k;
      }
    }
    EXPECT_EQ(nearest, kind) << "strip " << 3 + kind << " looks like kind " << nearest;
    // The light emblem and bevel lift the mean a little above the kind colour.
    EXPECT_LT(best, 0.3) << "strip " << 3 + kind << ": " << s.r << " " << s.g << " " << s.b;
  }
}

TEST(PanelSheet, BlocksAndBombDifferInShapeNotOnlyInColour) {
  // Seen in grey, as a colour-blind player may see them: the light parts of
  // the middle of each tile (the emblem) differ clearly between any two.
  const Image sheet = readPng(imgPath("panel.png"));
  ASSERT_GT(sheet.width, 0);
  const int w = sheet.width / 9;
  const int margin = w * 3 / 16;
  std::vector<std::vector<bool>> light;
  for (int index = 3; index <= 8; ++index) {
    std::vector<double> lum;
    for (int y = margin; y < w - margin; ++y) {
      for (int x = margin; x < w - margin; ++x) {
        const std::uint8_t* p = sheet.at(index * w + x, y);
        lum.push_back(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
      }
    }
    double mean = 0;
    for (double l : lum) mean += l;
    mean /= static_cast<double>(lum.size());
    std::vector<bool> mask;
    for (double l : lum) mask.push_back(l > mean * 1.15);
    light.push_back(mask);
  }
  for (std::size_t a = 0; a < light.size(); ++a) {
    for (std::size_t b = a + 1; b < light.size(); ++b) {
      int differing = 0;
      for (std::size_t i = 0; i < light[a].size(); ++i) differing += light[a][i] != light[b][i];
      EXPECT_GE(differing, static_cast<int>(light[a].size() / 16))
          << "strips " << a + 3 << " and " << b + 3 << " differ in " << differing << " pixels";
    }
  }
}

TEST(PanelSheet, CellsLetTheBackdropThroughAndTheFlapBarIsSolid) {
  const Image sheet = readPng(imgPath("panel.png"));
  ASSERT_GT(sheet.width, 0);
  const Strip top = stripOf(sheet, 0), well = stripOf(sheet, 1), flap = stripOf(sheet, 2);
  EXPECT_GT(well.alpha, 0.3);
  EXPECT_LT(well.alpha, 0.9) << "the other cells are glass over the backdrop";
  EXPECT_GT(top.alpha, well.alpha) << "the top row reads as a rail, apart from the well";
  EXPECT_GT(flap.alpha, 0.9);
  // The flap is squeezed to a fifth of its height on screen: a middle row
  // across the whole bar must be opaque so it never breaks up.
  const int w = sheet.width / 9;
  for (int x = 1; x < w - 1; ++x) EXPECT_EQ(sheet.at(2 * w + x, sheet.height / 2)[3], 255) << x;
}

// ---------------------------------------------------------- game reader

TEST(GameTextureReader, DecodesBothSheetsToTheSamePixels) {
  for (const char* name : {"font.png", "panel.png"}) {
    SCOPED_TRACE(name);
    const Image reference = readPng(imgPath(name));
    ASSERT_GT(reference.width, 0);
    std::FILE* file = std::fopen(imgPath(name).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    DecodedImage decoded;
    const int result = decodePng(file, decoded);
    if (result != 0) std::fclose(file);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(decoded.width, static_cast<std::uint32_t>(reference.width));
    ASSERT_EQ(decoded.height, static_cast<std::uint32_t>(reference.height));
    int mismatches = 0;
    for (std::size_t i = 0; i < reference.rgba.size(); i += 4) {
      // The game keeps blue, green, red, alpha.
      const std::uint8_t* p = decoded.pixels.get() + i;
      mismatches += p[0] != reference.rgba[i + 2] || p[1] != reference.rgba[i + 1] || p[2] != reference.rgba[i] ||
                    p[3] != reference.rgba[i + 3];
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// ------------------------------------------------------------------ icon

TEST(WindowIcon, GeneratedSourceHoldsA32By32PictureWithFourDifferentQuarters) {
  const std::vector<unsigned char> text = test::readFile(test::buildDir() + "/generated/window_icon.cpp");
  ASSERT_FALSE(text.empty());
  const std::string source(text.begin(), text.end());
  const std::size_t open = source.find("= {");
  ASSERT_NE(open, std::string::npos);
  std::vector<int> bytes;
  const std::string body = source.substr(open + 3, source.find("};", open) - open - 3);
  std::size_t at = 0;
  while ((at = body.find_first_of("0123456789", at)) != std::string::npos) {
    std::size_t used = 0;
    bytes.push_back(std::stoi(body.substr(at), &used));
    at += used;
  }
  ASSERT_EQ(bytes.size(), 32u * 32u * 4u);
  auto centre = [&](int qx, int qy) {
    const std::size_t i = (static_cast<std::size_t>(qy * 16 + 8) * 32 + qx * 16 + 8) * 4;
    return std::array<int, 4>{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
  };
  const std::array<std::array<int, 4>, 4> quarters = {centre(0, 0), centre(1, 0), centre(0, 1), centre(1, 1)};
  for (const auto& q : quarters) EXPECT_EQ(q[3], 255);
  for (std::size_t a = 0; a < 4; ++a) {
    for (std::size_t b = a + 1; b < 4; ++b) EXPECT_NE(quarters[a], quarters[b]) << a << " " << b;
  }
}

}  // namespace
