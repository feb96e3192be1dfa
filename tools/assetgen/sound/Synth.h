// Small synthesis kit of the asset generator: a seeded random source, oscillators,
// envelopes and filters. Everything is deterministic, so the assets come out the same on
// every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// xorshift64*: the only source of randomness of the generator.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in [-1, 1).
  double Noise() { return double(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }
  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  int Below(int n) { return int(Next() % uint64_t(n)); }

 private:
  uint64_t state_;
};

// One-pole low-pass; cutoff may change per sample.
struct LowPass {
  double y = 0.0;
  double Run(double x, double cutoffHz, double rate) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / rate);
    y += a * (x - y);
    return y;
  }
};

// One-pole high-pass.
struct HighPass {
  LowPass low;
  double Run(double x, double cutoffHz, double rate) { return x - low.Run(x, cutoffHz, rate); }
};

// State-variable filter (Chamberlin): low, band and high outputs at once.
struct Svf {
  double low = 0.0, band = 0.0;
  // Returns the band-pass output; low and band are kept for the caller.
  double Run(double x, double cutoffHz, double q, double rate) {
    const double f = 2.0 * std::sin(kPi * std::min(cutoffHz, rate * 0.2) / rate);
    const double high = x - low - band / q;
    band += f * high;
    low += f * band;
    return band;
  }
};

// Band-limited enough for our purposes: a sawtooth as a sum of harmonics below the limit.
inline double Saw(double phase, double freq, double rate, int maxHarmonics = 40) {
  double sum = 0.0;
  for (int h = 1; h <= maxHarmonics && h * freq < rate * 0.45; ++h)
    sum += std::sin(kTwoPi * h * phase) / h;
  return sum * (2.0 / kPi);
}
inline double Square(double phase, double freq, double rate, int maxHarmonics = 40) {
  double sum = 0.0;
  for (int h = 1; h <= maxHarmonics && h * freq < rate * 0.45; h += 2)
    sum += std::sin(kTwoPi * h * phase) / h;
  return sum * (4.0 / kPi);
}

// Attack (linear) and exponential decay with time constant tau, all in seconds.
inline double AttackDecay(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Scales the signal so that its largest magnitude is peak.
inline void Normalize(std::vector<double>& s, double peak) {
  double m = 0.0;
  for (double v : s) m = std::max(m, std::fabs(v));
  if (m > 0.0)
    for (double& v : s) v *= peak / m;
}

// Rounds off peaks above `knee` (a fraction of `ceiling`) smoothly towards `ceiling`;
// below the knee the signal passes unchanged.
inline double SoftLimit(double v, double ceiling, double knee = 0.6) {
  const double k = knee * ceiling, a = std::fabs(v);
  if (a <= k) return v;
  const double y = k + (ceiling - k) * std::tanh((a - k) / (ceiling - k));
  return v < 0 ? -y : y;
}

// Brings a sound to a loudness (loudness::Loudness, dB): scales it and rounds off whatever
// would pass `ceiling`, so that a sound with sharp peaks still reaches the loudness of a
// smoother one instead of being held back by its peaks.
void FitLoudness(std::vector<double>& s, double rate, double target, double ceiling = 0.97);

// Short fades at both ends so that a sound starts and stops without a click.
inline void FadeEnds(std::vector<double>& s, size_t in, size_t out) {
  for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= double(i) / double(in);
  for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= double(i) / double(out);
}

inline double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Writes a file only when its bytes differ, so that unchanged output does not trigger
// rebuilds. Throws on failure.
void WriteFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace synth
