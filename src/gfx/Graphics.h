// The picture pack Data/Data.pp and the image holders every drawing routine indexes.
//
// The pack is a plain run of entries: a 32-bit little-endian length L, then L bytes of one
// complete BMP file. An entry is addressed by the number of entries before it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/Bmp.h"
#include "platform/Display.h"
#include "platform/Surface.h"

// A pack that cannot be read: missing, cut short, index past the end, damaged picture, or a
// picture larger than the game draws in its slot (gfx/PackSizes.h; past the table, larger
// than the screen), which is refused before anything is decoded.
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
// Fills the three holders (menu images first, then game images, then the mirrors) and
// creates the widgets that do not exist yet. Each slot is emptied just before it is
// refilled; on a PackError the load stops there, so earlier slots hold new surfaces, the
// failing slot is empty and later slots keep what they had. The pack is read once.
void LoadGraphics(platform::DisplayDevice& dd, const std::string& fileName = kPackFileName);
// Releases every holder surface and the widgets.
void FreeGraphics();
// Fills target with the left-right mirror image of source. Does nothing when the two differ
// in size, are the same surface, or either cannot be locked.
void MirrorSurface(platform::Surface& source, platform::Surface& target);

// "No colour": ColorMatch's failure result, and as its argument, "read pixel (0, 0)".
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Copies the (x, y, dx, dy) part of bitmap (dx, dy of 0 mean its full width and height)
// onto the whole surface, stretched to fit. Restores a lost surface first. E_FAIL for a
// missing bitmap or surface, DDERR_INVALIDRECT for a part outside the bitmap, otherwise the
// result of locking the surface.
HRESULT CopyBitmapToSurface(platform::Surface* surface, const platform::BmpImage* bitmap, int x,
                            int y, int dx, int dy);
// The raw pixel value colour rgb has on surface; CLR_INVALID when the surface is missing or
// cannot be locked. CLR_INVALID as rgb gives the raw value of pixel (0, 0).
uint32_t ColorMatch(platform::Surface* surface, COLORREF rgb);
// Sets the source colour key of surface to ColorMatch(surface, rgb).
HRESULT SetSurfaceColorKey(platform::Surface* surface, COLORREF rgb);
