// The layout of land on the sea for the current level: up to four land pieces (the harbour
// coast, the left coast, the middle island, the right coast), each a picture and a land
// polygon, and the water region that is left around them.
#pragma once

#include <cstdint>

#include "platform/Region.h"
#include "platform/Surface.h"

struct TMapPiece {
  int16_t X = 0, Y = 0;     // top-left corner of the picture and origin of the polygon
  bool Present = false;     // the piece belongs to the layout
  uint8_t Variant = 0;      // which of the piece's two shapes
  platform::Region Region;  // the polygon moved to (X, Y); empty while not present
};

class TMap {
 public:
  // Lays out the map for the current game's Level and sets MaxEnemyIndex. Pieces 1..3 of
  // the previous layout stay present until a harbour level clears them.
  void Generate();
  // Makes the regions of the present pieces (their polygons moved to their places) and
  // the water around them; the previous layout's regions are released.
  void BuildRegions();
  // Draws the present pieces, in order 0..3, colour-keyed.
  void Draw(platform::Surface* surface) const;

  TMapPiece Pieces[4];
  // Open water: (-100, 0)-(858, 600) minus every present piece. Empty before the first
  // layout.
  platform::Region Water;
};

// Pack image and polygon of piece i in variant v. The harbour (piece 0) has one shape,
// its variant 1.
constexpr int MapPieceImage(int piece, int variant) {
  return piece == 0 ? 12 : 11 + 2 * piece + (variant & 1);
}
constexpr int MapPiecePolygon(int piece, int variant) {
  return piece == 0 ? 0 : 2 * piece + (variant & 1) - 1;
}
