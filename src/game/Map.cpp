#include "game/Map.h"

#include <algorithm>

#include "game/Game.h"
#include "game/Random.h"
#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"

void TMap::Generate() {
  MaxEnemyIndex = std::min<uint8_t>(Game->Level, 9);

  Pieces[0].Variant = 1;
  Pieces[0].Present = true;
  for (int i = 1; i <= 3; ++i) Pieces[i].Variant = uint8_t(Random(2));
  // Two draws, possibly the same piece; pieces of the previous layout are kept.
  Pieces[1 + Random(3)].Present = true;
  Pieces[1 + Random(3)].Present = true;
  // Units enter from a side with a coast: there is always one.
  if (!Pieces[1].Present && !Pieces[3].Present) Pieces[1].Present = true;
  if (Game->Level % 3 == 0) {
    Pieces[1].Present = Pieces[2].Present = Pieces[3].Present = false;
  } else {
    Pieces[0].Present = false;
  }

  // Every piece gets a position (and its draws), present or not; below the harbour the
  // side pieces would start under its lower edge.
  const int a = Pieces[0].Present ? 221 : 0;
  Pieces[0].X = 0;
  Pieces[0].Y = 72;
  Pieces[1].X = 0;
  Pieces[1].Y = int16_t(72 + a + Random(260 - a));
  Pieces[2].X = int16_t(250 + Random(80));
  Pieces[2].Y = int16_t(72 + a + Random(260 - a));
  Pieces[3].X = Pieces[3].Variant == 1 ? 693 : 592;
  Pieces[3].Y = int16_t(72 + a + Random(260 - a));

  BuildRegions();
}

void TMap::BuildRegions() {
  Water = platform::Region::FromRect(-100, 0, 858, 600);
  for (TMapPiece& p : Pieces) {
    p.Region = platform::Region();
    if (!p.Present) continue;
    const MapPolygon& poly = kMapPolygons[MapPiecePolygon(int(&p - Pieces), p.Variant)];
    p.Region = platform::Region::FromPolygon({poly.Points, size_t(poly.Count)});
    p.Region.Offset(p.X, p.Y);
  }
  for (const TMapPiece& p : Pieces)
    if (p.Present) Water = platform::Region::Difference(Water, p.Region);
}

void TMap::Draw(platform::Surface* surface) const {
  if (!surface) return;
  for (int i = 0; i < 4; ++i) {
    const TMapPiece& p = Pieces[i];
    if (!p.Present) continue;
    // Every piece lies wholly on the screen, so the picture is copied whole.
    if (const platform::Surface* image = GameImages[MapPieceImage(i, p.Variant)].get())
      surface->BltFast(p.X, p.Y, image, nullptr,
                       platform::BLTFAST_SRCCOLORKEY | platform::BLTFAST_WAIT);
  }
}
