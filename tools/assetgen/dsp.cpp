/*
 * Produces and shapes sound one sample per call at kRate. Oscillators, filters, noise and reverb
 * keep their phase or history in the object, so each voice needs its own object and must call it
 * once per sample, in order. The last two functions work on a finished buffer instead: fade first,
 * then normalise, since a fade can lower the peak.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace assetgen::dsp {

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// The state starts non-zero and xorshift never takes it to zero, where it would stick. Dividing by
// 2^31 maps it to just above -1 up to just below 1.
double Noise::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

namespace {

// The correction that removes most of the aliasing of a hard step.
double polyBlep(double t, double dt) {
  // Only the sample on each side of the wrap is bent. At t = 0 this gives -1, which lifts the saw
  // from -1 to 0, the middle of its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

double Oscillator::advance(double hz) {
  const double before = phase_;
  phase_ += hz / kRate;
  // Taking off the floor, not just 1, keeps the phase in range even for a step of more than a
  // cycle or a negative one.
  phase_ -= std::floor(phase_);
  return before;
}

double Oscillator::sine(double hz) { return std::sin(2.0 * kPi * advance(hz)); }

double Oscillator::saw(double hz) {
  const double dt = hz / kRate;
  const double t = advance(hz);
  return 2.0 * t - 1.0 - polyBlep(t, dt);
}

double Oscillator::pulse(double hz, double width) {
  const double dt = hz / kRate;
  const double t = advance(hz);
  double v = t < width ? 1.0 : -1.0;
  v += polyBlep(t, dt);
  // Shifts the phase so that the falling edge at t = width lands on 0, where polyBlep expects a
  // step; it is subtracted because this step goes down.
  double t2 = t + (1.0 - width);
  t2 -= std::floor(t2);
  v -= polyBlep(t2, dt);
  // At width 0.25 the raw wave averages -0.5, so the output swings between 1.5 and -0.5.
  return v - (2.0 * width - 1.0);  // centred on zero
}

double Oscillator::triangle(double hz) {
  // Its harmonics fall off fast enough that the plain shape is clean.
  return 4.0 * std::fabs(advance(hz) - 0.5) - 1.0;
}

void Svf::tune(double cutoffHz, double resonance) {
  // The upper limit stays below half the sample rate, where tan() would blow up.
  const double fc = std::clamp(cutoffHz, 10.0, kRate * 0.45);
  // The cutoff is compared with the last one tuned, so a slow sweep adds up until it passes 0.2 %
  // (2 Hz at 1000 Hz). The initial -1 makes the first call compute the coefficients.
  if (resonance == resonance_ && std::fabs(fc - cutoff_) <= cutoff_ * 0.002) return;
  cutoff_ = fc;
  resonance_ = resonance;
  const double g = std::tan(kPi * fc / kRate);
  k_ = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.99);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

Svf::Out Svf::process(double x, double cutoffHz, double resonance) {
  tune(cutoffHz, resonance);
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // Both integrator states are updated only after v1 and v2 have been worked out from the old
  // ones.
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return Out{v2, v1, x - k_ * v1 - v2};
}

double DcBlocker::process(double x) {
  // A constant input cancels in x - x1_, and what is left decays by 0.9995 per sample.
  const double y = x - x1_ + 0.9995 * y1_;
  x1_ = x;
  y1_ = y;
  return y;
}

// A room size of 0 to 1 gives a feedback of 0.7 to 0.98; at 1 or more the combs would no longer
// die away. The right lines are 23 samples longer, so the sides differ although both get the same
// mono input.
Reverb::Reverb(double roomSize, double damping) : feedback_(0.7 + 0.28 * roomSize), damping_(damping) {
  static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kPasses[4] = {556, 441, 341, 225};
  constexpr int kSpread = 23;
  for (int i = 0; i < 8; ++i) {
    combsL_[i].line.assign(static_cast<std::size_t>(kCombs[i]), 0.0);
    combsR_[i].line.assign(static_cast<std::size_t>(kCombs[i] + kSpread), 0.0);
  }
  for (int i = 0; i < 4; ++i) {
    passesL_[i].line.assign(static_cast<std::size_t>(kPasses[i]), 0.0);
    passesR_[i].line.assign(static_cast<std::size_t>(kPasses[i] + kSpread), 0.0);
  }
}

double Reverb::comb(Comb& c, double x, double feedback, double damping) {
  const double out = c.line[c.pos];
  // A one-pole lowpass inside the loop: each trip round the line loses more treble, faster with
  // higher damping.
  c.store = out * (1.0 - damping) + c.store * damping;
  c.line[c.pos] = x + c.store * feedback;
  if (++c.pos == c.line.size()) c.pos = 0;
  return out;
}

double Reverb::allPass(AllPass& a, double x) {
  const double buffered = a.line[a.pos];
  const double out = buffered - x;
  a.line[a.pos] = x + buffered * 0.5;
  if (++a.pos == a.line.size()) a.pos = 0;
  return out;
}

void Reverb::process(double inL, double inR, double& outL, double& outR) {
  // Scaled well down because eight combs with strong feedback are summed. The outputs hold the
  // reverb alone, without the dry input.
  const double input = (inL + inR) * 0.5 * 0.03;
  double l = 0.0, r = 0.0;
  for (int i = 0; i < 8; ++i) {
    l += comb(combsL_[i], input, feedback_, damping_);
    r += comb(combsR_[i], input, feedback_, damping_);
  }
  for (int i = 0; i < 4; ++i) {
    l = allPass(passesL_[i], l);
    r = allPass(passesR_[i], r);
  }
  outL = l;
  outR = r;
}

void fadeEdges(std::vector<float>& samples, double fadeInSeconds, double fadeOutSeconds) {
  const std::size_t n = samples.size();
  // Capped at the buffer length, so in a short sound the two fades may overlap and multiply. A
  // zero length skips its loop and with it the division.
  const std::size_t in = std::min(n, static_cast<std::size_t>(fadeInSeconds * kRate));
  const std::size_t out = std::min(n, static_cast<std::size_t>(fadeOutSeconds * kRate));
  for (std::size_t i = 0; i < in; ++i) {
    samples[i] = static_cast<float>(samples[i] * 0.5 * (1.0 - std::cos(kPi * static_cast<double>(i) / static_cast<double>(in))));
  }
  for (std::size_t i = 0; i < out; ++i) {
    const std::size_t k = n - 1 - i;  // i = 0 is the last sample, which ends at 0
    samples[k] = static_cast<float>(samples[k] * 0.5 * (1.0 - std::cos(kPi * static_cast<double>(i) / static_cast<double>(out))));
  }
}

void normalisePeak(std::vector<float>& samples, double peakDb) {
  double peak = 0.0;
  for (float s : samples) peak = std::max(peak, std::fabs(static_cast<double>(s)));
  // Silent or empty input is left as it is, since there is no peak to divide by.
  if (peak <= 0.0) return;
  const double gain = dbToGain(peakDb) / peak;
  for (float& s : samples) s = static_cast<float>(s * gain);
}

}  // namespace assetgen::dsp
