// korvane-fuzz-seeds DIR: writes the seed corpus of every fuzz target, DIR/NAME for target
// fuzz_NAME, each seed a valid input (or a near miss) of the reader it feeds: BMPs of
// every depth and header kind, small packs of 70 entries, the server's real version reply,
// results as the game encodes them, the game's four kinds of query, the game's own waves,
// settings files as the game saves them, and tunes: the game's own two (copied from the
// build's run folder) and small ones written here. Everything is made here in code or by
// the build; nothing in the corpus is committed.
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameResult.h"
#include "TableRequest.h"
#include "Token.h"
#include "XmWriter.h"
#include "audio/WaveData.h"
#include "gfx/PackSizes.h"
#include "platform/LittleEndian.h"
#include "store/ScoreCode.h"
#include "store/Settings.h"
#include "support/BmpFixtures.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Encoding;
using fixtures::Header;
using fixtures::Picture;

using Bytes = std::vector<uint8_t>;

class Corpus {
 public:
  Corpus(const fs::path& root, const std::string& target) : dir_(root / target) {
    fs::create_directories(dir_);
  }
  void Add(const std::string& name, const Bytes& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void Add(const std::string& name, const std::string& text) {
    Add(name, Bytes(text.begin(), text.end()));
  }
  fs::path Path(const std::string& name) const { return dir_ / name; }

 private:
  fs::path dir_;
};

// One BMP per depth, compression and header kind the decoder reads.
struct BmpKind {
  const char* name;
  int colours;  // palette size for the indexed depths, else any
  Encoding encoding;
};
const BmpKind kBmpKinds[] = {
    {"1bit", 2, {.bpp = 1}},
    {"4bit", 16, {.bpp = 4}},
    {"4bit-rle", 16, {.bpp = 4, .compression = fixtures::kRle4}},
    {"8bit", 40, {.bpp = 8}},
    {"8bit-rle", 40, {.bpp = 8, .compression = fixtures::kRle8}},
    {"8bit-core", 40, {.bpp = 8, .header = Header::Core}},
    {"8bit-v5", 40, {.bpp = 8, .header = Header::V5}},
    {"16bit-555", 40, {.bpp = 16}},
    {"16bit-565",
     40,
     {.bpp = 16, .compression = fixtures::kBitFields, .masks = {0xF800, 0x07E0, 0x001F}}},
    {"24bit", 40, {.bpp = 24}},
    {"24bit-topdown", 40, {.bpp = 24, .topDown = true}},
    {"24bit-core", 40, {.bpp = 24, .header = Header::Core}},
    {"32bit", 40, {.bpp = 32}},
    {"32bit-fields-v4",
     40,
     {.bpp = 32,
      .compression = fixtures::kBitFields,
      .header = Header::V4,
      .masks = {0x00FF0000, 0x0000FF00, 0x000000FF}}},
};

void WriteBmps(const fs::path& root) {
  Corpus corpus(root, "bmp");
  for (const BmpKind& k : kBmpKinds)
    corpus.Add(std::string(k.name) + ".bmp",
               fixtures::EncodeBmp(fixtures::MakePicture(13, 7, k.colours), k.encoding));
}

// A picture of w x h in wide bands of three colours, one of them the magenta key, so that
// even the 800 x 600 pictures are small in RLE8.
Picture BandedPicture(int w, int h, int k) {
  Picture p;
  p.w = w;
  p.h = h;
  p.palette = {0xFF00FF, 0x1030A0 + uint32_t(k), 0xC0C0C0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back(p.palette[size_t((x / 97 + y / 13) % 3)]);
  return p;
}

void WritePacks(const fs::path& root) {
  Corpus corpus(root, "pack");
  // 70 pictures of the sizes the game draws them at.
  std::vector<Bytes> sized;
  for (int k = 0; k < kPackImageCount; ++k)
    sized.push_back(
        fixtures::EncodeBmp(BandedPicture(kPackImageSizes[k].Width, kPackImageSizes[k].Height, k),
                            {.bpp = 8, .compression = fixtures::kRle8}));
  corpus.Add("sized.pp", fixtures::MakePack(sized));
  // 70 tiny pictures, every decoder path among them.
  std::vector<Bytes> tiny;
  for (int k = 0; k < kPackImageCount; ++k) {
    const BmpKind& kind = kBmpKinds[size_t(k) % std::size(kBmpKinds)];
    tiny.push_back(fixtures::EncodeBmp(
        fixtures::MakePicture(3 + k % 5, 1 + k % 3, std::min(kind.colours, 2), uint32_t(k)),
        kind.encoding));
  }
  corpus.Add("tiny.pp", fixtures::MakePack(tiny));
  // Cut short inside the entry the holders take first.
  Bytes cut = fixtures::MakePack(std::vector<Bytes>(tiny.begin(), tiny.begin() + 41));
  cut.resize(cut.size() - 5);
  corpus.Add("cut.pp", cut);
  // 70 entries of a few dozen bytes each claiming 16384 x 1024 pixels: the stream ends the
  // picture at once. Loading them all would take gigabytes; the readers refuse the first.
  Bytes claiming = fixtures::EncodeBmp(fixtures::MakePicture(1, 1, 2),
                                       {.bpp = 8, .compression = fixtures::kRle8});
  claiming.resize(le::Read32(claiming.data() + 10));
  claiming.insert(claiming.end(), {0, 1});  // end of picture
  le::Put32(claiming.data() + 2, uint32_t(claiming.size()));
  le::Put32(claiming.data() + 18, 16384);
  le::Put32(claiming.data() + 22, 1024);
  corpus.Add("oversized.pp", fixtures::MakePack(std::vector<Bytes>(kPackImageCount, claiming)));
}

std::string RealToken() {
  const TokenSeal seal(RandomBytes(kTokenSecretBytes));
  return seal.Issue(1700000000);
}

void WriteVersionReplies(const fs::path& root) {
  Corpus corpus(root, "version_reply");
  const std::string token = RealToken();
  corpus.Add("reply", VersionReplyText(token, 120));
  corpus.Add("no-last-bar", "Korvane|1|0|120|" + token);
  corpus.Add("more-fields", VersionReplyText(token, 120) + "extra|fields|");
  corpus.Add("empty", std::string());
}

// Results as the game sends them: name and message at their limits and holding "|", "="
// and markup, scores at the ends of their range.
struct Result {
  const char* name;
  std::string player, message;
  int32_t score;
};
const Result kResults[] = {
    {"plain", "Captain", "", 12345},        {"full", "ten chars!", "hello|z=00", 2147483647},
    {"bars", "a|b=c", "x=y|", -2147483648}, {"empty", "", "", 0},
    {"markup", "<b>&\"'", "a&b", 5},
};

void WriteResults(const fs::path& root) {
  Corpus letters(root, "result_text");
  Corpus queries(root, "score_query");
  const std::string token = RealToken();
  for (const Result& r : kResults) {
    const std::string text = GameResultText(r.player, r.score, 'K', token, r.message);
    const std::string inf = BitsToLetters(BytesToBits(text));
    letters.Add(std::string(r.name) + ".inf", inf);
    letters.Add(std::string(r.name) + ".txt", text);
    queries.Add(std::string("hs-") + r.name, "hs&prg=Korvane&inf=" + inf);
  }
  queries.Add("version", "version&prg=Korvane");
  queries.Add("show", "prg=Korvane&show&type=0");
  queries.Add("show-page", "prg=Korvane&show&type=0&page=12");
  queries.Add("encoded", "prg=Korv%61ne&version&x=%zz+1");
  queries.Add("two-inf", "hs&prg=Korvane&inf=AAAAAAAA&inf=BBBBBBBB");
}

// A RIFF WAVE image: the chunks given, in order.
Bytes Riff(const std::vector<std::pair<std::string, Bytes>>& chunks) {
  fixtures::Bytes w;
  for (const char c : std::string("RIFF")) w.U8(uint8_t(c));
  w.U32(0);
  for (const char c : std::string("WAVE")) w.U8(uint8_t(c));
  for (const auto& [tag, body] : chunks) {
    for (const char c : tag) w.U8(uint8_t(c));
    w.U32(uint32_t(body.size()));
    w.b.insert(w.b.end(), body.begin(), body.end());
    if (body.size() & 1) w.U8(0);
  }
  w.Put32At(4, uint32_t(w.b.size() - 8));
  return w.b;
}

Bytes Format(uint32_t rate) {
  fixtures::Bytes f;
  f.U16(1);  // PCM
  f.U16(1);  // mono
  f.U32(rate);
  f.U32(rate);
  f.U16(1);
  f.U16(8);
  return f.b;
}

void WriteWaves(const fs::path& root) {
  Corpus corpus(root, "wave");
  for (int i = 0; i < kWaveCount; ++i) {
    const WaveImage w = GetWaveImage(i);
    corpus.Add("game-" + std::to_string(i) + ".wav", Bytes(w.Data, w.Data + w.Size));
  }
  corpus.Add("short.wav", Riff({{"fmt ", Format(11025)}, {"data", {128, 200, 56}}}));
  corpus.Add("list-first.wav",
             Riff({{"LIST", {'I', 'N', 'F'}}, {"fmt ", Format(22050)}, {"data", Bytes(9, 128)}}));
  corpus.Add("no-samples.wav", Riff({{"fmt ", Format(100)}, {"data", {}}}));
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "korvane-fuzz-seeds: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Settings files as SaveSettings writes them, then cut and lengthened copies.
struct SavedSettings {
  const char* name;
  TOptions options;
  std::vector<THiScores> entries;  // replace the first entries of the default table
};

void WriteConfigs(const fs::path& root) {
  Corpus corpus(root, "config");
  const SavedSettings saves[] = {
      {"default.cfg", {}, {}},
      {"switches-off.cfg",
       {.Windowed = false, .SoundOn = false, .MusicOn = false, .AddText = "Captain's log"},
       {{"Zorro", 123456}, {"", 0}, {"minus", -5}}},
      {"extremes.cfg",
       {.Windowed = true, .SoundOn = false, .MusicOn = true, .AddText = std::string(255, 'T')},
       {{std::string(255, 'N'), INT_MAX}, {"\xff\x01|=\xe9", INT_MIN}, {"a b", -1}}},
      // A text longer than a length byte holds: its low byte of length is written.
      {"long-text.cfg", {.AddText = std::string(300, 'x')}, {{std::string(256 + 7, 'y'), 1}}},
  };
  const std::string savedName = SettingsFileName;
  for (const SavedSettings& save : saves) {
    Options = save.options;
    ResetHiScores();
    for (size_t i = 0; i < save.entries.size(); ++i) HiScoreTable[i] = save.entries[i];
    SettingsFileName = corpus.Path(save.name).string();
    SaveSettings();
  }
  SettingsFileName = savedName;
  Options = TOptions{};
  ResetHiScores();

  const Bytes whole = ReadBytes(corpus.Path("default.cfg"));
  if (whole.size() != 144) {
    std::fprintf(stderr, "korvane-fuzz-seeds: the default settings file has %zu bytes\n",
                 whole.size());
    std::exit(1);
  }
  // Cut in the switches, in the options text, in a name, in a score and before the end.
  for (const size_t at : {size_t(0), size_t(2), size_t(4), size_t(9), size_t(15), size_t(143)})
    corpus.Add("default-cut-" + std::to_string(at) + ".cfg",
               Bytes(whole.begin(), whole.begin() + ptrdiff_t(at)));
  Bytes extremes = ReadBytes(corpus.Path("extremes.cfg"));
  extremes.resize(extremes.size() / 2);
  corpus.Add("extremes-cut.cfg", extremes);
  // Longer than the record, and longer than the most the reader reads.
  Bytes longer = whole;
  for (int i = 0; i < 100; ++i) longer.push_back(uint8_t(i * 7));
  corpus.Add("default-longer.cfg", longer);
  longer.resize(3000, 0xA5);
  corpus.Add("default-3000.cfg", longer);
  Bytes odd = whole;
  odd[0] = 2;
  odd[1] = 0xFF;
  corpus.Add("odd-switches.cfg", odd);
}

// A small tune that touches the player's main paths: two patterns in three orders with a
// restart, notes, key-offs, the volume column and common effects, a looped instrument with
// an envelope and vibrato and a plain one.
xm::Module SmallTune() {
  xm::Module m;
  m.Name = "seed";
  m.Channels = 2;
  m.Speed = 3;
  m.Bpm = 150;
  m.Orders = {0, 1, 0};
  m.Restart = 1;
  xm::Pattern a(8, 2), b(4, 2);
  a.At(0, 0) = {.Note = 49, .Instrument = 1, .Volume = 0x10 + 48};
  a.At(0, 1) = {.Note = 37, .Instrument = 2, .Effect = 0x0, .Param = 0x37};  // arpeggio
  a.At(2, 0) = {.Note = 53, .Effect = 0x3, .Param = 0x20};                   // tone portamento
  a.At(3, 1) = {.Effect = 0xA, .Param = 0x04};                               // volume slide
  a.At(4, 0) = {.Effect = 0x4, .Param = 0x46};                               // vibrato
  a.At(5, 1) = {.Note = 40, .Instrument = 2, .Effect = 0xE, .Param = 0x60};  // pattern loop start
  a.At(6, 1) = {.Effect = 0xE, .Param = 0x61};                               // loop once
  a.At(7, 0) = {.Note = xm::kKeyOff, .Effect = 0xF, .Param = 4};             // key off, speed
  b.At(0, 0) = {.Note = 61, .Instrument = 1, .Effect = 0x9, .Param = 0x02};  // sample offset
  b.At(1, 1) = {.Note = 25, .Instrument = 2, .Effect = 0x1, .Param = 0x08};  // portamento up
  b.At(2, 0) = {.Effect = 0xB, .Param = 0x00};                               // position jump
  b.At(3, 1) = {.Effect = 0xD, .Param = 0x01};                               // pattern break
  m.Patterns = {a, b};
  xm::Instrument tone;
  tone.Name = "tone";
  for (int i = 0; i < 64; ++i) tone.Sample.push_back(int16_t(i < 32 ? 8000 : -8000));
  tone.Loop = true;
  tone.LoopStart = 16;
  tone.LoopLength = 48;
  tone.VolumeEnvelope = {{{0, 64}, {4, 48}, {10, 40}, {30, 0}}, 2};
  tone.Fadeout = 512;
  tone.VibratoDepth = 4;
  tone.VibratoRate = 8;
  tone.VibratoSweep = 2;
  xm::Instrument click;
  click.Name = "click";
  for (int i = 0; i < 32; ++i) click.Sample.push_back(int16_t((31 - i) * 900));
  click.C4Rate = 16726.0;
  m.Instruments = {tone, click};
  return m;
}

// Where the fields of the small tune lie in its file.
constexpr size_t kXmSongLength = 64, kXmRestart = 66, kXmChannels = 68, kXmPatterns = 70,
                 kXmInstruments = 72, kXmSpeed = 76, kXmBpm = 78, kXmOrders = 80,
                 kXmFirstPattern = 336;

void WriteTunes(const fs::path& root) {
  Corpus corpus(root, "tune");
  for (const char* tune : {"1.xm", "2.xm"}) {
    const Bytes game = ReadBytes(fs::path(KORVANE_RUN_DIR) / "sound" / tune);
    corpus.Add(std::string("game-") + tune, game);
    if (std::string(tune) == "1.xm")
      corpus.Add("game-1-cut.xm", Bytes(game.begin(), game.begin() + ptrdiff_t(game.size() / 2)));
  }

  const xm::Module module = SmallTune();
  const Bytes small = xm::Write(module);
  corpus.Add("small.xm", small);
  // The first instrument follows the patterns; each instrument is a 263-byte header, a
  // 40-byte sample header and 16-bit samples.
  size_t instrumentBytes = 0;
  for (const xm::Instrument& ins : module.Instruments)
    instrumentBytes += 263 + 40 + 2 * ins.Sample.size();
  const size_t firstInstrument = small.size() - instrumentBytes;
  const size_t firstSample = firstInstrument + 263;

  // Cut inside the header, the order list, a pattern, an instrument and its samples.
  for (const size_t at :
       {size_t(17), size_t(60), size_t(70), size_t(200), kXmFirstPattern + 5, kXmFirstPattern + 20,
        firstInstrument + 30, firstSample + 10, firstSample + 50, small.size() - 1})
    corpus.Add("small-cut-" + std::to_string(at) + ".xm",
               Bytes(small.begin(), small.begin() + ptrdiff_t(at)));

  // One field damaged at a time.
  struct Damage {
    const char* name;
    size_t at;
    int width;  // bytes
    uint32_t value;
  };
  const Damage damages[] = {
      {"header-size-0", 60, 4, 0},
      {"header-size-huge", 60, 4, 0xFFFFFFF0},
      {"song-length-0", kXmSongLength, 2, 0},
      {"song-length-300", kXmSongLength, 2, 300},
      {"restart-past-end", kXmRestart, 2, 200},
      {"channels-0", kXmChannels, 2, 0},
      {"channels-33", kXmChannels, 2, 33},
      {"channels-255", kXmChannels, 2, 255},
      {"patterns-0", kXmPatterns, 2, 0},
      {"patterns-300", kXmPatterns, 2, 300},
      {"instruments-0", kXmInstruments, 2, 0},
      {"instruments-200", kXmInstruments, 2, 200},
      {"speed-0", kXmSpeed, 2, 0},
      {"bpm-0", kXmBpm, 2, 0},
      {"bpm-1000", kXmBpm, 2, 1000},
      {"order-missing-pattern", kXmOrders + 1, 1, 200},
      {"pattern-header-huge", kXmFirstPattern, 4, 0x7FFFFFFF},
      {"pattern-rows-0", kXmFirstPattern + 5, 2, 0},
      {"pattern-rows-1000", kXmFirstPattern + 5, 2, 1000},
      {"pattern-packed-past-end", kXmFirstPattern + 7, 2, 0xFFFF},
      {"instrument-header-0", firstInstrument, 4, 0},
      {"instrument-header-huge", firstInstrument, 4, 0xFFFFFF},
      {"instrument-samples-200", firstInstrument + 27, 2, 200},
      {"sample-header-huge", firstInstrument + 29, 4, 0x10000},
      {"envelope-points-200", firstInstrument + 225, 1, 200},
      {"envelope-sustain-200", firstInstrument + 227, 1, 200},
      {"sample-length-huge", firstSample, 4, 0x7FFFFFFE},
      {"sample-length-odd", firstSample, 4, 127},
      {"loop-start-past-end", firstSample + 4, 4, 0x100000},
      {"loop-length-huge", firstSample + 8, 4, 0xFFFFFFFF},
      {"loop-ping-pong-8bit", firstSample + 14, 1, 0x02},
      {"relative-note-low", firstSample + 16, 1, 0x80},
  };
  for (const Damage& d : damages) {
    Bytes damaged = small;
    for (int i = 0; i < d.width; ++i) damaged[d.at + size_t(i)] = uint8_t(d.value >> (8 * i));
    corpus.Add(std::string("small-") + d.name + ".xm", damaged);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvane-fuzz-seeds DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  WriteBmps(root);
  WritePacks(root);
  WriteVersionReplies(root);
  WriteResults(root);
  WriteWaves(root);
  WriteConfigs(root);
  WriteTunes(root);
  return 0;
}
