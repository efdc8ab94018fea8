#include "effects.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace assetgen {

namespace {

using dsp::kPi;
using dsp::kRate;

constexpr double kPeakDb = -3.0;

std::vector<float> silence(double seconds) {
  return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

double env(double t, double attack, double decay) {
  if (t < 0) return 0;
  const double rise = t < attack ? 0.5 * (1.0 - std::cos(kPi * t / attack)) : 1.0;
  return rise * std::exp(-std::max(0.0, t - attack) / decay);
}

// One struck chime: a bell-like FM tone with a glassy attack. `bright`
// (0..1) raises the modulation depth and the upper partials.
void addChime(std::vector<float>& out, double start, double hz, double gain, double bright, double decay) {
  const std::size_t first = static_cast<std::size_t>(start * kRate);
  dsp::Oscillator carrier2, shimmer;
  double modPhase = 0.0;
  for (std::size_t i = first; i < out.size(); ++i) {
    const double t = static_cast<double>(i - first) / kRate;
    const double e = env(t, 0.002, decay);
    if (t > 0.05 && e < 1e-5) break;
    modPhase += hz * 3.5 / kRate;
    const double index = (0.6 + 1.5 * bright) * std::exp(-t / (0.05 + 0.06 * bright));
    const double mod = std::sin(2 * kPi * modPhase) * index;
    const double body = std::sin(2 * kPi * (static_cast<double>(i - first) * hz / kRate) + mod);
    const double octave = carrier2.sine(hz * 2.0) * (0.25 + 0.35 * bright) * std::exp(-t / (decay * 0.5));
    const double sparkle = shimmer.sine(hz * 4.02) * 0.25 * bright * std::exp(-t / (decay * 0.25));
    out[i] += static_cast<float>(gain * e * (body + octave + sparkle));
  }
}

// Hits 1 to 5: chimes a pentatonic step apart, each brighter than the
// last, so a growing chain is heard climbing.
std::vector<float> hit(int n) {
  static const double kNotes[5] = {76, 79, 81, 84, 88};  // E5 G5 A5 C6 E6
  const double bright = n / 4.0;
  std::vector<float> s = silence(0.55 + 0.05 * n);
  const double hz = dsp::midiToHz(kNotes[n]);
  addChime(s, 0.0, hz, 1.0, bright, 0.16 + 0.03 * n);
  // A second strike a fifth up, close behind: the "ting-ting" of a link.
  addChime(s, 0.035, hz * 1.5, 0.45 + 0.1 * n, bright * 0.7, 0.12 + 0.03 * n);
  dsp::Noise noise(101u + static_cast<unsigned>(n));
  dsp::Svf click;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] += static_cast<float>(click.highpass(noise.next(), 5000 + 1500 * n, 0.3) * 0.12 * env(t, 0.001, 0.006));
  }
  dsp::fadeEdges(s, 0.002, 0.08);
  dsp::normalisePeak(s, kPeakDb);
  return s;
}

// A punchy blast: a deep falling thump, a roaring filtered noise burst and
// a crackle that dies away.
std::vector<float> bomb() {
  std::vector<float> s = silence(1.1);
  dsp::Noise noise(7u), crackle(77u);
  dsp::Svf roar, roar2, dust;
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 38.0 + 110.0 * std::exp(-t / 0.07);
    phase += hz / kRate;
    const double thump = std::sin(2 * kPi * phase) * env(t, 0.001, 0.22);
    const double cutoff = 300.0 + 5200.0 * std::exp(-t / 0.09);
    const double n = noise.next();
    const double burst = roar2.lowpass(roar.lowpass(n, cutoff, 0.2), cutoff * 1.2, 0.1) * env(t, 0.0015, 0.18);
    double pop = 0.0;
    if (crackle.next() > 0.992 - 0.01 * std::exp(-t / 0.2)) pop = crackle.next();
    const double grit = dust.bandpass(pop, 2400, 0.5) * env(t - 0.05, 0.01, 0.25) * 0.9;
    const double mix = 1.1 * thump + 1.3 * burst + grit;
    s[i] = static_cast<float>(std::tanh(mix * 1.6));
  }
  dsp::fadeEdges(s, 0.002, 0.25);
  dsp::normalisePeak(s, kPeakDb);
  return s;
}

// A block coming to rest: a soft, low knock, over in 100 ms. It sounds
// very often, so it starts and ends smoothly and stays dull.
std::vector<float> ground() {
  std::vector<float> s = silence(0.1);
  dsp::Noise noise(3u);
  dsp::Svf tap;
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 95.0 + 90.0 * std::exp(-t / 0.015);
    phase += hz / kRate;
    const double knock = std::sin(2 * kPi * phase) * env(t, 0.002, 0.03);
    const double thud = tap.lowpass(noise.next(), 900, 0.1) * env(t, 0.0015, 0.012) * 0.6;
    s[i] = static_cast<float>(knock + thud);
  }
  dsp::fadeEdges(s, 0.002, 0.03);
  dsp::normalisePeak(s, kPeakDb);
  return s;
}

// A bright fanfare: a quick rising arpeggio on a pulse lead with chimes on
// top, ending on a held major chord.
std::vector<float> levelUp() {
  std::vector<float> s = silence(1.15);
  static const double kNotes[6] = {72, 76, 79, 84, 88, 91};  // C5 E5 G5 C6 E6 G6
  for (int k = 0; k < 6; ++k) {
    const double start = 0.055 * k;
    const double hold = k == 5 ? 0.55 : 0.07;
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    dsp::Oscillator osc, osc2;
    dsp::Svf tone;
    const double hz = dsp::midiToHz(kNotes[k]);
    for (std::size_t i = first; i < s.size(); ++i) {
      const double t = static_cast<double>(i - first) / kRate;
      double e = t < 0.003 ? t / 0.003 : 1.0;
      if (t > hold) e *= std::exp(-(t - hold) / 0.06);
      e *= std::exp(-t / 0.6);
      if (t > hold + 0.5) break;
      const double vib = 1.0 + 0.004 * std::sin(2 * kPi * 6.0 * t) * std::min(1.0, t / 0.15);
      const double v = 0.6 * osc.pulse(hz * vib, 0.25) + 0.4 * osc2.saw(hz * 1.003 * vib);
      s[i] += static_cast<float>(tone.lowpass(v, 2500 + 4000 * e, 0.2) * e * 0.35);
    }
    addChime(s, start, hz * 2.0, 0.18, 1.0, 0.12);
  }
  for (double n : {84.0, 88.0, 91.0}) addChime(s, 0.33, dsp::midiToHz(n), 0.22, 0.8, 0.35);
  dsp::fadeEdges(s, 0.002, 0.15);
  dsp::normalisePeak(s, kPeakDb);
  return s;
}

// Game over: a slow phrase sliding down by semitones to a low held note
// that wavers and fades.
std::vector<float> finish() {
  std::vector<float> s = silence(2.3);
  struct Note {
    double midi, start, length;
  };
  const Note notes[4] = {{71, 0.0, 0.3}, {70, 0.34, 0.3}, {69, 0.68, 0.3}, {68, 1.02, 1.05}};
  for (const Note& n : notes) {
    const std::size_t first = static_cast<std::size_t>(n.start * kRate);
    dsp::Oscillator a, b, sub;
    dsp::Svf wah;
    const bool last = &n == &notes[3];
    for (std::size_t i = first; i < s.size(); ++i) {
      const double t = static_cast<double>(i - first) / kRate;
      if (t > n.length + 0.3) break;
      double e = std::min(1.0, t / 0.012);
      if (t > n.length) e *= std::exp(-(t - n.length) / 0.07);
      if (last) e *= std::exp(-t / 0.9);
      const double bend = last ? -0.5 * std::min(1.0, t / n.length) : -0.15 * std::min(1.0, t / n.length);
      const double vib = last ? 0.25 * std::sin(2 * kPi * 5.0 * t) * std::min(1.0, t / 0.3) : 0.0;
      const double hz = dsp::midiToHz(n.midi + bend + vib);
      const double v = 0.5 * a.saw(hz) + 0.5 * b.saw(hz * 1.004) + 0.4 * sub.sine(hz * 0.5);
      // The filter opens and closes with each note: a muted "wah".
      const double cutoff = 500 + 1800 * std::sin(kPi * std::min(1.0, t / (n.length * 0.9))) * e;
      s[i] += static_cast<float>(wah.lowpass(v, cutoff, 0.55) * e * 0.5);
    }
  }
  dsp::fadeEdges(s, 0.002, 0.3);
  dsp::normalisePeak(s, kPeakDb);
  return s;
}

}  // namespace

std::vector<SoundEffect> makeSoundEffects() {
  std::vector<SoundEffect> all;
  for (int n = 0; n < 5; ++n) all.push_back({"hit_" + std::to_string(n + 1) + ".wav", hit(n)});
  all.push_back({"bomb.wav", bomb()});
  all.push_back({"ground.wav", ground()});
  all.push_back({"levelup.wav", levelUp()});
  all.push_back({"finish.wav", finish()});
  return all;
}

}  // namespace assetgen
