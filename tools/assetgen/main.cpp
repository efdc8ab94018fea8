// morvandel-assetgen: writes every picture and sound the game reads.
//   morvandel-assetgen OUTDIR ICON.cpp        img/ and snd/ under OUTDIR, the icon source
//   morvandel-assetgen --previews DIR         enlarged sheets for the README
//   morvandel-assetgen --icons DIR            DIR/hicolor/NxN/apps/morvandel.png
#include <cstdio>
#include <filesystem>
#include <string>

#include "app_icons.h"
#include "effects.h"
#include "font_sheet.h"
#include "icon_source.h"
#include "music.h"
#include "ogg_file.h"
#include "panel_sheet.h"
#include "png_file.h"
#include "wav_file.h"

namespace {

using assetgen::Canvas;

// Reports a failed write on stderr with its path, so the callers only have to pass the false
// upwards.
bool writeCanvas(const std::string& path, const Canvas& canvas, const assetgen::Rgba& background = {}) {
  const bool ok = assetgen::writePng(path, canvas.width(), canvas.height(), canvas.rgba8(background));
  if (!ok) std::fprintf(stderr, "morvandel-assetgen: cannot write %s\n", path.c_str());
  return ok;
}

// The sheets enlarged over a dark backdrop, as a player would see them.
bool writePreviews(const std::string& dir) {
  auto onBackdrop = [](const Canvas& sheet, int factor) {
    // The 16 extra pixels are a margin of 8 on each side; the offset of 8 in the blend below has
    // to stay half of this.
    Canvas out(sheet.width() * factor + 16, sheet.height() * factor + 16);
    for (int y = 0; y < out.height(); ++y) {
      for (int x = 0; x < out.width(); ++x) {
        // t runs from 0 in the top row to just under 1 in the bottom one, so the backdrop shades
        // from (0.10, 0.12, 0.24) towards an even 0.16 grey.
        const double t = static_cast<double>(y) / out.height();
        out.set(x, y, assetgen::rgb(0.10 + 0.06 * t, 0.12 + 0.04 * t, 0.24 - 0.08 * t));
      }
    }
    const Canvas big = sheet.enlarged(factor);
    for (int y = 0; y < big.height(); ++y) {
      for (int x = 0; x < big.width(); ++x) out.blendOver(x + 8, y + 8, big.at(x, y), 1.0);
    }
    return out;
  };
  std::filesystem::create_directories(dir);
  // The && stops at the first failure: if the panel preview cannot be written, the font sheet is
  // not drawn.
  return writeCanvas(dir + "/panel.png", onBackdrop(assetgen::makePanelSheet(), 4)) &&
         writeCanvas(dir + "/font.png", onBackdrop(assetgen::makeFontSheet(), 2));
}

// The menu icons in the layout of the hicolor theme.
bool writeAppIcons(const std::string& dir) {
  for (int size : assetgen::kAppIconSizes) {
    const std::string folder = dir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code ec;
    // The error code is not read, because a folder that could not be made shows up as a failed
    // write on the next line.
    std::filesystem::create_directories(folder, ec);
    if (!writeCanvas(folder + "/morvandel.png", assetgen::makeAppIcon(size))) return false;
  }
  return true;
}

bool writeImages(const std::string& imgDir, const std::string& iconSource) {
  const Canvas icon = assetgen::makeWindowIcon();
  if (!assetgen::writeIconSource(iconSource, icon.rgba8())) {
    std::fprintf(stderr, "morvandel-assetgen: cannot write %s\n", iconSource.c_str());
    return false;
  }
  // Only the font sheet is given a white background; the panel sheet keeps the default one.
  return writeCanvas(imgDir + "/font.png", assetgen::makeFontSheet(), assetgen::rgb(1, 1, 1)) &&
         writeCanvas(imgDir + "/panel.png", assetgen::makePanelSheet());
}

bool writeSounds(const std::string& sndDir) {
  for (const assetgen::SoundEffect& effect : assetgen::makeSoundEffects()) {
    const std::string path = sndDir + "/" + effect.file;
    if (!assetgen::writeWav(path, effect.samples, 44100)) {
      std::fprintf(stderr, "morvandel-assetgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

bool writeMusic(const std::string& sndDir) {
  // The whole piece is built in memory before the file is written. A malformed bar in the score
  // ends the program inside this call with status 1.
  const assetgen::StereoMusic music = assetgen::composeMusic();
  const std::string path = sndDir + "/bgm.ogg";
  if (!assetgen::writeOggVorbis(path, music.left, music.right, 44100, 0.4f)) {
    std::fprintf(stderr, "morvandel-assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The options are tested before the plain form, which also has two arguments; otherwise
  // "--previews" would be taken for OUTDIR.
  if (argc == 3 && std::string(argv[1]) == "--previews") return writePreviews(argv[2]) ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "--icons") return writeAppIcons(argv[2]) ? 0 : 1;
  if (argc != 3) {
    std::fprintf(stderr, "usage: morvandel-assetgen OUTDIR ICON.cpp | --previews DIR | --icons DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out + "/img", ec);
  std::filesystem::create_directories(out + "/snd", ec);
  // An ICON.cpp given without a folder has an empty parent path; passing ec keeps that case from
  // throwing.
  std::filesystem::create_directories(std::filesystem::path(argv[2]).parent_path(), ec);
  // The first failure ends the run with status 1, leaving files already written in place; status 2
  // is kept for wrong usage.
  if (!writeImages(out + "/img", argv[2])) return 1;
  if (!writeSounds(out + "/snd")) return 1;
  if (!writeMusic(out + "/snd")) return 1;
  return 0;
}
