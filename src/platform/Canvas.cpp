#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/DrawOp.h"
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
      __m128i x =
          _mm_add_epi16(_mm_mullo_epi16(src, a16), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a16)));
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
    if (a == 255)
      dst[i] = color;
    else if (a != 0)
      dst[i] = Blend(dst[i], color, a);
  }
}

// Horizontal runs of one colour on a target, clipped to it; remembers what they covered.
struct Painter {
  const LockedRect& target;
  TRect touched{};

  void Span(int y, int x0, int x1, uint32_t pixel) {
    if (y < 0 || y >= target.Height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, target.Width);
    if (x0 >= x1) return;
    uint32_t* row = target.Row(y);
    std::fill(row + x0, row + x1, pixel);
    AddRect(touched, {x0, y, x1, y + 1});
  }

  // A run of the outline widened by the pen: a pen of width w covers w pixels across the
  // one-pixel path, half of it (rounded down) before the path.
  void PenSpan(int y, int x0, int x1, int width, uint32_t pixel) {
    const int lo = width / 2;
    for (int row = y - lo; row < y - lo + width; ++row)
      Span(row, x0 - lo, x1 - lo + width - 1, pixel);
  }
};

struct Pen {
  bool On = true;
  int Width = 1;
  uint32_t Pixel = 0;
  bool operator==(const Pen&) const = default;
};

struct Brush {
  bool Solid = true;
  uint32_t Pixel = 0xFFFFFF;
  bool operator==(const Brush&) const = default;
};

// Text in one font and colour with its top-left cell corner at (x, y).
class TextOp : public DrawOp {
 public:
  TextOp(int x, int y, FontSpec font, uint32_t color, std::string_view text)
      : x_(x), y_(y), font_(std::move(font)), color_(color), text_(text) {}

  bool SameAs(const DrawOp& other) const override {
    const auto* o = dynamic_cast<const TextOp*>(&other);
    return o && o->x_ == x_ && o->y_ == y_ && o->color_ == color_ && o->text_ == text_ &&
           o->font_.Height == font_.Height && o->font_.Width == font_.Width &&
           o->font_.Weight == font_.Weight && o->font_.Face == font_.Face;
  }

  TRect Run(const LockedRect& target) const override {
    const int sw = target.Width, sh = target.Height;
    const auto* chars = reinterpret_cast<const uint8_t*>(text_.data());
    TRect touched{};
    std::lock_guard lock(text::TextMutex());
    std::shared_ptr<text::Font> font = text::AcquireFont(font_);
    const int baseline = y_ + font->Ascent();
    int pen = x_;
    for (size_t i = 0; i < text_.size(); ++i) {
      const text::Glyph* g = font->GlyphFor(chars[i]);
      if (!g) continue;
      const int gx = pen + g->Left, gy = baseline - g->Top;
      pen += g->Advance;
      if (gx >= sw || gy >= sh || gx + g->Width <= 0 || gy + g->Height <= 0) continue;
      const int row0 = std::max(0, -gy), row1 = std::min(g->Height, sh - gy);
      const int colMin = std::max(0, -gx), colMax = std::min(g->Width, sw - gx);
      if (row0 >= row1 || colMin >= colMax) continue;
      AddRect(touched, {gx + colMin, gy + row0, gx + colMax, gy + row1});
      for (int r = row0; r < row1; ++r) {
        const uint8_t* cov = g->Coverage.data() + size_t(r) * size_t(g->Width);
        uint32_t* dst = target.Row(gy + r) + gx;
        const text::Glyph::Run* run = g->Runs.data() + g->RowRuns[size_t(r)];
        const text::Glyph::Run* end = g->Runs.data() + g->RowRuns[size_t(r) + 1];
        for (; run != end; ++run) {
          const int b = std::max<int>(run->X, colMin);
          const int e = std::min<int>(run->X + run->Length, colMax);
          if (b < e) BlendRun(dst + b, cov + b, e - b, color_);
        }
      }
    }
    // The font is let go under the text lock: it may be the last reference.
    font.reset();
    return touched;
  }

 private:
  int x_, y_;
  FontSpec font_;
  uint32_t color_;
  std::string text_;
};

// Rectangles and rounded rectangles. With a pen the figure covers the pixels from
// (left, top) to (right - 1, bottom - 1); without one it is a pixel smaller to the right and
// below. The brush fills the figure, then the pen draws its one-pixel outline, widened for
// wider pens. Rounded corners are quarter ellipses of the given width and height; a pixel
// belongs to the figure when its centre lies inside.
class ShapeOp : public DrawOp {
 public:
  ShapeOp(int left, int top, int right, int bottom, int ellipseW, int ellipseH, Pen pen,
          Brush brush)
      : left_(left),
        top_(top),
        right_(right),
        bottom_(bottom),
        ellipseW_(ellipseW),
        ellipseH_(ellipseH),
        pen_(pen),
        brush_(brush) {}

  bool SameAs(const DrawOp& other) const override {
    const auto* o = dynamic_cast<const ShapeOp*>(&other);
    return o && o->left_ == left_ && o->top_ == top_ && o->right_ == right_ &&
           o->bottom_ == bottom_ && o->ellipseW_ == ellipseW_ && o->ellipseH_ == ellipseH_ &&
           o->pen_ == pen_ && o->brush_ == brush_;
  }

  TRect Run(const LockedRect& target) const override {
    Painter paint{target};
    int left = left_, top = top_, right = right_, bottom = bottom_;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (!pen_.On) {
      --right;
      --bottom;
    }
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) return {};
    const double a = std::min(std::abs(ellipseW_), w) / 2.0;
    const double b = std::min(std::abs(ellipseH_), h) / 2.0;

    // The figure's run on row index i (0..h-1), as [x0, x1).
    auto run = [&](int i) -> std::pair<int, int> {
      if (i < 0 || i >= h) return {0, 0};
      const double py = i + 0.5;
      double dy = 0;
      if (py < b)
        dy = b - py;
      else if (py > h - b)
        dy = py - (h - b);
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
        if (brush_.Solid) paint.Span(y, left + cur.first, left + cur.second, brush_.Pixel);
        if (pen_.On) {
          // Outline: pixels of the run without figure pixels on both sides and above and
          // below.
          const int in0 = std::max({cur.first + 1, above.first, below.first});
          const int in1 = std::min({cur.second - 1, above.second, below.second});
          const bool hasInterior =
              above.second > above.first && below.second > below.first && in0 < in1;
          if (!hasInterior) {
            paint.PenSpan(y, left + cur.first, left + cur.second, pen_.Width, pen_.Pixel);
          } else {
            paint.PenSpan(y, left + cur.first, left + in0, pen_.Width, pen_.Pixel);
            paint.PenSpan(y, left + in1, left + cur.second, pen_.Width, pen_.Pixel);
          }
        }
      }
      above = cur;
      cur = below;
    }
    return paint.touched;
  }

 private:
  int left_, top_, right_, bottom_, ellipseW_, ellipseH_;
  Pen pen_;
  Brush brush_;
};

// A line from (x0, y0) up to, not including, (x1, y1).
class LineOp : public DrawOp {
 public:
  LineOp(int x0, int y0, int x1, int y1, Pen pen) : x0_(x0), y0_(y0), x1_(x1), y1_(y1), pen_(pen) {}

  bool SameAs(const DrawOp& other) const override {
    const auto* o = dynamic_cast<const LineOp*>(&other);
    return o && o->x0_ == x0_ && o->y0_ == y0_ && o->x1_ == x1_ && o->y1_ == y1_ && o->pen_ == pen_;
  }

  TRect Run(const LockedRect& target) const override {
    Painter paint{target};
    const int dx = std::abs(x1_ - x0_), dy = -std::abs(y1_ - y0_);
    const int sx = x0_ < x1_ ? 1 : -1, sy = y0_ < y1_ ? 1 : -1;
    int err = dx + dy;
    int px = x0_, py = y0_;
    while (px != x1_ || py != y1_) {
      paint.PenSpan(py, px, px + 1, pen_.Width, pen_.Pixel);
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
    return paint.touched;
  }

 private:
  int x0_, y0_, x1_, y1_;
  Pen pen_;
};

}  // namespace

struct Canvas::State {
  Surface* surface = nullptr;
  bool ok = false;
  FontSpec fontSpec{16, 0, 400, ""};
  std::shared_ptr<text::Font> font;
  uint32_t textPixel = 0;
  Pen pen{true, 1, 0};
  Brush brush{true, 0xFFFFFF};
  int curX = 0, curY = 0;

  bool Drawable() const { return ok && !surface->IsLost() && !surface->IsLocked(); }

  text::Font& CurrentFont() {
    if (!font) font = text::AcquireFont(fontSpec);
    return *font;
  }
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
  s_->surface->Draw(std::make_unique<TextOp>(x, y, s_->fontSpec, s_->textPixel, text));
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
  return {f->TextWidth(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
          f->CellHeight()};
}

void Canvas::SelectPen(int width, COLORREF color) {
  s_->pen = {true, std::max(1, width), ColorToPixel(color) & 0xFFFFFF};
}

void Canvas::SelectNullPen() { s_->pen.On = false; }

void Canvas::SelectSolidBrush(COLORREF color) {
  s_->brush = {true, ColorToPixel(color) & 0xFFFFFF};
}

void Canvas::SelectHollowBrush() { s_->brush.Solid = false; }

void Canvas::Rectangle(int left, int top, int right, int bottom) {
  if (!s_->Drawable()) return;
  s_->surface->Draw(std::make_unique<ShapeOp>(left, top, right, bottom, 0, 0, s_->pen, s_->brush));
}

void Canvas::RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  if (!s_->Drawable()) return;
  s_->surface->Draw(
      std::make_unique<ShapeOp>(left, top, right, bottom, ellipseW, ellipseH, s_->pen, s_->brush));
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
  if (!s_->Drawable() || !s_->pen.On) return;
  s_->surface->Draw(std::make_unique<LineOp>(x0, y0, x, y, s_->pen));
}

}  // namespace platform
