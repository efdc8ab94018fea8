// Building blocks of the generated sounds: oscillators, filters, noise and
// a small reverb. Everything is plain double arithmetic with no hidden
// state, so every run renders the same samples.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace assetgen::dsp {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

double midiToHz(double note);
double dbToGain(double db);

// xorshift32: a fixed seed gives the same noise on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
  double next();  // -1..1

 private:
  std::uint32_t state_;
};

// A phase accumulator with band-limited (polyBLEP) saw and pulse shapes.
class Oscillator {
 public:
  explicit Oscillator(double phase = 0.0) : phase_(phase) {}
  double sine(double hz);
  double saw(double hz);
  double pulse(double hz, double width);
  double triangle(double hz);

 private:
  double advance(double hz);  // returns the phase before the step
  double phase_;              // 0..1
};

// Zero-delay-feedback state-variable filter: low, band and high at once.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out process(double x, double cutoffHz, double resonance);  // resonance 0..~0.98
  double lowpass(double x, double cutoffHz, double resonance) { return process(x, cutoffHz, resonance).low; }
  double bandpass(double x, double cutoffHz, double resonance) { return process(x, cutoffHz, resonance).band; }
  double highpass(double x, double cutoffHz, double resonance) { return process(x, cutoffHz, resonance).high; }

 private:
  // The coefficients are worked out again only when the cutoff moves by
  // more than a fraction of a semitone: tan() per sample is the slow part.
  void tune(double cutoffHz, double resonance);
  double ic1_ = 0.0, ic2_ = 0.0;
  double cutoff_ = -1.0, resonance_ = -1.0;
  double k_ = 0.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
};

// First-order DC blocker, to keep sub-audio drift out of the files.
class DcBlocker {
 public:
  double process(double x);

 private:
  double x1_ = 0.0, y1_ = 0.0;
};

// A stereo room: parallel damped combs into series all-passes per side.
class Reverb {
 public:
  Reverb(double roomSize, double damping);
  void process(double inL, double inR, double& outL, double& outR);

 private:
  struct Comb {
    std::vector<double> line;
    std::size_t pos = 0;
    double store = 0.0;
  };
  struct AllPass {
    std::vector<double> line;
    std::size_t pos = 0;
  };
  static double comb(Comb& c, double x, double feedback, double damping);
  static double allPass(AllPass& a, double x);
  std::array<Comb, 8> combsL_, combsR_;
  std::array<AllPass, 4> passesL_, passesR_;
  double feedback_;
  double damping_;
};

// Shapes a rendered sound: raised-cosine fades at both ends, then scaling
// so that the highest peak sits at `peakDb` dBFS.
void fadeEdges(std::vector<float>& samples, double fadeInSeconds, double fadeOutSeconds);
void normalisePeak(std::vector<float>& samples, double peakDb);

}  // namespace assetgen::dsp
