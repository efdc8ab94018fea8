// The instruments of the music, each adding one note or hit into a stereo
// bus. Every voice starts from a fixed state, so the same note at the same
// place always renders the same samples.
#pragma once

#include <cstddef>
#include <vector>

namespace assetgen {

// Equal-power gains for a position from -1 (left) to 1 (right).
struct Pan {
  double left, right;
  explicit Pan(double position);
};

struct StereoBus {
  std::vector<float> left, right;
  explicit StereoBus(std::size_t frames = 0) : left(frames), right(frames) {}
  std::size_t frames() const { return left.size(); }
  void add(std::size_t frame, double value, const Pan& pan) { addStereo(frame, value * pan.left, value * pan.right); }
  void addStereo(std::size_t frame, double l, double r) {
    if (frame >= left.size()) return;
    left[frame] += static_cast<float>(l);
    right[frame] += static_cast<float>(r);
  }
};

// Where a voice sends its sound: straight out, into the reverb, into the echo.
struct Sends {
  StereoBus* dry;
  StereoBus* reverb;
  StereoBus* echo;
};

namespace instrument {

void kick(const Sends& out, std::size_t at, double gain);
void snare(const Sends& out, std::size_t at, double gain);
void hat(const Sends& out, std::size_t at, double gain, bool open, double pan);
void crash(const Sends& out, std::size_t at, double gain);
// A noise sweep that swells and brightens over `length` frames.
void riser(const Sends& out, std::size_t at, std::size_t length, double gain);

void bass(const Sends& out, std::size_t at, std::size_t length, int midi, double gain, double brightness);
void pad(const Sends& out, std::size_t at, std::size_t length, const std::vector<int>& chord, double gain,
         double cutoffHz);
void pluck(const Sends& out, std::size_t at, int midi, double gain, double pan, double brightness);
void lead(const Sends& out, std::size_t at, std::size_t length, int midi, double gain, double pan,
          double brightness);
void bell(const Sends& out, std::size_t at, std::size_t length, int midi, double gain, double pan);

}  // namespace instrument
}  // namespace assetgen
