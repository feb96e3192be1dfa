// A hit or explosion effect: 15 frames of 64 x 64 pixels, at least 31 ms apart, played in
// one of the game's 20 effect slots (TGame::SpawnHit), which its owner empties when it ends.
#pragma once

#include <cstdint>

#include "platform/Surface.h"

// Effect kinds (the picture strip is pack image 25 + kind).
enum : uint8_t {
  kHitSmall = 1,      // a light round or a shell hit
  kHitSplash = 2,     // a bomb burst on water
  kHitDirt = 3,       // a bomb burst on land
  kHitExplosion = 4,  // a bomb hit, a destroyed unit, the destroyed player ship
  kHitHeavy = 5,      // a heavy shell hit
};

class THit {
 public:
  THit(uint8_t kind, int16_t x, int16_t y) : Kind(kind), X(x), Y(y) {}
  // Steps the frame when more than 30 ms have passed since the last step and draws the
  // frame it started with; after the 15th step it draws nothing and returns true: the
  // effect is finished and its slot is to be emptied.
  bool DoFrame(platform::Surface* surface);

  uint8_t Kind;
  uint8_t Frame = 0;
  int16_t X, Y;  // top-left corner of the picture
  uint32_t Now = 0;
  uint32_t FrameTick = 0;  // 0: the first call steps at once
};
