// The sea tile and the land pieces of the map: sandy coasts with surf, grass, woods and
// a few buildings, and the harbour with quays, piers, warehouses and cranes.
#include <algorithm>
#include <cmath>

#include "gfx/PackSizes.h"
#include "pictures/Art.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

// ---- sea -----------------------------------------------------------------------------

// The tile repeats 4 times across the screen and 6 times down it, so nothing in it may stand
// out: its tone varies only at a small scale, and its wave crests are spread evenly, one in
// each cell of a staggered grid, with lengths, bends and brightness from narrow ranges. The
// eye then finds no cluster or gap to follow from tile to tile.
Layer MakeSeaTile() {
  const int w = kSeaTileWidth, h = kSeaTileHeight;
  Layer l(w, h);
  FillAll(l, [w, h](float x, float y) {
    // Two fine octaves of noise that repeat exactly across the tile.
    const float n1 = PeriodicNoise(x / 12.5f, y / 11.f, w * 2 / 25, h * 2 / 22, 31);
    const float n2 = PeriodicNoise(x / 6.25f, y / 5.5f, w * 4 / 25, h * 4 / 22, 32);
    const float v = n1 * 0.6f + n2 * 0.4f;
    return Mix(pal::kSeaDeep, pal::kSea, std::clamp(0.2f + v * 0.6f, 0.f, 1.f));
  });
  // Wave crests: short bright arcs with a dark trough under them, wrapped around the edges;
  // larger ones on a grid of 8 x 4 cells, and small faint ones between them on a grid of 5 x 3
  // cells that does not line up with the first.
  auto crest = [&l, w, h](float x, float y, float len, float bend, float bright, float width) {
    for (int ox : {-w, 0, w})
      for (int oy : {-h, 0, h}) {
        Path arc;
        for (int k = 0; k <= 8; ++k) {
          const float t = float(k) / 8;
          arc.push_back({x + ox + (t - 0.5f) * len, y + oy - bend * std::sin(t * kPi)});
        }
        Path trough = arc;
        for (Pt& p : trough) p.y += 1.6f;
        Fill(l, Stroke(trough, width * 1.2f), pal::kSeaDeep, 0.6f);
        Fill(l, Stroke(arc, width), Mix(pal::kSeaLight, pal::kFoam, bright), 0.9f);
      }
  };
  Rng rng(33);
  constexpr int kCols = 8, kRows = 4;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) {
      const float cw = float(w) / kCols, ch = float(h) / kRows;
      const float x = (col + (row % 2) * 0.5f + rng.Range(0.2f, 0.8f)) * cw;
      const float y = (row + rng.Range(0.2f, 0.8f)) * ch;
      crest(x, y, rng.Range(11, 15), rng.Range(2.f, 3.f), rng.Range(0.45f, 0.7f), 1.3f);
    }
  constexpr int kSmallCols = 5, kSmallRows = 3;
  for (int row = 0; row < kSmallRows; ++row)
    for (int col = 0; col < kSmallCols; ++col) {
      const float cw = float(w) / kSmallCols, ch = float(h) / kSmallRows;
      const float x = (col + rng.Range(0.2f, 0.8f)) * cw, y = (row + rng.Range(0.2f, 0.8f)) * ch;
      crest(x, y, rng.Range(5, 8), rng.Range(1.f, 1.6f), rng.Range(0.15f, 0.35f), 1.f);
    }
  return l;
}

// ---- land ------------------------------------------------------------------------------

Path PolygonPath(int piece) {
  Path p;
  const MapPolygon& poly = kMapPolygons[piece];
  for (int i = 0; i < poly.Count; ++i)
    p.push_back({float(poly.Points[i].X), float(poly.Points[i].Y)});
  return p;
}

// The polygon's edges that meet the sea: edges running along the picture's border are
// where the land continues off screen.
std::vector<Path> ShoreLines(const Path& poly, int w, int h) {
  std::vector<Path> lines;
  Path cur;
  const size_t n = poly.size();
  auto onBorder = [&](Pt a, Pt b) {
    return (a.x <= 0 && b.x <= 0) || (a.y <= 0 && b.y <= 0) || (a.x >= w - 1 && b.x >= w - 1) ||
           (a.y >= h - 1 && b.y >= h - 1);
  };
  for (size_t i = 0; i < n; ++i) {
    const Pt a = poly[i], b = poly[(i + 1) % n];
    if (onBorder(a, b)) {
      if (cur.size() > 1) lines.push_back(cur);
      cur.clear();
      continue;
    }
    if (cur.empty()) cur.push_back(a);
    cur.push_back(b);
  }
  if (cur.size() > 1) lines.push_back(cur);
  // Join a line that wraps past the first point.
  if (lines.size() > 1 && !onBorder(poly[n - 1], poly[0])) {
    Path& last = lines.back();
    Path& first = lines.front();
    last.insert(last.end(), first.begin() + 1, first.end());
    lines.erase(lines.begin());
  }
  // Smooth the coastline a little with a wobble so it does not look ruled.
  for (Path& line : lines) {
    Path fine;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const Pt a = line[i], b = line[i + 1];
      const float len = std::hypot(b.x - a.x, b.y - a.y);
      const int steps = std::max(1, int(len / 4));
      for (int k = 0; k < steps; ++k) {
        const float t = float(k) / steps;
        fine.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      }
    }
    fine.push_back(line.back());
    line = fine;
  }
  return lines;
}

Mask ShoreBand(const std::vector<Path>& shore, float width) {
  Mask m;
  for (const Path& line : shore) m = Union(m, Stroke(line, width));
  return m;
}

void Tree(Layer& l, Pt c, float r, uint32_t seed) {
  Rng rng(seed);
  Mask crown = Circle(c.x, c.y, r);
  for (int i = 0; i < 4; ++i) {
    const float a = rng.Range(0, 2 * kPi);
    crown = Union(crown, Circle(c.x + std::cos(a) * r * 0.5f, c.y + std::sin(a) * r * 0.5f,
                                r * rng.Range(0.55f, 0.75f)));
  }
  Shadow(l, crown, 3, 3, 1, 0.45f);
  Fill(l, crown,
       Radial({c.x - r * 0.4f, c.y - r * 0.45f}, r * 1.6f,
              {{0, Shade(pal::kTree, 0.35f)}, {0.6f, pal::kTree}, {1, Shade(pal::kTree, -0.45f)}}));
  Fill(l, Circle(c.x - r * 0.35f, c.y - r * 0.35f, r * 0.3f), Shade(pal::kTree, 0.45f), 0.6f);
}

void House(Layer& l, Pt c, float w, float h, float angle, Color roof) {
  const Path base =
      Transform({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, 1, angle, c);
  Mask m = Polygon(base);
  Shadow(l, m, 3, 3, 1, 0.5f);
  // Gabled roof: two halves lit differently.
  const Path left =
      Transform({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, 0}, {-w / 2, 0}}, 1, angle, c);
  const Path right =
      Transform({{-w / 2, 0}, {w / 2, 0}, {w / 2, h / 2}, {-w / 2, h / 2}}, 1, angle, c);
  Fill(l, Polygon(left), Shade(roof, 0.2f));
  Fill(l, Polygon(right), Shade(roof, -0.2f));
  Fill(l, Stroke(Transform({{-w / 2, 0}, {w / 2, 0}}, 1, angle, c), 0.8f), Shade(roof, 0.45f));
  Fill(l, Stroke(base, 0.8f, true), pal::kInk, 0.6f);
}

bool Interior(const Mask& land, const Mask& coastBand, float x, float y) {
  return land.At(int(x), int(y)) > 0.99f && coastBand.At(int(x), int(y)) <= 0.0f;
}

// Grass, sand, surf and woods common to every piece; returns the land mask.
Mask PaintCountryside(Layer& l, const Path& poly, uint32_t seed, float sandWidth) {
  const Mask land = Polygon(poly);
  const std::vector<Path> shore = ShoreLines(poly, l.w, l.h);
  Fill(l, land, [seed](float x, float y) {
    const float n = Fbm(x / 22.f, y / 22.f, seed, 4);
    const float m = Fbm(x / 5.f, y / 5.f, seed + 1, 2);
    Color c = Mix(Shade(pal::kGrass, -0.25f), Shade(pal::kGrass, 0.18f),
                  std::clamp(n * 1.6f - 0.3f, 0.f, 1.f));
    return Shade(c, (m - 0.5f) * 0.18f);
  });
  const Mask sand = Intersect(land, Blur(ShoreBand(shore, sandWidth * 2), 2));
  Fill(l, sand, [seed](float x, float y) {
    const float n = Fbm(x / 4.f, y / 4.f, seed + 2, 2);
    return Shade(pal::kSand, (n - 0.5f) * 0.2f);
  });
  Fill(l, Intersect(land, ShoreBand(shore, 7)), Shade(pal::kSand, -0.22f), 0.8f);  // wet sand
  // Surf: a foam line on the waterline and a broken second line just inside.
  Fill(l, ShoreBand(shore, 2.6f), pal::kFoam, 0.95f);
  Rng rng(seed + 5);
  for (const Path& line : shore)
    for (size_t i = 0; i < line.size(); i += 2) {
      if (rng.Int(3) == 0) continue;
      const Pt p = line[i];
      Fill(l,
           Intersect(land,
                     Circle(p.x + rng.Range(-2, 2), p.y + rng.Range(-2, 2), rng.Range(1, 2.2f))),
           pal::kFoam, 0.8f);
    }
  Bevel(l, land, 2, 0.6f);
  return land;
}

void Woods(Layer& l, const Mask& land, const Mask& inner, Rng& rng, int count, float minR,
           float maxR) {
  for (int i = 0, tries = 0; i < count && tries < count * 30; ++tries) {
    const float x = rng.Range(0, float(l.w)), y = rng.Range(0, float(l.h));
    if (!Interior(land, inner, x, y)) continue;
    Tree(l, {x, y}, rng.Range(minR, maxR), rng.Next());
    ++i;
  }
}

Layer PaintCoast(int piece) {
  const PackImageSize sz = kMapPieceSizes[piece];
  Layer l(sz.Width, sz.Height);
  const Path poly = PolygonPath(piece);
  const uint32_t seed = 3000 + piece * 101;
  const Mask land = PaintCountryside(l, poly, seed, 9);
  const Mask coast = ShoreBand(ShoreLines(poly, l.w, l.h), 34);
  Rng rng(seed);
  // A dirt road wandering through the land and a few houses beside it.
  Path road;
  for (int i = 0, tries = 0; i < 5 && tries < 400; ++tries) {
    const float x = rng.Range(0, float(l.w)), y = rng.Range(0, float(l.h));
    if (Interior(land, coast, x, y)) {
      road.push_back({x, y});
      ++i;
    }
  }
  std::sort(road.begin(), road.end(), [](Pt a, Pt b) { return a.x + a.y < b.x + b.y; });
  if (road.size() > 1) {
    Fill(l, Intersect(land, Stroke(road, 4.f)), Rgb(176, 150, 104), 0.85f);
    Fill(l, Intersect(land, Stroke(road, 1.2f)), Rgb(196, 172, 124), 0.6f);
  }
  static const Color kRoofs[3] = {Rgb(176, 70, 48), Rgb(150, 96, 60), Rgb(120, 120, 130)};
  for (size_t i = 0; i < road.size() && i < 3; ++i) {
    const Pt p = {road[i].x + 7, road[i].y - 6};
    if (!Interior(land, coast, p.x, p.y)) continue;
    House(l, p, rng.Range(10, 15), rng.Range(8, 10), rng.Range(-0.4f, 0.4f), kRoofs[rng.Int(3)]);
  }
  Woods(l, land, coast, rng, 6 + sz.Width * sz.Height / 900, 4.f, 7.5f);
  // Palms on the beach.
  const Mask waterline = ShoreBand(ShoreLines(poly, l.w, l.h), 10);
  for (int i = 0, tries = 0; i < 3 && tries < 200; ++tries) {
    const float x = rng.Range(0, float(l.w)), y = rng.Range(0, float(l.h));
    if (land.At(int(x), int(y)) < 0.99f || coast.At(int(x), int(y)) < 0.5f) continue;
    if (waterline.At(int(x), int(y)) > 0) continue;
    Tree(l, {x, y}, 3.2f, rng.Next());
    ++i;
  }
  return l;
}

// ---- harbour -------------------------------------------------------------------------

void Warehouse(Layer& l, float x0, float y0, float x1, float y1, Color roof) {
  Mask m = Rect(x0, y0, x1, y1);
  Shadow(l, m, 4, 4, 2, 0.55f);
  Fill(l, m,
       Linear({0, y0}, {0, y1},
              {{0, Shade(roof, 0.25f)},
               {0.5f, Shade(roof, 0.05f)},
               {0.52f, Shade(roof, -0.15f)},
               {1, Shade(roof, -0.3f)}}));
  for (float x = x0 + 2; x < x1 - 1; x += 3)
    Fill(l, Rect(x, y0 + 1, x + 1, y1 - 1), Shade(roof, -0.3f), 0.35f);  // corrugation
  Fill(l, Stroke(RoundRectPath(x0, y0, x1, y1, 0.5f), 1.f, true), pal::kInk, 0.6f);
}

void Crane(Layer& l, Pt base, float armLen, float angle) {
  const Color yellow = Rgb(240, 186, 40);
  Mask foot = Rect(base.x - 7, base.y - 7, base.x + 7, base.y + 7);
  Shadow(l, foot, 3, 3, 1, 0.5f);
  Fill(l, foot, Rgb(90, 90, 96));
  const Pt tip = {base.x + std::cos(angle) * armLen, base.y + std::sin(angle) * armLen};
  const Pt back = {base.x - std::cos(angle) * armLen * 0.3f,
                   base.y - std::sin(angle) * armLen * 0.3f};
  Mask arm = Stroke({back, tip}, 4.f);
  Shadow(l, arm, 6, 8, 2, 0.45f);
  Fill(l, arm, yellow);
  // Lattice of the jib.
  for (float t = 0.05f; t < 1.f; t += 0.08f) {
    const Pt p = {back.x + (tip.x - back.x) * t, back.y + (tip.y - back.y) * t};
    Fill(l, Circle(p.x, p.y, 1.f), Shade(yellow, -0.45f));
  }
  Fill(l, Rect(back.x - 4, back.y - 4, back.x + 4, back.y + 4), Rgb(70, 70, 76));  // counterweight
  Fill(l, Rect(base.x - 4, base.y - 4, base.x + 4, base.y + 4), Shade(yellow, -0.1f));
  Bevel(l, arm, 1, 0.8f);
  Fill(l, Stroke({tip, {tip.x, tip.y + 6}}, 0.8f), pal::kInk);
}

void Containers(Layer& l, float x0, float y0, int cols, int rows, Rng& rng) {
  static const Color kColours[5] = {Rgb(190, 60, 40), Rgb(40, 110, 170), Rgb(60, 140, 80),
                                    Rgb(220, 160, 40), Rgb(140, 140, 146)};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const float x = x0 + c * 17.f, y = y0 + r * 8.f;
      Mask m = Rect(x, y, x + 16, y + 7);
      const Color col = kColours[rng.Int(5)];
      Fill(l, m, Linear({0, y}, {0, y + 7}, {{0, Shade(col, 0.2f)}, {1, Shade(col, -0.3f)}}));
      for (float k = x + 2; k < x + 15; k += 2)
        Fill(l, Rect(k, y + 0.5f, k + 0.6f, y + 6.5f), Shade(col, -0.35f), 0.5f);
    }
}

Layer PaintHarbour() {
  const PackImageSize sz = kMapPieceSizes[0];
  Layer l(sz.Width, sz.Height);
  const Path poly = PolygonPath(0);
  const Mask land = Polygon(poly);
  const std::vector<Path> shore = ShoreLines(poly, l.w, l.h);
  // Concrete and asphalt ground with stains.
  Fill(l, land, [](float x, float y) {
    const float n = Fbm(x / 30.f, y / 30.f, 4100, 4), m = Fbm(x / 3.f, y / 3.f, 4101, 2);
    return Shade(Mix(Rgb(118, 120, 120), Rgb(150, 150, 144), n), (m - 0.5f) * 0.15f);
  });
  // Green belt with trees along the top.
  Mask park = Intersect(land, Polygon({{0, 0}, {800, 0}, {800, 22}, {400, 30}, {0, 20}}));
  Fill(l, park, [](float x, float y) {
    return Shade(pal::kGrass, (Fbm(x / 12.f, y / 12.f, 4102, 3) - 0.5f) * 0.5f);
  });
  Rng rng(4200);
  for (float x = 8; x < 800; x += rng.Range(14, 26))
    Tree(l, {x, rng.Range(6, 16)}, rng.Range(5, 8), rng.Next());
  // Road along the park and markings.
  Fill(l, Rect(0, 28, 800, 40), Rgb(64, 66, 70));
  for (float x = 4; x < 800; x += 22) Fill(l, Rect(x, 33.5f, x + 11, 34.5f), Rgb(230, 230, 220));
  // Quay wall: a strip of bright concrete on the waterline with bollards.
  Fill(l, Intersect(land, ShoreBand(shore, 12)), Rgb(178, 178, 170));
  Fill(l, Intersect(land, ShoreBand(shore, 4)), Rgb(92, 92, 90));
  for (const Path& line : shore)
    for (size_t i = 3; i < line.size(); i += 6) {
      Pt p = line[i];
      Fill(l, Circle(p.x, p.y - 4, 1.6f), Rgb(40, 40, 44));
    }
  // Piers reaching into the water.
  for (float px : {150.f, 400.f, 470.f, 690.f}) {
    float edge = 0;
    for (int y = 0; y < l.h; ++y)
      if (land.At(int(px), y) > 0.5f) edge = float(y);
    const float top = edge - 30, bottom = std::min(float(l.h) - 1, edge + 16);
    Mask pier = Rect(px - 6, top, px + 6, bottom);
    Shadow(l, pier, 3, 3, 1, 0.5f);
    Fill(l, pier,
         Linear({px - 6, 0}, {px + 6, 0}, {{0, Rgb(196, 190, 176)}, {1, Rgb(150, 146, 136)}}));
    for (float y = top + 3; y < bottom; y += 3)
      Fill(l, Rect(px - 6, y, px + 6, y + 0.6f), Rgb(110, 104, 96), 0.5f);
    Fill(l, Stroke(RoundRectPath(px - 6, top, px + 6, bottom, 0.5f), 0.8f, true), pal::kInk, 0.6f);
  }
  // Warehouses, tanks, containers and cranes.
  Warehouse(l, 20, 50, 110, 80, Rgb(150, 70, 50));
  Warehouse(l, 20, 88, 110, 118, Rgb(120, 126, 134));
  Warehouse(l, 190, 50, 300, 82, Rgb(90, 110, 140));
  Warehouse(l, 560, 48, 700, 84, Rgb(150, 70, 50));
  Warehouse(l, 330, 110, 420, 142, Rgb(120, 126, 134));
  Warehouse(l, 610, 100, 690, 130, Rgb(90, 110, 140));
  for (Pt t : {Pt{340, 66}, Pt{372, 66}, Pt{404, 66}, Pt{752, 64}, Pt{752, 96}}) {
    Mask tank = Circle(t.x, t.y, 13);
    Shadow(l, tank, 4, 4, 2, 0.5f);
    Fill(l, tank,
         Radial({t.x - 4, t.y - 5}, 18, {{0, Rgb(236, 236, 230)}, {1, Rgb(150, 152, 150)}}));
    Fill(l, Stroke(EllipsePath(t.x, t.y, 9, 9), 0.8f, true), Rgb(120, 120, 118));
    Fill(l, Stroke(EllipsePath(t.x, t.y, 13, 13), 0.8f, true), pal::kInk, 0.6f);
  }
  Containers(l, 130, 92, 10, 3, rng);
  Containers(l, 460, 96, 7, 4, rng);
  Containers(l, 30, 126, 4, 2, rng);
  Crane(l, {250, 130}, 40, 1.9f);
  Crane(l, {540, 168}, 44, 1.4f);
  Crane(l, {640, 162}, 40, 1.75f);
  Fill(l, Stroke({{0, 44}, {800, 44}}, 1.f), Rgb(90, 80, 70), 0.6f);  // rail line
  Fill(l, Stroke({{0, 47}, {800, 47}}, 1.f), Rgb(90, 80, 70), 0.6f);
  // Surf along the quay.
  Fill(l, ShoreBand(shore, 2.f), pal::kFoam, 0.8f);
  Layer clipped(l.w, l.h);
  // Keep the painting to the land and the piers; everything else stays clear.
  Mask keep = land;
  for (float px : {150.f, 400.f, 470.f, 690.f})
    keep = Union(keep, Rect(px - 7, 0, px + 9, float(l.h)));
  keep = Union(keep, ShoreBand(shore, 3.f));
  for (int y = 0; y < l.h; ++y)
    for (int x = 0; x < l.w; ++x) {
      Px p = l.At(x, y);
      const float k = std::min(1.f, keep.At(x, y));
      clipped.At(x, y) = {p.r * k, p.g * k, p.b * k, p.a * k};
    }
  return clipped;
}

}  // namespace

Layer PaintSeaTile() { return MakeSeaTile(); }

void FillWithSea(Layer& l, int ox, int oy) {
  static const Layer tile = MakeSeaTile();
  for (int y = 0; y < l.h; ++y)
    for (int x = 0; x < l.w; ++x) {
      const int tx = ((x - ox) % tile.w + tile.w) % tile.w,
                ty = ((y - oy) % tile.h + tile.h) % tile.h;
      l.At(x, y) = tile.At(tx, ty);
    }
}

Layer PaintMapPiece(int piece) { return piece == 0 ? PaintHarbour() : PaintCoast(piece); }

}  // namespace art
