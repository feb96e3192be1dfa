// The pictures of the game screen in the generated pack. The sea tile is repeated over the
// whole screen, so its parts must look alike. The gunship flies over the open sea, the coasts
// and the harbour, and its olive body and rotor are close in tone to all of them, so it keeps
// its silhouette by two tones of its own: a dark rim and shadow, and a light top. Sprites
// drawn with the colour key (the gunship's rotor, the hit effects and the muzzle flash) have
// solid edges: colour keying has no partial transparency, and a dithered edge shows as a
// checkerboard. The tests print their tables (run scripts/contrast.sh to see them).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/ScreenArt.h"

using platform::Surface;
using screen_art::Contrast;
using screen_art::Luminance;

namespace {

constexpr uint32_t kKey = 0x00FF00FFu;

// One frame of a strip: the pack picture and the frame's rectangle in it.
struct Frame {
  int pack;
  TRect rect;
};

std::vector<Frame> FramesOf(screen_art::ScreenArt& art, int pack, int frameWidth) {
  const Surface& s = art.Picture(pack);
  std::vector<Frame> f;
  for (int x = 0; x + frameWidth <= s.Width(); x += frameWidth)
    f.push_back({pack, {x, 0, x + frameWidth, s.Height()}});
  return f;
}

bool Opaque(const Surface& s, const TRect& r, int x, int y) {
  return x >= 0 && y >= 0 && x < r.Width() && y < r.Height() &&
         s.Pixel(r.Left + x, r.Top + y) != kKey;
}

// Where an aircraft is seen: the sea tiled below the top band, with one map piece over it.
struct Ground {
  const char* name;
  int pack;   // map piece picture; 0 for the open sea
  TPoint at;  // where the piece lies on the screen
};

const Ground kGrounds[] = {
    {"open sea", 0, {0, 0}},    {"harbour", 12, {0, 72}},        {"left coast", 13, {0, 200}},
    {"island", 15, {300, 250}}, {"right coast", 17, {592, 180}},
};

// A frame against one ground, over every place of a grid where the frame lies almost wholly
// over that ground's land (over the water for the open sea).
struct Silhouette {
  int places = 0;
  double around = 0;  // mean luminance of the ground pixels that touch the frame's edge
  double dark = 0;    // share of the frame's pixels at 3 : 1 or more darker than that ground
  double light = 0;   // share at 1.5 : 1 or more lighter
};

Silhouette Measure(screen_art::ScreenArt& art, const Frame& f, const Ground& g) {
  Surface screen(kScreenWidth, kScreenHeight);
  art.PutSea(screen);
  const Surface* piece = g.pack ? &art.Picture(g.pack) : nullptr;
  if (piece)
    screen.BltFast(g.at.X, g.at.Y, &art.Picture(g.pack), nullptr,
                   platform::BLTFAST_SRCCOLORKEY | platform::BLTFAST_WAIT);
  auto onGround = [&](int x, int y) {
    if (!piece) return y >= kTopPanelHeight;
    const int px = x - g.at.X, py = y - g.at.Y;
    return px >= 0 && py >= 0 && px < piece->Width() && py < piece->Height() &&
           piece->Pixel(px, py) != kKey;
  };
  const Surface& sprite = art.Picture(f.pack);
  const TRect& r = f.rect;
  const int w = r.Width(), h = r.Height();
  Silhouette s;
  double sum = 0;
  int count = 0;
  for (int top = kTopPanelHeight; top + h <= kScreenHeight; top += 13)
    for (int left = 0; left + w <= kScreenWidth; left += 17) {
      int opaque = 0, over = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (Opaque(sprite, r, x, y)) ++opaque, over += onGround(left + x, top + y);
      if (opaque == 0 || over < opaque * 9 / 10) continue;
      ++s.places;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (Opaque(sprite, r, x, y)) continue;
          bool touches = false;
          for (TPoint n : {TPoint{x - 1, y}, TPoint{x + 1, y}, TPoint{x, y - 1}, TPoint{x, y + 1}})
            touches = touches || Opaque(sprite, r, n.X, n.Y);
          if (touches) sum += Luminance(screen.Pixel(left + x, top + y)), ++count;
        }
    }
  if (count == 0) return s;
  s.around = sum / count;
  int opaque = 0, dark = 0, light = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!Opaque(sprite, r, x, y)) continue;
      const double l = Luminance(sprite.Pixel(r.Left + x, r.Top + y));
      ++opaque;
      dark += l < s.around && Contrast(l, s.around) >= 3.0;
      light += l > s.around && Contrast(l, s.around) >= 1.5;
    }
  s.dark = double(dark) / opaque;
  s.light = double(light) / opaque;
  return s;
}

// A quarter of the gunship is dark against every ground (its rim, its shadow and the blades'
// spars) and a part of it is light (the top of the fuselage, the stub wings and the tail
// boom), so that one of the two stands out whatever lies under it.
TEST(SpriteContrast, TheGunshipKeepsItsSilhouetteOverSeaCoastAndHarbour) {
  screen_art::ScreenArt art;
  std::printf("%-8s %-5s %-12s %6s %8s %7s %7s\n", "sprite", "frame", "ground", "places",
              "ground L", "dark", "light");
  const std::vector<Frame> frames = FramesOf(art, kPackUnitFirst + 8, kUnitFrameSizes[8].Width);
  ASSERT_EQ(frames.size(), 4u);
  for (size_t i = 0; i < frames.size(); ++i)
    for (const Ground& g : kGrounds) {
      const Silhouette s = Measure(art, frames[i], g);
      std::printf("%-8s %-5zu %-12s %6d %8.3f %7.2f %7.2f\n", "gunship", i, g.name, s.places,
                  s.around, s.dark, s.light);
      SCOPED_TRACE(std::string("frame ") + std::to_string(i) + " over " + g.name);
      ASSERT_GT(s.places, 3);
      EXPECT_GE(s.dark, 0.25);
      EXPECT_GE(s.light, 0.06);
    }
}

// Colour-keyed strips: a pixel of a frame that has the key colour on three or four of its
// four sides is a speck or a dither dot. Sprites with solid edges have few (the smallest
// sparks and drops), a dithered fade has one in every few pixels.
TEST(SpriteEdges, KeyedStripsHaveSolidEdges) {
  screen_art::ScreenArt art;
  std::vector<std::pair<std::string, std::vector<Frame>>> strips = {
      {"gunship", FramesOf(art, kPackUnitFirst + 8, kUnitFrameSizes[8].Width)},
      {"muzzle flash", FramesOf(art, kPackMuzzleFlash, kEffectFrameSize)},
  };
  for (int k = 0; k < kEffectKindCount; ++k)
    strips.push_back(
        {"effect " + std::to_string(k), FramesOf(art, kPackEffectFirst + k, kEffectFrameSize)});
  std::printf("%-13s %-5s %7s %7s\n", "strip", "frame", "opaque", "specks");
  for (const auto& [name, frames] : strips)
    for (size_t i = 0; i < frames.size(); ++i) {
      const Surface& s = art.Picture(frames[i].pack);
      const TRect& r = frames[i].rect;
      int opaque = 0, specks = 0;
      for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
          if (!Opaque(s, r, x, y)) continue;
          ++opaque;
          int clear = 0;
          for (TPoint n : {TPoint{x - 1, y}, TPoint{x + 1, y}, TPoint{x, y - 1}, TPoint{x, y + 1}})
            clear += !Opaque(s, r, n.X, n.Y);
          specks += clear >= 3;
        }
      std::printf("%-13s %-5zu %7d %7d\n", name.c_str(), i, opaque, specks);
      SCOPED_TRACE(name + " frame " + std::to_string(i));
      EXPECT_LE(specks, 4 + opaque * 3 / 100);
    }
}

// The sea tile lies 4 times across the screen and 6 times down it: a part of it that is
// lighter or darker than the rest, a cluster of wave crests or a gap between them repeats as
// a pattern the eye follows. Every part of a grid of 5 x 4 (40 x 22 pixels) has the tile's
// tone within 0.02 of luminance and holds between half and one and a half times the mean
// number of crest pixels.
TEST(SeaTile, EveryPartLooksLikeTheRest) {
  screen_art::ScreenArt art;
  const Surface& tile = art.Picture(kPackMenuFirst + 22);
  ASSERT_EQ(tile.Width(), 200);
  ASSERT_EQ(tile.Height(), 88);
  constexpr int kCols = 5, kRows = 4, kW = 40, kH = 22;
  double tone[kRows][kCols] = {}, toneSum = 0;
  int crests[kRows][kCols] = {}, crestSum = 0;
  for (int y = 0; y < tile.Height(); ++y)
    for (int x = 0; x < tile.Width(); ++x) {
      const double l = Luminance(tile.Pixel(x, y));
      tone[y / kH][x / kW] += l / (kW * kH);
      // Crests are the foam-white arcs; the water itself stays below this.
      crests[y / kH][x / kW] += l > 0.45;
    }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) toneSum += tone[r][c], crestSum += crests[r][c];
  const double meanTone = toneSum / (kRows * kCols),
               meanCrests = double(crestSum) / (kRows * kCols);
  ASSERT_GT(meanCrests, 10) << "the tile has wave crests";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      std::printf("%6.3f/%-4d", tone[r][c], crests[r][c]);
      SCOPED_TRACE("part " + std::to_string(c) + "," + std::to_string(r));
      EXPECT_NEAR(tone[r][c], meanTone, 0.02);
      EXPECT_GE(crests[r][c], meanCrests * 0.5);
      EXPECT_LE(crests[r][c], meanCrests * 1.5);
    }
    std::printf("\n");
  }
}

}  // namespace
