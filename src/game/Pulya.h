// A projectile: a light round, a shell, a heavy shell or a bomb. Its gun owns it and
// decides when it leaves the playfield, hits or bursts.
#pragma once

#include <cstdint>

#include "platform/Surface.h"
#include "platform/Types.h"

// Projectile kinds (TPulya::Kind) and the weapons that fire them.
enum : uint8_t {
  kRoundShot = 0,  // a light round: weapon 0
  kShellShot = 1,  // a shell: weapons 1 and 2
  kHeavyShot = 2,  // a heavy shell: weapons 3 and 4
  kBombShot = 3,   // a bomb, which does not move and bursts: weapons 5 and 7
};

// Projectile kinds 0..3: damage, picture size and rotation centre (the picture is pack
// image 36 + kind).
struct TShotKind {
  int8_t Damage;
  uint8_t W, H;
  TPoint Centre;
};
extern const TShotKind kShotKinds[4];
constexpr float kShotSpeed = 20;  // pixels per frame of the moving kinds

class TPulya {
 public:
  TPulya(uint8_t kind, double angle, int16_t x, int16_t y);
  // Draws the projectile turned by Angle + Spin, then moves it: 20 pixels along Angle, or
  // for a bomb, which does not move, one more tenth of a radian of spin.
  void DoFrame(platform::Surface* surface);

  uint8_t Kind;
  float Y;
  float X;
  float Spin = 0;  // bombs: grows by 0.1 a frame; above 1.0 the bomb bursts
  double Angle;    // direction: (cos(Angle + pi/2), sin(Angle + pi/2)), y down
};
