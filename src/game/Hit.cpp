/*
 * Advances and draws one hit effect's frame strip, timed by the clock.
 */
#include "game/Hit.h"

#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "gfx/Sprites.h"
#include "platform/Clock.h"

bool THit::DoFrame(platform::Surface* surface) {
  // The rectangle is taken before the step, so a new frame shows from the next call.
  const TRect from{kEffectFrameSize * Frame, 0, kEffectFrameSize * (Frame + 1), kEffectFrameSize};
  Now = GetTickCount();
  if (Now - FrameTick > 30) {
    ++Frame;
    FrameTick = GetTickCount();
  }
  if (Frame >= kEffectFrames) return true;
  if (Kind < kEffectKindCount) DrawSprite(GameImages[kPackEffectFirst + Kind], surface, from, X, Y);
  return false;
}
