// Ships, land vehicles and aircraft, all seen from above. Ships and vehicles face left
// (bow at x = 0); the bomber and the gunship fly downwards, the supply carrier and the
// ally bomber upwards.
#include <algorithm>
#include <cmath>

#include "gfx/PackSizes.h"
#include "pictures/Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

// Turret ring under a gun: dark well with a bright rim.
void TurretRing(Layer& l, Pt c, float r, Color base) {
  Fill(l, Circle(c.x, c.y, r + 1.f), pal::kInk, 0.9f);
  Mask ring = Circle(c.x, c.y, r);
  Fill(l, ring,
       Radial({c.x - r * 0.3f, c.y - r * 0.3f}, r * 1.4f,
              {{0, Shade(base, 0.3f)}, {1, Shade(base, -0.35f)}}));
  Bevel(l, ring, 1, 0.9f);
  Fill(l, Circle(c.x, c.y, r * 0.45f), Shade(base, -0.45f));
}

// Hull outline of a ship of length len and beam beam, bow at x0, centre line at cy.
Path HullPath(float x0, float cy, float len, float beam, float bowSharpness) {
  Path top, bottom;
  const int n = 40;
  for (int i = 0; i <= n; ++i) {
    const float t = float(i) / n;
    float f = std::pow(std::min(1.f, t / 0.38f), bowSharpness);
    if (t > 0.86f) f *= 1.f - std::pow((t - 0.86f) / 0.14f, 2.f) * 0.22f;
    const float hw = beam * 0.5f * f;
    top.push_back({x0 + t * len, cy - hw});
    bottom.push_back({x0 + t * len, cy + hw});
  }
  Path p = top;
  p.push_back({x0 + len, cy});
  for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) p.push_back(*it);
  return p;
}

Path InsetHull(float x0, float cy, float len, float beam, float sharp, float inset) {
  return HullPath(x0 + inset * 2.2f, cy, len - inset * 3.2f, beam - inset * 2.f, sharp);
}

struct Block {
  float x0, y0, x1, y1;  // relative to the frame
  float radius;
};

void Superstructure(Layer& l, const Block& b, Color c, uint32_t seed) {
  Mask m = RoundRect(b.x0, b.y0, b.x1, b.y1, b.radius);
  Shadow(l, m, 2, 2, 1, 0.55f);
  Fill(l, m,
       Textured(Linear({b.x0, b.y0}, {b.x1, b.y1}, {{0, Shade(c, 0.25f)}, {1, Shade(c, -0.18f)}}),
                0.06f, 3.f, seed));
  Bevel(l, m, 1, 1.0f);
  Fill(l, Stroke(RoundRectPath(b.x0, b.y0, b.x1, b.y1, b.radius), 0.8f, true), pal::kInk, 0.55f);
}

void Funnel(Layer& l, Pt c, float rx, float ry, Color band) {
  Mask m = Ellipse(c.x, c.y, rx, ry);
  Shadow(l, m, 3, 2, 1, 0.5f);
  Fill(l, m,
       Radial({c.x - rx * 0.4f, c.y - ry * 0.4f}, std::max(rx, ry) * 1.5f,
              {{0, Shade(pal::kFunnel, 0.35f)}, {1, Shade(pal::kFunnel, -0.3f)}}));
  Fill(l, Stroke(EllipsePath(c.x, c.y, rx * 0.8f, ry * 0.8f), 1.2f, true), band);
  Fill(l, Ellipse(c.x, c.y, rx * 0.5f, ry * 0.5f), Rgb(12, 12, 14));
}

// Little bright details: lifeboats along the sides.
void Lifeboats(Layer& l, float x0, float x1, float yTop, float yBot) {
  for (float x = x0; x + 7 <= x1; x += 10) {
    for (float y : {yTop, yBot}) {
      Mask m = RoundRect(x, y - 1.2f, x + 7, y + 1.2f, 1.2f);
      Fill(l, m, Rgb(236, 232, 220));
      Fill(l, Offset(m, 0, 1), pal::kInk, 0.25f);
    }
  }
}

struct ShipSpec {
  int w, h;
  float sharp;                // bow shape
  std::vector<Block> blocks;  // superstructure
  std::vector<Pt> funnels;
  std::vector<Pt> turrets;  // gun rings (the first carries the unit's gun)
  float turretR;
  Color accent;  // funnel band and deck stripe
  uint32_t seed;
};

Layer PaintShip(const ShipSpec& s) {
  Layer l(s.w, s.h);
  const float cy = s.h * 0.5f, beam = s.h - 3.f, len = s.w - 2.f;
  const Path hull = HullPath(1, cy, len, beam, s.sharp);
  const Mask hullM = Polygon(hull);
  Fill(l, hullM,
       Linear({0, cy - beam / 2}, {0, cy + beam / 2},
              {{0, Shade(pal::kHull, 0.25f)}, {0.5f, pal::kHull}, {1, Shade(pal::kHull, -0.4f)}}));
  const Mask deckM = Polygon(InsetHull(1, cy, len, beam, s.sharp, std::max(1.5f, s.h * 0.08f)));
  Fill(l, deckM,
       Textured(Linear({0, 0}, {float(s.w), float(s.h)},
                       {{0, Shade(pal::kDeck, 0.12f)}, {1, Shade(pal::kDeck, -0.12f)}}),
                0.08f, 4.f, s.seed));
  // Deck plating seams.
  for (float x = 10; x < s.w - 6; x += 9)
    Fill(l, Intersect(Rect(x, 0, x + 0.6f, float(s.h)), deckM), pal::kInk, 0.12f);
  // Accent stripe along the centre of the foredeck and an anchor at the bow.
  Fill(l, Intersect(Rect(s.w * 0.06f, cy - 0.7f, s.w * 0.22f, cy + 0.7f), deckM), s.accent, 0.7f);
  Fill(l, Circle(s.w * 0.07f, cy - beam * 0.22f, 1.1f), pal::kInk, 0.7f);
  Fill(l, Circle(s.w * 0.07f, cy + beam * 0.22f, 1.1f), pal::kInk, 0.7f);
  Bevel(l, hullM, 1, 1.1f);
  if (s.w > 120) Lifeboats(l, s.w * 0.45f, s.w * 0.7f, cy - beam * 0.36f, cy + beam * 0.36f);
  for (const Block& b : s.blocks) Superstructure(l, b, pal::kSuper, s.seed + 7);
  // Bridge windows on the first block.
  if (!s.blocks.empty()) {
    const Block& b = s.blocks.front();
    for (float y = b.y0 + 2.5f; y < b.y1 - 2.f; y += 3.f)
      Fill(l, Rect(b.x0 + 1.2f, y, b.x0 + 2.6f, y + 1.6f), Rgb(30, 60, 90), 0.9f);
  }
  const float fr = std::max(2.5f, s.h * 0.11f);
  for (const Pt& f : s.funnels) Funnel(l, f, fr * 1.5f, fr, s.accent);
  for (const Pt& t : s.turrets) TurretRing(l, t, s.turretR, pal::kHull);
  Outline(l, 1.f, pal::kInk);
  return l;
}

// ---- land vehicles ------------------------------------------------------------------

void Tracks(Layer& l, float x0, float x1, float y0, float y1) {
  Mask m = RoundRect(x0, y0, x1, y1, 2);
  Fill(l, m, Rgb(40, 40, 38));
  for (float x = x0 + 1; x < x1 - 1; x += 2.5f)
    Fill(l, Rect(x, y0 + 0.5f, x + 1.f, y1 - 0.5f), Rgb(86, 84, 76));
  Bevel(l, m, 1, 0.8f);
}

Layer PaintVehicle(int kind) {
  const PackImageSize sz = kUnitFrameSizes[kind];
  const int w = sz.Width, h = sz.Height;
  Layer l(w, h);
  const uint32_t seed = 500 + kind;
  const Color camo = pal::kOlive;
  auto body = [&](const Mask& m) {
    Shader base = Linear({0, 0}, {0, float(h)}, {{0, Shade(camo, 0.2f)}, {1, Shade(camo, -0.25f)}});
    Fill(l, m, [=](float x, float y) {
      Color c = base(x, y);
      const float n = Fbm(x / 6.f, y / 6.f, seed, 3);
      if (n > 0.58f)
        c = Mix(c, Rgb(70, 64, 40), 0.7f);  // camouflage patches
      else if (n < 0.38f)
        c = Mix(c, Rgb(138, 136, 90), 0.5f);
      return c;
    });
    Bevel(l, m, 1, 1.1f);
  };
  const TPoint pivot = {(kind == 4   ? 20
                         : kind == 5 ? 25
                                     : 28) -
                            kGunPivots[kind - 1].X,
                        (kind == 4   ? 30
                         : kind == 5 ? 32
                                     : 38) -
                            kGunPivots[kind - 1].Y};
  const Pt p = {float(pivot.X), float(pivot.Y)};
  if (kind == 4) {
    // Armoured car: four wheels and a sloped nose.
    for (float wx : {8.f, 27.f})
      for (float wy : {4.5f, h - 4.5f}) {
        Mask wheel = RoundRect(wx - 4, wy - 3, wx + 4, wy + 3, 2);
        Fill(l, wheel, Rgb(34, 34, 32));
        Bevel(l, wheel, 1, 0.6f);
      }
    Mask m = Polygon({{2, h * 0.5f - 6},
                      {7, 6},
                      {w - 3.f, 6},
                      {w - 2.f, 8},
                      {w - 2.f, h - 8.f},
                      {w - 3.f, h - 6.f},
                      {7, h - 6.f},
                      {2, h * 0.5f + 6}});
    Shadow(l, m, 2, 2, 1, 0.5f);
    body(m);
    Fill(l, Rect(4, h * 0.5f - 3, 6, h * 0.5f + 3), Rgb(40, 60, 70));  // vision slit
  } else {
    Tracks(l, 1, w - 1.f, 1, 7);
    Tracks(l, 1, w - 1.f, h - 7.f, h - 1.f);
    Mask m = RoundRect(3, 5, w - 3.f, h - 5.f, 3);
    Shadow(l, m, 2, 2, 1, 0.5f);
    body(m);
    // Engine deck grille at the back.
    for (float x = w - 11.f; x < w - 5.f; x += 2.f)
      Fill(l, Rect(x, h * 0.5f - 5, x + 1, h * 0.5f + 5), Rgb(40, 42, 30));
    if (kind == 6) {
      // Box-shaped gun house of the self-propelled gun.
      Mask house = RoundRect(p.x - 8, p.y - 7, p.x + 10, p.y + 7, 2);
      Shadow(l, house, 1, 2, 1, 0.5f);
      body(house);
    }
  }
  TurretRing(l, p, kind == 5 ? 7.f : 5.5f, Shade(camo, -0.1f));
  Outline(l, 1.f, pal::kInk);
  return l;
}

// ---- aircraft -----------------------------------------------------------------------

struct PlaneColours {
  Color body, wing, marking;
  bool star;  // ally roundel instead of an enemy band
};

void Roundel(Layer& l, Pt c, float r, const PlaneColours& pc) {
  Fill(l, Circle(c.x, c.y, r), Rgb(240, 240, 236));
  if (pc.star) {
    Path star;
    for (int i = 0; i < 10; ++i) {
      const float a = -kPi / 2 + i * kPi / 5, rr = (i % 2 ? 0.42f : 1.f) * r * 0.85f;
      star.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    Fill(l, Circle(c.x, c.y, r * 0.92f), pc.marking);
    Fill(l, Polygon(star), Rgb(248, 248, 244));
  } else {
    Fill(l, Circle(c.x, c.y, r * 0.62f), pc.marking);
  }
}

// A twin-engine bomber flying down the screen (nose at the bottom).
Layer PaintBomber(const PlaneColours& pc, uint32_t seed) {
  const PackImageSize sz = kUnitFrameSizes[7];
  const float w = float(sz.Width), h = float(sz.Height), cx = w * 0.5f;
  Layer l(sz.Width, sz.Height);
  auto skin = [&](Color c) {
    return Textured(Linear({0, 0}, {w, 0},
                           {{0, Shade(c, -0.2f)}, {0.45f, Shade(c, 0.2f)}, {1, Shade(c, -0.25f)}}),
                    0.05f, 3.f, seed);
  };
  // Wings (swept slightly back, i.e. towards the top).
  Path wing = {{2, 38}, {cx, 30}, {w - 2, 38}, {w - 3, 44}, {cx, 41}, {3, 44}};
  Mask wingM = Polygon(wing);
  Fill(l, wingM, skin(pc.wing));
  // Tailplane at the top.
  Mask tail = Polygon({{cx - 15, 6}, {cx + 15, 6}, {cx + 14, 11}, {cx - 14, 11}});
  Fill(l, tail, skin(pc.wing));
  // Fuselage.
  Path fus;
  for (int i = 0; i <= 24; ++i) {
    const float t = float(i) / 24, y = 1 + t * (h - 3);
    const float r = 5.5f * std::sqrt(std::sin(std::min(1.f, t * 1.08f) * kPi * 0.5f + 0.2f)) *
                    (t > 0.85f ? 1.f - (t - 0.85f) * 2.2f : 1.f);
    fus.push_back({cx + std::max(1.5f, r), y});
  }
  Path full = fus;
  for (auto it = fus.rbegin(); it != fus.rend(); ++it) full.push_back({2 * cx - it->x, it->y});
  Mask fusM = Polygon(full);
  Fill(l, fusM, skin(pc.body));
  Fill(l, Polygon({{cx - 1, 0}, {cx + 1, 0}, {cx + 1.5f, 13}, {cx - 1.5f, 13}}),
       Shade(pc.body, -0.2f));
  // Engines with spinning propeller discs.
  for (float ex : {cx - 17, cx + 17}) {
    Mask nac = RoundRect(ex - 3.5f, 31, ex + 3.5f, 52, 3);
    Fill(l, nac, skin(Shade(pc.body, -0.15f)));
    Bevel(l, nac, 1, 0.9f);
    Fill(l, Ellipse(ex, 54, 9, 1.6f), Rgb(30, 30, 30), 0.85f);
    Fill(l, Circle(ex, 53, 1.8f), Rgb(200, 200, 190));
  }
  // Glazed nose and cockpit.
  Fill(l, Ellipse(cx, h - 8, 3.2f, 5),
       Radial({cx - 1, h - 10}, 6, {{0, Rgb(200, 230, 250)}, {1, Rgb(40, 80, 120)}}));
  Fill(l, Ellipse(cx, 46, 2.6f, 4),
       Radial({cx - 1, 44}, 5, {{0, Rgb(190, 220, 245)}, {1, Rgb(30, 60, 100)}}));
  Roundel(l, {cx - 20, 39.5f}, 3.2f, pc);
  Roundel(l, {cx + 20, 39.5f}, 3.2f, pc);
  Bevel(l, wingM, 1, 0.8f);
  Bevel(l, fusM, 2, 1.0f);
  Outline(l, 1.f, pal::kInk);
  return l;
}

// Rotor blades in motion: each blade is a dark spar leading a fan that lightens towards the
// position the blade has just left. The fan is opaque, so the rotor reads as spinning with the
// colour key's hard edges and nothing of the ground shows through a dither. The rotor turns
// clockwise on the screen (angles grow frame by frame), so the fan trails at smaller angles.
void SpinningBlades(Layer& l, Pt hub, float length, int blades, float angle, float trail,
                    float width) {
  for (int b = 0; b < blades; ++b) {
    const float a = angle + b * 2 * kPi / blades;
    Path fan = {hub};
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
      const float t = a - trail + trail * i / kSteps;
      fan.push_back({hub.x + length * std::cos(t), hub.y + length * std::sin(t)});
    }
    Fill(l, Polygon(fan), [=](float x, float y) {
      float d = std::atan2(y - hub.y, x - hub.x) - (a - trail);
      while (d < -kPi) d += 2 * kPi;
      while (d > kPi) d -= 2 * kPi;
      return Mix(Rgb(150, 154, 146), Rgb(64, 68, 64), std::clamp(d / trail, 0.f, 1.f));
    });
    const Pt tip = {hub.x + length * std::cos(a), hub.y + length * std::sin(a)};
    Fill(l, Stroke({hub, tip}, width), Rgb(28, 30, 28));
  }
}

// Gunship seen from above, nose down, main rotor at an angle given by the frame. Its body is
// light on top with a heavy dark rim and a drop shadow, so that it reads over the blue sea,
// the green coasts and the grey quays alike.
Layer PaintGunship(int frame) {
  const PackImageSize sz = kUnitFrameSizes[8];
  const float w = float(sz.Width), cx = w * 0.5f;
  Layer l(sz.Width, sz.Height);
  const Color body = Rgb(124, 136, 88);
  const Color top = Rgb(204, 214, 160);
  const Mask boom = Polygon({{cx - 2.2f, 36}, {cx + 2.2f, 36}, {cx + 1.4f, 6}, {cx - 1.4f, 6}});
  const Mask fin = Polygon({{cx - 8, 12}, {cx + 8, 12}, {cx + 7, 15.5f}, {cx - 7, 15.5f}});
  const Mask stub = RoundRect(cx - 17, 40, cx + 17, 45, 2);
  Mask pods;
  for (float px : {cx - 14, cx + 14})
    pods = Union(pods, RoundRect(px - 2.5f, 37, px + 2.5f, 50, 2));
  const Mask fus = Ellipse(cx, 48, 8.5f, 17);
  const Mask hull = Union(Union(Union(boom, fin), Union(stub, pods)), fus);
  // The shadow on the ground, down and to the right of the light that comes from the top left.
  Fill(l, Offset(Dilate(hull, 1.f), 5, 6), Rgb(24, 32, 38));
  Fill(l, boom,
       Linear({cx - 2.2f, 0}, {cx + 2.2f, 0},
              {{0, Shade(body, -0.25f)}, {0.45f, top}, {1, Shade(body, -0.3f)}}));
  Fill(l, fin, Linear({0, 12}, {0, 15.5f}, {{0, top}, {1, Shade(body, -0.2f)}}));
  Fill(l, stub, Linear({0, 40}, {0, 45}, {{0, top}, {0.5f, top}, {1, Shade(body, -0.15f)}}));
  for (float px : {cx - 14, cx + 14}) {
    const Mask pod = RoundRect(px - 2.5f, 37, px + 2.5f, 50, 2);
    Fill(l, pod,
         Linear({px - 2.5f, 0}, {px + 2.5f, 0},
                {{0, Rgb(120, 124, 112)}, {0.4f, Rgb(170, 174, 160)}, {1, Rgb(70, 74, 66)}}));
    Fill(l, Ellipse(px, 50, 1.6f, 1.2f), Rgb(30, 30, 30));
  }
  // Fuselage: lit along its spine, darker towards the sides.
  Fill(l, fus,
       Linear({cx - 8.5f, 0}, {cx + 8.5f, 0},
              {{0, Shade(body, -0.3f)},
               {0.18f, body},
               {0.36f, top},
               {0.5f, top},
               {0.72f, body},
               {1, Shade(body, -0.35f)}}));
  Bevel(l, fus, 2, 0.8f);
  Fill(l, Stroke({{cx - 1.2f, 33}, {cx - 1.2f, 50}}, 1.2f), Shade(top, 0.35f), 0.8f);
  // Canopy at the nose.
  Fill(l, Ellipse(cx, 58, 5.5f, 6.5f),
       Radial({cx - 2, 56}, 8, {{0, Rgb(220, 240, 252)}, {1, Rgb(30, 70, 110)}}));
  Fill(l, Stroke({{cx - 5, 53}, {cx + 5, 53}}, 0.8f), pal::kInk, 0.8f);
  Fill(l, Circle(cx, 46, 3.2f), pal::kEnemyAccent);
  Outline(l, 1.5f, pal::kInk);
  // Tail rotor and main rotor over everything.
  const float ta = kPi * 0.25f * frame;
  SpinningBlades(l, {cx + 3.5f, 8}, 5.5f, 2, ta, 0.7f, 1.4f);
  SpinningBlades(l, {cx, 44}, 29.f, 4, kPi * 0.125f * frame + 0.3f, 0.32f, 2.2f);
  Fill(l, Circle(cx, 44, 3.2f), Rgb(40, 42, 40));
  Fill(l, Circle(cx - 0.8f, 43.2f, 1.2f), Rgb(170, 172, 166));
  return l;
}

// Four-engine transport that brings the bonuses, flying up the screen.
Layer PaintCarrier() {
  const PackImageSize sz = kUnitFrameSizes[9];
  const float w = float(sz.Width), cx = w * 0.5f;
  Layer l(sz.Width, sz.Height);
  const PlaneColours pc{Rgb(190, 198, 206), Rgb(172, 182, 192), pal::kPlayerAccent, true};
  auto skin = [&](Color c) {
    return Textured(Linear({0, 0}, {w, 0},
                           {{0, Shade(c, -0.2f)}, {0.45f, Shade(c, 0.2f)}, {1, Shade(c, -0.25f)}}),
                    0.04f, 3.f, 901);
  };
  // Nose at the top.
  Mask wing = Polygon({{1, 42}, {cx, 32}, {w - 1, 42}, {w - 2, 50}, {cx, 47}, {2, 50}});
  Fill(l, wing, skin(pc.wing));
  Mask tail = Polygon({{cx - 19, 84}, {cx + 19, 84}, {cx + 18, 91}, {cx - 18, 91}});
  Fill(l, tail, skin(pc.wing));
  Mask fus = Union(Ellipse(cx, 12, 8, 11), RoundRect(cx - 8, 10, cx + 8, 90, 6));
  fus = Union(fus, Polygon({{cx - 8, 80}, {cx + 8, 80}, {cx + 3, 95}, {cx - 3, 95}}));
  Fill(l, fus, skin(pc.body));
  for (float ex : {cx - 36, cx - 20, cx + 20, cx + 36}) {
    Mask nac = RoundRect(ex - 3.5f, 30, ex + 3.5f, 48, 3);
    Fill(l, nac, skin(Shade(pc.body, -0.2f)));
    Bevel(l, nac, 1, 0.9f);
    Fill(l, Ellipse(ex, 28, 8, 1.5f), Rgb(30, 30, 30), 0.85f);
    Fill(l, Circle(ex, 29, 1.6f), Rgb(210, 210, 200));
  }
  Fill(l, Polygon({{cx - 5, 6}, {cx + 5, 6}, {cx + 4, 10}, {cx - 4, 10}}), Rgb(40, 80, 120));
  Fill(l, Stroke({{cx - 3, 8}, {cx + 3, 8}}, 0.8f), Rgb(180, 220, 250));
  // Cargo hatch outline and a blue stripe.
  Fill(l, Stroke(RoundRectPath(cx - 5, 58, cx + 5, 78, 2), 0.8f, true), pal::kInk, 0.5f);
  Fill(l, Rect(cx - 8, 20, cx + 8, 22), pc.marking);
  Roundel(l, {cx - 30, 44}, 3.8f, pc);
  Roundel(l, {cx + 30, 44}, 3.8f, pc);
  Bevel(l, wing, 1, 0.8f);
  Bevel(l, fus, 2, 1.0f);
  Outline(l, 1.f, pal::kInk);
  return l;
}

std::vector<Block> Blocks(std::initializer_list<Block> b) { return b; }

ShipSpec SeaShip(int kind) {
  const PackImageSize sz = kUnitFrameSizes[kind];
  const int gunKind = kind == 0 ? 0 : kind == 3 ? 2 : 1;
  static const int kMountLeftX[4] = {75, 48, 58, 60};
  static const int kMountY[4] = {36, 47, 52, 45};
  const Pt gun = {float(kMountLeftX[kind] - kGunPivots[gunKind].X),
                  float(kMountY[kind] - kGunPivots[gunKind].Y)};
  const float w = float(sz.Width), h = float(sz.Height), cy = h * 0.5f;
  ShipSpec s{sz.Width, sz.Height, 0.55f, {}, {}, {gun}, 0, pal::kEnemyAccent, 100u + kind};
  switch (kind) {
    case 0:  // patrol boat: cabin forward, gun aft
      s.blocks = Blocks({{w * 0.30f, cy - 5, w * 0.52f, cy + 5, 2}});
      s.funnels = {{w * 0.58f, cy}};
      s.turretR = 4.5f;
      break;
    case 1:  // corvette
      s.blocks = Blocks(
          {{w * 0.43f, cy - 7, w * 0.62f, cy + 7, 2}, {w * 0.62f, cy - 5, w * 0.72f, cy + 5, 2}});
      s.funnels = {{w * 0.66f, cy}};
      s.turrets.push_back({w * 0.86f, cy});
      s.turretR = 5.5f;
      break;
    case 2:  // destroyer
      s.blocks = Blocks(
          {{w * 0.37f, cy - 8, w * 0.50f, cy + 8, 2}, {w * 0.50f, cy - 6, w * 0.70f, cy + 6, 2}});
      s.funnels = {{w * 0.55f, cy}, {w * 0.64f, cy}};
      s.turrets.push_back({w * 0.84f, cy});
      s.turretR = 6.f;
      s.sharp = 0.65f;
      break;
    default:  // cruiser
      s.blocks = Blocks(
          {{w * 0.36f, cy - 11, w * 0.47f, cy + 11, 3}, {w * 0.47f, cy - 8, w * 0.70f, cy + 8, 3}});
      s.funnels = {{w * 0.53f, cy}, {w * 0.62f, cy}};
      s.turrets.push_back({w * 0.80f, cy});
      s.turrets.push_back({w * 0.90f, cy});
      s.turretR = 7.f;
      s.sharp = 0.7f;
      break;
  }
  return s;
}

}  // namespace

Layer PaintUnit(int kind, int frame) {
  if (kind <= 3) return PaintShip(SeaShip(kind));
  if (kind <= 6) return PaintVehicle(kind);
  if (kind == 7)
    return PaintBomber({Rgb(92, 100, 84), Rgb(80, 90, 74), pal::kEnemyAccent, false}, 700);
  if (kind == 8) return PaintGunship(frame);
  if (kind == 9) return PaintCarrier();
  return FlipY(
      PaintBomber({Rgb(120, 146, 176), Rgb(104, 130, 162), pal::kPlayerAccent, true}, 710));
}

Layer PaintPlayerShip(int frame) {
  const int w = kPlayerShipFrameWidth, h = kPlayerShipFrameHeight;
  // Gun rings where the three guns pivot (facing left).
  const int mountLeftX[3] = {90, 45, 142}, mountY[3] = {53, 68, 55};
  std::vector<Pt> rings;
  for (int g = 0; g < 3; ++g)
    rings.push_back({float(mountLeftX[g] - kGunPivots[g].X), float(mountY[g] - kGunPivots[g].Y)});
  const float cy = 34.f, beam = 44.f, x0 = 6.f, len = 156.f;
  Layer l(w, h);
  // Wake: foam trailing from the stern and along the sides, shifting between frames.
  Rng rng(4242 + frame * 17);
  for (int i = 0; i < 46; ++i) {
    const float t = rng.Uniform();
    const float x = x0 + 10 + t * (len + 4);
    const float spread = 3 + t * 16;
    const float y =
        cy + rng.Sign() * (beam * 0.5f * std::min(1.f, 0.4f + t) + rng.Range(0, spread) * 0.5f);
    Fill(l, Ellipse(x, std::min(y, float(h) - 4), rng.Range(2, 5), rng.Range(1, 2.2f)), pal::kFoam,
         0.75f);
  }
  for (int i = 0; i < 14; ++i) {
    const float x = x0 + len - 6 + rng.Range(0, 8), y = cy + rng.Range(-10, 10);
    Fill(l, Ellipse(std::min(x, w - 3.f), y, rng.Range(2, 3), rng.Range(2, 4)), pal::kFoam, 0.8f);
  }
  // Bow wave.
  Fill(l,
       Stroke({{x0 + 18, cy - beam * 0.5f - 1},
               {x0 + 2, cy - 3},
               {x0 - 3, cy},
               {x0 + 2, cy + 3},
               {x0 + 18, cy + beam * 0.5f + 1}},
              frame ? 3.f : 2.2f),
       pal::kFoam, 0.9f);
  Layer ship(w, h);
  const Path hull = HullPath(x0, cy, len, beam, 0.6f);
  const Mask hullM = Polygon(hull);
  Fill(ship, hullM,
       Linear({0, cy - beam / 2}, {0, cy + beam / 2},
              {{0, Shade(pal::kHull, 0.3f)},
               {0.5f, Shade(pal::kHull, 0.1f)},
               {1, Shade(pal::kHull, -0.4f)}}));
  const Mask deckM = Polygon(InsetHull(x0, cy, len, beam, 0.6f, 3.5f));
  Fill(ship, deckM,
       Textured(Linear({0, 0}, {float(w), float(h)},
                       {{0, Shade(pal::kDeck, 0.2f)}, {1, Shade(pal::kDeck, -0.1f)}}),
                0.07f, 4.f, 11));
  for (float x = 14; x < w - 10; x += 8)
    Fill(ship, Intersect(Rect(x, 0, x + 0.6f, float(h)), deckM), pal::kInk, 0.1f);
  Fill(ship, Intersect(Rect(x0 + 4, cy - 1, x0 + 26, cy + 1), deckM), pal::kPlayerAccent);
  Bevel(ship, hullM, 1, 1.1f);
  Lifeboats(ship, 98, 120, cy - 16, cy + 16);
  Superstructure(ship, {52, cy - 13, 74, cy + 13, 3}, pal::kSuper, 21);
  Superstructure(ship, {74, cy - 10, 118, cy + 10, 3}, pal::kSuper, 22);
  for (float y = cy - 10; y < cy + 10; y += 3.5f)
    Fill(ship, Rect(53.5f, y, 55.5f, y + 2), Rgb(30, 70, 110));
  // Radar mast that turns between frames.
  const float ra = frame ? 0.9f : -0.4f;
  Fill(ship, Circle(66, cy, 3), Rgb(120, 126, 132));
  Fill(ship,
       Stroke({{66 - 6 * std::cos(ra), cy - 6 * std::sin(ra)},
               {66 + 6 * std::cos(ra), cy + 6 * std::sin(ra)}},
              1.6f),
       Rgb(40, 44, 50));
  Funnel(ship, {96, cy}, 6.5f, 4.5f, pal::kPlayerAccent);
  // Smoke from the funnel drifting aft.
  Rng smoke(77 + frame);
  for (int i = 0; i < 6; ++i) {
    const float d = 6 + i * 5 + smoke.Range(0, 3);
    Fill(ship, Circle(96 + d, cy + smoke.Range(-2, 2), 2.2f + i * 0.5f), Rgb(120, 124, 130),
         0.55f - i * 0.07f);
  }
  for (const Pt& r : rings) TurretRing(ship, r, 8.f, pal::kHull);
  Outline(ship, 1.f, pal::kInk);
  Composite(l, ship, 0, 0);
  return l;
}

Layer PaintPlayerShipArmed(int frame) {
  Layer l = PaintPlayerShip(frame);
  const int mountLeftX[3] = {90, 45, 142}, mountY[3] = {53, 68, 55};
  for (int g = 0; g < 3; ++g) {
    // At rest a gun points straight up, so its picture sits upright with the pivot on the ring.
    const int px = mountLeftX[g] - kGunPivots[g].X, py = mountY[g] - kGunPivots[g].Y;
    Composite(l, PaintGun(g), px - kGunPivots[g].X, py - kGunPivots[g].Y);
  }
  return l;
}

Layer PaintUnitArmed(int kind) {
  Layer body = PaintUnit(kind, 0);
  if (kind > 6) return body;
  static const int kGunOf[7] = {0, 1, 1, 2, 3, 4, 5};
  static const int kMountLeftX[7] = {75, 48, 58, 60, 20, 25, 28};
  static const int kMountY[7] = {36, 47, 52, 45, 30, 32, 38};
  const int g = kGunOf[kind];
  const int ringX = kMountLeftX[kind] - kGunPivots[g].X, ringY = kMountY[kind] - kGunPivots[g].Y;
  // Enemy guns rest pointing down: the gun picture turned upside down about its pivot.
  const Layer gun = FlipY(PaintGun(g));
  const int pivotY = kGunImageSizes[g].Height - 1 - kGunPivots[g].Y;
  const int pad = kGunImageSizes[g].Height;
  Layer l(body.w, body.h + 2 * pad);
  Composite(l, body, 0, pad);
  Composite(l, gun, ringX - kGunPivots[g].X, pad + ringY - pivotY);
  return l;
}

}  // namespace art
