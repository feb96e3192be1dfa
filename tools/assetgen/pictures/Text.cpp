/*
 * Turns caption text into a coverage Mask by drawing it with the platform canvas. MeasureText only
 * queries the extent on a tiny probe surface. TextMask measures first, sizes a padded surface from
 * that, draws the text white and reads one colour byte per pixel back as coverage. DrawText stacks
 * shadow, glow, outline, fill and bevel over that one mask.
 */
#include "pictures/Text.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/Surface.h"

namespace art {

namespace {
// Asked of fontconfig; the platform falls back to the installed substitute.
constexpr const char* kFace = "Cranberry Cyr";

platform::FontSpec Spec(const Font& f) { return {f.Height, f.Width, f.Weight, kFace}; }
}  // namespace

TextSize MeasureText(const Font& f, const std::string& text) {
  platform::Surface probe(4, 4);
  platform::Canvas c(probe);
  c.SelectFont(Spec(f));
  const TSize s = c.TextExtent(text);
  return {s.cx, s.cy};
}

Mask TextMask(const Font& f, const std::string& text, int x, int y) {
  const TextSize size = MeasureText(f, text);
  // Script faces reach beyond their advance box, so render with a generous margin.
  const int pad = f.Height / 2 + 4;
  // With Height 24 the pad is 16, so text measuring 100x20 gets a 132x56 surface.
  const int w = size.w + 2 * pad, h = std::max(size.h, f.Height) + 2 * pad;
  platform::Surface surface(w, h);
  {
    platform::Canvas c(surface);
    c.SelectFont(Spec(f));
    c.SetTextColor(RGB(255, 255, 255));
    c.TextOut(pad, pad, text);
  }
  // Shifting the origin by the pad puts the text's top-left cell corner at (x, y) in layer space.
  Mask m = EmptyMask(x - pad, y - pad, w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      m.a[size_t(j) * w + i] = float((surface.Pixel(i, j) >> 8) & 0xFF) / 255.f;
  return m;
}

void DrawText(Layer& l, const Font& f, const std::string& text, int x, int y, const TextStyle& s) {
  const Mask m = TextMask(f, text, x, y);
  if (s.shadow.a > 0) Shadow(l, m, s.shadowDx, s.shadowDy, s.shadowBlur, s.shadow.a);
  if (s.glowRadius > 0 && s.glow.a > 0) {
    Mask halo = Blur(Dilate(m, float(s.glowRadius) * 0.5f), s.glowRadius / 2 + 1);
    Fill(l, halo, s.glow, 1.f);
  }
  // The dilated outline is filled before the letters, so only its rim stays visible.
  if (s.outline.a > 0 && s.outlineWidth > 0) Fill(l, Dilate(m, s.outlineWidth), s.outline);
  Fill(l, m, s.fill);
  if (s.bevel > 0) Bevel(l, m, 1, s.bevel);
}

}  // namespace art
