// Menu pictures: the title background with the main-menu captions, the options,
// high-score and help panels with their captions, highlight images cut from the same
// painting, option markers, the dialog box, the top panel of the game and the help pages.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/PackSizes.h"
#include "pictures/Art.h"
#include "pictures/Text.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

// ---- captions ------------------------------------------------------------------------

// The ink box of a caption: where its glyphs actually cover pixels, relative to the
// text origin.
struct Ink {
  int x0, y0, x1, y1;
};
Ink InkOf(const Font& f, const std::string& text) {
  const Mask m = TextMask(f, text, 0, 0);
  Ink k{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.a[size_t(y) * m.w + x] > 0.04f) {
        k.x0 = std::min(k.x0, m.x0 + x);
        k.y0 = std::min(k.y0, m.y0 + y);
        k.x1 = std::max(k.x1, m.x0 + x + 1);
        k.y1 = std::max(k.y1, m.y0 + y + 1);
      }
  if (k.x1 < k.x0) k = {0, 0, 1, 1};
  return k;
}

// A caption placed in a rectangle: the largest font (up to maxHeight) whose glyphs fit
// inside the rectangle less the margins, centred (or left-aligned) in it.
struct Placed {
  Font font;
  int x, y;
};
// Room that a caption keeps free on every side for the outline and halo of its highlighted
// look, so that the highlight fades out inside the button's rectangle.
constexpr int kHighlightPad = 3;
Placed FitCaption(const std::string& text, const TRect& r, int maxHeight, int marginX, int marginY,
                  bool centre) {
  const int availW = r.Width() - 2 * marginX, availH = r.Height() - 2 * marginY;
  for (int hgt = maxHeight; hgt > 8; --hgt) {
    const Font f{hgt, 0, 800};
    const Ink k = InkOf(f, text);
    if (k.x1 - k.x0 > availW || k.y1 - k.y0 > availH) continue;
    const int x =
        centre ? r.Left + (r.Width() - (k.x1 - k.x0)) / 2 - k.x0 : r.Left + marginX - k.x0;
    const int y = r.Top + (r.Height() - (k.y1 - k.y0)) / 2 - k.y0;
    return {f, x, y};
  }
  return {{9, 0, 800}, r.Left, r.Top};
}

enum class Look { Normal, Highlight, Heading, Body, BodyStrong };

TextStyle StyleOf(Look look, const Placed* p = nullptr) {
  TextStyle s;
  const float top = p ? float(p->y) : 0.f, bottom = p ? float(p->y + p->font.Height) : 1.f;
  switch (look) {
    case Look::Normal:
      s.fill = Linear({0, top}, {0, bottom}, {{0, Rgb(30, 84, 186)}, {1, pal::kDarkBlue}});
      s.outline = Rgb(250, 252, 255);
      s.outlineWidth = 1.2f;
      s.shadow = Color{0, 0, 0, 0.35f};
      break;
    case Look::Highlight:  // orange letters with a dark rim and a dark halo: they read on any paper
      s.fill = Linear({0, top}, {0, bottom},
                      {{0, Rgb(255, 188, 56)}, {0.5f, pal::kOrange}, {1, Rgb(232, 112, 0)}});
      s.outline = Rgb(44, 22, 12);
      s.outlineWidth = 1.5f;
      s.glow = WithAlpha(pal::kNavy, 0.85f);
      s.glowRadius = 4;
      s.bevel = 0.3f;
      break;
    case Look::Heading:
      s.fill = Linear({0, top}, {0, bottom}, {{0, Rgb(40, 100, 200)}, {1, pal::kNavy}});
      s.outline = Rgb(255, 255, 255);
      s.outlineWidth = 1.5f;
      s.shadow = Color{0, 0, 0, 0.4f};
      s.bevel = 0.4f;
      break;
    case Look::Body: s.fill = Solid(pal::kNavy); break;
    case Look::BodyStrong:
      s.fill = Solid(pal::kDarkBlue);
      s.outline = Rgb(255, 255, 255, 0.8f);
      s.outlineWidth = 1.f;
      break;
  }
  return s;
}

void Caption(Layer& l, const Placed& p, const std::string& text, Look look, int ox = 0,
             int oy = 0) {
  DrawText(l, p.font, text, p.x - ox, p.y - oy, StyleOf(look, &p));
}

void Write(Layer& l, const std::string& text, int x, int y, int height, Look look) {
  const Font f{height, 0, look == Look::Body ? 600 : 800};
  Placed p{f, x, y};
  DrawText(l, f, text, x, y, StyleOf(look, &p));
}

int WidthOf(const std::string& text, int height, Look look) {
  return MeasureText({height, 0, look == Look::Body ? 600 : 800}, text).w;
}

// ---- panels --------------------------------------------------------------------------

// The light chart-paper look shared by panels, dialogs and help pages. It is a function
// of screen position so that pictures laid over each other line up.
Shader PanelPaper(int ox, int oy) {
  return [ox, oy](float x, float y) {
    const float sx = x + ox, sy = y + oy;
    Color c = Mix(pal::kPanel, pal::kPanelDark, std::clamp((sy - 120) / 700.f, 0.f, 1.f));
    const float n = Fbm(sx / 40.f, sy / 40.f, 5100, 3) - 0.5f;
    const float grain = Noise(sx * 0.7f, sy * 0.7f, 5101) - 0.5f;
    c = Shade(c, n * 0.08f + grain * 0.03f);
    // Faint chart grid.
    const float gx = std::fmod(sx, 40.f), gy = std::fmod(sy, 40.f);
    if (gx < 1.f || gy < 1.f) c = Mix(c, Rgb(150, 180, 214), 0.18f);
    return c;
  };
}

// A framed plaque of size w × h drawn at screen position (ox, oy), its paper lightened
// towards white by `whiten`. The frame's colour fills the corners outside its rounded
// outline, so the plaque shows no light corner pixels whatever it is drawn over.
Layer Plaque(int w, int h, int ox, int oy, float border, float whiten = 0.f) {
  Layer l(w, h);
  const Shader paper = PanelPaper(ox, oy);
  FillAll(l, [&paper, whiten](float x, float y) { return Mix(paper(x, y), pal::kWhite, whiten); });
  const float b = border;
  const Shader frame = Linear({0, 0}, {0, float(h)}, {{0, Rgb(60, 96, 150)}, {1, pal::kNavy}});
  Fill(l, Stroke(RoundRectPath(b * 0.5f, b * 0.5f, w - b * 0.5f, h - b * 0.5f, 6), b, true), frame);
  Fill(l,
       Subtract(Rect(0, 0, float(w), float(h)),
                RoundRect(b * 0.5f, b * 0.5f, w - b * 0.5f, h - b * 0.5f, 6)),
       frame);
  Fill(l, Stroke(RoundRectPath(b + 1.5f, b + 1.5f, w - b - 1.5f, h - b - 1.5f, 4), 1.f, true),
       Rgb(255, 255, 255), 0.8f);
  // Inner shadow under the frame.
  Mask inner = Subtract(Rect(0, 0, float(w), float(h)),
                        RoundRect(b + 2, b + 2, w - b - 2.f, h - b - 2.f, 4));
  Fill(l, Subtract(Blur(inner, 2), inner), pal::kNavy, 0.35f);
  // Corner rivets.
  for (Pt c : {Pt{b * 0.5f + 3, b * 0.5f + 3}, Pt{w - b * 0.5f - 3, b * 0.5f + 3},
               Pt{b * 0.5f + 3, h - b * 0.5f - 3}, Pt{w - b * 0.5f - 3, h - b * 0.5f - 3}}) {
    Mask r = Circle(c.x, c.y, std::max(1.5f, b * 0.35f));
    Fill(l, r,
         Radial({c.x - 1, c.y - 1}, b * 0.5f, {{0, Rgb(230, 236, 244)}, {1, Rgb(90, 110, 140)}}));
  }
  return l;
}

struct Button {
  std::string text;
  TRect rect;
};

const std::vector<std::string>& MainMenuCaptions() {
  static const std::vector<std::string> c = {"New game", "Options",    "High scores",
                                             "Help",     "More games", "Exit"};
  return c;
}

// The six main-menu captions share one font: the largest (up to 46) at which every caption
// fits its own button, with the rows of ink that any of them covers (capitals to descenders)
// centred in each button alike, so that all six sit on their buttons the same way.
Placed MainMenuPlacement(int i) {
  static const std::vector<Placed> placed = [] {
    const int marginX = 10 + kHighlightPad, marginY = 1 + kHighlightPad;
    const std::vector<std::string>& captions = MainMenuCaptions();
    for (int height = 46; height > 9; --height) {
      const Font f{height, 0, 800};
      std::vector<Ink> inks;
      int top = 1 << 20, bottom = -(1 << 20);
      for (const std::string& c : captions) {
        inks.push_back(InkOf(f, c));
        top = std::min(top, inks.back().y0);
        bottom = std::max(bottom, inks.back().y1);
      }
      bool fits = true;
      for (int k = 0; k < kMainMenuButtonCount && fits; ++k) {
        const TRect& r = kMainMenuButtonRects[k];
        fits = inks[k].x1 - inks[k].x0 <= r.Width() - 2 * marginX &&
               bottom - top <= r.Height() - 2 * marginY;
      }
      if (!fits) continue;
      std::vector<Placed> p;
      for (int k = 0; k < kMainMenuButtonCount; ++k) {
        const TRect& r = kMainMenuButtonRects[k];
        p.push_back(
            {f, r.Left + marginX - inks[k].x0, r.Top + (r.Height() - (bottom - top)) / 2 - top});
      }
      return p;
    }
    throw std::runtime_error("the main-menu captions fit no font");
  }();
  return placed[i];
}

Placed ButtonPlacement(const Button& b) {
  return FitCaption(b.text, b.rect, 30, 8 + kHighlightPad, kHighlightPad, true);
}

// A highlight image: the button's part of the screen picture with the caption in its
// highlighted look (painted over the picture without its normal captions). Over the two
// pixels next to the rectangle's edge it fades into the finished screen picture, so its
// border is the screen's own: no seam where it is laid over the screen, and frames next to
// the caption stay as they are.
Layer HighlightOf(const Layer& plain, const Layer& finished, TPoint origin, const Button& b,
                  const Placed& p) {
  const TRect& r = b.rect;
  const Layer screen = Crop(finished, r.Left - origin.X, r.Top - origin.Y, r.Width(), r.Height());
  Layer l = Crop(plain, r.Left - origin.X, r.Top - origin.Y, r.Width(), r.Height());
  Caption(l, p, b.text, Look::Highlight, r.Left, r.Top);
  constexpr float kFade = 2.f;
  for (int y = 0; y < l.h; ++y)
    for (int x = 0; x < l.w; ++x) {
      const float k = std::min(1.f, float(std::min({x, y, l.w - 1 - x, l.h - 1 - y})) / kFade);
      const Px g = screen.At(x, y), h = l.At(x, y);
      l.At(x, y) = {g.r + (h.r - g.r) * k, g.g + (h.g - g.g) * k, g.b + (h.b - g.b) * k,
                    g.a + (h.a - g.a) * k};
    }
  return l;
}

// ---- the title background ------------------------------------------------------------

Layer MenuBaseArt() {
  Layer l(kScreenWidth, kScreenHeight);
  FillWithSea(l, 0, kTopPanelHeight);
  // Sky with a low sun over the horizon.
  const float horizon = 150;
  Mask sky = Rect(0, 0, 800, horizon);
  Fill(l, sky,
       Linear({0, 0}, {0, horizon},
              {{0, Rgb(34, 70, 130)}, {0.6f, Rgb(110, 150, 196)}, {1, Rgb(236, 204, 160)}}));
  Fill(l, Blur(Circle(640, horizon - 6, 26), 6), Rgb(255, 236, 190), 0.9f);
  Fill(l, Circle(640, horizon - 6, 16), Rgb(255, 248, 224));
  Rng rng(6000);
  for (int i = 0; i < 9; ++i) {  // clouds
    const float cx = rng.Range(0, 800), cy = rng.Range(20, horizon - 40);
    Mask cloud;
    for (int k = 0; k < 6; ++k)
      cloud = Union(cloud, Ellipse(cx + rng.Range(-40, 40), cy + rng.Range(-6, 6),
                                   rng.Range(18, 34), rng.Range(7, 12)));
    Fill(l, Blur(cloud, 2), Rgb(240, 236, 236), 0.55f);
  }
  // Horizon haze and distant islands.
  Fill(l, Polygon({{0, horizon}, {60, horizon - 10}, {120, horizon - 6}, {190, horizon}}),
       Rgb(70, 96, 120));
  Fill(l, Polygon({{470, horizon}, {520, horizon - 7}, {580, horizon}}), Rgb(80, 104, 128));
  Fill(l, Blur(Rect(0, horizon - 2, 800, horizon + 10), 3), Rgb(200, 214, 226), 0.5f);
  // Sea darkening with depth towards the viewer.
  Fill(l, Rect(0, horizon, 800, 600),
       Linear({0, horizon}, {0, 600},
              {{0, Rgb(120, 160, 200, 0.45f)},
               {0.3f, Rgb(20, 60, 110, 0.0f)},
               {1, Rgb(4, 16, 40, 0.5f)}}));
  // The player's ship steaming across the lower right, and a bomber overhead.
  Layer ship = FlipX(PaintPlayerShipArmed(0));
  Composite(l, Resize(ship, 251, 128), 530, 470);
  Composite(l, PaintUnit(7, 0), 690, 180);
  const Layer destroyer = FlipX(PaintUnitArmed(2));
  const int dh = destroyer.h * 120 / destroyer.w;
  Composite(l, Resize(destroyer, 120, dh), 640, 346 - dh / 2);
  return l;
}

void Title(Layer& l, int cx, int y, int height) {
  const Font f{height, 0, 800};
  const std::string text = "Korvane";
  const TextSize ts = MeasureText(f, text);
  const int x = cx - ts.w / 2;
  TextStyle s;
  s.fill = Linear({0, float(y + height * 0.15f)}, {0, float(y + height * 0.85f)},
                  {{0, Rgb(255, 244, 170)}, {0.45f, Rgb(255, 190, 40)}, {1, Rgb(210, 90, 10)}});
  s.outline = Rgb(60, 20, 0);
  s.outlineWidth = 2.5f;
  s.shadow = Color{0, 0, 0.05f, 0.6f};
  s.shadowDx = 4;
  s.shadowDy = 5;
  s.shadowBlur = 3;
  s.glow = Rgb(255, 250, 220, 0.5f);
  s.glowRadius = 10;
  s.bevel = 0.9f;
  DrawText(l, f, text, x, y, s);
}

struct MenuScreens {
  Layer background;       // 40
  Layer backgroundPlain;  // the same without captions, for highlight crops
};

const MenuScreens& Screens() {
  static const MenuScreens screens = [] {
    MenuScreens s;
    Layer l = MenuBaseArt();
    Title(l, 400, 4, 118);
    // Plaque behind the menu entries.
    Mask plaque = RoundRect(160, 158, 610, 512, 18);
    Shadow(l, plaque, 6, 8, 6, 0.55f);
    Fill(
        l, plaque,
        Linear({0, 158}, {0, 512}, {{0, Rgb(236, 242, 250, 0.9f)}, {1, Rgb(190, 208, 230, 0.9f)}}));
    Fill(l, Stroke(RoundRectPath(160, 158, 610, 512, 18), 3.f, true), pal::kNavy);
    Fill(l, Stroke(RoundRectPath(165, 163, 605, 507, 14), 1.f, true), Rgb(255, 255, 255), 0.8f);
    // Anchor bullets in front of each entry.
    for (int i = 0; i < kMainMenuButtonCount; ++i) {
      const TRect& r = kMainMenuButtonRects[i];
      const float cy = (r.Top + r.Bottom) * 0.5f;
      Mask dot = Circle(174, cy, 4.5f);
      Fill(l, dot, Radial({172, cy - 2}, 6, {{0, Rgb(120, 170, 230)}, {1, pal::kNavy}}));
    }
    s.backgroundPlain = l;
    for (int i = 0; i < kMainMenuButtonCount; ++i)
      Caption(l, MainMenuPlacement(i), MainMenuCaptions()[i], Look::Normal);
    s.background = l;
    return s;
  }();
  return screens;
}

// ---- panels over the background ------------------------------------------------------

struct OptionRow {
  std::string label, on, off;
};
const OptionRow kOptionRows[3] = {
    {"Screen", "Windowed", "Full screen"}, {"Music", "On", "Off"}, {"Sound", "On", "Off"}};

// The option rows. Each choice is a radio button: a ring at the left of its hit rectangle
// and its caption beside it, in the font of the row titles. Title and captions of a row
// stand on one baseline, placed so that the small letters lie inside the hit rectangles and
// the descender of an "f" ends just above the underline that marks the focused row. Each row
// lies on a light band of one colour, so that a marker (the ring filled in orange) is an
// opaque copy of its rectangle that fits rows 1 and 2 alike, which share their markers.
constexpr int kOptionTextHeight = 24;
constexpr int kRingInset = 2, kRingSize = 12, kCaptionInset = kRingInset + kRingSize + 4;

const Font& OptionFont() {
  static const Font f{kOptionTextHeight, 0, 800};
  return f;
}

// The choice's rectangle in its marker's size: the "on" rectangles of rows 1 and 2 share a
// marker of the smaller height.
TRect ChoiceRect(int row, bool on) {
  const TRect r = on ? kOptionOnRects[row] : kOptionOffRects[row];
  if (!on || row == 0) return r;
  return {r.Left, r.Top, r.Left + kPackImageSizes[48].Width, r.Top + kPackImageSizes[48].Height};
}
const std::string& ChoiceText(int row, bool on) {
  return on ? kOptionRows[row].on : kOptionRows[row].off;
}

struct OptionMetrics {
  int baseline = 0;  // the baseline's row relative to the text origin
  int smallTop = 0;  // the top row of the small letters relative to the text origin
  int descent = 0;   // rows a descender reaches below the baseline
};
const OptionMetrics& Metrics() {
  static const OptionMetrics m = [] {
    const Ink n = InkOf(OptionFont(), "n"), f = InkOf(OptionFont(), "f");
    OptionMetrics o{n.y1 - 1, n.y0, f.y1 - n.y1};
    for (int r = 0; r < 3; ++r)
      for (bool on : {true, false}) {
        const Ink k = InkOf(OptionFont(), ChoiceText(r, on));
        if (kCaptionInset + (k.x1 - k.x0) > ChoiceRect(r, on).Width() - 2)
          throw std::runtime_error("option caption " + ChoiceText(r, on) +
                                   " does not fit its rectangle");
      }
    return o;
  }();
  return m;
}

// The baseline of option row r on the screen: the focus underline's pen covers the rows
// OffRect.Bottom + 3 and + 4, and a descender ends one row above it.
int RowBaseline(int row) { return kOptionOffRects[row].Bottom + 3 - 2 - Metrics().descent; }

// The light band behind option row r, in the coordinates of a layer whose top-left corner
// lies at `origin` on the screen. Its colour depends only on the height within the band.
constexpr int kBandLeft = 36, kBandRight = 580;
void OptionBand(Layer& l, TPoint origin, int row) {
  const float top = float(RowBaseline(row) - 26 - origin.Y),
              bottom = float(kOptionOffRects[row].Bottom + 10 - origin.Y);
  const float left = float(kBandLeft - origin.X), right = float(kBandRight - origin.X);
  Fill(l, RoundRect(left - 1, top - 1, right + 1, bottom + 1, 7), pal::kNavy, 0.25f);
  Fill(l, RoundRect(left, top, right, bottom, 6),
       Linear({0, top}, {0, bottom}, {{0, Rgb(250, 252, 255)}, {1, Rgb(228, 236, 247)}}));
}

// The ring of a choice, filled when it is the chosen one, in a layer whose top-left corner
// lies at `origin` on the screen.
void OptionRing(Layer& l, TPoint origin, int row, bool on, bool chosen) {
  const OptionMetrics& m = Metrics();
  const float cx = float(ChoiceRect(row, on).Left + kRingInset - origin.X) + kRingSize * 0.5f;
  const float cy = float(RowBaseline(row) - origin.Y) - (m.baseline - m.smallTop) * 0.5f;
  const float r = kRingSize * 0.5f;
  if (!chosen) {
    Fill(l, Circle(cx, cy, r),
         Radial({cx - 2, cy - 2}, r * 1.4f, {{0, Rgb(255, 255, 255)}, {1, Rgb(210, 220, 236)}}));
    Fill(l, Stroke(EllipsePath(cx, cy, r - 0.8f, r - 0.8f), 1.6f, true), pal::kNavy);
    return;
  }
  const float d = r - 2.4f;
  Fill(l, Circle(cx, cy, d),
       Radial({cx - 1.2f, cy - 1.2f}, d * 1.7f,
              {{0, Rgb(255, 222, 130)}, {0.55f, pal::kOrange}, {1, Rgb(196, 84, 0)}}));
}

void OptionCaption(Layer& l, TPoint origin, int row, bool on) {
  const Ink k = InkOf(OptionFont(), ChoiceText(row, on));
  const int x = ChoiceRect(row, on).Left + kCaptionInset - k.x0 - origin.X;
  const int y = RowBaseline(row) - Metrics().baseline - origin.Y;
  TextStyle s;
  s.fill = Solid(pal::kDarkBlue);
  DrawText(l, OptionFont(), ChoiceText(row, on), x, y, s);
}

const Button kBack{"Back", kBackButtonRect};
const Button kClear{"Clear", kScoreClearRect};
const Button kWorld{"World table", kScoreWorldRect};
const Button kPrev{"Previous", kHelpPrevRect};
const Button kNext{"Next", kHelpNextRect};

Layer PanelBase(TPoint pos, const std::string& heading) {
  const int w = kPanelRight - pos.X, h = kPanelBottom - pos.Y;
  Layer l = Plaque(w, h, pos.X, pos.Y, 5);
  const int hh = 40;
  const int tw = WidthOf(heading, hh, Look::Heading);
  Write(l, heading, (w - tw) / 2, 6, hh, Look::Heading);
  Fill(l, Rect(40, 52, w - 40.f, 54),
       Linear({40, 0}, {w - 40.f, 0},
              {{0, Rgb(0, 51, 153, 0)}, {0.5f, pal::kDarkBlue}, {1, Rgb(0, 51, 153, 0)}}));
  return l;
}

void ButtonCaption(Layer& l, TPoint pos, const Button& b) {
  Caption(l, ButtonPlacement(b), b.text, Look::Normal, pos.X, pos.Y);
}

struct Panels {
  Layer options, scores, help;              // finished panels
  Layer optionsBase, scoresBase, helpBase;  // without button captions
};

const Panels& AllPanels() {
  static const Panels panels = [] {
    Panels p;
    // Options.
    {
      const TPoint pos = kOptionsPanelPos;
      Layer l = PanelBase(pos, "Options");
      for (int r = 0; r < 3; ++r) {
        OptionBand(l, pos, r);
        Write(l, kOptionRows[r].label + ":", 40 - pos.X + 12,
              RowBaseline(r) - Metrics().baseline - pos.Y, kOptionTextHeight, Look::BodyStrong);
        for (bool on : {true, false}) {
          OptionRing(l, pos, r, on, false);
          OptionCaption(l, pos, r, on);
        }
      }
      const TRect e = kOptionEditRect;
      Write(l, "Your message:", 52 - pos.X + 12, e.Top - pos.Y + 6, kOptionTextHeight,
            Look::BodyStrong);
      Mask field = RoundRect(float(e.Left - pos.X), float(e.Top - pos.Y), float(e.Right - pos.X),
                             float(e.Bottom - pos.Y), 4);
      // The field's text is drawn in orange: a dark field, like the wells of the top panel.
      Fill(l, field,
           Linear({0, float(e.Top - pos.Y)}, {0, float(e.Bottom - pos.Y)},
                  {{0, Rgb(8, 16, 32)}, {1, Rgb(28, 44, 70)}}));
      Fill(l,
           Subtract(Blur(Subtract(Rect(0, 0, 800, 600), field), 1),
                    Subtract(Rect(0, 0, 800, 600), field)),
           pal::kNavy, 0.4f);
      Write(l, "Sent with your score to the world table", e.Left - pos.X, e.Bottom - pos.Y + 6, 18,
            Look::Body);
      p.optionsBase = l;
      ButtonCaption(l, pos, kBack);
      p.options = l;
    }
    // High scores.
    {
      const TPoint pos = kScorePanelPos;
      Layer l = PanelBase(pos, "High scores");
      for (int r = 0; r < 10; ++r) {
        const float y = 224.f + 26 * r - pos.Y - 1;
        // The first row is drawn in orange, which needs a dark band; the others in dark blue
        // on light bands.
        Mask band = RoundRect(50 - pos.X, y, 560 - pos.X, y + 25, 5);
        if (r == 0)
          Fill(l, band, Linear({0, y}, {0, y + 25}, {{0, Rgb(34, 58, 104)}, {1, pal::kNavy}}));
        else
          Fill(l, band, r % 2 ? Rgb(255, 255, 255, 0.45f) : Rgb(170, 196, 226, 0.35f));
      }
      Write(l, "No.", 60 - pos.X, 192 - pos.Y, 24, Look::BodyStrong);
      Write(l, "Name", 126 - pos.X, 192 - pos.Y, 24, Look::BodyStrong);
      Write(l, "Score", 430 - pos.X, 192 - pos.Y, 24, Look::BodyStrong);
      // A trophy beside the table.
      const float tx = 670 - pos.X, ty = 330 - pos.Y;
      Mask cup = Union(Polygon({{tx - 34, ty - 50},
                                {tx + 34, ty - 50},
                                {tx + 26, ty - 4},
                                {tx + 8, ty + 12},
                                {tx - 8, ty + 12},
                                {tx - 26, ty - 4}}),
                       Union(Rect(tx - 6, ty + 10, tx + 6, ty + 34),
                             RoundRect(tx - 30, ty + 32, tx + 30, ty + 46, 4)));
      cup = Union(cup, Subtract(Circle(tx - 34, ty - 30, 14), Circle(tx - 34, ty - 30, 8)));
      cup = Union(cup, Subtract(Circle(tx + 34, ty - 30, 14), Circle(tx + 34, ty - 30, 8)));
      Shadow(l, cup, 5, 6, 4, 0.4f);
      Fill(l, cup,
           Linear({tx - 40, 0}, {tx + 40, 0},
                  {{0, Rgb(180, 110, 20)},
                   {0.35f, Rgb(255, 236, 150)},
                   {0.6f, Rgb(240, 180, 40)},
                   {1, Rgb(150, 90, 10)}}));
      Bevel(l, cup, 2, 1.f);
      Fill(l, Stroke(Path{{tx - 10, ty - 38}, {tx - 14, ty - 14}}, 3.f), Rgb(255, 255, 240), 0.7f);
      p.scoresBase = l;
      for (const Button* b : {&kClear, &kWorld, &kBack}) ButtonCaption(l, pos, *b);
      p.scores = l;
    }
    // Help.
    {
      const TPoint pos = kHelpPanelPos;
      Layer l = PanelBase(pos, "Help");
      p.helpBase = l;
      for (const Button* b : {&kPrev, &kNext, &kBack}) ButtonCaption(l, pos, *b);
      p.help = l;
    }
    return p;
  }();
  return panels;
}

// The marker of a chosen option: its rectangle of the options panel with the ring filled.
Layer OptionMarker(int row, bool on) {
  const TRect r = ChoiceRect(row, on);
  const TPoint pos = kOptionsPanelPos;
  Layer l = Crop(AllPanels().options, r.Left - pos.X, r.Top - pos.Y, r.Width(), r.Height());
  OptionRing(l, {r.Left, r.Top}, row, on, true);
  return l;
}

Layer Dialog() {
  const PackImageSize sz = kDialogSize;
  // The questions are drawn in dark blue and red, the name and the highlighted answer in
  // orange, partly on the same spots: paper close to white serves all three best.
  Layer l = Plaque(sz.Width, sz.Height, kDialogPos.X, kDialogPos.Y, 4, 0.85f);
  // Rope pattern along the top edge and a faint anchor watermark.
  for (float x = 14; x < sz.Width - 14; x += 7)
    Fill(l, Ellipse(x, 14, 4, 2.2f), Rgb(176, 150, 100), 0.8f);
  const float ax = sz.Width - 52.f, ay = 110;
  Mask anchor = Union(Rect(ax - 3, ay - 40, ax + 3, ay + 30),
                      Subtract(Circle(ax, ay - 46, 8), Circle(ax, ay - 46, 4)));
  anchor = Union(anchor, Rect(ax - 18, ay - 30, ax + 18, ay - 24));
  anchor = Union(anchor, Subtract(Subtract(Circle(ax, ay + 6, 30), Circle(ax, ay + 6, 24)),
                                  Rect(ax - 40, ay - 40, ax + 40, ay + 10)));
  Fill(l, anchor, pal::kDarkBlue, 0.08f);
  return l;
}

// ---- top panel -----------------------------------------------------------------------

void Well(Layer& l, float x0, float y0, float x1, float y1, Color top = Rgb(8, 16, 32),
          Color bottom = Rgb(28, 44, 70)) {
  Mask m = RoundRect(x0, y0, x1, y1, 4);
  Fill(l, m, Linear({0, y0}, {0, y1}, {{0, top}, {1, bottom}}));
  Fill(l, Subtract(Offset(m, 0, 1), m), Rgb(140, 170, 210), 0.7f);          // lit lower lip
  Fill(l, Intersect(m, Subtract(m, Offset(m, 1, 2))), Rgb(0, 0, 0), 0.6f);  // shadow at the top
}

Layer TopPanel() {
  Layer l(kScreenWidth, kTopPanelHeight);
  FillAll(l, Textured(Linear({0, 0}, {0, 72},
                             {{0, Rgb(96, 120, 156)},
                              {0.12f, Rgb(66, 90, 128)},
                              {0.8f, Rgb(34, 52, 84)},
                              {1, Rgb(20, 30, 52)}}),
                      0.05f, 6.f, 7000));
  Fill(l, Rect(0, 0, 800, 1.5f), Rgb(180, 200, 230), 0.8f);
  Fill(l, Rect(0, 69, 800, 72), Rgb(200, 150, 60));  // brass trim along the lower edge
  Fill(l, Rect(0, 69, 800, 70), Rgb(255, 220, 140), 0.8f);
  for (float x = 8; x < 800; x += 64) {  // rivets
    for (float y : {4.f, 64.f}) {
      Mask r = Circle(x, y, 1.8f);
      Fill(l, r,
           Radial({x - 0.6f, y - 0.6f}, 2.5f, {{0, Rgb(200, 214, 232)}, {1, Rgb(40, 56, 84)}}));
    }
  }
  auto label = [&](const std::string& t, int x, int y, int hgt) {
    TextStyle s;
    s.fill = Linear({0, float(y)}, {0, float(y + hgt)},
                    {{0, Rgb(255, 236, 170)}, {1, Rgb(230, 170, 60)}});
    s.shadow = Color{0, 0, 0, 0.7f};
    s.shadowDx = 1;
    s.shadowDy = 1;
    s.shadowBlur = 0;
    DrawText(l, {hgt, 0, 800}, t, x, y, s);
  };
  Well(l, 64, 6, 150, 62);  // level number
  label("Level", 8, 22, 22);
  Well(l, 172, 30, 332, 60);  // score
  label("Score", 180, 5, 22);
  Well(l, 338, 18, 416, 47);  // lives
  label("Lives", 342, 0, 18);
  label("Health", 442, 8, 22);
  // The health bar's well is light grey: the bar's black frame shows on it, and so does
  // the part of the bar that health no longer fills.
  Well(l, 438, 31, 569, 56, Rgb(112, 124, 142), Rgb(150, 162, 180));
  label("Ammo", 577, 44, 16);
  // The weapon bay: a light bezel around the icon wells, on which the dark-blue frame
  // around the selected weapon (drawn at the icon's cell, 35 x 51) shows clearly.
  const float bay0 = 614, bay1 = 616.f + kWeaponIconSpacing * kWeaponCount + 2;
  Mask bay = RoundRect(bay0, 2, bay1, 62, 4);
  Fill(l, bay, Linear({0, 2}, {0, 62}, {{0, Rgb(214, 222, 232)}, {1, Rgb(156, 172, 194)}}));
  Fill(l, Stroke(RoundRectPath(bay0 + 0.5f, 2.5f, bay1 - 0.5f, 61.5f, 4), 1.f, true), pal::kInk,
       0.8f);
  for (int i = 0; i < kWeaponCount; ++i) {
    const float x = 616.f + kWeaponIconSpacing * i;
    Well(l, x + 3, 9, x + 32, 54);
  }
  // The ammunition count's well, left of the bay: the count's digits stand from x = 592 to
  // the bay's edge.
  Well(l, 586, 16, 613, 40);
  return l;
}

// ---- help pages ----------------------------------------------------------------------

Layer PagePaper() {
  Layer l(kHelpPageSize.Width, kHelpPageSize.Height);
  FillAll(l, PanelPaper(kHelpPagePos.X, kHelpPagePos.Y));
  return l;
}

void PageTitle(Layer& l, const std::string& t) {
  const int tw = WidthOf(t, 34, Look::Heading);
  Write(l, t, (l.w - tw) / 2, 0, 34, Look::Heading);
}

// A sprite placed with its centre at (cx, cy), scaled to fit a box and given a soft shadow.
void Picture(Layer& l, const Layer& sprite, float cx, float cy, float maxW, float maxH) {
  const float k = std::min({1.f, maxW / sprite.w, maxH / sprite.h});
  const int w = std::max(1, int(sprite.w * k + 0.5f)), h = std::max(1, int(sprite.h * k + 0.5f));
  const Layer s = (w == sprite.w && h == sprite.h) ? sprite : Resize(sprite, w, h);
  const int x = int(cx - w * 0.5f), y = int(cy - h * 0.5f);
  Shadow(l, Offset(AlphaOf(s), x, y), 3, 3, 2, 0.35f);
  Composite(l, s, x, y);
}

void KeyCap(Layer& l, float x, float y, float w, const std::string& text) {
  Mask key = RoundRect(x, y, x + w, y + 30, 6);
  Shadow(l, key, 2, 3, 2, 0.45f);
  Fill(l, key, Linear({0, y}, {0, y + 30}, {{0, Rgb(252, 252, 252)}, {1, Rgb(190, 198, 210)}}));
  Fill(l, Stroke(RoundRectPath(x, y, x + w, y + 30, 6), 1.2f, true), pal::kNavy);
  if (text.size() == 1 && (text[0] == '<' || text[0] == '>' || text[0] == '^' || text[0] == 'v')) {
    const float cx = x + w / 2, cy = y + 15;
    Path arrow;
    switch (text[0]) {
      case '<': arrow = {{cx - 7, cy}, {cx + 5, cy - 7}, {cx + 5, cy + 7}}; break;
      case '>': arrow = {{cx + 7, cy}, {cx - 5, cy - 7}, {cx - 5, cy + 7}}; break;
      case '^': arrow = {{cx, cy - 7}, {cx + 7, cy + 5}, {cx - 7, cy + 5}}; break;
      default: arrow = {{cx, cy + 7}, {cx + 7, cy - 5}, {cx - 7, cy - 5}}; break;
    }
    Fill(l, Polygon(arrow), pal::kDarkBlue);
    return;
  }
  const int tw = WidthOf(text, 20, Look::Body);
  Write(l, text, int(x + (w - tw) / 2), int(y + 3), 20, Look::Body);
}

void Mouse(Layer& l, float x, float y, int lit) {
  Mask body = RoundRect(x, y, x + 30, y + 44, 14);
  Shadow(l, body, 2, 3, 2, 0.45f);
  Fill(l, body, Linear({x, 0}, {x + 30, 0}, {{0, Rgb(250, 250, 250)}, {1, Rgb(180, 188, 200)}}));
  Fill(l, Stroke(RoundRectPath(x, y, x + 30, y + 44, 14), 1.2f, true), pal::kNavy);
  Fill(l, Stroke(Path{{x + 15, y}, {x + 15, y + 18}}, 1.f), pal::kNavy);
  Fill(l, Stroke(Path{{x, y + 18}, {x + 30, y + 18}}, 1.f), pal::kNavy);
  if (lit == 1) Fill(l, Intersect(body, Rect(x, y, x + 15, y + 18)), pal::kOrange, 0.9f);
  if (lit == 2) Fill(l, RoundRect(x + 12.5f, y + 4, x + 17.5f, y + 14, 2), pal::kOrange);
}

// ---- the controller's buttons, drawn at the size of a key cap ----

const Color kPadBody = Rgb(62, 68, 82);

// A D-pad centred at (cx, cy) with the arms named in lit ("<>" or "^v") in orange.
void DPad(Layer& l, float cx, float cy, const std::string& lit) {
  const float a = 15, w = 5.5f;
  const Mask cross = Union(RoundRect(cx - a, cy - w, cx + a, cy + w, 2),
                           RoundRect(cx - w, cy - a, cx + w, cy + a, 2));
  Shadow(l, cross, 2, 3, 2, 0.45f);
  Fill(l, cross, Linear({0, cy - a}, {0, cy + a}, {{0, Shade(kPadBody, 0.25f)}, {1, kPadBody}}));
  for (char arm : lit) {
    Path p;
    switch (arm) {
      case '<': p = {{cx - a + 2, cy}, {cx - w - 1, cy - 4}, {cx - w - 1, cy + 4}}; break;
      case '>': p = {{cx + a - 2, cy}, {cx + w + 1, cy - 4}, {cx + w + 1, cy + 4}}; break;
      case '^': p = {{cx, cy - a + 2}, {cx - 4, cy - w - 1}, {cx + 4, cy - w - 1}}; break;
      default: p = {{cx, cy + a - 2}, {cx - 4, cy + w + 1}, {cx + 4, cy + w + 1}}; break;
    }
    Fill(l, Polygon(p), pal::kOrange);
  }
}

// The left stick seen from above, with arrows along the axis it is pushed on.
void Stick(Layer& l, float cx, float cy, bool horizontal) {
  const Mask base = Circle(cx, cy, 12);
  Shadow(l, base, 2, 3, 2, 0.45f);
  Fill(l, base,
       Radial({cx - 3, cy - 3}, 14, {{0, Shade(kPadBody, 0.35f)}, {1, Shade(kPadBody, -0.2f)}}));
  Fill(l, Stroke(EllipsePath(cx, cy, 7, 7), 1.2f, true), Shade(kPadBody, 0.5f));
  const float d = 17;
  const Path a = horizontal ? Path{{cx - d - 4, cy}, {cx - d + 2, cy - 5}, {cx - d + 2, cy + 5}}
                            : Path{{cx, cy - d - 4}, {cx - 5, cy - d + 2}, {cx + 5, cy - d + 2}};
  const Path b = horizontal ? Path{{cx + d + 4, cy}, {cx + d - 2, cy - 5}, {cx + d - 2, cy + 5}}
                            : Path{{cx, cy + d + 4}, {cx - 5, cy + d - 2}, {cx + 5, cy + d - 2}};
  Fill(l, Polygon(a), pal::kOrange);
  Fill(l, Polygon(b), pal::kOrange);
}

// A round face button with its letter.
void FaceButton(Layer& l, float cx, float cy, const std::string& letter, Color c) {
  const Mask b = Circle(cx, cy, 14);
  Shadow(l, b, 2, 3, 2, 0.45f);
  Fill(l, b, Radial({cx - 4, cy - 5}, 18, {{0, Shade(c, 0.35f)}, {1, Shade(c, -0.25f)}}));
  Fill(l, Stroke(EllipsePath(cx, cy, 14, 14), 1.2f, true), pal::kInk, 0.8f);
  TextStyle s;
  s.fill = Solid(pal::kWhite);
  s.outline = Shade(c, -0.6f);
  s.outlineWidth = 1.f;
  const Font f{20, 0, 800};
  const int tw = MeasureText(f, letter).w;
  DrawText(l, f, letter, int(cx - tw / 2.f), int(cy - 11), s);
}

// A flat button with a caption: the shoulder buttons and Start.
void PadCap(Layer& l, float x, float y, float w, float h, float r, const std::string& text) {
  const Mask cap = RoundRect(x, y, x + w, y + h, r);
  Shadow(l, cap, 2, 3, 2, 0.45f);
  Fill(l, cap, Linear({0, y}, {0, y + h}, {{0, Shade(kPadBody, 0.3f)}, {1, kPadBody}}));
  TextStyle s;
  s.fill = Solid(pal::kWhite);
  const Font f{int(h) - 6, 0, 800};
  const int tw = MeasureText(f, text).w;
  DrawText(l, f, text, int(x + (w - tw) / 2), int(y + 1), s);
}

Layer HelpControls() {
  Layer l = PagePaper();
  PageTitle(l, "Controls");
  enum Pad { kSail, kTurn, kFire, kWeapon, kPause, kLeave };
  struct Row {
    std::vector<std::string> keys;
    int mouse;  // 0 motion, 1 button, 2 wheel, -1 none
    Pad pad;
    std::string text;
  };
  const Row rows[] = {{{"<", ">"}, 0, kSail, "sail left and right"},
                      {{"^", "v"}, 0, kTurn, "turn the gun up and down"},
                      {{"Ctrl"}, 1, kFire, "fire (the right Ctrl key)"},
                      {{"Space"}, 2, kWeapon, "change the weapon"},
                      {{"P"}, -1, kPause, "pause the game"},
                      {{"Esc"}, -1, kLeave, "leave the game"}};
  // Column heads: the keyboard, the mouse and a game controller.
  const int kMouseX = 112, kPadX = 172, kTextX = 284;
  Write(l, "Keys", 30, 36, 16, Look::Body);
  Write(l, "Mouse", kMouseX - 8, 36, 16, Look::Body);
  Write(l, "Controller", kPadX + 4, 36, 16, Look::Body);
  float y = 58;
  for (const Row& r : rows) {
    float x = 24;
    for (const std::string& k : r.keys) {
      const float w = k.size() > 1 ? 64.f : 32.f;
      KeyCap(l, x, y, w, k);
      x += w + 6;
    }
    if (r.mouse >= 0) Mouse(l, float(kMouseX), y - 6, r.mouse);
    const float cy = y + 15;
    switch (r.pad) {
      case kSail:
        DPad(l, kPadX + 16, cy, "<>");
        Stick(l, kPadX + 66, cy, true);
        break;
      case kTurn:
        DPad(l, kPadX + 16, cy, "^v");
        Stick(l, kPadX + 66, cy, false);
        break;
      case kFire: FaceButton(l, kPadX + 16, cy, "A", Rgb(58, 150, 64)); break;
      case kWeapon:
        PadCap(l, kPadX, y + 4, 38, 22, 8, "LB");
        PadCap(l, kPadX + 46, y + 4, 38, 22, 8, "RB");
        break;
      case kPause: PadCap(l, kPadX, y + 4, 66, 23, 11, "Start"); break;
      case kLeave: FaceButton(l, kPadX + 16, cy, "B", Rgb(196, 52, 40)); break;
    }
    Write(l, r.text, kTextX, int(y + 2), 24, Look::BodyStrong);
    y += 45;
  }
  Write(l, "Keep your ship alive!", 548, 48, 22, Look::BodyStrong);
  Picture(l, FlipX(PaintPlayerShipArmed(0)), 650, 140, 190, 90);
  Write(l, "In the menus the D-pad", 552, 214, 20, Look::Body);
  Write(l, "chooses, A presses and", 552, 238, 20, Look::Body);
  Write(l, "B goes back.", 552, 262, 20, Look::Body);
  return l;
}

Layer HelpWeapons() {
  Layer l = PagePaper();
  PageTitle(l, "Weapons");
  const std::string text[kWeaponCount] = {
      "Machine gun: endless light rounds", "Cannon: one shell at a time",
      "Twin cannon: two shells side by side", "Heavy gun: one heavy shell",
      "Triple gun: three heavy shells in a fan"};
  for (int i = 0; i < kWeaponCount; ++i) {
    const float y = 44.f + i * 50;
    Mask slot = RoundRect(24, y, 70, y + 46, 6);
    Fill(l, slot, Linear({0, y}, {0, y + 46}, {{0, Rgb(28, 44, 70)}, {1, Rgb(8, 16, 32)}}));
    Composite(l, PaintWeaponIcon(i, 46, 46), 24, int(y));
    Write(l, text[i], 86, int(y + 10), 24, Look::BodyStrong);
  }
  Write(l, "Ammunition comes in bonuses,", 500, 70, 22, Look::Body);
  Write(l, "ten shots each. Switch with", 500, 96, 22, Look::Body);
  Write(l, "Space or the mouse wheel.", 500, 122, 22, Look::Body);
  for (int i = 0; i < 3; ++i) {
    Layer gun = PaintGun(i);
    Picture(l, Resize(gun, gun.w * 2, gun.h * 2), 560.f + i * 60, 230, 60, 100);
  }
  return l;
}

Layer HelpBonuses() {
  Layer l = PagePaper();
  PageTitle(l, "Bonuses");
  const std::string text[kBonusKinds] = {
      "10 heavy shells",    "10 shells",        "10 triple shots", "10 twin shells",
      "Repair: +50 health", "Freeze the enemy", "100 points",      "An ally bomber"};
  for (int k = 0; k < kBonusKinds; ++k) {
    const float x = k < 4 ? 24.f : 390.f, y = 44.f + (k % 4) * 52;
    Composite(l, PaintBonus(k), int(x), int(y));
    Write(l, text[k], int(x + 52), int(y + 6), 24, Look::BodyStrong);
  }
  Write(l, "The supply plane drops them. Sail over a bonus", 24, 258, 22, Look::Body);
  Write(l, "before it sinks: it floats for eight seconds.", 24, 284, 22, Look::Body);
  Picture(l, PaintUnit(9, 0), 680, 262, 80, 80);
  return l;
}

Layer HelpUnits(const std::string& title, const std::vector<int>& kinds,
                const std::vector<std::string>& names) {
  Layer l = PagePaper();
  PageTitle(l, title);
  static const int kPoints[kUnitKindCount] = {10, 15, 30, 50, 10, 15, 15, 10, 25, 15, 15};
  const int n = int(kinds.size());
  for (int i = 0; i < n; ++i) {
    const float y = 44.f + i * (270.f / n);
    const float rowH = 270.f / n;
    const int kind = kinds[i];
    Layer sprite = PaintUnitArmed(kind);
    if (kind <= 3) sprite = FlipX(sprite);
    // The padding above and below the body only holds the barrel, so fit the body.
    const float bodyH = float(PaintUnit(kind, 0).h);
    Picture(l, sprite, 130, y + rowH * 0.5f, 200, (rowH - 6) * sprite.h / bodyH);
    Write(l, names[i], 260, int(y + rowH * 0.5f - 14), 26, Look::BodyStrong);
    const std::string pts = std::to_string(kPoints[kind]) + " points";
    Write(l, pts, 560, int(y + rowH * 0.5f - 12), 24, Look::Body);
  }
  return l;
}

Layer HelpFriends() {
  Layer l = PagePaper();
  PageTitle(l, "Friends and goals");
  Picture(l, PaintUnit(9, 0), 70, 100, 90, 90);
  Write(l, "Supply plane: flies up from the south", 130, 66, 22, Look::BodyStrong);
  Write(l, "and drops a bonus. It cannot be hit.", 130, 92, 22, Look::Body);
  Picture(l, PaintUnit(10, 0), 70, 190, 80, 80);
  Write(l, "Ally bomber: a bonus calls it in, and it", 130, 160, 22, Look::BodyStrong);
  Write(l, "bombs the enemy on its way north.", 130, 186, 22, Look::Body);
  Write(l, "Destroy five units per level number to win a level.", 24, 234, 22, Look::Body);
  Write(l, "Every third level is the storm of a harbour.", 24, 258, 22, Look::Body);
  Write(l, "You have three lives of 100 health each.", 24, 282, 22, Look::Body);
  Picture(l, PaintLifeIcon(), 640, 110, 60, 60);
  Picture(l, PaintLifeIcon(), 670, 110, 60, 60);
  Picture(l, PaintLifeIcon(), 700, 110, 60, 60);
  return l;
}

Layer HelpPage(int packIndex) {
  switch (packIndex) {
    case 64: return HelpControls();
    case 65: return HelpWeapons();
    case 66: return HelpBonuses();
    case 67: return HelpFriends();
    case 68:
      return HelpUnits("Enemy ships", {0, 1, 2, 3},
                       {"Patrol boat", "Corvette", "Destroyer", "Cruiser"});
    default:
      return HelpUnits("Land and air", {4, 5, 6, 7, 8},
                       {"Armoured car", "Tank", "Field gun", "Bomber", "Gunship"});
  }
}

Layer TitlePlaque() {
  const PackImageSize sz = kPackImageSizes[60];
  Layer l = Plaque(sz.Width, sz.Height, 220, 250, 4);
  Title(l, sz.Width / 2, -8, 84);
  return l;
}

Layer Emblem() {
  const PackImageSize sz = kPackImageSizes[61];
  Layer l(sz.Width, sz.Height);
  const float c = sz.Width * 0.5f;
  Mask disc = Circle(c, c, c - 2);
  Layer sea(sz.Width, sz.Height);
  FillWithSea(sea, 0, 0);
  Fill(l, disc, [&sea](float x, float y) { return sea.Get(int(x), int(y)); });
  Composite(l, Resize(FlipX(PaintPlayerShipArmed(1)), 110, 56), 9, 38);
  Fill(l, Stroke(EllipsePath(c, c, c - 4, c - 4), 6.f, true),
       Linear({0, 0}, {0, float(sz.Height)}, {{0, Rgb(255, 220, 120)}, {1, Rgb(170, 100, 20)}}));
  Bevel(l, disc, 2, 0.8f);
  return l;
}

}  // namespace

Layer PaintMenuPicture(int packIndex) {
  const int k = packIndex - kPackMenuFirst;
  const MenuScreens& screens = Screens();
  if (k == 0) return screens.background;
  if (k >= 1 && k <= 6) {
    const Button b{MainMenuCaptions()[k - 1], kMainMenuButtonRects[k - 1]};
    return HighlightOf(screens.backgroundPlain, screens.background, {0, 0}, b,
                       MainMenuPlacement(k - 1));
  }
  const Panels& panels = AllPanels();
  switch (k) {
    case 7: return panels.options;
    case 8: return OptionMarker(1, true);
    case 9: return OptionMarker(0, true);
    case 10: return panels.scores;
    case 11:
      return HighlightOf(panels.scoresBase, panels.scores, kScorePanelPos, kClear,
                         ButtonPlacement(kClear));
    case 12:
      return HighlightOf(panels.scoresBase, panels.scores, kScorePanelPos, kWorld,
                         ButtonPlacement(kWorld));
    case 13: return panels.help;
    case 14:
      return HighlightOf(panels.helpBase, panels.help, kHelpPanelPos, kBack,
                         ButtonPlacement(kBack));
    case 15:
      return HighlightOf(panels.helpBase, panels.help, kHelpPanelPos, kPrev,
                         ButtonPlacement(kPrev));
    case 16:
      return HighlightOf(panels.helpBase, panels.help, kHelpPanelPos, kNext,
                         ButtonPlacement(kNext));
    case 17: return OptionMarker(0, false);
    case 18: return OptionMarker(1, false);
    case 19: return Dialog();
    case 20: return TitlePlaque();
    case 21: return Emblem();
    case 22: return PaintSeaTile();
    case 23: return TopPanel();
    default: return HelpPage(packIndex);
  }
}

}  // namespace art
