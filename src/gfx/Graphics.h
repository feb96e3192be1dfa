// The picture pack Data/Data.pp and the image holders every drawing routine indexes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/Display.h"
#include "platform/Surface.h"

// A pack that cannot be read: missing, cut short, index past the end, damaged picture.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr const char* kPackFileName = "Data/Data.pp";

extern platform::SurfacePtr MenuImages[30];      // pack images 40..69
extern platform::SurfacePtr GameImages[40];      // pack images 0..39
extern platform::SurfacePtr MirroredImages[12];  // left-right mirrors of GameImages 0..11

// Loads pack image Index into a new surface with the magenta key set; null when the
// surface cannot be created. Throws PackError when the pack cannot be read.
platform::SurfacePtr LoadPackImage(platform::DisplayDevice& dd, const std::string& fileName,
                                   uint8_t index);
// Fills the three holders and creates the widgets that do not exist yet.
void LoadGraphics(platform::DisplayDevice& dd);
// Releases every holder surface and the widgets.
void FreeGraphics();
// Fills target with the left-right mirror image of source (same size).
void MirrorSurface(platform::Surface& source, platform::Surface& target);
