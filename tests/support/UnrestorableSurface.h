// A surface whose memory is gone for good: once lost, Restore fails with DDERR_SURFACELOST
// and it stays lost. For the paths that must go on without a restored surface.
#pragma once

#include "platform/Surface.h"

class UnrestorableSurface : public platform::Surface {
 public:
  using Surface::Surface;
  HRESULT Restore() override { return IsLost() ? DDERR_SURFACELOST : DD_OK; }
};
