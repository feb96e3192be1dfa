// What the text of a Canvas asks for: a face by name, a cell height, an average character
// width and a weight. The font cache finds and sizes the face; the Canvas draws with it.
#pragma once

#include <string>

namespace platform {

// The game's typeface. When it is not installed, fontconfig's "Leckerli One" stands in for
// it, and failing that whatever face fontconfig offers.
inline constexpr const char* kGameFace = "Cranberry Cyr";

struct FontSpec {
  int Height = 0;    // character cell height in pixels (ascent + descent)
  int Width = 0;     // average character width in pixels; 0 = the face's own proportions
  int Weight = 400;  // 100..900; 700 bold, 800 extra bold
  std::string Face;  // family name asked of fontconfig
};

}  // namespace platform
