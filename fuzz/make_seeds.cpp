// korvane-fuzz-seeds DIR: writes the seed corpus of every fuzz target, DIR/NAME for target
// fuzz_NAME, each seed a valid input (or a near miss) of the reader it feeds: BMPs of
// every depth and header kind, small packs of 70 entries, the server's real version reply,
// results as the game encodes them, the game's four kinds of query, and the game's own
// waves. Everything is made here in code; nothing in the corpus is committed.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameResult.h"
#include "Guards.h"
#include "TableRequest.h"
#include "audio/WaveData.h"
#include "gfx/BmpFixtures.h"
#include "gfx/PackSizes.h"
#include "store/ScoreCode.h"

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
}

std::string RealToken() {
  TokenBook book(1, std::chrono::seconds(120));
  return book.Issue(std::chrono::steady_clock::now());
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
  // The settings file's seeds (DIR/config) join these with the target that reads Config.cfg.
  return 0;
}
