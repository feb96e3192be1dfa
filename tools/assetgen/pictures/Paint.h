// Small painting kit for the generated artwork: floating-point layers with alpha,
// anti-aliased shape masks (polygons, ellipses, rounded rectangles, strokes), shaders
// (solid, gradients, noise texture), and layer effects (outline, bevel, blur, shadow).
// Everything is deterministic: randomness comes from the seeded Rng below.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace art {

// Straight (not premultiplied) colour, channels 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};
constexpr Color Rgb(int r, int g, int b, float a = 1.f) {
  return {r / 255.f, g / 255.f, b / 255.f, a};
}
Color Mix(Color a, Color b, float t);
// f > 0 lightens towards white, f < 0 darkens towards black.
Color Shade(Color c, float f);
Color WithAlpha(Color c, float a);

struct Pt {
  float x = 0, y = 0;
};
using Path = std::vector<Pt>;

// splitmix64: small, fast and identical everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  uint32_t Next();
  float Uniform();                  // [0, 1)
  float Range(float lo, float hi);  // [lo, hi)
  int Int(int n);                   // 0..n-1
  float Sign() { return Int(2) ? 1.f : -1.f; }

 private:
  uint64_t s_;
};

// Coverage 0..1 over a bounded box in layer coordinates.
struct Mask {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<float> a;
  float At(int x, int y) const {
    x -= x0;
    y -= y0;
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : a[size_t(y) * w + x];
  }
  float& Ref(int x, int y) { return a[size_t(y - y0) * w + (x - x0)]; }
};
Mask EmptyMask(int x0, int y0, int w, int h);

// Premultiplied pixels.
struct Px {
  float r = 0, g = 0, b = 0, a = 0;
};

class Layer {
 public:
  Layer() = default;
  Layer(int w, int h) : w(w), h(h), px(size_t(w) * h) {}
  int w = 0, h = 0;
  std::vector<Px> px;
  Px& At(int x, int y) { return px[size_t(y) * w + x]; }
  const Px& At(int x, int y) const { return px[size_t(y) * w + x]; }
  // Paints colour c over (x, y) with the given coverage.
  void Blend(int x, int y, Color c, float coverage);
  Color Get(int x, int y) const;  // straight colour
};

// ---- shapes -------------------------------------------------------------------------
Mask Polygon(const Path& pts);
Mask Polygons(const std::vector<Path>& contours);  // non-zero winding
Mask Ellipse(float cx, float cy, float rx, float ry);
Mask Circle(float cx, float cy, float r);
Mask RoundRect(float x0, float y0, float x1, float y1, float r);
Mask Rect(float x0, float y0, float x1, float y1);
Mask Stroke(const Path& line, float width, bool closed = false);
Mask Union(const Mask& a, const Mask& b);
Mask Intersect(const Mask& a, const Mask& b);
Mask Subtract(const Mask& a, const Mask& b);
Mask Offset(const Mask& m, int dx, int dy);
Mask Scaled(const Mask& m, float k);  // multiplies coverage

Path EllipsePath(float cx, float cy, float rx, float ry, int segments = 48);
Path RoundRectPath(float x0, float y0, float x1, float y1, float r);
Path Transform(const Path& p, float scale, float angle, Pt move);  // about the origin
Path Mirrored(const Path& p, float axisX);                         // x -> 2 axisX - x
Path FlippedY(const Path& p, float axisY);

// ---- shaders ------------------------------------------------------------------------
using Shader = std::function<Color(float x, float y)>;
struct Stop {
  float t;
  Color c;
};
Color Ramp(const std::vector<Stop>& stops, float t);
Shader Solid(Color c);
Shader Linear(Pt p0, Pt p1, std::vector<Stop> stops);
Shader Radial(Pt centre, float radius, std::vector<Stop> stops);
// Modulates brightness of a base shader with fractal noise.
Shader Textured(Shader base, float amount, float scale, uint32_t seed);

// Value noise in 0..1; the periodic form repeats every (px, py) lattice cells.
float Noise(float x, float y, uint32_t seed);
float Fbm(float x, float y, uint32_t seed, int octaves = 4);
float PeriodicNoise(float x, float y, int px, int py, uint32_t seed);

// ---- filling and effects --------------------------------------------------------------
void Fill(Layer& l, const Mask& m, const Shader& s, float opacity = 1.f);
void Fill(Layer& l, const Mask& m, Color c, float opacity = 1.f);
void FillAll(Layer& l, const Shader& s);
// Paints behind what is already there.
void FillUnder(Layer& l, const Mask& m, Color c);
Mask AlphaOf(const Layer& l);
Mask Dilate(const Mask& m, float r);
Mask Blur(const Mask& m, int r);
// Dark rim around everything painted so far.
void Outline(Layer& l, float r, Color c);
// Rim light and shade from the shape's blurred edge: light comes from direction (lx, ly).
void Bevel(Layer& l, const Mask& shape, int blur, float strength, Pt light = {-0.6f, -0.8f});
// Soft shadow of a shape, painted now (so paint the shape afterwards).
void Shadow(Layer& l, const Mask& shape, int dx, int dy, int blur, float opacity);
void Composite(Layer& dst, const Layer& src, int x, int y, float opacity = 1.f);
Layer Crop(const Layer& src, int x, int y, int w, int h);
Layer FlipY(const Layer& src);
Layer FlipX(const Layer& src);
// Area-averaging resize (for thumbnails and help pictures).
Layer Resize(const Layer& src, int w, int h);

// ---- output -------------------------------------------------------------------------
enum class Keying {
  Opaque,     // every pixel drawn; transparent parts over the given background
  Threshold,  // alpha below one half becomes the key colour, so edges stay solid
};
// 0x00RRGGBB words; the key colour is magenta and is never produced by painted pixels.
std::vector<uint32_t> Flatten(const Layer& l, Keying k, Color background = {0, 0, 0, 1});

}  // namespace art
