// Loudness of short mono sounds, by which the generator balances the sound effects against
// each other (and the asset tests check them).
//
// The signal is K-weighted as broadcast loudness meters weigh it: a high shelf of about
// +4 dB above 1.7 kHz (the head's effect on what the ear hears) and a high-pass at 38 Hz
// (the ear's low sensitivity to deep bass). Its mean square is taken over a window of 100 ms
// sliding along the sound, and the loudness of the sound is that of its loudest window:
// 10 log10(mean square) - 0.691, in dB relative to full scale (LUFS for a full-scale sine at
// 1 kHz: -3.0). A sound shorter than the window counts as padded with silence, because the
// ear sums the energy of short sounds over about that long: a click of 3 ms is heard much
// softer than a tone of 100 ms at the same level.
//
// Samples are -1..1. Header-only so that the tests can use the same meter.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace loudness {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWindowSeconds = 0.1;

// Direct form I biquad.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The two K-weighting stages for a sample rate.
inline Biquad HeadShelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(kPi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
inline Biquad LowCut(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

inline std::vector<double> KWeighted(const std::vector<double>& s, double rate) {
  Biquad shelf = HeadShelf(rate), cut = LowCut(rate);
  std::vector<double> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) out[i] = cut.Run(shelf.Run(s[i]));
  return out;
}

// Loudness in dB relative to full scale; -200 for silence.
inline double Loudness(const std::vector<double>& s, double rate) {
  const std::vector<double> k = KWeighted(s, rate);
  const size_t window = std::max<size_t>(1, size_t(std::lround(kWindowSeconds * rate)));
  double sum = 0, best = 0;
  for (size_t i = 0; i < k.size(); ++i) {
    sum += k[i] * k[i];
    if (i >= window) sum -= k[i - window] * k[i - window];
    best = std::max(best, sum);
  }
  const double meanSquare = best / double(window);
  return meanSquare > 1e-20 ? 10.0 * std::log10(meanSquare) - 0.691 : -200.0;
}

}  // namespace loudness
