/*
 * Renders single notes and hits by adding samples onto shared stereo buses, so overlapping voices
 * simply sum. Each function builds its own oscillators, filters and envelopes, then loops frame by
 * frame from `at`, mostly until an envelope has died away rather than for a set length. Mono
 * voices pass each sample through a Voice, which spreads it over the dry, reverb and echo buses;
 * stereo ones write to the buses directly. A tail that runs past the end of a bus is dropped
 * there, so the loops need no bounds check.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace assetgen {

using dsp::kPi;
using dsp::kRate;

// The position becomes an angle from 0 to pi/2. The factor of about the square root of 2 makes the
// centre unity: 0 gives pi/4, so both gains are 0.7071 * 1.4142 = 1. Hard left gives 1.414 and 0.
Pan::Pan(double position) {
  const double angle = (std::clamp(position, -1.0, 1.0) + 1.0) * kPi / 4.0;
  left = std::cos(angle) * 1.41421356;
  right = std::sin(angle) * 1.41421356;
}

namespace instrument {

namespace {

std::size_t frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// exp(-t / tau), stepped by one frame per next() with a single multiply.
class Decay {
 public:
  explicit Decay(double tau) : step_(std::exp(-1.0 / (tau * kRate))) {}
  double next() {
    const double v = value_;
    value_ *= step_;
    return v;
  }

 private:
  double value_ = 1.0;
  double step_;
};

// Rises over `attack` seconds (half a cosine), holds until `hold`, then
// falls away with the time constant `release`.
class Envelope {
 public:
  // `hold` counts from the start of the note and includes the attack, so with a hold of 0 the fall
  // already runs during the rise. An attack under one frame skips the rise, and with it the
  // division by attack_.
  Envelope(double attack, double hold, double release)
      : attack_(frames(attack)), hold_(frames(hold)), fall_(std::exp(-1.0 / (release * kRate))) {}
  double next() {
    double e = level_;
    if (i_ < attack_) e *= 0.5 * (1.0 - std::cos(kPi * static_cast<double>(i_) / static_cast<double>(attack_)));
    if (i_ >= hold_) level_ *= fall_;
    ++i_;
    return e;
  }
  // Only next() moves this forward, so a loop waiting on done() must call it on every pass.
  // Reaching 1e-5 takes about 11.5 release times after the hold: a release of 0.11 s rings for
  // about 1.27 s.
  bool done() const { return i_ > hold_ && level_ < 1e-5; }

 private:
  std::size_t attack_, hold_;
  double fall_;
  double level_ = 1.0;
  std::size_t i_ = 0;
};

// Keeps a reference to the Sends, which must outlive it. A send level of 0 leaves that bus pointer
// untouched.
struct Voice {
  const Sends& out;
  Pan pan;
  double reverb, echo;
  void send(std::size_t frame, double v) const {
    out.dry->add(frame, v, pan);
    if (reverb > 0) out.reverb->add(frame, v * reverb, pan);
    if (echo > 0) out.echo->add(frame, v * echo, pan);
  }
};

}  // namespace

void kick(const Sends& out, std::size_t at, double gain) {
  const Voice voice{out, Pan(0.0), 0.05, 0.0};
  double phase = 0.0;
  dsp::Noise noise(11u);
  dsp::Svf click;
  Envelope body(0.001, 0.02, 0.11), tickEnv(0.0005, 0.0, 0.004);
  Decay drop(0.045);
  for (std::size_t i = 0; !body.done(); ++i) {
    // Summing the phase keeps the wave continuous while the pitch falls from 141 Hz towards 46 Hz.
    phase += (46.0 + 95.0 * drop.next()) / kRate;
    const double b = std::sin(2 * kPi * phase) * body.next();
    const double tick = click.bandpass(noise.next(), 3200, 0.3) * tickEnv.next();
    // tanh rounds off the peaks and keeps the sample within `gain` before panning.
    voice.send(at + i, gain * std::tanh(1.4 * b + 0.5 * tick));
  }
}

void snare(const Sends& out, std::size_t at, double gain) {
  const Voice voice{out, Pan(0.05), 0.22, 0.0};
  dsp::Noise noise(23u);
  dsp::Svf band, high;
  double phase = 0.0;
  Envelope toneEnv(0.001, 0.0, 0.05), rattleEnv(0.001, 0.0, 0.075);
  Decay drop(0.02);
  // The rattle has the longer release, so it decides when the hit ends; the tone is silent well
  // before.
  for (std::size_t i = 0; !rattleEnv.done(); ++i) {
    phase += (185.0 + 60.0 * drop.next()) / kRate;
    const double tone = std::sin(2 * kPi * phase) * toneEnv.next();
    const double x = noise.next();
    const double rattle = (band.bandpass(x, 2200, 0.2) * 1.2 + high.highpass(x, 6000, 0.1) * 0.5) * rattleEnv.next();
    voice.send(at + i, gain * (0.6 * tone + rattle));
  }
}

void hat(const Sends& out, std::size_t at, double gain, bool open, double pan) {
  const Voice voice{out, Pan(pan), 0.08, 0.0};
  dsp::Noise noise(37u);
  dsp::Svf high, band;
  Envelope env(0.0005, 0.0, open ? 0.11 : 0.018);
  for (std::size_t i = 0; !env.done(); ++i) {
    const double x = noise.next();
    const double v = high.highpass(x, 7500, 0.2) * 0.8 + band.bandpass(x, 10500, 0.5) * 0.4;
    voice.send(at + i, gain * v * env.next());
  }
}

void crash(const Sends& out, std::size_t at, double gain) {
  // Different seeds per side keep left and right unrelated, which makes the crash sound wide.
  dsp::Noise noiseL(51u), noiseR(52u);
  dsp::Svf hl, hr, bl, br;
  Envelope env(0.002, 0.0, 0.55);
  for (std::size_t i = 0; !env.done(); ++i) {
    const double e = env.next() * gain;
    const double l = hl.highpass(noiseL.next(), 4200, 0.1) + 0.4 * bl.bandpass(noiseL.next(), 6500, 0.6);
    const double r = hr.highpass(noiseR.next(), 4200, 0.1) + 0.4 * br.bandpass(noiseR.next(), 6500, 0.6);
    out.dry->addStereo(at + i, l * e, r * e);
    out.reverb->addStereo(at + i, l * e * 0.2, r * e * 0.2);
  }
}

void riser(const Sends& out, std::size_t at, std::size_t length, double gain) {
  dsp::Noise noiseL(61u), noiseR(62u);
  dsp::Svf fl, fr;
  for (std::size_t i = 0; i < length; ++i) {
    const double p = static_cast<double>(i) / static_cast<double>(length);
    // Rises by equal ratios, not equal steps: 300 Hz at the start, about 1900 Hz halfway, near
    // 12000 Hz at the end.
    const double cutoff = 300.0 * std::pow(40.0, p);
    // The swell ends with a short fall, so nothing is cut off hard.
    const double fall = std::min(1.0, static_cast<double>(length - i) / (0.04 * kRate));
    const double e = gain * p * p * fall;
    const double l = fl.bandpass(noiseL.next(), cutoff, 0.6) * e;
    const double r = fr.bandpass(noiseR.next(), cutoff, 0.6) * e;
    out.dry->addStereo(at + i, l, r);
    out.reverb->addStereo(at + i, l * 0.3, r * 0.3);
  }
}

void bass(const Sends& out, std::size_t at, std::size_t length, int midi, double gain, double brightness) {
  const Voice voice{out, Pan(0.0), 0.02, 0.0};
  const double hz = dsp::midiToHz(midi);
  dsp::Oscillator saw, fundamental;
  dsp::Svf filter;
  Envelope env(0.004, static_cast<double>(length) / kRate, 0.025);
  Decay sweep(0.09);
  for (std::size_t i = 0; !env.done(); ++i) {
    // At brightness 1 the filter falls from 2480 Hz to 180 Hz. The sine is added after the filter,
    // so the note keeps its weight once the saw is dulled.
    const double cutoff = 180.0 + (500.0 + 1800.0 * brightness) * sweep.next();
    const double v = filter.lowpass(saw.saw(hz) * 0.7, cutoff, 0.35) + fundamental.sine(hz) * 0.5;
    voice.send(at + i, gain * env.next() * v);
  }
}

void pad(const Sends& out, std::size_t at, std::size_t length, const std::vector<int>& chord, double gain,
         double cutoffHz) {
  const double hold = static_cast<double>(length) / kRate;
  for (std::size_t k = 0; k < chord.size(); ++k) {
    const double hz = dsp::midiToHz(chord[k]);
    dsp::Oscillator a(0.0), b(0.37);
    dsp::Svf fa, fb;
    // Spreads the chord from -0.3 to 0.3; three notes sit at -0.3, 0 and 0.3. The max() avoids
    // dividing by zero for a single note, which lands at -0.3.
    const double centre = (static_cast<double>(k) / static_cast<double>(std::max<std::size_t>(1, chord.size() - 1)) - 0.5) * 0.6;
    const Pan left(centre - 0.35), right(centre + 0.35), middle(centre);
    // The release tail lasts about 3.5 s beyond `length`, so successive chords blend into each
    // other.
    Envelope env(0.25, hold, 0.3);
    double wobble = 1.0;
    for (std::size_t i = 0; !env.done(); ++i) {
      const double e = env.next() * gain;
      // The wobble is slow enough to update every 64 frames, which also spares the filter from
      // retuning on each sample. Adding k shifts the phase so that the notes don't sway together.
      if (i % 64 == 0) {
        wobble = 1.0 + 0.25 * std::sin(2 * kPi * 0.35 * static_cast<double>(i) / kRate + static_cast<double>(k));
      }
      const double l = fa.lowpass(a.saw(hz * 0.9965), cutoffHz * wobble, 0.15) * e;
      const double r = fb.lowpass(b.saw(hz * 1.0035), cutoffHz * wobble, 0.15) * e;
      out.dry->add(at + i, l, left);
      out.dry->add(at + i, r, right);
      out.reverb->add(at + i, (l + r) * 0.35, middle);
    }
  }
}

void pluck(const Sends& out, std::size_t at, int midi, double gain, double pan, double brightness) {
  const Voice voice{out, Pan(pan), 0.25, 0.2};
  const double hz = dsp::midiToHz(midi);
  dsp::Oscillator osc;
  dsp::Svf filter;
  // There is no length parameter: each pluck rings for about 1.8 s, whatever follows it.
  Envelope env(0.002, 0.0, 0.16);
  Decay sweep(0.06);
  for (std::size_t i = 0; !env.done(); ++i) {
    const double cutoff = 400.0 + (1500.0 + 4000.0 * brightness) * sweep.next();
    voice.send(at + i, gain * env.next() * filter.lowpass(osc.pulse(hz, 0.35), cutoff, 0.3));
  }
}

void lead(const Sends& out, std::size_t at, std::size_t length, int midi, double gain, double pan,
          double brightness) {
  const Voice voice{out, Pan(pan), 0.22, 0.35};
  const double hz = dsp::midiToHz(midi);
  dsp::Oscillator a, b, vibrato;
  dsp::Svf filter;
  const double hold = static_cast<double>(length) / kRate;
  // The release starts at 92% of the length, so repeated notes stay separate.
  Envelope env(0.006, hold * 0.92, 0.05);
  Decay bite(0.12);
  for (std::size_t i = 0; !env.done(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Vibrato waits 0.15 s and reaches its full 0.5% at 0.35 s, so short notes stay straight.
    const double depth = 0.005 * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
    const double vib = 1.0 + depth * vibrato.sine(5.5);
    const double v = 0.55 * a.pulse(hz * vib, 0.3) + 0.45 * b.saw(hz * vib * 1.002);
    const double cutoff = 900.0 + (1800.0 + 3000.0 * brightness) * (0.55 + 0.45 * bite.next());
    voice.send(at + i, gain * env.next() * filter.lowpass(v, cutoff, 0.25));
  }
}

void bell(const Sends& out, std::size_t at, std::size_t length, int midi, double gain, double pan) {
  const Voice voice{out, Pan(pan), 0.4, 0.25};
  const double hz = dsp::midiToHz(midi);
  const double hold = static_cast<double>(length) / kRate;
  // Longer notes ring longer, with a time constant from 0.25 s up to 0.75 s for notes of 1 s or
  // more.
  Envelope ring(0.002, 0.0, 0.25 + 0.5 * std::min(hold, 1.0));
  // Stays at 1 until the note ends, then mutes the ring. For a 0.5 s note it finishes at about 2.8
  // s, well before the ring would at 5.8 s, and so ends the loop.
  Envelope damp(0.0, hold, 0.2);
  Decay brightness(0.15);
  dsp::Oscillator modulator;
  for (std::size_t i = 0; !ring.done() && !damp.done(); ++i) {
    const double mod = modulator.sine(hz * 2.0) * (1.4 * brightness.next() + 0.2);
    const double t = static_cast<double>(i) / kRate;
    voice.send(at + i, gain * ring.next() * damp.next() * std::sin(2 * kPi * hz * t + mod));
  }
}

}  // namespace instrument
}  // namespace assetgen
