// The two tunes: "2.xm" for the menus (calm, heroic, D major) and "1.xm" for play
// (driving, E minor). Both are composed here as a score of bars with chords and written
// as XM modules with instruments synthesised below.
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssetGen.h"
#include "Synth.h"
#include "XmWriter.h"

namespace {

using synth::kTwoPi;

constexpr int kRowsPerBar = 16;

// ---- Instruments ------------------------------------------------------------------------

std::vector<int16_t> ToPcm16(const std::vector<double>& s) {
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = int16_t(std::clamp(std::lrint(s[i] * 32767.0), -32767L, 32767L));
  return out;
}

// A looped tone: several slightly detuned copies of a waveform given by its harmonic
// amplitudes. The loop holds whole numbers of cycles of every copy, so it is seamless;
// 256 cycles of 64 samples sound C-4 at 16744 Hz.
xm::Instrument LoopedTone(const std::string& name, const std::vector<double>& harmonics,
                          const std::vector<int>& cycleCounts) {
  const int period = 64, cycles = 256, length = period * cycles;
  std::vector<double> s(size_t(length), 0.0);
  for (int count : cycleCounts)
    for (size_t h = 0; h < harmonics.size(); ++h) {
      if (harmonics[h] == 0.0) continue;
      const double phase0 = double(h * 7 + size_t(count)) * 0.37;  // spread the phases
      for (int i = 0; i < length; ++i)
        s[size_t(i)] +=
            harmonics[h] * std::sin(kTwoPi * double(h + 1) * count * i / length + phase0);
    }
  synth::Normalize(s, 0.8);
  xm::Instrument ins;
  ins.Name = name;
  ins.Sample = ToPcm16(s);
  ins.Loop = true;
  ins.LoopStart = 0;
  ins.LoopLength = uint32_t(length);
  ins.C4Rate = synth::NoteHz(60) * period;
  return ins;
}

std::vector<double> SawHarmonics(int count, double rolloff) {
  std::vector<double> h(static_cast<size_t>(count));
  for (int k = 1; k <= count; ++k) h[size_t(k - 1)] = std::exp(-k / rolloff) / k;
  return h;
}

std::vector<double> SquareHarmonics(int count, double rolloff) {
  std::vector<double> h(static_cast<size_t>(count), 0.0);
  for (int k = 1; k <= count; k += 2) h[size_t(k - 1)] = std::exp(-k / rolloff) / k;
  return h;
}

xm::Envelope Env(std::vector<std::pair<uint16_t, uint16_t>> points, int sustain) {
  return {std::move(points), sustain};
}

// A plucked string (Karplus-Strong): a burst of noise circling a delay line that loses a
// little of its brightness on every round. Sounds C-4 at its rate.
xm::Instrument Pluck(const std::string& name, double seconds, double damping, uint64_t seed) {
  synth::Random rnd(seed);
  const int delay = 100;
  const double rate = synth::NoteHz(60) * (delay + 0.5);
  std::vector<double> line(static_cast<size_t>(delay));
  synth::LowPass soften;
  for (double& v : line) v = soften.Run(rnd.Noise(), 3000.0, rate);
  // The string must not carry a constant offset: it would never decay and each new note
  // would jump.
  double mean = 0.0;
  for (double v : line) mean += v / double(line.size());
  for (double& v : line) v -= mean;
  std::vector<double> s(size_t(seconds * rate));
  size_t at = 0;
  for (double& v : s) {
    const size_t next = (at + 1) % line.size();
    v = line[at];
    line[at] = damping * 0.5 * (line[at] + line[next]);
    at = next;
  }
  synth::Normalize(s, 0.8);
  synth::FadeEnds(s, 8, 2000);
  xm::Instrument ins;
  ins.Name = name;
  ins.Sample = ToPcm16(s);
  ins.C4Rate = rate;
  return ins;
}

// A one-shot drum sound made at 22050 Hz, which plays at its own rate on C-4.
xm::Instrument Drum(const std::string& name, double seconds,
                    const std::function<double(double t, synth::Random&)>& voice, uint64_t seed,
                    double peak = 0.85) {
  synth::Random rnd(seed);
  const double rate = 22050.0;
  std::vector<double> s(size_t(seconds * rate));
  synth::HighPass dcBlock;
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = dcBlock.Run(voice(double(i) / rate, rnd), 20.0, rate);
  synth::Normalize(s, peak);
  synth::FadeEnds(s, 4, 400);
  xm::Instrument ins;
  ins.Name = name;
  ins.Sample = ToPcm16(s);
  ins.C4Rate = rate;
  return ins;
}

xm::Instrument Kick(double punch) {
  return Drum(
      "kick", 0.35,
      [punch](double t, synth::Random& r) {
        const double body =
            std::sin(kTwoPi * (48.0 * t + (110.0 * punch) * 0.035 * (1.0 - std::exp(-t / 0.035))));
        return body * synth::AttackDecay(t, 0.002, 0.12) + 0.3 * r.Noise() * std::exp(-t / 0.004);
      },
      501);
}

xm::Instrument Snare(double tone, double tail) {
  return Drum(
      "snare", 0.3,
      [tone, tail, lp = synth::LowPass()](double t, synth::Random& r) mutable {
        const double noise =
            lp.Run(r.Noise(), 6000.0, 22050.0) * synth::AttackDecay(t, 0.001, tail);
        const double body = std::sin(kTwoPi * 185.0 * t) * synth::AttackDecay(t, 0.001, 0.045);
        return noise + tone * body;
      },
      502);
}

xm::Instrument HiHat(double tail) {
  return Drum(
      "hihat", tail * 5.0,
      [tail, hp = synth::HighPass()](double t, synth::Random& r) mutable {
        return hp.Run(r.Noise(), 7000.0, 22050.0) * synth::AttackDecay(t, 0.0005, tail);
      },
      503, 0.6);
}

xm::Instrument Crash() {
  return Drum(
      "crash", 1.8,
      [hp = synth::HighPass(), lp = synth::LowPass()](double t, synth::Random& r) mutable {
        const double metal =
            std::sin(kTwoPi * 3140.0 * t) * 0.15 + std::sin(kTwoPi * 4870.0 * t) * 0.1;
        return lp.Run(hp.Run(r.Noise() + metal, 3000.0, 22050.0), 9000.0, 22050.0) *
               synth::AttackDecay(t, 0.002, 0.55);
      },
      504, 0.55);
}

// A kettle drum: a low pitched tone with a soft mallet thump, pitched so that it sounds
// D on C-4's note (the menu tune is in D).
xm::Instrument Timpani() {
  return Drum(
      "timpani", 1.6,
      [lp = synth::LowPass()](double t, synth::Random& r) mutable {
        const double f = synth::NoteHz(38);
        const double tone = std::sin(kTwoPi * f * t) +
                            0.5 * std::sin(kTwoPi * f * 1.5 * t) * std::exp(-t / 0.3) +
                            0.3 * std::sin(kTwoPi * f * 1.98 * t) * std::exp(-t / 0.2);
        return tone * synth::AttackDecay(t, 0.004, 0.5) +
               0.6 * lp.Run(r.Noise(), 400.0, 22050.0) * std::exp(-t / 0.03);
      },
      505);
}

// ---- Score ------------------------------------------------------------------------------

struct Chord {
  int Root;  // MIDI pitch class in octave 2 (e.g. 38 = D2)
  bool Minor;
  int Third() const { return Root + (Minor ? 3 : 4); }
  int Fifth() const { return Root + 7; }
};

Chord ParseChord(const std::string& name) {
  static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  std::string root = name;
  bool minor = false;
  if (!root.empty() && root.back() == 'm') {
    minor = true;
    root.pop_back();
  }
  for (int k = 0; k < 12; ++k)
    if (root == names[k]) return {36 + k, minor};
  throw std::runtime_error("tune: bad chord " + name);
}

int ParseNote(const std::string& text) {
  static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
    throw std::runtime_error("tune: bad note " + text);
  int pitch = steps[text[0] - 'A'];
  size_t at = 1;
  if (text[at] == '#') {
    ++pitch;
    ++at;
  } else if (text[at] == 'b') {
    --pitch;
    ++at;
  }
  return pitch + 12 * (std::stoi(text.substr(at)) + 1);
}

// XM effects the score writes.
constexpr uint8_t kFxPortaUp = 0x01, kFxPortaDown = 0x02, kFxGlide = 0x03, kFxVibrato = 0x04,
                  kFxPan = 0x08;

// A score of bars of 16 rows on a number of channels, each channel with its own place in
// the stereo field.
class Score {
 public:
  // pans: one XM panning (0 left .. 255 right) for each channel.
  Score(int bars, std::vector<uint8_t> pans)
      : bars_(bars),
        channels_(int(pans.size())),
        pans_(std::move(pans)),
        cells_(size_t(bars * kRowsPerBar * channels_)) {}

  int Rows() const { return bars_ * kRowsPerBar; }

  // A note of the given MIDI pitch, held for length rows and then released (when the
  // channel's next note does not come first). Starting a note with its instrument resets
  // the channel's panning to the instrument's, so the note sets its channel's own again.
  void Note(int channel, int row, int midi, int instrument, int volume, int length = 0) {
    if (row < 0 || row >= Rows()) return;
    xm::Cell& c = At(row, channel);
    c.Note = uint8_t(midi - 11);  // XM note 49 is C-4, MIDI 60
    c.Instrument = uint8_t(instrument);
    c.Volume = VolumeColumn(volume);
    if (c.Effect == 0) c.Effect = kFxPan, c.Param = pans_[size_t(channel)];
    KeyOffAfter(channel, row, length);
  }

  // A note reached by sliding from the channel's sounding note (tone portamento at the given
  // speed) rather than struck anew.
  void Glide(int channel, int row, int midi, int volume, int length, uint8_t speed = 0x28) {
    if (row < 0 || row >= Rows()) return;
    xm::Cell& c = At(row, channel);
    c.Note = uint8_t(midi - 11);
    c.Instrument = 0;
    c.Volume = VolumeColumn(volume);
    c.Effect = kFxGlide;
    c.Param = speed;
    KeyOffAfter(channel, row, length);
  }

  // An effect on a row of a channel, unless the row has one already (a row that only
  // keeps its channel's panning gives it up; a row that starts an instrument does not).
  void Effect(int channel, int row, uint8_t effect, uint8_t param) {
    if (row < 0 || row >= Rows()) return;
    xm::Cell& c = At(row, channel);
    if (c.Effect == 0 || (c.Effect == kFxPan && c.Instrument == 0))
      c.Effect = effect, c.Param = param;
  }

  // A melody as "E5/4 G5/2 -/2 ...": note or rest, then its length in rows. A note written
  // "^E5/4" slides into its pitch from the note before it; notes held for a bar's half or
  // longer (with vibrato set) take a vibrato after their first quarter.
  void Melody(int channel, int bar, const std::string& text, int instrument, int volume,
              int transpose = 0, uint8_t vibrato = 0) {
    std::istringstream in(text);
    std::string token;
    int row = bar * kRowsPerBar;
    while (in >> token) {
      if (token == "|") continue;
      const bool glide = token[0] == '^';
      if (glide) token.erase(0, 1);
      const size_t slash = token.find('/');
      const int length = std::stoi(token.substr(slash + 1));
      const std::string pitch = token.substr(0, slash);
      if (pitch != "-") {
        if (glide)
          Glide(channel, row, ParseNote(pitch) + transpose, volume, length);
        else
          Note(channel, row, ParseNote(pitch) + transpose, instrument, volume, length);
        if (vibrato && length >= kRowsPerBar / 2)
          for (int r = row + 4; r < row + length; ++r) Effect(channel, r, kFxVibrato, vibrato);
      }
      row += length;
    }
  }

  // An echo: channel `to` repeats everything channel `from` plays, `delay` rows later and at
  // `level` times its volume, from its own place in the stereo field - the delay line of a
  // studio mix, written out as notes.
  void Echo(int from, int to, int delay, double level) {
    for (int row = Rows() - 1 - delay; row >= 0; --row) {
      xm::Cell c = At(row, from);
      if (c.Volume) c.Volume = uint8_t(0x10 + std::lround((c.Volume - 0x10) * level));
      if (c.Effect == kFxPan) c.Param = pans_[size_t(to)];
      At(row + delay, to) = c;
    }
  }

  std::vector<xm::Pattern> Patterns(int barsPerPattern) const {
    std::vector<xm::Pattern> out;
    const int rows = barsPerPattern * kRowsPerBar;
    for (int start = 0; start < Rows(); start += rows) {
      xm::Pattern p(rows, channels_);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < channels_; ++c)
          p.At(r, c) = cells_[size_t((start + r) * channels_ + c)];
      out.push_back(std::move(p));
    }
    return out;
  }

  int Channels() const { return channels_; }

 private:
  xm::Cell& At(int row, int channel) { return cells_[size_t(row * channels_ + channel)]; }
  // The levels of the scores were balanced against each other; the whole mix then sits a
  // little higher so that the tune is not too quiet in any player.
  static uint8_t VolumeColumn(int volume) {
    return uint8_t(0x10 + std::clamp(int(std::lround(volume * 1.25)), 0, 64));
  }
  void KeyOffAfter(int channel, int row, int length) {
    if (length > 0 && row + length < Rows() && At(row + length, channel).Note == 0)
      At(row + length, channel).Note = xm::kKeyOff;
  }

  int bars_, channels_;
  std::vector<uint8_t> pans_;
  std::vector<xm::Cell> cells_;
};

std::vector<Chord> Chords(const std::string& text) {
  std::istringstream in(text);
  std::vector<Chord> out;
  std::string token;
  while (in >> token)
    if (token != "|") out.push_back(ParseChord(token));
  return out;
}

// The pitch of a chord tone closest above a floor note.
int Above(int pitch, int floor) {
  while (pitch < floor) pitch += 12;
  while (pitch >= floor + 12) pitch -= 12;
  return pitch;
}

// The module of a score, cut into patterns of barsPerPattern bars. When the tune has played
// to its end it goes on from pattern `restart`, so an introduction is heard once.
xm::Module Finish(const std::string& name, Score& score, int barsPerPattern, int restart, int speed,
                  int bpm, std::vector<xm::Instrument> instruments) {
  xm::Module m;
  m.Name = name;
  m.Channels = score.Channels();
  m.Speed = speed;
  m.Bpm = bpm;
  m.Patterns = score.Patterns(barsPerPattern);
  for (size_t i = 0; i < m.Patterns.size(); ++i) m.Orders.push_back(uint8_t(i));
  m.Restart = restart;
  m.Instruments = std::move(instruments);
  return m;
}

// ---- The menu tune: D major, 100 beats a minute, 26 bars ---------------------------------

xm::Module MenuTune() {
  enum { BASS = 1, HORN, HARP, STRINGS, TIMPANI, SNARE, CRASH };
  enum { cBass, cLead, cHarp, cPad1, cPad2, cDrum, cPerc, cEcho };

  std::vector<xm::Instrument> ins;
  ins.push_back(LoopedTone("bass", {1.0, 0.5, 0.25, 0.12, 0.05}, {256}));
  ins.back().VolumeEnvelope = Env({{0, 64}, {12, 50}, {60, 40}}, 2);
  ins.back().Fadeout = 2500;
  ins.push_back(LoopedTone("horn", SawHarmonics(14, 3.0), {256, 257}));
  ins.back().VolumeEnvelope = Env({{0, 0}, {4, 56}, {12, 64}, {40, 56}}, 3);
  ins.back().Fadeout = 1500;
  ins.back().VibratoDepth = 3;
  ins.back().VibratoRate = 10;
  ins.back().VibratoSweep = 40;
  ins.push_back(Pluck("harp", 2.0, 0.998, 301));
  ins.push_back(LoopedTone("strings", SawHarmonics(20, 6.0), {255, 256, 258}));
  ins.back().VolumeEnvelope = Env({{0, 0}, {40, 50}, {80, 44}}, 2);
  ins.back().Fadeout = 900;
  ins.back().VibratoDepth = 2;
  ins.back().VibratoRate = 8;
  ins.push_back(Timpani());
  ins.push_back(Snare(0.4, 0.08));
  ins.push_back(Crash());

  // The introduction is short: the tune starts again on every return to the menu.
  constexpr int kIntro = 2;
  const auto chords = Chords(
      "D A | "                   // 1-2 introduction: harp run and timpani roll
      "D A Bm G | D A G A | "    // 3-10 theme
      "Bm G D A | Bm G Em A | "  // 11-18 second theme
      "D A Bm G | D A G A");     // 19-26 theme again, fuller; back to bar 3
  // Bass and kettle drum in the middle, the horn a little right with its echo left, harp and
  // strings spread to both sides.
  Score s(int(chords.size()), {128, 160, 72, 48, 208, 112, 176, 84});

  const std::string themeA =
      "D5/4 A4/2 D5/2 F#5/4 ^A5/4 | G5/4 F#5/4 E5/8 | F#5/4 D5/2 F#5/2 ^B5/8 | A5/4 G5/4 D5/8 | "
      "D5/4 A4/2 D5/2 F#5/4 ^A5/4 | B5/4 A5/4 E5/4 C#5/4 | D5/4 E5/4 G5/4 ^B5/4 | A5/12 -/4";
  const std::string themeB =
      "F#5/8 D5/4 B4/4 | G4/4 B4/4 ^D5/8 | F#5/8 E5/4 D5/4 | E5/12 -/4 | "
      "B5/8 A5/4 F#5/4 | G5/8 F#5/4 D5/4 | E5/4 F#5/4 G5/4 ^B5/4 | A5/8 C#5/4 E5/4";
  constexpr uint8_t kHornVibrato = 0x44;

  s.Melody(cLead, kIntro, themeA, HORN, 44, 0, kHornVibrato);
  s.Melody(cLead, kIntro + 8, themeB, HORN, 44, 0, kHornVibrato);
  s.Melody(cLead, kIntro + 16, themeA, HORN, 50, 0, kHornVibrato);

  for (int bar = 0; bar < int(chords.size()); ++bar) {
    const Chord& ch = chords[size_t(bar)];
    const int row = bar * kRowsPerBar;
    const bool intro = bar < kIntro;
    const int section = bar - kIntro;  // bars into the theme
    // Bass: long root, then root and fifth on the last beats.
    if (intro) {
      s.Note(cBass, row, ch.Root, BASS, 40, 15);
    } else {
      s.Note(cBass, row, ch.Root, BASS, 46, 7);
      s.Note(cBass, row + 8, ch.Root, BASS, 40, 3);
      s.Note(cBass, row + 12, ch.Fifth(), BASS, 40, 3);
    }
    // Strings hold the third and fifth of the chord around the middle of the keyboard.
    s.Note(cPad1, row, Above(ch.Third(), 57), STRINGS, intro ? 24 : 28, 15);
    s.Note(cPad2, row, Above(ch.Fifth(), 62), STRINGS, intro ? 20 : 24, 15);
    if (intro) {
      // Harp: a run up through the chord in sixteenths, growing louder into the theme.
      const int run[] = {ch.Root + 24, ch.Third() + 24, ch.Fifth() + 24, ch.Root + 36};
      for (int k = 0; k < 16; ++k)
        s.Note(cHarp, row + k, run[k % 4] + 12 * (k / 8), HARP, 18 + k + 6 * bar);
      // Kettle drum: a roll that swells over the second bar.
      if (bar == 0)
        s.Note(cDrum, row, 62, TIMPANI, 30);
      else
        for (int k = 0; k < 16; k += 2) s.Note(cDrum, row + k, 62, TIMPANI, 16 + 3 * k);
    } else {
      // Harp: a gentle broken chord in eighths.
      const int arp[] = {ch.Root + 24, ch.Fifth() + 24, ch.Root + 36,    ch.Third() + 36,
                         ch.Root + 36, ch.Fifth() + 24, ch.Third() + 24, ch.Fifth() + 24};
      for (int k = 0; k < 8; ++k) s.Note(cHarp, row + 2 * k, arp[k], HARP, k == 0 ? 32 : 24);
      s.Note(cDrum, row, 62, TIMPANI, 40);
    }
    // A march snare in the second theme and the reprise, with a roll where sections meet.
    if (section >= 8) {
      if (section % 8 == 7) {
        for (int k = 8; k < 16; ++k) s.Note(cPerc, row + k, 60, SNARE, 16 + 3 * (k - 8));
      } else {
        s.Note(cPerc, row + 4, 60, SNARE, 22);
        s.Note(cPerc, row + 12, 60, SNARE, 22);
        s.Note(cPerc, row + 14, 60, SNARE, 14);
      }
    }
    // A cymbal and a kettle-drum stroke where each section begins.
    if (section >= 0 && section % 8 == 0) {
      s.Note(cDrum, row, 60, CRASH, 36);
      s.Note(cDrum, row + 1, 62, TIMPANI, 44);
    }
  }
  // The horn's echo: a dotted eighth later, softer, from the other side.
  s.Echo(cLead, cEcho, 3, 0.4);
  return Finish("Korvane - harbour", s, 2, kIntro / 2, 6, 100, std::move(ins));
}

// ---- The game tune: E minor, 140 beats a minute, 40 bars ---------------------------------

xm::Module GameTune() {
  enum { BASS = 1, LEAD, PLUCK, POWER, KICK, SNARE, HAT, CRASH, OPENHAT };
  enum { cBass, cLead, cArp, cPad1, cPad2, cKick, cSnare, cHat, cEcho, cArpEcho };

  std::vector<xm::Instrument> ins;
  ins.push_back(LoopedTone("bass", SawHarmonics(16, 4.0), {256, 257}));
  ins.back().VolumeEnvelope = Env({{0, 64}, {6, 44}, {30, 34}}, 2);
  ins.back().Fadeout = 6000;
  ins.push_back(LoopedTone("lead",
                           [] {
                             auto h = SquareHarmonics(15, 6.0);
                             auto saw = SawHarmonics(15, 5.0);
                             for (size_t k = 0; k < h.size(); ++k) h[k] = 0.6 * h[k] + 0.5 * saw[k];
                             return h;
                           }(),
                           {256, 257}));
  ins.back().VolumeEnvelope = Env({{0, 0}, {2, 64}, {10, 52}, {60, 44}}, 3);
  ins.back().Fadeout = 2000;
  ins.back().VibratoDepth = 4;
  ins.back().VibratoRate = 12;
  ins.back().VibratoSweep = 30;
  ins.push_back(Pluck("pluck", 0.6, 0.99, 302));
  ins.push_back(LoopedTone("power", SawHarmonics(18, 7.0), {255, 256, 257}));
  ins.back().VolumeEnvelope = Env({{0, 0}, {3, 56}, {20, 44}}, 2);
  ins.back().Fadeout = 1500;
  ins.push_back(Kick(1.0));
  ins.push_back(Snare(0.6, 0.11));
  ins.push_back(HiHat(0.018));
  ins.push_back(Crash());
  ins.push_back(HiHat(0.08));
  ins.back().Name = "open hihat";

  constexpr int kIntro = 4;
  const auto chords = Chords(
      "Em Em C D | "              // 1-4 intro
      "Em C D Em | Em C D B | "   // 5-12 theme
      "Am Em C D | Am Em B B | "  // 13-20 second theme
      "Em C D Em | Em C D B | "   // 21-28 theme again
      "C D Em Em | C D B B | "    // 29-36 bridge
      "Em C D B");                // 37-40 breakdown, back to bar 5
  // Bass and kick in the middle, the lead a little right with its echo left, the plucked
  // arpeggio left with its echo right, the power chords spread wide, the hats right.
  Score s(int(chords.size()), {128, 160, 72, 56, 200, 128, 140, 184, 88, 184});

  // clang-format off
  const std::string themeA =
      "E5/2 E5/2 G5/2 E5/2 B5/4 A5/2 G5/2 | E5/2 G5/2 ^C6/4 B5/4 G5/4 | F#5/2 A5/2 D6/4 C6/2 B5/2 A5/4 | B5/12 -/4 | "
      "E5/2 E5/2 G5/2 E5/2 B5/4 A5/2 G5/2 | C6/4 B5/4 A5/4 G5/4 | A5/4 G5/4 F#5/4 D5/4 | D#5/8 F#5/4 ^B5/4";
  // clang-format on
  const std::string themeB =
      "A4/6 C5/2 E5/8 | G5/6 F#5/2 E5/8 | E5/4 G5/4 C6/4 B5/4 | A5/8 F#5/8 | "
      "A5/6 B5/2 ^C6/8 | B5/6 A5/2 G5/8 | F#5/4 D#5/4 F#5/4 A5/4 | B5/16";
  const std::string bridge =
      "G5/8 ^E5/8 | F#5/8 A5/8 | B5/16 | G5/8 ^E5/8 | E5/8 C6/8 | D6/8 ^A5/8 | B5/16 | D#6/12 -/4";
  constexpr uint8_t kLeadVibrato = 0x55;

  s.Melody(cLead, kIntro, themeA, LEAD, 46, 0, kLeadVibrato);
  s.Melody(cLead, kIntro + 8, themeB, LEAD, 46, 0, kLeadVibrato);
  s.Melody(cLead, kIntro + 16, themeA, LEAD, 50, 0, kLeadVibrato);
  s.Melody(cLead, kIntro + 24, bridge, LEAD, 48, 0, kLeadVibrato);

  for (int bar = 0; bar < int(chords.size()); ++bar) {
    const Chord& ch = chords[size_t(bar)];
    const int row = bar * kRowsPerBar;
    const bool intro = bar < kIntro, breakdown = bar >= 36, bridgePart = bar >= 28 && bar < 36;
    const bool sectionEnd = bar % 8 == 3 && bar < 36;  // the bar before a section begins
    // Bass: driving eighths on the root with octave jumps; before a new section the last
    // one dives.
    const int bassLine[] = {0, 0, 12, 0, 0, 12, 0, 7};
    for (int k = 0; k < 8; ++k) {
      const bool dive = sectionEnd && k == 7;
      s.Note(cBass, row + 2 * k, ch.Root + bassLine[k], BASS, k % 2 == 0 ? 48 : 38, dive ? 2 : 1);
      if (dive) s.Effect(cBass, row + 2 * k + 1, kFxPortaDown, 0x20);
    }
    // Power chords (root and fifth) from the second theme on, sliding up into each bar of
    // the bridge.
    if (bar >= 12 && !breakdown) {
      s.Note(cPad1, row, Above(ch.Root, 52), POWER, 24, 15);
      s.Note(cPad2, row, Above(ch.Fifth(), 57), POWER, 20, 15);
      if (bridgePart) s.Effect(cPad2, row + 15, kFxPortaUp, 0x08);
    }
    // A running arpeggio under the reprise, the bridge and the breakdown.
    if (bar >= 20) {
      const int up[] = {ch.Root + 24, ch.Third() + 24, ch.Fifth() + 24, ch.Root + 36};
      for (int k = 0; k < 16; ++k)
        s.Note(cArp, row + k, up[k % 4] + (k >= 8 ? 12 : 0), PLUCK, k % 4 == 0 ? 26 : 18);
    }
    // Drums: kick and snare rock beat, eighth hats (sixteenths in the bridge).
    if (intro && bar < 2) {
      s.Note(cKick, row, 60, KICK, 56);
      s.Note(cKick, row + 8, 60, KICK, 56);
    } else {
      for (int k : {0, 6, 8, 10}) s.Note(cKick, row + k, 60, KICK, k == 0 || k == 8 ? 60 : 46);
      s.Note(cSnare, row + 4, 60, SNARE, 50);
      s.Note(cSnare, row + 12, 60, SNARE, 50);
      if (bar % 4 == 3) {
        s.Note(cSnare, row + 14, 60, SNARE, 36);
        s.Note(cSnare, row + 15, 60, SNARE, 42);
      }
    }
    for (int k = 0; k < 16; k += (bridgePart ? 1 : 2))
      s.Note(cHat, row + k, 60, k % 4 == 2 ? OPENHAT : HAT, k % 4 == 0 ? 34 : 24);
    if (bar == 4 || bar == 12 || bar == 20 || bar == 28 || bar == 36)
      s.Note(cHat, row, 60, CRASH, 40);
  }
  // Echoes a dotted eighth later from the other side: the lead's, and the arpeggio's, which
  // turns the running sixteenths into a shimmer.
  s.Echo(cLead, cEcho, 3, 0.4);
  s.Echo(cArp, cArpEcho, 3, 0.45);
  return Finish("Korvane - battle", s, 4, kIntro / 4, 6, 140, std::move(ins));
}

}  // namespace

void WriteTunes(const std::string& runDir) {
  const std::string dir = runDir + "/sound";
  std::filesystem::create_directories(dir);
  synth::WriteFileIfChanged(dir + "/1.xm", xm::Write(GameTune()));
  synth::WriteFileIfChanged(dir + "/2.xm", xm::Write(MenuTune()));
}
