#include "game/Hit.h"

#include "game/Game.h"
#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "gfx/Sprites.h"
#include "platform/Clock.h"

void THit::DoFrame(platform::Surface* surface) {
  const TRect from{kEffectFrameSize * Frame, 0, kEffectFrameSize * (Frame + 1), kEffectFrameSize};
  Now = GetTickCount();
  if (Now - FrameTick > 30) {
    ++Frame;
    FrameTick = GetTickCount();
  }
  if (Frame >= kEffectFrames) {
    if (Game && Slot < 20 && Game->Hits[Slot] == this) Game->Hits[Slot] = nullptr;
    delete this;
    return;
  }
  if (Kind < kEffectKindCount)
    DrawSprite(GameImages[kPackEffectFirst + Kind], surface, from, X, Y);
}
