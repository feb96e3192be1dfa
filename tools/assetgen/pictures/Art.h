// The painters of every picture of the pack. Each returns a layer with alpha; the pack
// writer decides how transparent parts become the key colour.
#pragma once

#include <string>

#include "gfx/Palette.h"
#include "pictures/Paint.h"

namespace art {

constexpr Color FromColorRef(COLORREF c) {
  return Rgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// One palette for the whole game. The colours in which the program draws its texts and
// frames come from gfx/Palette.h, so painted captions match the drawn ones.
namespace pal {
constexpr Color kDarkBlue = FromColorRef(::kDarkBlue);  // captions, frames
constexpr Color kOrange = FromColorRef(::kOrange);      // highlighted captions
constexpr Color kYellow = FromColorRef(::kYellow);      // banners drawn on the sea
constexpr Color kWhite = FromColorRef(::kWhite);
constexpr Color kInk = Rgb(14, 22, 40);  // outlines
constexpr Color kNavy = Rgb(16, 38, 84);
constexpr Color kGold = Rgb(255, 206, 84);
// The sea lies under the yellow banners and the dark-blue "Pause" alike, so its tone sits
// between the two: relative luminance about 0.24, some 3 : 1 against either.
constexpr Color kSeaDeep = Rgb(36, 128, 184);
constexpr Color kSea = Rgb(56, 154, 206);
constexpr Color kSeaLight = Rgb(120, 196, 230);
constexpr Color kFoam = Rgb(226, 240, 250);
constexpr Color kHull = Rgb(92, 100, 110);
constexpr Color kDeck = Rgb(146, 152, 158);
constexpr Color kSuper = Rgb(190, 196, 202);
constexpr Color kFunnel = Rgb(66, 70, 78);
constexpr Color kPlayerAccent = Rgb(40, 104, 178);
constexpr Color kEnemyAccent = Rgb(150, 40, 34);
constexpr Color kOlive = Rgb(104, 110, 62);
constexpr Color kSand = Rgb(226, 204, 150);
constexpr Color kGrass = Rgb(92, 146, 62);
constexpr Color kTree = Rgb(44, 100, 46);
constexpr Color kPanel = Rgb(222, 232, 242);
constexpr Color kPanelDark = Rgb(176, 196, 218);
constexpr Color kSteel = Rgb(58, 74, 98);
}  // namespace pal

// Sprites (facing left; aircraft seen from above).
Layer PaintUnit(int kind, int frame);
// A unit with its gun at rest (pointing down), padded to hold the barrel.
Layer PaintUnitArmed(int kind);
Layer PaintPlayerShip(int frame);
// The player ship with its three guns at rest, for menu and help pictures.
Layer PaintPlayerShipArmed(int frame);
Layer PaintGun(int kind);
Layer PaintProjectile(int kind);
Layer PaintEffectFrame(int kind, int frame);
Layer PaintMuzzleFlash(int frame);
Layer PaintBonus(int kind);
Layer PaintWeaponIcon(int weapon, int w, int h);
Layer PaintLifeIcon();
Layer PaintHealthFill();
// Map pieces: 0 harbour, then left coast, island and right coast in two variants each.
Layer PaintMapPiece(int piece);
Layer PaintSeaTile();
// Tiles the sea tile over a layer, with the tile grid anchored at (ox, oy).
void FillWithSea(Layer& l, int ox, int oy);

// Menu pictures by pack index 40..69.
Layer PaintMenuPicture(int packIndex);

// The desktop icon, size x size pixels.
Layer PaintIcon(int size);

}  // namespace art
