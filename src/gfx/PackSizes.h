// Sizes of the 70 pictures of the pack Data/Data.pp and the geometry that drawing code and
// the asset generator share: frame sizes of the strips, the bonus cells, the weapon icons,
// the land polygons of the map pieces and the rectangles of the menu buttons and option
// markers. The generator paints every picture to exactly the size given here, and the game
// cuts frames and cells with the same constants.
#pragma once

#include "platform/Types.h"

struct PackImageSize {
  int Width, Height;
};

inline constexpr int kPackImageCount = 70;

// Pack indices of the pictures (menu image k is pack image kPackMenuFirst + k).
// clang-format off
inline constexpr int kPackUnitFirst = 0;         // unit kinds 0..10
inline constexpr int kPackPlayerShip = 11;
inline constexpr int kPackMapPieceFirst = 12;    // harbour, then two variants per piece
inline constexpr int kPackGunFirst = 19;         // gun kinds 0..5
inline constexpr int kPackEffectFirst = 25;      // effect kinds 0..5
inline constexpr int kPackMuzzleFlash = 31;
inline constexpr int kPackBonuses = 32;
inline constexpr int kPackHealthFill = 33;
inline constexpr int kPackWeaponIcons = 34;
inline constexpr int kPackLifeIcon = 35;
inline constexpr int kPackProjectileFirst = 36;  // shot kinds 0..3
inline constexpr int kPackMenuFirst = 40;
// clang-format on

// Unit bodies: one frame per picture except the gunship's rotor strip.
inline constexpr int kUnitKindCount = 11;
inline constexpr PackImageSize kUnitFrameSizes[kUnitKindCount] = {
    {94, 29}, {115, 38}, {155, 41}, {181, 52}, {40, 32}, {44, 27},
    {39, 30}, {66, 76},  {62, 74},  {99, 96},  {66, 76}};
inline constexpr int kUnitFrameCounts[kUnitKindCount] = {1, 1, 1, 1, 1, 1, 1, 1, 4, 1, 1};

// Player ship: two animation frames stacked vertically.
inline constexpr int kPlayerShipFrameWidth = 167;
inline constexpr int kPlayerShipFrameHeight = 85;
inline constexpr int kPlayerShipFrames = 2;

// Gun images of gun kinds 0..5 (kinds 6..9 are never drawn).
inline constexpr int kGunImageCount = 6;
inline constexpr PackImageSize kGunImageSizes[kGunImageCount] = {{16, 32}, {26, 47}, {26, 35},
                                                                 {9, 22},  {11, 28}, {20, 51}};
// Rotation centres of the gun images: the barrel points to the top of the picture.
inline constexpr TPoint kGunPivots[kGunImageCount] = {{8, 25}, {12, 34}, {13, 22},
                                                      {4, 17}, {5, 22},  {10, 25}};

// Hit-effect strips (effect kinds 0..5) and the muzzle-flash strip.
inline constexpr int kEffectFrameSize = 64;
inline constexpr int kEffectFrames = 15;
inline constexpr int kEffectKindCount = 6;
inline constexpr int kMuzzleFlashFrames = 10;

// Bonus strip: one cell per bonus kind.
inline constexpr int kBonusCellWidth = 40;
inline constexpr int kBonusCellHeight = 38;
inline constexpr int kBonusKinds = 8;

// Health-bar fill.
inline constexpr int kHealthBarWidth = 123;
inline constexpr int kHealthBarHeight = 17;

// Weapon icons: icon i is cut from x = 35·i to x = 34·(i + 1), 51 pixels high.
inline constexpr int kWeaponCount = 5;
inline constexpr int kWeaponIconSpacing = 35;
inline constexpr int kWeaponIconCutWidth = 34;
inline constexpr int kWeaponIconHeight = 51;
inline constexpr TRect WeaponIconRect(int weapon) {
  return {kWeaponIconSpacing * weapon, 0, kWeaponIconCutWidth * (weapon + 1), kWeaponIconHeight};
}

inline constexpr PackImageSize kLifeIconSize = {22, 22};

// Projectiles of shot kinds 0..3, nose at the top of the picture.
inline constexpr int kProjectileKindCount = 4;
inline constexpr PackImageSize kProjectileSizes[kProjectileKindCount] = {
    {7, 14}, {7, 14}, {7, 27}, {6, 24}};

// Map pieces: the harbour coast (polygon 0), then two variants each of the left coast,
// the middle island and the right coast (polygons 1..6). Points are relative to the
// picture's top-left corner; each picture is the bounding box of its polygon (the
// harbour is cut at the screen's width).
inline constexpr int kMapPieceCount = 7;
inline constexpr int kMapPolygonMaxPoints = 10;
struct MapPolygon {
  int Count;
  TPoint Points[kMapPolygonMaxPoints];
};
// clang-format off
inline constexpr MapPolygon kMapPolygons[kMapPieceCount] = {
    {9, {{0, 0}, {800, 0}, {800, 141}, {752, 161}, {588, 220}, {522, 220}, {271, 147},
         {97, 157}, {0, 148}}},
    {6, {{0, 0}, {191, 83}, {205, 102}, {187, 125}, {95, 150}, {0, 168}}},
    {9, {{0, 0}, {25, 16}, {58, 68}, {68, 126}, {66, 141}, {61, 146}, {49, 148}, {29, 146},
         {0, 105}}},
    {10, {{28, 4}, {50, 3}, {109, 21}, {155, 57}, {167, 72}, {167, 85}, {146, 95}, {122, 95},
          {29, 71}, {20, 14}}},
    {10, {{0, 35}, {17, 20}, {89, 0}, {104, 0}, {186, 48}, {197, 63}, {188, 77}, {122, 103},
          {94, 102}, {0, 42}}},
    {9, {{0, 45}, {9, 25}, {65, 2}, {95, 0}, {207, 44}, {207, 145}, {127, 156}, {99, 156},
         {46, 136}}},
    {8, {{38, 35}, {106, 4}, {106, 112}, {89, 129}, {32, 150}, {8, 151}, {0, 142}, {0, 130}}},
};
// clang-format on
inline constexpr PackImageSize kMapPieceSizes[kMapPieceCount] = {
    {800, 221}, {206, 169}, {69, 149}, {168, 96}, {198, 104}, {208, 157}, {107, 152}};

// Sea tile, top panel and the full-screen menu background.
inline constexpr int kSeaTileWidth = 200;
inline constexpr int kSeaTileHeight = 88;
inline constexpr int kTopPanelHeight = 72;
inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// Menu button rectangles (Left, Top, Right, Bottom on the back surface); each highlight
// image has the size of its rectangle and is drawn at its top-left corner.
inline constexpr int kMainMenuButtonCount = 6;
inline constexpr TRect kMainMenuButtonRects[kMainMenuButtonCount] = {
    {184, 171, 547, 209}, {184, 228, 434, 274}, {184, 285, 529, 332},
    {184, 343, 360, 390}, {184, 399, 578, 439}, {184, 457, 357, 497}};
inline constexpr TRect kScoreClearRect = {364, 522, 573, 549};
inline constexpr TRect kScoreWorldRect = {264, 558, 573, 584};
inline constexpr TRect kBackButtonRect = {19, 558, 143, 582};
inline constexpr TRect kHelpPrevRect = {18, 510, 195, 534};
inline constexpr TRect kHelpNextRect = {446, 510, 567, 533};
// Option rows: first choice (on) and second choice (off) of rows 0 (display), 1 (music)
// and 2 (sound), and the options text field.
inline constexpr TRect kOptionOnRects[3] = {
    {201, 227, 337, 245}, {165, 299, 223, 313}, {173, 369, 231, 382}};
inline constexpr TRect kOptionOffRects[3] = {
    {352, 229, 562, 242}, {239, 299, 294, 311}, {248, 369, 303, 381}};
inline constexpr TRect kOptionEditRect = {284, 420, 562, 455};

// Where the opaque panels and pictures are drawn.
inline constexpr TPoint kOptionsPanelPos = {18, 123};
inline constexpr TPoint kScorePanelPos = {18, 126};
inline constexpr TPoint kHelpPanelPos = {18, 123};
inline constexpr TPoint kDialogPos = {210, 200};
inline constexpr TPoint kHelpPagePos = {20, 185};
// The three panels end at the same line so that the shared back button looks the same.
inline constexpr int kPanelRight = 782;
inline constexpr int kPanelBottom = 592;
inline constexpr PackImageSize kDialogSize = {380, 200};
inline constexpr PackImageSize kHelpPageSize = {760, 320};
inline constexpr int kHelpPageCount = 6;

namespace pack_sizes_detail {
constexpr PackImageSize Of(const TRect& r) { return {r.Right - r.Left, r.Bottom - r.Top}; }
constexpr PackImageSize Strip(PackImageSize frame, int frames) {
  return {frame.Width * frames, frame.Height};
}
constexpr PackImageSize Panel(TPoint pos) { return {kPanelRight - pos.X, kPanelBottom - pos.Y}; }
// Marker of the first choice of rows 1 and 2: it is drawn on two rectangles of slightly
// different heights and takes the smaller one.
constexpr PackImageSize kSharedOnMarker = {58, 13};
constexpr PackImageSize kEffectFrame = {kEffectFrameSize, kEffectFrameSize};
}  // namespace pack_sizes_detail

// clang-format off
inline constexpr PackImageSize kPackImageSizes[kPackImageCount] = {
    // 0..10 unit bodies
    pack_sizes_detail::Strip(kUnitFrameSizes[0], kUnitFrameCounts[0]),
    pack_sizes_detail::Strip(kUnitFrameSizes[1], kUnitFrameCounts[1]),
    pack_sizes_detail::Strip(kUnitFrameSizes[2], kUnitFrameCounts[2]),
    pack_sizes_detail::Strip(kUnitFrameSizes[3], kUnitFrameCounts[3]),
    pack_sizes_detail::Strip(kUnitFrameSizes[4], kUnitFrameCounts[4]),
    pack_sizes_detail::Strip(kUnitFrameSizes[5], kUnitFrameCounts[5]),
    pack_sizes_detail::Strip(kUnitFrameSizes[6], kUnitFrameCounts[6]),
    pack_sizes_detail::Strip(kUnitFrameSizes[7], kUnitFrameCounts[7]),
    pack_sizes_detail::Strip(kUnitFrameSizes[8], kUnitFrameCounts[8]),
    pack_sizes_detail::Strip(kUnitFrameSizes[9], kUnitFrameCounts[9]),
    pack_sizes_detail::Strip(kUnitFrameSizes[10], kUnitFrameCounts[10]),
    // 11 player ship, frames stacked
    {kPlayerShipFrameWidth, kPlayerShipFrameHeight * kPlayerShipFrames},
    // 12..18 map pieces
    kMapPieceSizes[0], kMapPieceSizes[1], kMapPieceSizes[2], kMapPieceSizes[3],
    kMapPieceSizes[4], kMapPieceSizes[5], kMapPieceSizes[6],
    // 19..24 guns
    kGunImageSizes[0], kGunImageSizes[1], kGunImageSizes[2], kGunImageSizes[3],
    kGunImageSizes[4], kGunImageSizes[5],
    // 25..30 effect strips, 31 muzzle flash
    pack_sizes_detail::Strip(pack_sizes_detail::kEffectFrame, kEffectFrames),
    pack_sizes_detail::Strip(pack_sizes_detail::kEffectFrame, kEffectFrames),
    pack_sizes_detail::Strip(pack_sizes_detail::kEffectFrame, kEffectFrames),
    pack_sizes_detail::Strip(pack_sizes_detail::kEffectFrame, kEffectFrames),
    pack_sizes_detail::Strip(pack_sizes_detail::kEffectFrame, kEffectFrames),
    pack_sizes_detail::Strip(pack_sizes_detail::kEffectFrame, kEffectFrames),
    pack_sizes_detail::Strip(pack_sizes_detail::kEffectFrame, kMuzzleFlashFrames),
    // 32 bonuses, 33 health fill, 34 weapon icons, 35 life icon
    {kBonusCellWidth * kBonusKinds, kBonusCellHeight},
    {kHealthBarWidth, kHealthBarHeight},
    {kWeaponIconSpacing * kWeaponCount, kWeaponIconHeight},
    kLifeIconSize,
    // 36..39 projectiles
    kProjectileSizes[0], kProjectileSizes[1], kProjectileSizes[2], kProjectileSizes[3],
    // 40 menu background, 41..46 main-menu highlights
    {kScreenWidth, kScreenHeight},
    pack_sizes_detail::Of(kMainMenuButtonRects[0]), pack_sizes_detail::Of(kMainMenuButtonRects[1]),
    pack_sizes_detail::Of(kMainMenuButtonRects[2]), pack_sizes_detail::Of(kMainMenuButtonRects[3]),
    pack_sizes_detail::Of(kMainMenuButtonRects[4]), pack_sizes_detail::Of(kMainMenuButtonRects[5]),
    // 47 options panel, 48 marker "on" of rows 1 and 2, 49 marker "on" of row 0
    pack_sizes_detail::Panel(kOptionsPanelPos), pack_sizes_detail::kSharedOnMarker,
    pack_sizes_detail::Of(kOptionOnRects[0]),
    // 50 high-score panel, 51 clear, 52 world table
    pack_sizes_detail::Panel(kScorePanelPos), pack_sizes_detail::Of(kScoreClearRect),
    pack_sizes_detail::Of(kScoreWorldRect),
    // 53 help panel, 54 back, 55 previous, 56 next
    pack_sizes_detail::Panel(kHelpPanelPos), pack_sizes_detail::Of(kBackButtonRect),
    pack_sizes_detail::Of(kHelpPrevRect), pack_sizes_detail::Of(kHelpNextRect),
    // 57 marker "off" of row 0, 58 marker "off" of rows 1 and 2
    pack_sizes_detail::Of(kOptionOffRects[0]), pack_sizes_detail::Of(kOptionOffRects[1]),
    // 59 dialog box, 60 and 61 spare pictures (title plaque, emblem)
    kDialogSize, {360, 96}, {128, 128},
    // 62 sea tile, 63 top panel
    {kSeaTileWidth, kSeaTileHeight}, {kScreenWidth, kTopPanelHeight},
    // 64..69 help pages
    kHelpPageSize, kHelpPageSize, kHelpPageSize, kHelpPageSize, kHelpPageSize, kHelpPageSize};
// clang-format on
