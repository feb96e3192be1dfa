// Text and simple shapes drawn straight onto a surface: the game's shadowed text, rounded
// frames and boxes, and the strict point-in-rectangle tests of every hover and hit test.
#pragma once

#include <cstdint>
#include <string_view>

#include "gfx/Palette.h"
#include "platform/Surface.h"
#include "platform/Types.h"

// Text at (X, Y) (top-left of the cell) in the game's typeface, extra bold, with its shadow
// one pixel right and down. Height is the cell height and Width the average character
// width, in pixels. The shadow is always kShadowColor (gfx/Palette.h). Nothing is drawn on a
// lost or locked surface or for an empty text.
void DrawShadowText(int32_t X, int32_t Y, int32_t Height, int32_t Width, std::string_view Text,
                    platform::Surface* Surface, COLORREF Color);
inline void DrawShadowText(int32_t X, int32_t Y, int32_t Height, int32_t Width,
                           std::string_view Text, const platform::SurfacePtr& Surface,
                           COLORREF Color) {
  DrawShadowText(X, Y, Height, Width, Text, Surface.get(), Color);
}

// One-pixel outline of (X, Y)-(X + W, Y + H) with slightly rounded corners.
void DrawRoundFrame(int32_t X, int32_t Y, int32_t W, int32_t H, COLORREF Color,
                    platform::Surface* Surface);
inline void DrawRoundFrame(int32_t X, int32_t Y, int32_t W, int32_t H, COLORREF Color,
                           const platform::SurfacePtr& Surface) {
  DrawRoundFrame(X, Y, W, H, Color, Surface.get());
}

// The same rectangle filled and outlined in Color: a box of one colour.
void FillRoundBox(int32_t X, int32_t Y, int32_t W, int32_t H, COLORREF Color,
                  platform::Surface* Surface);
inline void FillRoundBox(int32_t X, int32_t Y, int32_t W, int32_t H, COLORREF Color,
                         const platform::SurfacePtr& Surface) {
  FillRoundBox(X, Y, W, H, Color, Surface.get());
}

// Strictly inside: a point on any edge, the left and top ones included, is outside.
constexpr bool IsInside(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t X,
                        int32_t Y) {
  return X > Left && Y > Top && X < Right && Y < Bottom;
}
constexpr bool IsInsideRect(const TRect& R, int16_t X, int16_t Y) {
  return IsInside(R.Left, R.Top, R.Right, R.Bottom, X, Y);
}
