// A device-context-like drawing object on a surface: fonts chosen by cell height, average
// character width, weight and face; transparent text; text extent; pens, brushes,
// rectangles, rounded rectangles and lines with the usual pixel rules (right and bottom
// edges exclusive). Glyphs come from FreeType (anti-aliased) and are cached across calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/FontRequest.h"
#include "platform/Surface.h"
#include "platform/Types.h"

namespace platform {

class Canvas {
 public:
  // Takes the surface for drawing. Ok() is false when the surface is lost or locked, and
  // then every call does nothing (text extent gives 0 x 0).
  explicit Canvas(Surface& surface);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  bool Ok() const;

  void SelectFont(const FontSpec& font);
  void SetTextColor(COLORREF color);
  // Text with its top-left cell corner at (x, y), background left as it is.
  void TextOut(int x, int y, std::string_view text);
  TSize TextExtent(std::string_view text);
  // The extent of a text in a font without any surface: a font's metrics do not depend on
  // the surface it draws on.
  static TSize MeasureText(const FontSpec& font, std::string_view text);

  void SelectPen(int width, COLORREF color);  // solid pen
  void SelectNullPen();
  void SelectSolidBrush(COLORREF color);
  void SelectHollowBrush();

  void Rectangle(int left, int top, int right, int bottom);
  void RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace platform
