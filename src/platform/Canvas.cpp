#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text/FontCache.h"

namespace platform {

namespace {

// Blends a colour over a pixel by coverage a (0..255), both 0x00RRGGBB, rounding each
// channel of (colour * a + pixel * (255 - a)) / 255 to nearest: no coverage keeps the pixel,
// full coverage gives the colour, and a colour blended over itself stays that colour.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}
inline uint32_t Blend(uint32_t dst, uint32_t src, uint32_t a) {
  const uint32_t na = 255 - a;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= Div255(((src >> shift) & 0xFF) * a + ((dst >> shift) & 0xFF) * na) << shift;
  return out;
}

// A run of pixels blended by their coverage bytes.
void BlendRun(uint32_t* dst, const uint8_t* cov, int n, uint32_t color) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes, the same arithmetic as Blend.
  const __m128i zero = _mm_setzero_si128();
  const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero);
  const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
  const __m128i solid4 = _mm_set1_epi32(int(color));
  for (; i + 4 <= n; i += 4) {
    uint32_t a4;
    std::memcpy(&a4, cov + i, 4);
    if (a4 == 0xFFFFFFFFu) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), solid4);
      continue;
    }
    if (a4 == 0) continue;
    __m128i a = _mm_cvtsi32_si128(int(a4));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a);  // each coverage byte four times
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    auto half4 = [&](__m128i a16, __m128i d16) {
      __m128i x = _mm_add_epi16(_mm_mullo_epi16(src, a16),
                                _mm_mullo_epi16(d16, _mm_sub_epi16(full, a16)));
      x = _mm_add_epi16(x, half);
      return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    const __m128i lo = half4(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half4(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t a = cov[i];
    if (a == 255) dst[i] = color;
    else if (a != 0) dst[i] = Blend(dst[i], color, a);
  }
}

}  // namespace

struct Canvas::State {
  Surface* surface = nullptr;
  bool ok = false;
  FontSpec fontSpec{16, 0, 400, ""};
  std::shared_ptr<text::Font> font;
  uint32_t textPixel = 0;
  bool pen = true;
  int penWidth = 1;
  uint32_t penPixel = 0;
  bool brush = true;  // solid brush; false: hollow
  uint32_t brushPixel = 0xFFFFFF;
  int curX = 0, curY = 0;

  bool Drawable() const { return ok && !surface->IsLost() && !surface->IsLocked(); }

  text::Font& CurrentFont() {
    if (!font) font = text::AcquireFont(fontSpec);
    return *font;
  }

  // A horizontal run of one colour, clipped to the surface.
  void Span(int y, int x0, int x1, uint32_t pixel) {
    if (y < 0 || y >= surface->Height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface->Width());
    if (x0 >= x1) return;
    uint32_t* row = surface->Row(y);
    std::fill(row + x0, row + x1, pixel);
  }

  // A run of the outline widened by the pen: a pen of width w covers w pixels across the
  // one-pixel path, half of it (rounded down) before the path.
  void PenSpan(int y, int x0, int x1) {
    const int lo = penWidth / 2;
    for (int row = y - lo; row < y - lo + penWidth; ++row) Span(row, x0 - lo, x1 - lo + penWidth - 1, penPixel);
  }

  void PenDot(int x, int y) { PenSpan(y, x, x + 1); }

  void Shape(int left, int top, int right, int bottom, int ellipseW, int ellipseH);
};

Canvas::Canvas(Surface& surface) : s_(std::make_unique<State>()) {
  s_->surface = &surface;
  s_->ok = !surface.IsLost() && !surface.IsLocked();
}

Canvas::~Canvas() {
  if (s_->font) {
    // The font may be the last reference; FreeType objects go under the text lock.
    std::lock_guard lock(text::TextMutex());
    s_->font.reset();
  }
}

bool Canvas::Ok() const { return s_->Drawable(); }

void Canvas::SelectFont(const FontSpec& font) {
  std::lock_guard lock(text::TextMutex());
  s_->fontSpec = font;
  s_->font.reset();
}

void Canvas::SetTextColor(COLORREF color) { s_->textPixel = ColorToPixel(color) & 0xFFFFFF; }

void Canvas::TextOut(int x, int y, std::string_view text) {
  if (text.empty() || !s_->Drawable()) return;
  Surface& surface = *s_->surface;
  const int sw = surface.Width(), sh = surface.Height();
  const uint32_t color = s_->textPixel;
  const auto* chars = reinterpret_cast<const uint8_t*>(text.data());

  std::lock_guard lock(text::TextMutex());
  text::Font& font = s_->CurrentFont();
  const int baseline = y + font.Ascent();
  int pen = x;
  for (size_t i = 0; i < text.size(); ++i) {
    const text::Glyph* g = font.GlyphFor(chars[i]);
    if (!g) continue;
    const int gx = pen + g->Left, gy = baseline - g->Top;
    pen += g->Advance;
    if (gx >= sw || gy >= sh || gx + g->Width <= 0 || gy + g->Height <= 0) continue;
    const int row0 = std::max(0, -gy), row1 = std::min(g->Height, sh - gy);
    const int colMin = std::max(0, -gx), colMax = std::min(g->Width, sw - gx);
    for (int r = row0; r < row1; ++r) {
      const uint8_t* cov = g->Coverage.data() + size_t(r) * size_t(g->Width);
      uint32_t* dst = surface.Row(gy + r) + gx;
      const text::Glyph::Run* run = g->Runs.data() + g->RowRuns[size_t(r)];
      const text::Glyph::Run* end = g->Runs.data() + g->RowRuns[size_t(r) + 1];
      for (; run != end; ++run) {
        const int b = std::max<int>(run->X, colMin);
        const int e = std::min<int>(run->X + run->Length, colMax);
        if (b < e) BlendRun(dst + b, cov + b, e - b, color);
      }
    }
  }
}

TSize Canvas::TextExtent(std::string_view text) {
  if (!s_->Drawable()) return {};
  std::lock_guard lock(text::TextMutex());
  text::Font& font = s_->CurrentFont();
  return {font.TextWidth(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
          font.CellHeight()};
}

TSize Canvas::MeasureText(const FontSpec& font, std::string_view text) {
  std::lock_guard lock(text::TextMutex());
  std::shared_ptr<text::Font> f = text::AcquireFont(font);
  return {f->TextWidth(reinterpret_cast<const uint8_t*>(text.data()), text.size()), f->CellHeight()};
}

void Canvas::SelectPen(int width, COLORREF color) {
  s_->pen = true;
  s_->penWidth = std::max(1, width);
  s_->penPixel = ColorToPixel(color) & 0xFFFFFF;
}

void Canvas::SelectNullPen() { s_->pen = false; }

void Canvas::SelectSolidBrush(COLORREF color) {
  s_->brush = true;
  s_->brushPixel = ColorToPixel(color) & 0xFFFFFF;
}

void Canvas::SelectHollowBrush() { s_->brush = false; }

// Rectangles and rounded rectangles. With a pen the figure covers the pixels from
// (left, top) to (right - 1, bottom - 1); without one it is a pixel smaller to the right and
// below. The brush fills the figure, then the pen draws its one-pixel outline, widened for
// wider pens. Rounded corners are quarter ellipses of the given width and height; a pixel
// belongs to the figure when its centre lies inside.
void Canvas::State::Shape(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (!pen) {
    --right;
    --bottom;
  }
  const int w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return;
  const double a = std::min(std::abs(ellipseW), w) / 2.0;
  const double b = std::min(std::abs(ellipseH), h) / 2.0;

  // The figure's run on row index i (0..h-1), as [x0, x1).
  auto run = [&](int i) -> std::pair<int, int> {
    if (i < 0 || i >= h) return {0, 0};
    const double py = i + 0.5;
    double dy = 0;
    if (py < b) dy = b - py;
    else if (py > h - b) dy = py - (h - b);
    double inset = 0;
    if (dy > 0 && b > 0) {
      const double t = dy / b;
      inset = a - a * std::sqrt(std::max(0.0, 1.0 - t * t));
    }
    // Pixel x is inside when x + 0.5 > inset and x + 0.5 < w - inset.
    const int x0 = int(std::floor(inset - 0.5 + 1e-9)) + 1;
    const int x1 = int(std::ceil(w - inset - 0.5 - 1e-9));
    if (x1 <= x0) return {0, 0};
    return {x0, x1};
  };

  std::pair<int, int> above = run(-1), cur = run(0);
  for (int i = 0; i < h; ++i) {
    const std::pair<int, int> below = run(i + 1);
    const int y = top + i;
    if (cur.second > cur.first) {
      if (brush) Span(y, left + cur.first, left + cur.second, brushPixel);
      if (pen) {
        // Outline: pixels of the run without figure pixels on both sides and above and below.
        const int in0 = std::max({cur.first + 1, above.first, below.first});
        const int in1 = std::min({cur.second - 1, above.second, below.second});
        const bool hasInterior = above.second > above.first && below.second > below.first && in0 < in1;
        if (!hasInterior) {
          PenSpan(y, left + cur.first, left + cur.second);
        } else {
          PenSpan(y, left + cur.first, left + in0);
          PenSpan(y, left + in1, left + cur.second);
        }
      }
    }
    above = cur;
    cur = below;
  }
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
  if (!s_->Drawable()) return;
  s_->Shape(left, top, right, bottom, 0, 0);
}

void Canvas::RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  if (!s_->Drawable()) return;
  s_->Shape(left, top, right, bottom, ellipseW, ellipseH);
}

void Canvas::MoveTo(int x, int y) {
  s_->curX = x;
  s_->curY = y;
}

// A line from the current position up to, not including, (x, y); the position moves there.
void Canvas::LineTo(int x, int y) {
  const int x0 = s_->curX, y0 = s_->curY;
  s_->curX = x;
  s_->curY = y;
  if (!s_->Drawable() || !s_->pen) return;
  const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  int px = x0, py = y0;
  while (px != x || py != y) {
    s_->PenDot(px, py);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      px += sx;
    }
    if (e2 <= dx) {
      err += dx;
      py += sy;
    }
  }
}

}  // namespace platform
