// The ten effects balanced by how loud they sound, not by their peaks, measured with the
// generator's loudness meter (K-weighted, loudest 100 ms), and the shot's sound made of
// high frequencies that cut through the music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "../../tools/assetgen/sound/Loudness.h"
#include "audio/WaveData.h"
#include "platform/LittleEndian.h"

namespace {

enum { kClick, kWin, kLose, kShot, kShell, kBomb, kExplosion, kRotor, kIntroHit, kBonus };
const char* const kNames[kWaveCount] = {"CheckMenu", "Win",  "Loose", "Shot", "Snarad",
                                        "Bomba",     "Expl", "Vert",  "Hit",  "Bonus"};

struct Effect {
  std::vector<double> samples;  // -1..1
  double rate = 0;
};

Effect Load(int index) {
  const WaveImage w = GetWaveImage(index);
  Effect e;
  e.rate = le::Read32(w.Data + 24);
  for (size_t i = 44; i < w.Size; ++i) e.samples.push_back((int(w.Data[i]) - 128) / 128.0);
  return e;
}

double LoudnessOf(int index) {
  const Effect e = Load(index);
  return loudness::Loudness(e.samples, e.rate);
}

std::vector<double> Sine(double hz, double seconds, double rate, double amplitude) {
  std::vector<double> s(size_t(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = amplitude * std::sin(2 * M_PI * hz * double(i) / rate);
  return s;
}

// Share of a sound's energy between two frequencies (a plain DFT; the sounds are short).
double EnergyShare(const Effect& e, double fromHz, double toHz) {
  const size_t n = e.samples.size();
  double inBand = 0, total = 0;
  for (size_t k = 1; k < n / 2; ++k) {
    double re = 0, im = 0;
    for (size_t i = 0; i < n; ++i) {
      const double a = 2 * M_PI * double(k) * double(i) / double(n);
      re += e.samples[i] * std::cos(a);
      im -= e.samples[i] * std::sin(a);
    }
    const double power = re * re + im * im, hz = double(k) * e.rate / double(n);
    total += power;
    if (hz >= fromHz && hz < toHz) inBand += power;
  }
  return total > 0 ? inBand / total : 0;
}

}  // namespace

TEST(LoudnessMeter, ReadsAFullScaleSineAtMinusThreeAndSilenceAsNothing) {
  // A full-scale 997 Hz sine reads -3.0 on a K-weighted meter at any common rate.
  for (double rate : {48000.0, 11025.0, 8000.0}) {
    SCOPED_TRACE(rate);
    EXPECT_NEAR(loudness::Loudness(Sine(997, 1.0, rate, 1.0), rate), -3.0, 0.35);
    EXPECT_NEAR(loudness::Loudness(Sine(997, 1.0, rate, 0.1), rate), -23.0, 0.35);
  }
  EXPECT_LE(loudness::Loudness(std::vector<double>(800, 0.0), 8000), -100);
  // Deep bass counts for less, and a sound shorter than the window for less than its level.
  EXPECT_LT(loudness::Loudness(Sine(40, 1.0, 8000, 1.0), 8000), -5.0);
  EXPECT_NEAR(loudness::Loudness(Sine(997, 0.01, 8000, 1.0), 8000), -13.0, 0.5);
}

TEST(EffectLoudness, TheTenEffectsAreBalancedByHowLoudTheySound) {
  double l[kWaveCount];
  std::printf("%-10s %8s\n", "effect", "LUFS");
  for (int i = 0; i < kWaveCount; ++i) {
    l[i] = LoudnessOf(i);
    std::printf("%-10s %8.1f\n", kNames[i], l[i]);
  }
  // No effect drowns or blasts: all lie in one band 8 dB wide.
  for (int i = 0; i < kWaveCount; ++i) {
    SCOPED_TRACE(kNames[i]);
    EXPECT_GE(l[i], -14.0);
    EXPECT_LE(l[i], -6.0);
  }
  // A destroyed unit is louder than the routine shell and bomb, and those than the light
  // gun that fires ten times a second.
  EXPECT_GE(l[kExplosion], l[kShell] + 1.0);
  EXPECT_GE(l[kShell], l[kShot]);
  // The menu click, three milliseconds long, is within 6 dB of the shot.
  EXPECT_GE(l[kClick], l[kShot] - 6.0);
}

TEST(EffectLoudness, TheShotIsACrackNotARumble) {
  const Effect shot = Load(kShot);
  const double low = EnergyShare(shot, 0, 300), high = EnergyShare(shot, 1000, 4001);
  std::printf("shot: %.0f %% of its energy below 300 Hz, %.0f %% above 1 kHz\n", 100 * low,
              100 * high);
  EXPECT_LE(low, 0.15);
  EXPECT_GE(high, 0.6);
}
