// Guns, projectiles, muzzle flashes, explosions and the small pictures of the heads-up
// display and the bonuses.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/PackSizes.h"
#include "pictures/Art.h"
#include "pictures/Text.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

Shader Metal(Color c, float x0, float x1) {
  return Linear(
      {x0, 0}, {x1, 0},
      {{0, Shade(c, -0.35f)}, {0.35f, Shade(c, 0.35f)}, {0.6f, c}, {1, Shade(c, -0.45f)}});
}

// A barrel from (x, yTop) down to yBottom, width bw, with a muzzle ring.
void Barrel(Layer& l, float x, float yTop, float yBottom, float bw, Color c) {
  Mask m = Rect(x - bw / 2, yTop, x + bw / 2, yBottom);
  Fill(l, m, Metal(c, x - bw / 2, x + bw / 2));
  Fill(l, Rect(x - bw / 2 - 0.5f, yTop, x + bw / 2 + 0.5f, yTop + 2.f),
       Metal(Shade(c, -0.2f), x - bw / 2, x + bw / 2));
}

// Shell shape with its nose at the top: body width bw, length len, starting at yTop.
Path ShellPath(float cx, float yTop, float bw, float len) {
  const float noseLen = len * 0.38f;
  Path p;
  for (int i = 0; i <= 10; ++i) {
    const float a = float(i) / 10 * kPi * 0.5f;
    p.push_back({cx + bw * 0.5f * std::sin(a), yTop + noseLen * (1 - std::cos(a))});
  }
  p.push_back({cx + bw * 0.5f, yTop + len});
  p.push_back({cx - bw * 0.5f, yTop + len});
  for (int i = 10; i >= 0; --i) {
    const float a = float(i) / 10 * kPi * 0.5f;
    p.push_back({cx - bw * 0.5f * std::sin(a), yTop + noseLen * (1 - std::cos(a))});
  }
  return p;
}

void PaintShell(Layer& l, float cx, float yTop, float bw, float len, Color body, Color tip) {
  Mask m = Polygon(ShellPath(cx, yTop, bw, len));
  Fill(l, m, Metal(body, cx - bw / 2, cx + bw / 2));
  Fill(l, Intersect(Rect(cx - bw, yTop, cx + bw, yTop + len * 0.3f), m),
       Metal(tip, cx - bw / 2, cx + bw / 2));
  Fill(l, Rect(cx - bw / 2, yTop + len * 0.78f, cx + bw / 2, yTop + len * 0.86f),
       Metal(Rgb(200, 140, 60), cx - bw / 2, cx + bw / 2));
}

void PaintBombShape(Layer& l, float cx, float yTop, float bw, float len, Color body) {
  // Fins at the bottom, round nose at the top.
  Mask fins = Polygon({{cx - bw * 0.5f, yTop + len},
                       {cx + bw * 0.5f, yTop + len},
                       {cx + bw * 0.2f, yTop + len * 0.7f},
                       {cx - bw * 0.2f, yTop + len * 0.7f}});
  Fill(l, fins, Metal(Shade(body, -0.2f), cx - bw / 2, cx + bw / 2));
  Mask m = Ellipse(cx, yTop + len * 0.38f, bw * 0.46f, len * 0.38f);
  Fill(l, m, Metal(body, cx - bw / 2, cx + bw / 2));
  Fill(l, Rect(cx - bw * 0.46f, yTop + len * 0.3f, cx + bw * 0.46f, yTop + len * 0.36f),
       Rgb(220, 180, 40));
}

// Explosion palette by temperature: 1 white hot, 0 cold smoke.
Color Fire(float heat) {
  return Ramp({{0.f, Rgb(46, 44, 44)},
               {0.18f, Rgb(88, 84, 80)},
               {0.32f, Rgb(150, 40, 16)},
               {0.5f, Rgb(232, 96, 18)},
               {0.72f, Rgb(255, 176, 40)},
               {0.9f, Rgb(255, 236, 140)},
               {1.f, Rgb(255, 255, 236)}},
              heat);
}

struct Blob {
  float dx, dy, r, vx, vy, heat, delay;
};

// Every part of an effect is painted opaque: the pack keys these pictures with the colour
// key, which has no partial transparency. A fading effect therefore thins out instead of
// turning see-through: its puffs and drops shrink and the last ones go out one by one.
//
// The size a part keeps at life lt (0..1) of its own: full until `hold`, then shrinking to
// nothing at the end.
float Dwindle(float lt, float hold) {
  if (lt <= hold) return 1.f;
  const float k = std::clamp((1.f - lt) / (1.f - hold), 0.f, 1.f);
  return std::sqrt(k);
}

// A puff of smoke: a round cloud lit from the top left, with a darker rim on its shadow side
// so that overlapping puffs stay apart.
void SmokePuff(Layer& l, float x, float y, float r, float soot) {
  const Color lit = Mix(Rgb(186, 182, 176), Rgb(112, 106, 100), soot);
  const Color shade = Mix(Rgb(104, 100, 98), Rgb(46, 42, 40), soot);
  Fill(l, Circle(x, y, r),
       Radial({x - r * 0.4f, y - r * 0.45f}, r * 1.6f,
              {{0, lit}, {0.55f, Mix(lit, shade, 0.45f)}, {1, shade}}));
}

// Fireball made of blobs that drift outwards, swell and cool over the frames: a white-hot
// flash opens it, the blobs turn from yellow through orange and red into grey smoke puffs,
// and the puffs shrink away. Everything stays inside the frame.
void PaintFireball(Layer& l, float t, float cx, float cy, float size, uint32_t seed, int blobs,
                   float smokeRise) {
  Rng rng(seed);
  std::vector<Blob> bs;
  for (int i = 0; i < blobs; ++i) {
    const float a = rng.Range(0, 2 * kPi), d = rng.Range(0, 1) * size * 0.22f;
    bs.push_back({d * std::cos(a), d * std::sin(a), rng.Range(0.3f, 0.5f) * size * 0.5f,
                  std::cos(a) * rng.Range(0.2f, 1.f), std::sin(a) * rng.Range(0.2f, 1.f),
                  rng.Range(0.85f, 1.f), rng.Range(0, 0.2f)});
  }
  const float limit = l.w * 0.5f - 2;
  struct Part {
    float x, y, r, heat;
    bool smoke;
  };
  std::vector<Part> parts;
  for (size_t i = 0; i < bs.size(); ++i) {
    const Blob& b = bs[i];
    if (t < b.delay) continue;
    const float lt = std::clamp((t - b.delay) / (1 - b.delay), 0.f, 1.f);
    const float grow = 0.35f + 0.9f * std::sqrt(lt);
    const float x = cx + b.dx + b.vx * size * 0.2f * lt;
    const float y = cy + b.dy + b.vy * size * 0.2f * lt - smokeRise * lt * size * 0.25f;
    // The blobs go out at different moments, the smallest first.
    const float r0 = b.r * grow * Dwindle(lt, 0.5f + 0.25f * float(i % 4) / 3);
    // Shrink a blob that would leave the 64 x 64 frame.
    const float room = limit - std::max(std::fabs(x - l.w * 0.5f), std::fabs(y - l.h * 0.5f));
    const float r = std::min(r0, room);
    if (r < 1.f) continue;
    const float heat = std::clamp(b.heat * (1.f - lt * 1.25f) + 0.1f, 0.f, 1.f);
    parts.push_back({x, y, r, heat, heat < 0.3f});
  }
  // Smoke behind the fire: each burning blob already carries a sooty shell once it cools.
  for (const Part& p : parts)
    if (p.smoke || p.heat < 0.55f)
      SmokePuff(l, p.x, p.y, p.r * (p.smoke ? 1.f : 1.08f), std::clamp(p.heat * 2.f, 0.f, 1.f));
  const uint32_t ns = seed + 17;
  for (const Part& p : parts) {
    if (p.smoke) continue;
    const float fr = p.r * (p.heat < 0.55f ? 0.8f : 1.f);
    Fill(l, Circle(p.x, p.y, fr), [=](float px, float py) {
      const float dx = px - p.x, dy = py - p.y, dist = std::sqrt(dx * dx + dy * dy) / fr;
      const float turb = Fbm(px / 5.f, py / 5.f, ns, 3) - 0.5f;
      return Fire(std::clamp(p.heat * (1.05f - dist * 0.45f) + turb * 0.3f, 0.32f, 1.f));
    });
  }
  if (t < 0.3f) {
    const float k = 1.f - t / 0.3f,
                r = std::min(limit, size * 0.28f * (0.6f + t * 2.f)) * std::sqrt(k);
    if (r >= 1.f)
      Fill(l, Circle(cx, cy, r),
           Radial({cx, cy}, r,
                  {{0, Rgb(255, 255, 240)}, {0.55f, Rgb(255, 240, 150)}, {1, Rgb(255, 186, 60)}}));
  }
}

void Debris(Layer& l, float t, float cx, float cy, float size, uint32_t seed, int n, Color c) {
  // At first the fragments are still inside the flash.
  if (t < 0.1f) return;
  Rng rng(seed);
  for (int i = 0; i < n; ++i) {
    const float a = rng.Range(0, 2 * kPi), v = rng.Range(0.5f, 1.f) * size;
    const float x = cx + std::cos(a) * v * t, y = cy + std::sin(a) * v * t + 18 * t * t;
    const float s = rng.Range(0.9f, 1.8f) * (1.f - t * 0.5f);
    if (t > 0.9f) continue;
    // A fragment and the short streak it draws behind it, one solid stroke.
    const float trail = 4 * (1 - t);
    Fill(l,
         Stroke({{x, y}, {x - std::cos(a) * trail, y - std::sin(a) * trail}},
                std::max(2.2f, s * 1.3f)),
         c);
  }
}

void Splash(Layer& l, float t, float cx, float cy, uint32_t seed) {
  Rng rng(seed);
  // Ring of foam spreading out and thinning.
  const float ring = 6 + 22 * std::sqrt(t);
  const float thin = 1.f - t;
  if (thin > 0.08f)
    Fill(l, Stroke(EllipsePath(cx, cy + 8, ring, ring * 0.55f), 3.4f * thin + 1.1f, true),
         Rgb(236, 246, 252));
  // Column of spray rising and falling; its drops shrink as they fall back.
  const float height = 40 * std::sin(std::min(1.f, t * 1.6f) * kPi * 0.5f) *
                       (t < 0.6f ? 1.f : 1.f - (t - 0.6f) * 2.f);
  for (int i = 0; i < 26; ++i) {
    const float a = rng.Range(-0.6f, 0.6f), v = rng.Range(0.5f, 1.f);
    const float x = cx + a * 24 * (0.4f + t), y = cy + 8 - height * v;
    const float r =
        rng.Range(2.5f, 6) * (1.f - t * 0.4f) * Dwindle(t, 0.35f + 0.3f * rng.Uniform());
    const Color c = Mix(pal::kFoam, pal::kSeaLight, rng.Range(0, 0.35f));
    if (r < 1.4f) continue;
    Fill(l, Circle(x, y, r),
         Radial({x - r * 0.3f, y - r * 0.4f}, r * 1.4f,
                {{0, Shade(c, 0.5f)}, {1, Shade(c, -0.12f)}}));
  }
  for (int i = 0; i < 14; ++i) {
    const float a = rng.Range(0, 2 * kPi), v = rng.Range(10, 26);
    const float x = cx + std::cos(a) * v * (0.3f + t),
                y = cy + 4 + std::sin(a) * v * 0.6f * (0.3f + t) - 10 * t + 24 * t * t;
    if (t < 0.85f) Fill(l, Circle(x, y, 1.5f), Rgb(250, 252, 255));
  }
}

void DirtBurst(Layer& l, float t, float cx, float cy, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < 18; ++i) {
    const float a = rng.Range(-kPi, 0), v = rng.Range(0.3f, 1.f);
    const float x = cx + std::cos(a) * 24 * v * (0.3f + t),
                y = cy + 8 + std::sin(a) * 28 * v * std::sqrt(t + 0.05f) + 14 * t * t;
    const float r = rng.Range(3, 7) * (0.6f + t * 0.7f) * Dwindle(t, 0.45f + 0.3f * rng.Uniform());
    if (r < 1.f) continue;
    Fill(l, Circle(x, y, r),
         Radial({x - r * 0.3f, y - r * 0.3f}, r * 1.3f,
                {{0, Rgb(186, 158, 112)}, {1, Rgb(92, 68, 42)}}));
  }
  if (t < 0.35f) PaintFireball(l, t / 0.35f, cx, cy + 6, 22, seed + 3, 6, 0.2f);
  Debris(l, t, cx, cy + 6, 34, seed + 9, 14, Rgb(70, 52, 32));
}

}  // namespace

Layer PaintGun(int kind) {
  const PackImageSize sz = kGunImageSizes[kind];
  const TPoint pv = kGunPivots[kind];
  Layer l(sz.Width, sz.Height);
  const float cx = float(pv.X) + 0.5f, cy = float(pv.Y) + 0.5f;
  const Color steel = Rgb(120, 128, 138), olive = Rgb(110, 114, 70);
  switch (kind) {
    case 0:  // twin machine gun
      Barrel(l, cx - 2.5f, 1, cy, 2.2f, steel);
      Barrel(l, cx + 2.5f, 1, cy, 2.2f, steel);
      Fill(l, Circle(cx, cy, 6.5f),
           Radial({cx - 2, cy - 2}, 8, {{0, Shade(steel, 0.3f)}, {1, Shade(steel, -0.4f)}}));
      Fill(l, RoundRect(cx - 4, cy - 9, cx + 4, cy - 3, 1.5f), Metal(steel, cx - 4, cx + 4));
      break;
    case 1:  // medium gun turret
      Barrel(l, cx, 1, cy - 4, 4.f, steel);
      Fill(l, Polygon(EllipsePath(cx, cy, 10.5f, 11.5f)),
           Radial({cx - 3, cy - 4}, 14, {{0, Shade(steel, 0.35f)}, {1, Shade(steel, -0.45f)}}));
      Fill(l, RoundRect(cx - 4, cy + 3, cx + 4, cy + 9, 2), Shade(steel, -0.25f));
      break;
    case 2:  // heavy twin turret
      Barrel(l, cx - 4.5f, 1, cy - 6, 4.5f, steel);
      Barrel(l, cx + 4.5f, 1, cy - 6, 4.5f, steel);
      Fill(l,
           Polygon({{cx - 10, cy - 9},
                    {cx + 10, cy - 9},
                    {cx + 12, cy + 2},
                    {cx + 10, cy + 11},
                    {cx - 10, cy + 11},
                    {cx - 12, cy + 2}}),
           Radial({cx - 3, cy - 5}, 18, {{0, Shade(steel, 0.35f)}, {1, Shade(steel, -0.45f)}}));
      Fill(l, Rect(cx - 6, cy + 4, cx + 6, cy + 6), Shade(steel, -0.35f));
      break;
    case 3:  // light machine gun on a vehicle
      Barrel(l, cx, 1, cy, 2.f, olive);
      Fill(l, Circle(cx, cy, 3.8f),
           Radial({cx - 1, cy - 1}, 5, {{0, Shade(olive, 0.3f)}, {1, Shade(olive, -0.4f)}}));
      break;
    case 4:  // tank turret
      Barrel(l, cx, 1, cy - 3, 2.6f, olive);
      Fill(l, Ellipse(cx, cy, 4.8f, 5.2f),
           Radial({cx - 1.5f, cy - 2}, 7, {{0, Shade(olive, 0.3f)}, {1, Shade(olive, -0.4f)}}));
      break;
    default:  // long-barrelled field gun with a recoil housing behind the pivot
      Barrel(l, cx, 1, cy, 3.4f, olive);
      Fill(l, RoundRect(cx - 4, cy - 2, cx + 4, float(sz.Height) - 2, 2),
           Metal(Shade(olive, -0.1f), cx - 4, cx + 4));
      Fill(l, Circle(cx, cy, 7.5f),
           Radial({cx - 2, cy - 2}, 10, {{0, Shade(olive, 0.3f)}, {1, Shade(olive, -0.4f)}}));
      Fill(l, Rect(cx - 7, cy - 1, cx + 7, cy + 1), Shade(olive, -0.4f));
      break;
  }
  Bevel(l, AlphaOf(l), 1, 0.5f);
  Outline(l, 0.8f, pal::kInk);
  return l;
}

Layer PaintProjectile(int kind) {
  const PackImageSize sz = kProjectileSizes[kind];
  Layer l(sz.Width, sz.Height);
  const float cx = sz.Width * 0.5f, h = float(sz.Height);
  switch (kind) {
    case 0:  // tracer round: glowing streak
      Fill(l, Ellipse(cx, h * 0.45f, 2.2f, h * 0.45f), Rgb(255, 150, 40));
      Fill(l, Ellipse(cx, h * 0.35f, 1.3f, h * 0.3f), Rgb(255, 246, 190));
      break;
    case 1: PaintShell(l, cx, 1, 4.6f, h - 2, Rgb(196, 170, 96), Rgb(170, 60, 40)); break;
    case 2: PaintShell(l, cx, 1, 5.4f, h - 2, Rgb(160, 164, 150), Rgb(200, 60, 30)); break;
    default: PaintBombShape(l, cx, 0.5f, 5.8f, h - 1, Rgb(70, 78, 66)); break;
  }
  Outline(l, 0.6f, pal::kInk);
  return l;
}

Layer PaintEffectFrame(int kind, int frame) {
  const int s = kEffectFrameSize;
  Layer l(s, s);
  const float t = float(frame) / (kEffectFrames - 1);
  const float c = s * 0.5f;
  switch (kind) {
    case 0:  // puff of smoke
      PaintFireball(l, 0.45f + t * 0.55f, c, c, 30, 1000, 7, 0.6f);
      break;
    case 1:  // small hit: flash and sparks
      PaintFireball(l, t, c, c, 36, 1100, 7, 0.4f);
      Debris(l, t, c, c, 28, 1111, 12, Rgb(255, 220, 120));
      break;
    case 2: Splash(l, t, c, c + 6, 1200); break;
    case 3: DirtBurst(l, t, c, c + 6, 1300); break;
    case 4:  // large explosion
      PaintFireball(l, t, c, c + 2, 64, 1400, 16, 0.5f);
      Debris(l, t, c, c, 40, 1411, 16, Rgb(50, 46, 44));
      break;
    default:  // heavy shell hit
      PaintFireball(l, t, c, c, 50, 1500, 11, 0.45f);
      Debris(l, t, c, c, 34, 1511, 10, Rgb(255, 200, 90));
      break;
  }
  return l;
}

Layer PaintMuzzleFlash(int frame) {
  const int s = kEffectFrameSize;
  Layer l(s, s);
  Rng rng(2000 + frame);
  const float cx = s * 0.5f, base = s * 0.5f + 6;  // the flame leaves upwards from the muzzle
  const float len = rng.Range(18, 28), wid = rng.Range(5, 8);
  // Side jets and a central tongue of flame.
  for (int side : {-1, 1}) {
    const float a = side * rng.Range(0.9f, 1.3f);
    const float jl = rng.Range(7, 12);
    const Pt tip = {cx + std::sin(a) * (jl + 2), base - std::cos(a) * (jl + 2)};
    Fill(l, Stroke({{cx, base - 1}, tip}, 3.4f), Rgb(255, 160, 40));
    Fill(l, Stroke({{cx, base - 1}, {(cx + tip.x) / 2, (base - 1 + tip.y) / 2}}, 1.6f),
         Rgb(255, 226, 120));
  }
  Path flame;
  for (int i = 0; i <= 16; ++i) {
    const float t = float(i) / 16;
    const float r = std::max(1.5f, wid * std::sin(t * kPi) * (1.f - t * 0.4f) +
                                       rng.Range(-1, 1) * (t > 0.2f && t < 0.9f));
    flame.push_back({cx + r, base - t * len});
  }
  for (int i = 16; i >= 0; --i) {
    const float t = float(i) / 16;
    const float r = std::max(1.5f, wid * std::sin(t * kPi) * (1.f - t * 0.4f));
    flame.push_back({cx - r, base - t * len});
  }
  Mask fm = Polygon(flame);
  Fill(l, fm,
       Linear({cx, base}, {cx, base - len},
              {{0, Rgb(255, 255, 230)},
               {0.35f, Rgb(255, 220, 90)},
               {0.8f, Rgb(255, 120, 20)},
               {1, Rgb(200, 50, 10)}}));
  Fill(l, Ellipse(cx, base - len * 0.25f, wid * 0.45f, len * 0.22f), Rgb(255, 255, 240));
  // A few sparks.
  for (int i = 0; i < 5; ++i)
    Fill(l, Circle(cx + rng.Range(-8, 8), base - rng.Range(8, len + 6), rng.Range(1.4f, 1.8f)),
         Rgb(255, 230, 140));
  return l;
}

// ---- heads-up display and bonuses -------------------------------------------------------

namespace {

// Draws the ammunition of weapon w as a picture centred at (cx, cy) with the given height.
void WeaponPicture(Layer& l, int weapon, float cx, float cy, float h) {
  const float top = cy - h / 2;
  switch (weapon) {
    case 0:  // a belt of light rounds
      for (int i = -1; i <= 1; ++i)
        PaintShell(l, cx + i * 5.f, top + h * 0.2f + std::abs(i) * 2.f, 3.6f, h * 0.6f,
                   Rgb(212, 176, 80), Rgb(190, 140, 60));
      break;
    case 1: PaintShell(l, cx, top, 7.f, h, Rgb(196, 170, 96), Rgb(170, 60, 40)); break;
    case 2:
      PaintShell(l, cx - 4.5f, top, 6.f, h, Rgb(196, 170, 96), Rgb(170, 60, 40));
      PaintShell(l, cx + 4.5f, top, 6.f, h, Rgb(196, 170, 96), Rgb(170, 60, 40));
      break;
    case 3: PaintShell(l, cx, top, 9.f, h, Rgb(160, 164, 150), Rgb(200, 60, 30)); break;
    default: {  // three heavy shells fanned out
      for (int i : {-1, 1}) {
        // The outer shells are the same outline turned about its base.
        Path p = ShellPath(0, -h * 0.85f, 6.5f, h * 0.85f);
        p = Transform(p, 1.f, i * 0.45f, {cx, top + h * 0.95f});
        Mask m = Polygon(p);
        Fill(l, m,
             Linear({cx - 4, 0}, {cx + 4, 0},
                    {{0, Rgb(110, 112, 100)}, {0.4f, Rgb(210, 212, 200)}, {1, Rgb(90, 92, 84)}}));
        Fill(l,
             Intersect(Circle(cx + std::sin(i * 0.45f) * h * 0.78f,
                              top + h * 0.95f - std::cos(i * 0.45f) * h * 0.78f, 3.5f),
                       m),
             Rgb(200, 60, 30));
      }
      PaintShell(l, cx, top, 7.f, h * 0.95f, Rgb(160, 164, 150), Rgb(200, 60, 30));
      break;
    }
  }
}

}  // namespace

Layer PaintWeaponIcon(int weapon, int w, int h) {
  Layer l(w, h);
  WeaponPicture(l, weapon, w * 0.5f, h * 0.5f, h * 0.72f);
  Outline(l, 1.f, pal::kInk);
  return l;
}

Layer PaintLifeIcon() {
  const int s = kLifeIconSize.Width;
  Layer l(s, kLifeIconSize.Height);
  const float c = s * 0.5f;
  // Lifebuoy: red and white ring with a rope.
  Mask ring = Subtract(Circle(c, c, c - 1.5f), Circle(c, c, c * 0.45f));
  Fill(l, ring, [c](float x, float y) {
    const float a = std::atan2(y - c, x - c);
    const int seg = int(std::floor((a + kPi) / (kPi / 2) + 0.5f)) & 3;
    return seg % 2 ? Rgb(244, 244, 238) : Rgb(214, 40, 30);
  });
  Bevel(l, ring, 1, 1.2f);
  Fill(l, Stroke(EllipsePath(c, c, c * 0.73f, c * 0.73f), 0.7f, true), Rgb(200, 180, 130), 0.8f);
  Outline(l, 1.f, pal::kInk);
  return l;
}

Layer PaintHealthFill() {
  Layer l(kHealthBarWidth, kHealthBarHeight);
  const float w = float(kHealthBarWidth), h = float(kHealthBarHeight);
  // Red at the empty end through yellow to green at full health, glossy on top.
  FillAll(l, [w, h](float x, float y) {
    Color c =
        Ramp({{0, Rgb(200, 30, 20)}, {0.45f, Rgb(240, 200, 40)}, {1, Rgb(60, 190, 60)}}, x / w);
    const float v = y / h;
    if (v < 0.45f)
      c = Shade(c, 0.45f * (1 - v / 0.45f));
    else
      c = Shade(c, -0.35f * (v - 0.45f) / 0.55f);
    return c;
  });
  for (float x = 10; x < w; x += 10) Fill(l, Rect(x, 2, x + 1, h - 2), Rgb(0, 0, 0), 0.18f);
  return l;
}

Layer PaintBonus(int kind) {
  const int w = kBonusCellWidth, h = kBonusCellHeight;
  Layer l(w, h);
  // A floating buoy-crate: round badge with a coloured rim, picture inside.
  static const Color kRim[8] = {Rgb(200, 120, 30), Rgb(200, 160, 40), Rgb(210, 90, 30),
                                Rgb(190, 150, 50), Rgb(40, 160, 70),  Rgb(60, 150, 220),
                                Rgb(230, 190, 40), Rgb(40, 100, 200)};
  const float cx = w * 0.5f, cy = h * 0.5f, r = h * 0.5f - 1.5f;
  Mask disc = Circle(cx, cy, r);
  Fill(l, disc,
       Radial({cx - r * 0.3f, cy - r * 0.35f}, r * 1.5f,
              {{0, Shade(kRim[kind], 0.45f)}, {1, Shade(kRim[kind], -0.4f)}}));
  Mask inner = Circle(cx, cy, r - 3.5f);
  Fill(l, inner,
       Radial({cx - 4, cy - 5}, r * 1.3f, {{0, Rgb(250, 252, 255)}, {1, Rgb(186, 204, 224)}}));
  Bevel(l, disc, 1, 1.2f);
  Layer pic(w, h);
  switch (kind) {
    case 0: WeaponPicture(pic, 3, cx, cy, 24); break;
    case 1: WeaponPicture(pic, 1, cx, cy, 24); break;
    case 2: WeaponPicture(pic, 4, cx, cy + 1, 22); break;
    case 3: WeaponPicture(pic, 2, cx, cy, 24); break;
    case 4: {  // repair: red cross with a wrench
      Mask cross = Union(RoundRect(cx - 3.5f, cy - 10, cx + 3.5f, cy + 10, 1.5f),
                         RoundRect(cx - 10, cy - 3.5f, cx + 10, cy + 3.5f, 1.5f));
      Fill(pic, cross,
           Linear({0, cy - 10}, {0, cy + 10}, {{0, Rgb(240, 70, 60)}, {1, Rgb(170, 20, 20)}}));
      Bevel(pic, cross, 1, 1.f);
      break;
    }
    case 5: {  // freeze: snowflake
      for (int i = 0; i < 3; ++i) {
        const float a = i * kPi / 3;
        const Pt d = {std::cos(a) * 11, std::sin(a) * 11};
        Fill(pic, Stroke({{cx - d.x, cy - d.y}, {cx + d.x, cy + d.y}}, 2.4f), Rgb(60, 150, 230));
        for (float sgn : {-1.f, 1.f}) {
          const Pt e = {cx + d.x * 0.6f * sgn, cy + d.y * 0.6f * sgn};
          for (float b : {-0.8f, 0.8f}) {
            const float ba = a + b + (sgn < 0 ? kPi : 0);
            Fill(pic, Stroke({e, {e.x + std::cos(ba) * 4, e.y + std::sin(ba) * 4}}, 1.6f),
                 Rgb(60, 150, 230));
          }
        }
      }
      Fill(pic, Circle(cx, cy, 2.5f), Rgb(220, 240, 255));
      break;
    }
    case 6: {  // score: gold star
      Path star;
      for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? 5.f : 12.f;
        star.push_back({cx + rr * std::cos(a), cy + 1 + rr * std::sin(a)});
      }
      Mask sm = Polygon(star);
      Fill(pic, sm,
           Radial({cx - 3, cy - 3}, 14, {{0, Rgb(255, 245, 170)}, {1, Rgb(230, 150, 20)}}));
      Bevel(pic, sm, 1, 1.f);
      break;
    }
    default: {  // ally: small friendly bomber
      Layer plane = PaintUnit(10, 0);
      Composite(pic, Resize(plane, 22, 25), int(cx) - 11, int(cy) - 12);
      break;
    }
  }
  Outline(pic, 0.8f, pal::kInk);
  Composite(l, pic, 0, 0);
  if (kind == 6) {
    const Font f{13, 0, 800};
    const std::string text = "100";
    const TextSize ts = MeasureText(f, text);
    TextStyle st;
    st.fill = Solid(pal::kDarkBlue);
    st.outline = Rgb(255, 255, 255);
    st.outlineWidth = 1.2f;
    DrawText(l, f, text, int(cx) - ts.w / 2, int(cy) - ts.h / 2 + 1, st);
  }
  Outline(l, 1.f, pal::kInk);
  return l;
}

}  // namespace art
