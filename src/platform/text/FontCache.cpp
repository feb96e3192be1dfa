/*
 * Turns a font request into a sized FreeType face and caches glyphs rendered from 8-bit
 * characters. AcquireFont asks Resolve for a file, where fontconfig is queried once per face and
 * weight. It opens that file through OpenFace, which shares one FT_Face among all fonts made from
 * the same file and index. It then derives the cell height, ascent, char size and emboldening from
 * the face's metrics. GlyphFor renders each character on first use and keeps the result. These
 * static caches lock nothing themselves; only the three query functions at the end take TextMutex.
 */
#include "platform/text/FontCache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <list>
#include <map>

namespace platform::text {

namespace {

// The game's face is often missing; this one has the same round, bold, friendly look.
constexpr const char* kSubstituteFace = "Leckerli One";

// Windows-1252 characters 0x80..0x9F (the rest of the code page is Latin-1).
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Bytes outside 0x80..0x9F pass through unchanged, since they equal their Latin-1 code points
// (0x41 stays 0x41).
uint32_t CodePoint(uint8_t ch) { return (ch >= 0x80 && ch < 0xA0) ? kCp1252High[ch - 0x80] : ch; }

struct FontFile {
  std::string Path;
  int Index = 0;
  std::string Family;
  bool Found = false;
};

// Initialised once; after a failed init this stays null, and OpenFace then returns null for every
// font.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

FcConfig* Fontconfig() {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

// A matched font can carry several family names, so each one is compared, ignoring case.
bool HasFamily(FcPattern* p, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
  return false;
}

// Asks fontconfig for the best file for a family and weight. ExactFamily: whether the match
// really is that family (fontconfig always answers with something).
FontFile Match(const std::string& family, int weight, bool& exactFamily) {
  FontFile out;
  exactFamily = false;
  FcConfig* config = Fontconfig();
  if (!config) return out;
  FcPattern* pat = FcPatternCreate();
  if (!pat) return out;
  if (!family.empty())
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // The weight is clamped to the OpenType range before being converted to fontconfig's scale; only
  // upright, scalable fonts are asked for.
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // The configuration and default substitutions must fill in the pattern before FcFontMatch can
  // rank fonts against it.
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      out.Path = reinterpret_cast<const char*>(file);
      int index = 0;
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.Index = index;
      FcChar8* fam = nullptr;
      if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
        out.Family = reinterpret_cast<const char*>(fam);
      out.Found = true;
      // An empty family counts as exact, because any face satisfies it.
      exactFamily = family.empty() || HasFamily(match, family);
    }
    // Path and family were copied into out first, because their strings belong to the match
    // pattern destroyed here.
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

// The face asked for; for the game's face, the substitute when it is not installed; and
// failing both, whatever fontconfig offers for the name.
FontFile Resolve(const std::string& face, int weight) {
  // Failed lookups are cached too, so fontconfig is asked once per face and weight; the map never
  // shrinks.
  static std::map<std::pair<std::string, int>, FontFile> resolved;
  auto key = std::make_pair(face, weight);
  auto it = resolved.find(key);
  if (it != resolved.end()) return it->second;
  bool exact = false;
  FontFile file = Match(face, weight, exact);
  // The substitute is tried only for the game's face, and is used only if that family itself is
  // installed; otherwise fontconfig's own fallback stands.
  if (!exact && strcasecmp(face.c_str(), kGameFace) == 0) {
    bool subExact = false;
    FontFile sub = Match(kSubstituteFace, weight, subExact);
    if (subExact) file = sub;
  }
  resolved.emplace(key, file);
  return file;
}

}  // namespace

struct Font::FaceRef {
  FT_Face Face = nullptr;
  ~FaceRef() {
    if (Face) FT_Done_Face(Face);
  }
};

namespace {

std::shared_ptr<Font::FaceRef> OpenFace(const FontFile& file) {
  // Null results are cached as well, so a bad file is not reopened; the map keeps every opened
  // face alive for the rest of the program.
  static std::map<std::pair<std::string, int>, std::shared_ptr<Font::FaceRef>> faces;
  if (!file.Found || !Library()) return nullptr;
  auto key = std::make_pair(file.Path, file.Index);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  auto ref = std::make_shared<Font::FaceRef>();
  // The face pointer is cleared on failure, so FaceRef's destructor does not pass it to
  // FT_Done_Face.
  if (FT_New_Face(Library(), file.Path.c_str(), file.Index, &ref->Face) != 0) {
    ref->Face = nullptr;
    ref = nullptr;
  } else if (!FT_IS_SCALABLE(ref->Face)) {
    ref = nullptr;
  } else {
    // The Unicode charmap lets CodePoint's values index glyphs; its result is not checked.
    FT_Select_Charmap(ref->Face, FT_ENCODING_UNICODE);
  }
  faces.emplace(key, ref);
  return ref;
}

// Keyed by the raw spec before defaults are applied, so Height 0 and Height 16 are separate
// entries.
struct CacheEntry {
  int Height, Width, Weight;
  std::string Face;
  std::shared_ptr<Font> Value;
};

std::list<CacheEntry>& Cache() {
  static std::list<CacheEntry> cache;
  return cache;
}

}  // namespace

std::mutex& TextMutex() {
  static std::mutex m;
  return m;
}

Font::~Font() = default;

// A glyph whose rendering failed is still stored, so Render runs at most once per character.
const Glyph* Font::GlyphFor(uint8_t ch) {
  if (const Glyph* g = glyphs_[ch].get()) return g;
  if (!face_) return nullptr;
  return Render(ch);
}

int Font::TextWidth(const uint8_t* text, size_t n) {
  int w = 0;
  for (size_t i = 0; i < n; ++i)
    if (const Glyph* g = GlyphFor(text[i])) w += g->Advance;
  return w;
}

const Glyph* Font::Render(uint8_t ch) {
  auto g = std::make_unique<Glyph>();
  FT_Face face = face_->Face;
  // The size is set on every render because the FT_Face is shared with fonts of other sizes; at 72
  // dpi the 26.6 values are pixels.
  if (FT_Set_Char_Size(face, xSize26_6_, ySize26_6_, 72, 72) == 0) {
    const FT_UInt index = FT_Get_Char_Index(face, CodePoint(ch));
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
      FT_GlyphSlot slot = face->glyph;
      long advance = slot->advance.x;
      if (slot->format == FT_GLYPH_FORMAT_OUTLINE && (emboldenX_ || emboldenY_)) {
        // Simulated bold: thicker strokes, kept on the same left side bearing and
        // baseline; the pen moves on by the added width.
        FT_Outline_EmboldenXY(&slot->outline, emboldenX_, emboldenY_);
        FT_Outline_Translate(&slot->outline, emboldenX_ / 2, emboldenY_ / 2);
        advance += emboldenX_;
      }
      // Rounds 26.6 to the nearest pixel: 650 gives (650 + 32) >> 6 = 10.
      g->Advance = int((advance + 32) >> 6);
      // Only gray bitmaps are kept; otherwise the glyph keeps its advance with an empty bitmap.
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
          slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const FT_Bitmap& bm = slot->bitmap;
        g->Left = slot->bitmap_left;
        g->Top = slot->bitmap_top;
        g->Width = int(bm.width);
        g->Height = int(bm.rows);
        g->Coverage.resize(size_t(g->Width) * size_t(g->Height));
        g->RowRuns.assign(size_t(g->Height) + 1, 0);
        for (int y = 0; y < g->Height; ++y) {
          // Rows are addressed by pitch, which can exceed the width or be negative.
          const unsigned char* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
          uint8_t* dst = g->Coverage.data() + size_t(y) * size_t(g->Width);
          std::copy(src, src + g->Width, dst);
          g->RowRuns[size_t(y)] = uint32_t(g->Runs.size());
          // Runs of covered pixels; a gap of one or two empty pixels costs less to blend
          // over than to start a new run.
          int x = 0;
          while (x < g->Width) {
            if (dst[x] == 0) {
              ++x;
              continue;
            }
            const int start = x;
            int last = x;
            // The run grows until three empty pixels follow the last covered one. For the row
            // 1,1,0,0,1,0,0,0,1 this gives the runs (0,5) and (8,1).
            while (x < g->Width && x - last <= 3) {
              if (dst[x] != 0) last = x;
              ++x;
            }
            // Steps back past the trailing empty pixels, so they stay out of the run and the outer
            // loop skips them.
            x = last + 1;
            g->Runs.push_back({uint16_t(start), uint16_t(x - start)});
          }
        }
        // The sentinel marks the end of the last row's runs.
        g->RowRuns[size_t(g->Height)] = uint32_t(g->Runs.size());
      }
    }
  }
  // A failed size or load stores an empty glyph: advance 0, Height 0 and no RowRuns.
  glyphs_[ch] = std::move(g);
  return glyphs_[ch].get();
}

std::shared_ptr<Font> AcquireFont(const FontSpec& spec) {
  auto& cache = Cache();
  // A match is moved to the front, so the list runs from most to least recently used.
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->Height == spec.Height && it->Width == spec.Width && it->Weight == spec.Weight &&
        it->Face == spec.Face) {
      if (it != cache.begin()) cache.splice(cache.begin(), cache, it);
      return cache.front().Value;
    }
  }

  // Uses new, since the constructor is private and make_shared cannot reach it.
  std::shared_ptr<Font> font(new Font());
  const int weight = spec.Weight <= 0 ? 400 : std::clamp(spec.Weight, 1, 1000);
  // Height 0 asks for the mapper's default size; a negative height gives the em size
  // instead of the cell height.
  const int height = spec.Height == 0 ? 16 : spec.Height;
  font->face_ = OpenFace(Resolve(spec.Face, weight));
  if (font->face_) {
    FT_Face face = font->face_->Face;
    // A zero units-per-em is replaced by 1000 to avoid dividing by zero.
    const double upem = face->units_per_EM ? face->units_per_EM : 1000.0;
    double ascender = face->ascender, descender = -double(face->descender);
    double avgWidth = 0;
    int faceWeight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    // Windows ascent and descent are preferred when present; FreeType marks an absent OS/2 table
    // with version 0xFFFF.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
      }
      avgWidth = os2->xAvgCharWidth;
      if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) faceWeight = os2->usWeightClass;
    }
    if (ascender + descender <= 0) {
      ascender = upem * 0.8;
      descender = upem * 0.2;
    }
    if (avgWidth <= 0) {
      // No average in the face's tables: the mean advance of the small letters.
      int n = 0;
      for (char c = 'a'; c <= 'z'; ++c) {
        // Unscaled loading gives advances in font units, the same units as xAvgCharWidth.
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_SCALE) == 0) {
          avgWidth += face->glyph->advance.x;
          ++n;
        }
      }
      avgWidth = n ? avgWidth / n : upem / 2;
    }
    double yPpem;
    if (height > 0) {
      // With height 20, upem 1000, ascender 900 and descender 300: yPpem = 20 * 1000 / 1200 =
      // 16.67, and the ascent becomes 15.
      yPpem = height * upem / (ascender + descender);
      font->cellHeight_ = height;
    } else {
      yPpem = -height;
      // With height -12 and the same metrics: the cell height is lround(1200 * 12 / 1000) = 14.
      font->cellHeight_ = int(std::lround((ascender + descender) * yPpem / upem));
    }
    font->ascent_ = int(std::lround(ascender * yPpem / upem));
    const int width = std::abs(spec.Width);
    // With width 8 and avgWidth 500 at upem 1000, xPpem is 16; a width of 0 keeps the proportions
    // of yPpem.
    const double xPpem = width > 0 ? width * upem / avgWidth : yPpem;
    font->xSize26_6_ = std::max(1L, long(std::lround(xPpem * 64)));
    font->ySize26_6_ = std::max(1L, long(std::lround(yPpem * 64)));
    if (weight > faceWeight) {
      // Strokes thicken with the size and with how far the weight asked for lies above the
      // face's own: about a twelfth of the em at the full step from regular to black.
      const double strength = yPpem * 64.0 / 24.0 * (weight - faceWeight) / 400.0;
      font->emboldenX_ = std::max(32L, long(std::lround(strength)));
      font->emboldenY_ = font->emboldenX_ / 2;
    }
  } else {
    // Without a face the ascent equals the cell height, and GlyphFor returns null for every
    // character.
    font->cellHeight_ = std::abs(height);
    font->ascent_ = font->cellHeight_;
  }

  // Evicting from the back drops the least recently used font; an evicted Font lives on while
  // callers still hold it.
  cache.push_front(CacheEntry{spec.Height, spec.Width, spec.Weight, spec.Face, font});
  while (cache.size() > kMaxCachedFonts) cache.pop_back();
  return font;
}

std::string ResolvedFontFamily(const std::string& face, int weight) {
  std::lock_guard lock(TextMutex());
  return Resolve(face, weight).Family;
}

std::string ResolvedFontPath(const std::string& face, int weight) {
  std::lock_guard lock(TextMutex());
  return Resolve(face, weight).Path;
}

size_t CachedFontCount() {
  std::lock_guard lock(TextMutex());
  return Cache().size();
}

}  // namespace platform::text
