/*
 * Turns vector shapes into anti-aliased coverage masks, paints them into RGBA layers, and converts
 * layers into 0x00RRGGBB pixels. Polygons, ellipses, rounded rectangles and strokes all end in
 * Polygons, which fills with a non-zero winding rule using exact horizontal coverage. Masks carry
 * their own origin and can be combined, offset, blurred or dilated. Fill blends colours from a
 * Shader (solid, gradient or noise-textured) through a mask into a Layer, and Composite stacks
 * layers. Layer pixels hold colour multiplied by alpha; Blend, FillUnder, Composite and Resize
 * keep that form, while Get and Flatten divide it back out. Rng and the noise functions depend
 * only on their seeds.
 */
#include "pictures/Paint.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
constexpr float kPi = 3.14159265358979f;
// Keeps coverage and colour channels within [0, 1].
float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

// Interpolates all four channels linearly, and t is not clamped: t=0.25 from 0 to 1 gives 0.25.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
// A positive f moves the colour toward white and a negative f toward black, by |f|, keeping alpha:
// f=-0.3 is 30% of the way to black.
Color Shade(Color c, float f) {
  Color target = f > 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
  return Mix(c, target, std::fabs(f));
}
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Advances the 64-bit state by a fixed step, then scrambles it with xor-shift-multiply rounds. The
// upper 32 bits are returned, so equal seeds give equal sequences.
uint32_t Rng::Next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return uint32_t((z ^ (z >> 31)) >> 32);
}
// Scales the top 24 bits by 2^-24, giving [0, 1) with 1 excluded.
float Rng::Uniform() { return float(Next() >> 8) * (1.f / 16777216.f); }
float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
// For n <= 0 it returns 0 without calling Next, so the state does not advance.
int Rng::Int(int n) { return n <= 0 ? 0 : int(Next() % uint32_t(n)); }

// x0 and y0 place the mask in layer coordinates. Negative sizes become 0, and all coverage starts
// at zero.
Mask EmptyMask(int x0, int y0, int w, int h) {
  Mask m;
  m.x0 = x0;
  m.y0 = y0;
  m.w = std::max(0, w);
  m.h = std::max(0, h);
  m.a.assign(size_t(m.w) * m.h, 0.f);
  return m;
}

// Pixels outside the layer are ignored. The colour's alpha times the coverage, clamped, is the
// weight of a premultiplied over-blend.
void Layer::Blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const float k = Clamp01(c.a * coverage);
  if (k <= 0.f) return;
  Px& p = At(x, y);
  const float inv = 1.f - k;
  p.r = c.r * k + p.r * inv;
  p.g = c.g * k + p.g * inv;
  p.b = c.b * k + p.b * inv;
  p.a = k + p.a * inv;
}

Color Layer::Get(int x, int y) const {
  const Px& p = At(x, y);
  // Near-zero alpha returns transparent black instead of dividing by almost nothing.
  if (p.a <= 1e-6f) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// ---- shapes -------------------------------------------------------------------------

Mask Polygons(const std::vector<Path>& contours) {
  // The bounding box of all contours sets the mask's extent.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const Path& c : contours)
    for (const Pt& p : c) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  // No points at all gives an empty mask.
  if (minX > maxX) return EmptyMask(0, 0, 0, 0);
  const int x0 = int(std::floor(minX)), y0 = int(std::floor(minY));
  // The box reaches one pixel past the ceiling: x from 2.3 to 7.6 gives x0 2 and width 8-2+1 = 7.
  Mask m = EmptyMask(x0, y0, int(std::ceil(maxX)) - x0 + 1, int(std::ceil(maxY)) - y0 + 1);
  constexpr int kSub = 5;  // sub-rows per pixel; horizontal coverage is exact
  struct Cross {
    float x;
    // dir is +1 where the edge runs down the screen (y increasing) and -1 where it runs up.
    int dir;
  };
  std::vector<Cross> xs;
  std::vector<float> acc(size_t(m.w) + 2);
  for (int row = 0; row < m.h; ++row) {
    std::fill(acc.begin(), acc.end(), 0.f);
    bool any = false;
    // Five sub-rows are sampled at their centres (row+0.1, row+0.3, ...), and their spans are
    // averaged into the pixel row.
    for (int s = 0; s < kSub; ++s) {
      const float sy = float(y0 + row) + (s + 0.5f) / kSub;
      xs.clear();
      for (const Path& c : contours) {
        const size_t n = c.size();
        for (size_t i = 0; i < n; ++i) {
          const Pt& a = c[i];
          const Pt& b = c[(i + 1) % n];
          // The half-open test counts an edge once where a sub-row passes through a shared vertex,
          // and it skips horizontal edges.
          if ((a.y <= sy) == (b.y <= sy)) continue;
          const float t = (sy - a.y) / (b.y - a.y);
          xs.push_back({a.x + (b.x - a.x) * t, b.y > a.y ? 1 : -1});
        }
      }
      if (xs.size() < 2) continue;
      std::sort(xs.begin(), xs.end(), [](const Cross& p, const Cross& q) { return p.x < q.x; });
      int wind = 0;
      // Between consecutive crossings the running winding sum decides filling. Contours of the
      // same direction unite, while an opposite contour inside another cuts a hole.
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        wind += xs[i].dir;
        if (wind == 0) continue;
        float xa = xs[i].x - x0, xb = xs[i + 1].x - x0;
        xa = std::clamp(xa, 0.f, float(m.w));
        xb = std::clamp(xb, 0.f, float(m.w));
        if (xb <= xa) continue;
        any = true;
        // The span 1.25..3.5 adds 0.75 to pixel 1, 1 to pixel 2 and 0.5 to pixel 3. acc has two
        // spare slots so a span ending exactly at the right edge (ib == w) can be written.
        const int ia = int(xa), ib = int(xb);
        if (ia == ib) {
          acc[ia] += xb - xa;
        } else {
          acc[ia] += float(ia + 1) - xa;
          for (int k = ia + 1; k < ib; ++k) acc[k] += 1.f;
          acc[ib] += xb - float(ib);
        }
      }
    }
    // Rows without a span keep the zeros from EmptyMask.
    if (!any) continue;
    float* out = &m.a[size_t(row) * m.w];
    for (int x = 0; x < m.w; ++x) out[x] = std::min(1.f, acc[x] / kSub);
  }
  return m;
}

Mask Polygon(const Path& pts) { return Polygons({pts}); }

// Points are evenly spaced, starting at angle 0, i.e. (cx+rx, cy). Polygons joins the last point
// back to the first.
Path EllipsePath(float cx, float cy, float rx, float ry, int segments) {
  Path p;
  p.reserve(segments);
  for (int i = 0; i < segments; ++i) {
    const float t = 2 * kPi * i / segments;
    p.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  return p;
}

Mask Ellipse(float cx, float cy, float rx, float ry) {
  // The segment count grows with size and is clamped to 12..96: rx=ry=10 gives 40.
  const int seg = std::clamp(int((rx + ry) * 2.f), 12, 96);
  return Polygon(EllipsePath(cx, cy, rx, ry, seg));
}
Mask Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }

Path RoundRectPath(float x0, float y0, float x1, float y1, float r) {
  // The radius is limited to half the shorter side so opposite corner arcs cannot cross.
  r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
  Path p;
  const int seg = 8;
  // The corners run top-right, bottom-right, bottom-left, top-left. Each adds 9 points over a
  // quarter turn, starting from its own quarter, so the outline goes round the shape in one
  // direction.
  const Pt centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
  for (int c = 0; c < 4; ++c) {
    const float start = -kPi / 2 + c * kPi / 2;
    for (int i = 0; i <= seg; ++i) {
      const float t = start + (kPi / 2) * i / seg;
      p.push_back({centres[c].x + r * std::cos(t), centres[c].y + r * std::sin(t)});
    }
  }
  return p;
}

Mask RoundRect(float x0, float y0, float x1, float y1, float r) {
  return Polygon(RoundRectPath(x0, y0, x1, y1, r));
}
Mask Rect(float x0, float y0, float x1, float y1) {
  return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Each segment becomes a rectangle of the given width, and each vertex a round disc. These parts
// are united by Polygons, which gives round joins and caps.
Mask Stroke(const Path& line, float width, bool closed) {
  const float r = width / 2;
  std::vector<Path> parts;
  const size_t n = line.size();
  // An open line of n points has n-1 segments; a closed one also joins the last point to the
  // first.
  const size_t segs = closed ? n : (n ? n - 1 : 0);
  for (size_t i = 0; i < segs; ++i) {
    const Pt a = line[i], b = line[(i + 1) % n];
    float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Zero-length segments are skipped, while their points still get a disc.
    if (len < 1e-4f) continue;
    dx /= len;
    dy /= len;
    // The unit direction is turned 90 degrees and scaled to half the width to offset both long
    // sides.
    const float nx = -dy * r, ny = dx * r;
    parts.push_back(
        {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
  }
  for (size_t i = 0; i < n; ++i) {
    Path cap = EllipsePath(line[i].x, line[i].y, r, r, std::clamp(int(r * 6), 8, 32));
    parts.push_back(cap);
  }
  // Each part is oriented consistently (counter-clockwise in screen terms gives the same
  // winding sign), so non-zero filling unites them; fix orientation where needed.
  for (Path& p : parts) {
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const Pt& a = p[i];
      const Pt& b = p[(i + 1) % p.size()];
      // The shoelace sum; only its sign, which gives the part's orientation, is used.
      area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(p.begin(), p.end());
  }
  return Polygons(parts);
}

namespace {
template <typename F>
Mask Combine(const Mask& a, const Mask& b, bool unionBox, F f) {
  // The result covers either the union of both boxes or only a's box, and f is evaluated at every
  // pixel of that box.
  int x0, y0, x1, y1;
  if (unionBox) {
    x0 = std::min(a.x0, b.x0);
    y0 = std::min(a.y0, b.y0);
    x1 = std::max(a.x0 + a.w, b.x0 + b.w);
    y1 = std::max(a.y0 + a.h, b.y0 + b.h);
  } else {
    x0 = a.x0;
    y0 = a.y0;
    x1 = a.x0 + a.w;
    y1 = a.y0 + a.h;
  }
  Mask m = EmptyMask(x0, y0, x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) m.Ref(x, y) = f(a.At(x, y), b.At(x, y));
  return m;
}
}  // namespace

Mask Union(const Mask& a, const Mask& b) {
  // A zero-width mask counts as empty, so the other mask is returned unchanged.
  if (a.w == 0) return b;
  if (b.w == 0) return a;
  return Combine(a, b, true, [](float p, float q) { return std::max(p, q); });
}
// The product can only be nonzero where a has coverage, so the result keeps a's box; Subtract does
// the same.
Mask Intersect(const Mask& a, const Mask& b) {
  return Combine(a, b, false, [](float p, float q) { return p * q; });
}
Mask Subtract(const Mask& a, const Mask& b) {
  return Combine(a, b, false, [](float p, float q) { return p * (1.f - q); });
}
// Only the origin moves; the coverage values are copied unchanged.
Mask Offset(const Mask& m, int dx, int dy) {
  Mask r = m;
  r.x0 += dx;
  r.y0 += dy;
  return r;
}
// Coverage is multiplied as is, so k > 1 can push values above 1.
Mask Scaled(const Mask& m, float k) {
  Mask r = m;
  for (float& v : r.a) v *= k;
  return r;
}

// Points are rotated by angle radians about the origin, then scaled, then moved.
Path Transform(const Path& p, float scale, float angle, Pt move) {
  const float c = std::cos(angle), s = std::sin(angle);
  Path r;
  r.reserve(p.size());
  for (const Pt& q : p)
    r.push_back({move.x + scale * (q.x * c - q.y * s), move.y + scale * (q.x * s + q.y * c)});
  return r;
}
Path Mirrored(const Path& p, float axisX) {
  // Reflection reverses a contour's orientation, and reversing the point order restores it, so
  // mirrored parts keep the winding sign Polygons and Stroke rely on.
  Path r(p.rbegin(), p.rend());
  for (Pt& q : r) q.x = 2 * axisX - q.x;
  return r;
}
Path FlippedY(const Path& p, float axisY) {
  Path r(p.rbegin(), p.rend());
  for (Pt& q : r) q.y = 2 * axisY - q.y;
  return r;
}

// ---- shaders ------------------------------------------------------------------------

Color Ramp(const std::vector<Stop>& stops, float t) {
  // Stops must ascend in t. Values before the first stop or after the last take that stop's
  // colour. Stops with equal t give the later colour. With 0 black and 1 white, t=0.25 gives 25%
  // grey, and an empty list gives a default Color.
  if (stops.empty()) return {};
  if (t <= stops.front().t) return stops.front().c;
  for (size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].t) {
      const float span = stops[i].t - stops[i - 1].t;
      return Mix(stops[i - 1].c, stops[i].c, span > 0 ? (t - stops[i - 1].t) / span : 1.f);
    }
  return stops.back().c;
}

Shader Solid(Color c) {
  return [c](float, float) { return c; };
}
// t is the point's projection onto p0->p1 divided by the squared length: 0 at p0 and 1 at p1. len2
// is floored so equal points do not divide by zero.
Shader Linear(Pt p0, Pt p1, std::vector<Stop> stops) {
  const float dx = p1.x - p0.x, dy = p1.y - p0.y;
  const float len2 = std::max(1e-6f, dx * dx + dy * dy);
  return [=](float x, float y) { return Ramp(stops, ((x - p0.x) * dx + (y - p0.y) * dy) / len2); };
}
// t is the distance from c divided by radius, so the last stop sits on the circle of that radius.
Shader Radial(Pt c, float radius, std::vector<Stop> stops) {
  return [=](float x, float y) {
    const float dx = x - c.x, dy = y - c.y;
    return Ramp(stops, std::sqrt(dx * dx + dy * dy) / radius);
  };
}
// Fbm lies in [0, 1], so n lies in [-0.5, 0.5], and the shade stays within [-amount, amount].
Shader Textured(Shader base, float amount, float scale, uint32_t seed) {
  return [=](float x, float y) {
    const Color c = base(x, y);
    const float n = Fbm(x / scale, y / scale, seed, 3) - 0.5f;
    return Shade(c, n * amount * 2.f);
  };
}

namespace {
// Mixes lattice coordinates and seed into 32 bits; the unsigned arithmetic wraps.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// The low 16 bits give a lattice value in [0, 1].
float Lattice(int x, int y, uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFF) / 65535.f; }
// Smoothstep has zero slope at 0 and 1, so the noise shows no creases at cell borders.
float Smooth(float t) { return t * t * (3 - 2 * t); }
// A modulo that stays non-negative: Wrap(-1, 4) = 3.
int Wrap(int v, int p) { return ((v % p) + p) % p; }
}  // namespace

// Value noise interpolates the four surrounding lattice values with smoothed weights. At integer
// points it returns the lattice value exactly, and it stays in [0, 1].
float Noise(float x, float y, uint32_t seed) {
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const float fx = Smooth(x - ix), fy = Smooth(y - iy);
  const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
  const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Each octave has its own seed, 2.03 times the frequency and half the amplitude. Dividing by the
// summed amplitudes keeps the result in [0, 1].
float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(x, y, seed + 977u * o);
    norm += amp;
    x *= 2.03f;
    y *= 2.03f;
    amp *= 0.5f;
  }
  return sum / norm;
}

// Lattice coordinates wrap modulo px and py, so the noise repeats every px units in x and py units
// in y, which lets a texture tile.
float PeriodicNoise(float x, float y, int px, int py, uint32_t seed) {
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const float fx = Smooth(x - ix), fy = Smooth(y - iy);
  auto L = [&](int a, int b) { return Lattice(Wrap(a, px), Wrap(b, py), seed); };
  const float a = L(ix, iy), b = L(ix + 1, iy), c = L(ix, iy + 1), d = L(ix + 1, iy + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// ---- filling and effects --------------------------------------------------------------

void Fill(Layer& l, const Mask& m, const Shader& s, float opacity) {
  // Only the overlap of the mask box and the layer is visited. The shader is sampled at pixel
  // centres and weighted by coverage times opacity.
  const int xa = std::max(0, m.x0), ya = std::max(0, m.y0);
  const int xb = std::min(l.w, m.x0 + m.w), yb = std::min(l.h, m.y0 + m.h);
  for (int y = ya; y < yb; ++y)
    for (int x = xa; x < xb; ++x) {
      const float cov = m.a[size_t(y - m.y0) * m.w + (x - m.x0)] * opacity;
      if (cov > 0.f) l.Blend(x, y, s(x + 0.5f, y + 0.5f), cov);
    }
}
void Fill(Layer& l, const Mask& m, Color c, float opacity) { Fill(l, m, Solid(c), opacity); }

void FillAll(Layer& l, const Shader& s) {
  for (int y = 0; y < l.h; ++y)
    for (int x = 0; x < l.w; ++x) l.Blend(x, y, s(x + 0.5f, y + 0.5f), 1.f);
}

// Paints only into the room left by existing alpha, so the colour goes behind what is already
// there: a pixel with alpha 1 is unchanged, and one with alpha 0 takes the full colour.
void FillUnder(Layer& l, const Mask& m, Color c) {
  const int xa = std::max(0, m.x0), ya = std::max(0, m.y0);
  const int xb = std::min(l.w, m.x0 + m.w), yb = std::min(l.h, m.y0 + m.h);
  for (int y = ya; y < yb; ++y)
    for (int x = xa; x < xb; ++x) {
      const float k = Clamp01(m.At(x, y) * c.a);
      if (k <= 0) continue;
      Px& p = l.At(x, y);
      const float room = 1.f - p.a;
      p.r += c.r * k * room;
      p.g += c.g * k * room;
      p.b += c.b * k * room;
      p.a += k * room;
    }
}

Mask AlphaOf(const Layer& l) {
  Mask m = EmptyMask(0, 0, l.w, l.h);
  // The mask sits at the origin with the layer's size, copied in the layer's row-major pixel
  // order.
  for (size_t i = 0; i < l.px.size(); ++i) m.a[i] = l.px[i].a;
  return m;
}

// A disc of radius r, whose weights fade over the last half pixel, gives a soft edge. Each output
// pixel takes the largest weighted neighbour. For r=1.5 distances 0 and 1 weigh 1, sqrt 2 weighs
// 0.586, and 2 weighs 0. The mask grows by ceil(r) on every side.
Mask Dilate(const Mask& m, float r) {
  const int ir = int(std::ceil(r));
  Mask out = EmptyMask(m.x0 - ir, m.y0 - ir, m.w + 2 * ir, m.h + 2 * ir);
  std::vector<std::pair<int, int>> offs;
  std::vector<float> weight;
  for (int dy = -ir; dy <= ir; ++dy)
    for (int dx = -ir; dx <= ir; ++dx) {
      const float d = std::sqrt(float(dx * dx + dy * dy));
      if (d <= r + 0.5f) {
        offs.push_back({dx, dy});
        weight.push_back(Clamp01(r + 0.5f - d));
      }
    }
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      float best = 0;
      const int gx = out.x0 + x, gy = out.y0 + y;
      for (size_t k = 0; k < offs.size(); ++k) {
        const float v = m.At(gx + offs[k].first, gy + offs[k].second) * weight[k];
        if (v > best) best = v;
      }
      out.a[size_t(y) * out.w + x] = best;
    }
  return out;
}

// Three box-blur passes of width 2r+1, each horizontal then vertical, approximate a Gaussian. Each
// pass spreads by r, so a padding of 3r keeps the blurred edges. Values beyond the padded area
// count as zero. r <= 0 returns a copy.
Mask Blur(const Mask& m, int r) {
  if (r <= 0) return m;
  const int pad = 3 * r;
  Mask cur = EmptyMask(m.x0 - pad, m.y0 - pad, m.w + 2 * pad, m.h + 2 * pad);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      cur.a[size_t(y + pad) * cur.w + x + pad] = m.a[size_t(y) * m.w + x];
  // Results go to tmp first so the running sum never reads values already blurred in this pass.
  std::vector<float> tmp(std::max(cur.w, cur.h));
  const float inv = 1.f / (2 * r + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < cur.h; ++y) {
      float* row = &cur.a[size_t(y) * cur.w];
      float sum = 0;
      for (int k = -r; k <= r; ++k) sum += (k >= 0 && k < cur.w) ? row[k] : 0.f;
      for (int x = 0; x < cur.w; ++x) {
        tmp[x] = sum * inv;
        const int add = x + r + 1, sub = x - r;
        sum += (add < cur.w ? row[add] : 0.f) - (sub >= 0 ? row[sub] : 0.f);
      }
      std::copy(tmp.begin(), tmp.begin() + cur.w, row);
    }
    for (int x = 0; x < cur.w; ++x) {
      float sum = 0;
      auto at = [&](int y) { return (y >= 0 && y < cur.h) ? cur.a[size_t(y) * cur.w + x] : 0.f; };
      for (int k = -r; k <= r; ++k) sum += at(k);
      for (int y = 0; y < cur.h; ++y) {
        tmp[y] = sum * inv;
        sum += at(y + r + 1) - at(y - r);
      }
      for (int y = 0; y < cur.h; ++y) cur.a[size_t(y) * cur.w + x] = tmp[y];
    }
  }
  return cur;
}

// Grows the layer's alpha by r and fills that area behind the existing pixels, giving a rim of
// colour around the painted content.
void Outline(Layer& l, float r, Color c) { FillUnder(l, Dilate(AlphaOf(l), r), c); }

// The blurred shape's gradient gives each pixel a facing. Edges facing the light are blended
// toward white and the far edges toward black, at most 0.6. Multiplying by blur+1 offsets the
// gentler slope of a wider blur.
void Bevel(Layer& l, const Mask& shape, int blur, float strength, Pt light) {
  const Mask b = Blur(shape, blur);
  const float len = std::sqrt(light.x * light.x + light.y * light.y);
  const float lx = light.x / len, ly = light.y / len;
  const int xa = std::max(0, shape.x0), ya = std::max(0, shape.y0);
  const int xb = std::min(l.w, shape.x0 + shape.w), yb = std::min(l.h, shape.y0 + shape.h);
  for (int y = ya; y < yb; ++y)
    for (int x = xa; x < xb; ++x) {
      const float cov = shape.At(x, y);
      if (cov <= 0) continue;
      const float gx = (b.At(x + 1, y) - b.At(x - 1, y)) * 0.5f;
      const float gy = (b.At(x, y + 1) - b.At(x, y - 1)) * 0.5f;
      // The gradient points inwards; an edge facing the light has a gradient opposite to it.
      const float lit = -(gx * lx + gy * ly) * strength * float(blur + 1);
      const float amount = std::clamp(lit, -0.6f, 0.6f);
      l.Blend(x, y, amount > 0 ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1}, std::fabs(amount) * cov);
    }
}

void Shadow(Layer& l, const Mask& shape, int dx, int dy, int blur, float opacity) {
  // The shape is moved first and then softened, so the shadow's blur is centred on the offset
  // position.
  Fill(l, Blur(Offset(shape, dx, dy), blur), Color{0.02f, 0.04f, 0.1f, 1}, opacity);
}

// Blends premultiplied source over destination, with opacity scaling the whole source pixel.
// Transparent source pixels and anything outside dst are skipped.
void Composite(Layer& dst, const Layer& src, int ox, int oy, float opacity) {
  for (int y = 0; y < src.h; ++y) {
    const int dy = y + oy;
    if (dy < 0 || dy >= dst.h) continue;
    for (int x = 0; x < src.w; ++x) {
      const int dx = x + ox;
      if (dx < 0 || dx >= dst.w) continue;
      const Px& s = src.At(x, y);
      if (s.a <= 0) continue;
      Px& d = dst.At(dx, dy);
      const float k = opacity, inv = 1.f - s.a * k;
      d.r = s.r * k + d.r * inv;
      d.g = s.g * k + d.g * inv;
      d.b = s.b * k + d.b * inv;
      d.a = s.a * k + d.a * inv;
    }
  }
}

Layer Crop(const Layer& src, int x, int y, int w, int h) {
  // Pixels of the window lying outside src are left as the new layer holds them.
  Layer out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (x + i >= 0 && y + j >= 0 && x + i < src.w && y + j < src.h)
        out.At(i, j) = src.At(x + i, y + j);
  return out;
}

Layer FlipY(const Layer& src) {
  Layer out(src.w, src.h);
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) out.At(x, y) = src.At(x, src.h - 1 - y);
  return out;
}
Layer FlipX(const Layer& src) {
  Layer out(src.w, src.h);
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) out.At(x, y) = src.At(src.w - 1 - x, y);
  return out;
}

// Each output pixel averages the source pixels it covers, weighted by overlap area. Going from 3
// to 2 pixels, output 0 spans 0..1.5 and takes source 0 at weight 1 and source 1 at weight 0.5.
// Averaging premultiplied values keeps edge colours correct.
Layer Resize(const Layer& src, int w, int h) {
  Layer out(w, h);
  const float sx = float(src.w) / w, sy = float(src.h) / h;
  for (int y = 0; y < h; ++y) {
    const float y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < w; ++x) {
      const float x0 = x * sx, x1 = (x + 1) * sx;
      Px acc;
      float total = 0;
      for (int j = int(y0); j < int(std::ceil(y1)) && j < src.h; ++j) {
        const float wy = std::min(y1, float(j + 1)) - std::max(y0, float(j));
        for (int i = int(x0); i < int(std::ceil(x1)) && i < src.w; ++i) {
          const float wx = std::min(x1, float(i + 1)) - std::max(x0, float(i));
          const float k = wx * wy;
          const Px& p = src.At(i, j);
          acc.r += p.r * k;
          acc.g += p.g * k;
          acc.b += p.b * k;
          acc.a += p.a * k;
          total += k;
        }
      }
      if (total > 0) out.At(x, y) = {acc.r / total, acc.g / total, acc.b / total, acc.a / total};
    }
  }
  return out;
}

// ---- output -------------------------------------------------------------------------

std::vector<uint32_t> Flatten(const Layer& l, Keying k, Color bg) {
  std::vector<uint32_t> out(l.px.size());
  auto to8 = [](float v) { return uint32_t(std::lround(Clamp01(v) * 255.f)); };
  for (int y = 0; y < l.h; ++y)
    for (int x = 0; x < l.w; ++x) {
      const Px& p = l.At(x, y);
      float r, g, b;
      bool key = false;
      // Opaque keying adds the background in proportion to the uncovered alpha.
      if (k == Keying::Opaque) {
        const float inv = 1.f - p.a;
        r = p.r + bg.r * inv;
        g = p.g + bg.g * inv;
        b = p.b + bg.b * inv;
      } else {
        // Threshold keying turns pixels below half alpha into the key colour, and divides the
        // others by alpha so their edges are not darkened.
        key = p.a < 0.5f;
        const float a = std::max(p.a, 1e-6f);
        r = p.r / a;
        g = p.g / a;
        b = p.b / a;
      }
      uint32_t v = key ? 0x00FF00FFu : (to8(r) << 16) | (to8(g) << 8) | to8(b);
      if (!key && v == 0x00FF00FFu) v = 0x00FE00FFu;  // painted magenta must not turn clear
      out[size_t(y) * l.w + x] = v;
    }
  return out;
}

}  // namespace art
