// Fonts for the Canvas: a face found through fontconfig, sized the way the old font mapper
// sized it (cell height = ascent + descent, horizontal scale from the average character
// width, simulated bold above the face's own weight), and its glyphs rasterised by FreeType
// once and kept. Internal to the platform layer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FontRequest.h"

namespace platform::text {

// One rasterised character: 8-bit coverage, placed relative to the pen on the baseline.
struct Glyph {
  int Left = 0;  // from the pen position to the first bitmap column
  int Top = 0;   // from the baseline up to the first bitmap row
  int Width = 0, Height = 0;
  int Advance = 0;                // whole pixels the pen moves on
  std::vector<uint8_t> Coverage;  // Width * Height bytes, row by row
  // The covered pixels as runs, so that drawing skips the empty ones: row r's runs are
  // Runs[RowRuns[r] .. RowRuns[r + 1]).
  struct Run {
    uint16_t X, Length;
  };
  std::vector<Run> Runs;
  std::vector<uint32_t> RowRuns;  // Height + 1 entries
};

// A face at one size, weight and width. Glyphs are made on first use and never change.
class Font {
 public:
  struct FaceRef;  // an open FreeType face, shared by the fonts made from one file
  ~Font();
  int CellHeight() const { return cellHeight_; }
  int Ascent() const { return ascent_; }
  // The glyph of an 8-bit character (Windows-1252 code page); null when the font has no
  // face behind it (no font installed at all).
  const Glyph* GlyphFor(uint8_t ch);
  // Width of the text in whole pixels: the sum of the advances.
  int TextWidth(const uint8_t* text, size_t n);

 private:
  friend std::shared_ptr<Font> AcquireFont(const FontSpec& spec);
  Font() = default;
  const Glyph* Render(uint8_t ch);

  std::shared_ptr<FaceRef> face_;  // null: no face could be opened
  int cellHeight_ = 0, ascent_ = 0;
  long xSize26_6_ = 0, ySize26_6_ = 0;  // FreeType char size in 1/64 pixel
  long emboldenX_ = 0, emboldenY_ = 0;  // 1/64 pixel
  std::array<std::unique_ptr<Glyph>, 256> glyphs_{};
};

// The font for a spec, from a small cache of recently used fonts (least recently used ones
// are dropped beyond a fixed number, so a long session with many sizes stays bounded).
std::shared_ptr<Font> AcquireFont(const FontSpec& spec);

// The family and the file chosen for a face name and weight (for tests, benchmarks and
// diagnostics); empty when fontconfig offers nothing at all.
std::string ResolvedFontFamily(const std::string& face, int weight);
std::string ResolvedFontPath(const std::string& face, int weight);

// Number of fonts currently cached.
size_t CachedFontCount();
// The most fonts the cache keeps.
constexpr size_t kMaxCachedFonts = 24;

// The lock that guards FreeType and the caches; held by Canvas while it fetches glyphs.
std::mutex& TextMutex();

}  // namespace platform::text
