// Captions in the game's typeface: glyph coverage comes from the platform text service
// and is turned into a mask, so text takes the same gradients, outlines and glows as the
// rest of the painting.
#pragma once

#include <string>

#include "pictures/Paint.h"

namespace art {

struct Font {
  int Height = 24;
  int Width = 0;  // average character width; 0 keeps the face's proportions
  int Weight = 700;
};

struct TextSize {
  int w = 0, h = 0;
};
TextSize MeasureText(const Font& f, const std::string& text);
// Coverage of the text with its top-left cell corner at (x, y).
Mask TextMask(const Font& f, const std::string& text, int x, int y);

struct TextStyle {
  Shader fill = Solid(Color{1, 1, 1, 1});
  Color outline{0, 0, 0, 0};  // alpha 0: none
  float outlineWidth = 0;
  Color glow{0, 0, 0, 0};  // soft halo around the letters
  int glowRadius = 0;
  Color shadow{0, 0, 0, 0};  // soft drop shadow
  int shadowDx = 2, shadowDy = 2, shadowBlur = 1;
  float bevel = 0;  // rim light on the letters
};
void DrawText(Layer& l, const Font& f, const std::string& text, int x, int y, const TextStyle& s);

}  // namespace art
