// Basic value types shared by the platform layer and the program: rectangles, points,
// colours and the result codes of surface operations.
#pragma once

#include <cstdint>

// Rectangle with exclusive Right and Bottom edges, 32-bit signed.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

struct TPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSize {
  int32_t cx = 0, cy = 0;
  bool operator==(const TSize&) const = default;
};

// Colour as the drawing calls take it: 0x00BBGGRR.
using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
// Surface pixels are 0x00RRGGBB words in memory.
constexpr uint32_t ColorToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF PixelToColor(uint32_t p) { return ColorToPixel(p); }

// The key colour of every image: magenta.
constexpr COLORREF KEY_COLOR = RGB(255, 0, 255);
constexpr uint32_t KEY_PIXEL = 0x00FF00FF;

using HRESULT = int32_t;
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = int32_t(0x80004005);
constexpr HRESULT DDERR_INVALIDPARAMS = int32_t(0x80070057);
constexpr HRESULT DDERR_INVALIDRECT = int32_t(0x88760096);
constexpr HRESULT DDERR_SURFACELOST = int32_t(0x887601C2);
constexpr HRESULT DDERR_SURFACEBUSY = int32_t(0x887601AE);
constexpr HRESULT DDERR_NOTLOCKED = int32_t(0x887601CC);
constexpr HRESULT DDERR_WASSTILLDRAWING = int32_t(0x8876021C);
constexpr HRESULT DDERR_OUTOFMEMORY = int32_t(0x8007000E);
constexpr HRESULT E_FAIL = int32_t(0x80004005);
inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
