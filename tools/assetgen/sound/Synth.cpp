#include "Synth.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Loudness.h"

namespace synth {

void FitLoudness(std::vector<double>& s, double rate, double target, double ceiling) {
  double peak = 0.0;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  if (peak <= 0.0) return;
  const std::vector<double> source = s;
  auto shaped = [&](double gainDb) {
    const double g = std::pow(10.0, gainDb / 20.0) / peak;
    std::vector<double> out(source.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = SoftLimit(source[i] * g, ceiling);
    return out;
  };
  // Loudness grows with the gain, so halve the interval of gains (in dB, relative to the
  // sound at full peak) until it is finer than a hundredth of a decibel.
  double low = -60.0, high = 24.0;
  while (high - low > 0.01) {
    const double mid = 0.5 * (low + high);
    (loudness::Loudness(shaped(mid), rate) < target ? low : high) = mid;
  }
  s = shaped(low);
}

void WriteFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
      if (old == bytes) return;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace synth
