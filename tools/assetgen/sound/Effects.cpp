// The ten sound effects: synthesised, stored as RIFF WAVE images (mono, 8-bit unsigned)
// and written as a C++ source that the program compiles in.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "AssetGen.h"
#include "Synth.h"
#include "platform/LittleEndian.h"

namespace {

using synth::AttackDecay;
using synth::kTwoPi;
using Signal = std::vector<double>;

struct EffectSpec {
  const char* Name;
  uint32_t Rate;
  size_t Samples;  // the RIFF image is 44 bytes longer
  std::function<Signal(double rate, size_t n)> Make;
  // How loud the effect sounds (Loudness.h), which is what sets the effects against each
  // other: a destroyed unit above a routine shell, the light gun a little below it, the
  // helicopter's hum in the background.
  double Loudness;
};

double Time(size_t i, double rate) { return double(i) / rate; }

// A short bright tick. Its 25 samples are all it has, so it uses them fully: a 2.7 kHz tone
// (where hearing is keenest) at full level from the first sample, dying away only in its
// last third.
Signal MenuClick(double rate, size_t n) {
  synth::Random rnd(11);
  Signal s(n);
  const size_t hold = n * 2 / 3;
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i, rate);
    const double env = i < hold ? 1.0 : double(n - i) / double(n - hold + 1);
    s[i] = (std::sin(kTwoPi * 2700.0 * t + 0.6) + 0.2 * rnd.Noise()) * env;
  }
  return s;
}

// A brass voice: harmonics whose brightness follows the note's envelope, with a slight
// vibrato once the note has settled.
double Brass(double t, double freq, double length, double rate) {
  if (t < 0.0 || t > length) return 0.0;
  const double attack = 0.025, release = 0.05;
  double env = std::min(1.0, t / attack);
  if (t > length - release) env *= (length - t) / release;
  const double vib = 1.0 + 0.006 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.2);
  const double bright = 0.35 + 0.65 * env * std::exp(-t / 0.6);
  double sum = 0.0;
  for (int h = 1; h <= 12 && h * freq < rate * 0.45; ++h)
    sum += std::sin(kTwoPi * h * freq * vib * t) * std::pow(bright, h - 1) / h;
  return sum * env;
}

// Victory: a rising arpeggio C-E-G and a held high C chord.
Signal Fanfare(double rate, size_t n) {
  Signal s(n, 0.0);
  const double total = double(n) / rate;
  struct Note {
    double start, length;
    int midi;
    double level;
  };
  const Note notes[] = {{0.00, 0.11, 72, 0.8},          {0.11, 0.11, 76, 0.8},
                        {0.22, 0.11, 79, 0.8},          {0.33, total - 0.33, 84, 1.0},
                        {0.33, total - 0.33, 79, 0.55}, {0.33, total - 0.33, 76, 0.45}};
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i, rate);
    for (const Note& note : notes)
      s[i] += note.level * Brass(t - note.start, synth::NoteHz(note.midi), note.length, rate);
    // The held chord swells and then fades out to the end.
    if (t > 0.33) s[i] *= 1.0 - 0.5 * (t - 0.33) / (total - 0.33);
  }
  synth::FadeEnds(s, 2, 80);
  return s;
}

// Losing: three falling steps and a long sagging note, "wah wah wah waaah".
Signal LosingJingle(double rate, size_t n) {
  Signal s(n, 0.0);
  const double total = double(n) / rate;
  struct Note {
    double start, length;
    int midi;
  };
  const Note notes[] = {
      {0.00, 0.30, 67}, {0.32, 0.30, 66}, {0.64, 0.30, 65}, {0.96, total - 0.96, 64}};
  synth::LowPass mute;
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i, rate);
    double v = 0.0;
    for (const Note& note : notes) {
      const double local = t - note.start;
      if (local < 0.0 || local > note.length) continue;
      double freq = synth::NoteHz(note.midi);
      // The last note sags and wobbles.
      if (&note == &notes[3])
        freq *= 1.0 - 0.03 * local / note.length + 0.012 * std::sin(kTwoPi * 6.0 * local);
      v += Brass(local, freq, note.length, rate);
    }
    // A plunger mute: a low-pass that opens and closes with each note ("wah").
    double phase = t < 0.96 ? std::fmod(t, 0.32) / 0.32 : std::min(1.0, (t - 0.96) / 0.5);
    const double cutoff = 500.0 + 1800.0 * std::sin(synth::kPi * std::min(phase, 1.0));
    s[i] = mute.Run(v, cutoff, rate) * 1.5;
  }
  synth::FadeEnds(s, 2, 200);
  return s;
}

// The light gun: a dry crack. A burst of bright noise with a short ring around 1.6 kHz and
// a falling snap in the middle of the range carries the shot; only a little body sits
// below. It is fired ten times a second over the music, so it lives above the music's bass
// and chords.
Signal Gunshot(double rate, size_t n) {
  synth::Random rnd(303);
  synth::HighPass bright;
  synth::Svf ring;
  Signal s(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i, rate);
    const double noise = rnd.Noise();
    const double crack = bright.Run(noise, 1200.0, rate) * AttackDecay(t, 0.0003, 0.007);
    const double ringing = ring.Run(noise, 1600.0, 2.5, rate) * AttackDecay(t, 0.0005, 0.014);
    const double snap =
        std::sin(kTwoPi * (900.0 * t - 2500.0 * t * t)) * AttackDecay(t, 0.0005, 0.006);
    const double thump =
        std::sin(kTwoPi * (160.0 * t - 600.0 * t * t)) * AttackDecay(t, 0.001, 0.012);
    s[i] = 1.1 * crack + 0.9 * ringing + 0.45 * snap + 0.12 * thump;
  }
  synth::FadeEnds(s, 1, 200);
  return s;
}

// Shared by the cannon shell and the bomb: a short falling whistle and then a heavy
// thud with a rumbling tail - a shell leaving the barrel, a bomb falling onto its target.
Signal FallAndThud(double rate, size_t n) {
  synth::Random rnd(404);
  synth::LowPass rumble, dirt;
  Signal s(n, 0.0);
  const double impact = 0.13;
  double phase = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i, rate);
    if (t < impact + 0.01) {
      const double freq = 1500.0 - 900.0 * (t / impact);
      phase += freq / rate;
      s[i] += 0.35 * std::sin(kTwoPi * phase) * std::min(1.0, t / 0.02) *
              std::max(0.0, 1.0 - (t - impact) / 0.01);
    }
    const double local = t - impact;
    if (local >= 0.0) {
      const double boom = std::sin(kTwoPi * (70.0 * local - 40.0 * local * local)) *
                          AttackDecay(local, 0.003, 0.09);
      const double noise = rumble.Run(rnd.Noise(), 900.0 * std::exp(-local / 0.08) + 150.0, rate);
      s[i] += 1.1 * boom + 1.6 * noise * AttackDecay(local, 0.002, 0.12) +
              0.4 * dirt.Run(rnd.Noise(), 2500.0, rate) * AttackDecay(local, 0.001, 0.02);
    }
  }
  synth::FadeEnds(s, 4, 300);
  return s;
}

// An explosion: a blast of noise whose brightness falls away into a long rumble, with
// a few crackles in the tail.
Signal Explosion(double rate, size_t n) {
  synth::Random rnd(606);
  synth::LowPass lp1, lp2, sub;
  Signal s(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i, rate);
    const double cutoff = 2800.0 * std::exp(-t / 0.12) + 180.0;
    double v = lp2.Run(lp1.Run(rnd.Noise(), cutoff, rate), cutoff * 1.3, rate) * 2.2;
    v *= AttackDecay(t, 0.004, 0.35);
    v += 0.9 * std::sin(kTwoPi * (55.0 * t - 8.0 * t * t)) * AttackDecay(t, 0.006, 0.25);
    v += 0.6 * sub.Run(rnd.Noise(), 120.0, rate) * 4.0 * AttackDecay(t, 0.01, 0.5);
    if (t > 0.15 && rnd.Unit() < 0.004) v += 0.6 * rnd.Noise() * std::exp(-t / 0.6);
    s[i] = v;
  }
  synth::FadeEnds(s, 2, 800);
  return s;
}

// A helicopter: blade slaps 14 times a second over a turbine whine and engine hum. All of
// it repeats exactly every 8000 samples, so the sound loops without a seam: the slaps are
// laid out on a circle, the tones make whole numbers of cycles in the second, and the
// filter runs round twice so that its state at the start equals its state at the end.
Signal Rotor(double rate, size_t n) {
  synth::Random rnd(707);
  Signal raw(n, 0.0);
  const int slaps = 14;
  std::vector<double> burst(700);
  for (double& b : burst) b = rnd.Noise();
  for (int k = 0; k < slaps; ++k) {
    const size_t start = size_t(k) * n / slaps;
    const double level = (k % 2 == 0) ? 1.0 : 0.8;  // two blades, not quite alike
    for (size_t j = 0; j < burst.size(); ++j) {
      const double t = double(j) / rate;
      const double slap = burst[j] * 0.6 + std::sin(kTwoPi * 95.0 * t);
      raw[(start + j) % n] += level * slap * AttackDecay(t, 0.004, 0.018);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i, rate);
    raw[i] += 0.12 * std::sin(kTwoPi * 55.0 * t) + 0.05 * std::sin(kTwoPi * 1320.0 * t) +
              0.03 * std::sin(kTwoPi * 1980.0 * t);
  }
  synth::LowPass lp;
  Signal s(n);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) s[i] = lp.Run(raw[i], 1600.0, rate);
  return s;
}

// The intro hit: a deep boom, an orchestral stab of a low minor chord and a cymbal-like
// wash, all struck at once.
Signal IntroHit(double rate, size_t n) {
  synth::Random rnd(808);
  synth::HighPass wash;
  Signal s(n);
  const int chord[] = {45, 52, 57, 60, 64};
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i, rate);
    double v = 1.4 * std::sin(kTwoPi * (60.0 * t - 20.0 * t * t)) * AttackDecay(t, 0.004, 0.3);
    for (int midi : chord)
      v += 0.35 * Brass(t, synth::NoteHz(midi), 0.7, rate) * std::exp(-t / 0.25);
    v += 0.5 * wash.Run(rnd.Noise(), 1500.0, rate) * AttackDecay(t, 0.002, 0.2);
    s[i] = v;
  }
  synth::FadeEnds(s, 2, 600);
  return s;
}

// A bell with inharmonic partials, as in a chime.
double Bell(double t, double freq) {
  if (t < 0.0) return 0.0;
  const double partials[][3] = {
      {1.0, 1.0, 0.25}, {2.76, 0.45, 0.12}, {5.4, 0.25, 0.06}, {2.0, 0.3, 0.2}};
  double v = 0.0;
  for (const auto& p : partials)
    v += p[1] * std::sin(kTwoPi * freq * p[0] * t) * std::exp(-t / p[2]);
  return v * std::min(1.0, t / 0.002);
}

// A bonus: two quick rising chimes.
Signal BonusChime(double rate, size_t n) {
  Signal s(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i, rate);
    s[i] = Bell(t, synth::NoteHz(81)) * 0.8 + Bell(t - 0.07, synth::NoteHz(88));
  }
  synth::FadeEnds(s, 2, 250);
  return s;
}

std::vector<uint8_t> RiffWave(const Signal& s, uint32_t rate) {
  std::vector<uint8_t> out;
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint32_t data = uint32_t(s.size());
  // No pad byte after an odd data chunk: the images have exact sizes.
  tag("RIFF");
  le::Append32(out, 36 + data);
  tag("WAVE");
  tag("fmt ");
  le::Append32(out, 16);
  le::Append16(out, 1);  // PCM
  le::Append16(out, 1);  // mono
  le::Append32(out, rate);
  le::Append32(out, rate);  // bytes a second
  le::Append16(out, 1);     // block align
  le::Append16(out, 8);     // bits a sample
  tag("data");
  le::Append32(out, data);
  for (double v : s) {
    const long q = std::lrint(128.0 + 127.0 * v);
    le::Append8(out, uint8_t(std::clamp(q, 0L, 255L)));
  }
  return out;
}

}  // namespace

void WriteSounds(const std::string& genDir) {
  const EffectSpec effects[] = {
      {"CheckMenu", 8000, 25, MenuClick, -13.0},  {"Win", 11025, 9215, Fanfare, -9.0},
      {"Loose", 8000, 13907, LosingJingle, -9.0}, {"Shot", 8000, 892, Gunshot, -10.0},
      {"Snarad", 11025, 5335, FallAndThud, -9.0}, {"Bomba", 11025, 5335, FallAndThud, -9.0},
      {"Expl", 8000, 11180, Explosion, -7.0},     {"Vert", 8000, 8000, Rotor, -13.0},
      {"Hit", 8000, 6223, IntroHit, -8.0},        {"Bonus", 11025, 2919, BonusChime, -10.0}};

  std::string src =
      "// Generated by tools/assetgen: the ten sound effects as RIFF WAVE images.\n"
      "#include \"audio/WaveData.h\"\n\nnamespace {\n";
  char buf[64];
  for (int k = 0; k < 10; ++k) {
    const EffectSpec& e = effects[k];
    Signal signal = e.Make(double(e.Rate), e.Samples);
    synth::FitLoudness(signal, double(e.Rate), e.Loudness);
    const auto wave = RiffWave(signal, e.Rate);
    std::snprintf(buf, sizeof buf, "// %s\nconst uint8_t kWave%d[%zu] = {", e.Name, k, wave.size());
    src += buf;
    for (size_t i = 0; i < wave.size(); ++i) {
      std::snprintf(buf, sizeof buf, "%s%u,", i % 24 ? "" : "\n", unsigned(wave[i]));
      src += buf;
    }
    src += "\n};\n";
  }
  src += "}  // namespace\n\nWaveImage GetWaveImage(int index) {\n  switch (index) {\n";
  for (int k = 0; k < 10; ++k) {
    std::snprintf(buf, sizeof buf, "    case %d: return {kWave%d, sizeof kWave%d};\n", k, k, k);
    src += buf;
  }
  src += "    default: return {};\n  }\n}\n";
  synth::WriteFileIfChanged(genDir + "/WaveData.cpp", std::vector<uint8_t>(src.begin(), src.end()));
}
