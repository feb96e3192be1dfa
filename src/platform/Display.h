// The display device: creates the primary picture and off-screen surfaces, keeps the
// display mode and cooperative level it was asked for, and can mark every surface lost
// (as a real display does when the program loses its exclusive full-screen mode).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Surface.h"

namespace platform {

class DisplayDevice {
 public:
  // Creates an off-screen surface; null when creation fails.
  SurfacePtr CreateSurface(int width, int height);
  // Creates the primary surface: the 800 x 600 picture the window shows.
  SurfacePtr CreatePrimary();

  HRESULT SetCooperativeLevel(bool fullscreen);
  HRESULT SetDisplayMode(int width, int height, int bpp);
  bool Fullscreen() const { return fullscreen_; }
  int ModeWidth() const { return modeW_; }
  int ModeHeight() const { return modeH_; }
  int ModeBpp() const { return modeBpp_; }

  // Marks every live surface made by this device lost.
  void LoseAllSurfaces();
  // Number of surfaces made by this device that are still alive.
  int LiveSurfaceCount() const;
  // Tests: make the next n surface creations fail.
  void FailNextCreates(int n) { failCreates_ = n; }

 private:
  std::vector<std::weak_ptr<Surface>> made_;
  bool fullscreen_ = false;
  int modeW_ = 0, modeH_ = 0, modeBpp_ = 0;
  int failCreates_ = 0;
};

}  // namespace platform
