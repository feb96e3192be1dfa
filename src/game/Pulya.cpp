/*
 * Draws and moves projectiles. Each frame takes the kind's picture, size and rotation centre from
 * kShotKinds, draws it turned by Angle + Spin at the rounded position, then steps a moving kind 20
 * pixels while a bomb only spins.
 */
#include "game/Pulya.h"

#include <cmath>
#include <numbers>

#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "gfx/Sprites.h"

const TShotKind kShotKinds[4] = {
    {2, 7, 14, {3, 8}},
    {5, 7, 14, {3, 8}},
    {15, 7, 27, {3, 14}},
    {20, 6, 24, {3, 12}},
};
static_assert(kProjectileSizes[0].Width == 7 && kProjectileSizes[2].Height == 27 &&
              kProjectileSizes[3].Width == 6 && kProjectileSizes[3].Height == 24);

TPulya::TPulya(uint8_t kind, double angle, int16_t x, int16_t y)
    : Kind(kind), Y(float(y)), X(float(x)), Angle(angle) {}

void TPulya::DoFrame(platform::Surface* surface) {
  const TShotKind& k = kShotKinds[Kind & 3];
  DrawRotated(GameImages[kPackProjectileFirst + (Kind & 3)], surface, k.Centre,
              (long double)Angle + Spin, k.W, k.H, uint16_t(std::lrint(X)),
              uint16_t(std::lrint(Y)));
  if (Kind == kBombShot) {
    Spin += 0.1f;  // in single precision: ten steps make 1.0000001
  } else {
    // The quarter turn makes Angle 0 point straight down: cos = 0 and sin = 1, a step of (0, +20).
    const double a = Angle + std::numbers::pi / 2;
    X = float(X + std::cos(a) * kShotSpeed);
    Y = float(Y + std::sin(a) * kShotSpeed);
  }
}
