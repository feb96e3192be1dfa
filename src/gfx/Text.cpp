/*
 * Draws the shadowed text and rounded shapes by building a platform::Canvas over the given
 * surface. Each call makes a fresh canvas, so its pen, brush and font are set anew every time.
 */
#include "gfx/Text.h"

#include "platform/Canvas.h"

void DrawShadowText(int32_t X, int32_t Y, int32_t Height, int32_t Width, std::string_view Text,
                    platform::Surface* Surface, COLORREF Color) {
  if (!Surface || Text.empty()) return;
  platform::Canvas canvas(*Surface);
  if (!canvas.Ok()) return;
  canvas.SelectFont({Height, Width, 800, platform::kGameFace});
  canvas.SetTextColor(kShadowColor);
  // The shadow is drawn first, so the coloured text drawn one pixel up and left of it lands on
  // top.
  canvas.TextOut(X + 1, Y + 1, Text);
  canvas.SetTextColor(Color);
  canvas.TextOut(X, Y, Text);
}

void DrawRoundFrame(int32_t X, int32_t Y, int32_t W, int32_t H, COLORREF Color,
                    platform::Surface* Surface) {
  if (!Surface) return;
  platform::Canvas canvas(*Surface);
  canvas.SelectPen(1, Color);
  canvas.SelectHollowBrush();
  canvas.RoundRect(X, Y, X + W, Y + H, 5, 5);
}

void FillRoundBox(int32_t X, int32_t Y, int32_t W, int32_t H, COLORREF Color,
                  platform::Surface* Surface) {
  if (!Surface) return;
  platform::Canvas canvas(*Surface);
  canvas.SelectPen(1, Color);
  canvas.SelectSolidBrush(Color);
  canvas.RoundRect(X, Y, X + W, Y + H, 1, 1);
}
