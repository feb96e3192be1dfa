// Test helpers: the pictures of the generated pack Data/Data.pp (the tests run in the game's
// run folder) put together the way the screens draw them, and the relative luminance and
// contrast ratio by which texts are judged against them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "platform/Display.h"
#include "platform/Surface.h"

namespace screen_art {

// Relative luminance of a 0x00RRGGBB pixel: the sRGB channels made linear and weighted as
// the eye weighs them (0 black .. 1 white).
inline double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double Luminance(uint32_t pixel) {
  return 0.2126 * Linear(int(pixel >> 16) & 0xFF) + 0.7152 * Linear(int(pixel >> 8) & 0xFF) +
         0.0722 * Linear(int(pixel) & 0xFF);
}
inline double LuminanceOf(COLORREF color) { return Luminance(ColorToPixel(color)); }
// Contrast ratio of two luminances: 1 (none) .. 21 (black on white), in either order.
inline double Contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// What lies behind a text: the pictures a screen draws before its texts.
enum class Ground {
  Black,         // the intro: nothing but the cleared back surface
  Sea,           // the game: the sea tiles under the top panel
  Menu,          // the menu background
  Options,       // the menu background and the options panel
  Scores,        // the menu background and the high-score panel
  Help,          // the menu background and the help panel
  MenuDialog,    // the exit question over the menu background
  ScoresDialog,  // the clear-table question over the high-score screen
  SeaDialog,     // name entry, send question, connection failure, "Please wait..."
  GameDialog,    // the quit-game question over the game
};

// Loads pack pictures on demand and composes grounds onto 800 x 600 surfaces.
class ScreenArt {
 public:
  // Pack picture `index` as the loader gives it; fails the test when it cannot be read.
  platform::Surface& Picture(int index) {
    auto& slot = pictures_[index];
    if (!slot) slot = LoadPackImage(dd_, kPackFileName, uint8_t(index));
    EXPECT_TRUE(slot) << "pack picture " << index;
    if (!slot) slot = std::make_shared<platform::Surface>(1, 1);
    return *slot;
  }

  // An opaque copy of a picture, as the screens draw their backgrounds and panels.
  void Put(platform::Surface& to, int index, int x, int y) {
    to.BltFast(x, y, &Picture(index), nullptr,
               platform::BLTFAST_NOCOLORKEY | platform::BLTFAST_WAIT);
  }

  // The sea background: the tile in five columns and seven rows below the top band (the
  // last row lies past the screen and is refused, as on screen), then the top panel.
  void PutSea(platform::Surface& to) {
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 7; ++r) Put(to, 62, 200 * c, 72 + 88 * r);
    Put(to, 63, 0, 0);
  }

  std::unique_ptr<platform::Surface> Compose(Ground g) {
    auto s = std::make_unique<platform::Surface>(kScreenWidth, kScreenHeight);  // black
    switch (g) {
      case Ground::Black: break;
      case Ground::Sea: PutSea(*s); break;
      case Ground::Menu: Put(*s, 40, 0, 0); break;
      case Ground::Options:
        Put(*s, 40, 0, 0), Put(*s, 47, kOptionsPanelPos.X, kOptionsPanelPos.Y);
        break;
      case Ground::Scores:
        Put(*s, 40, 0, 0), Put(*s, 50, kScorePanelPos.X, kScorePanelPos.Y);
        break;
      case Ground::Help: Put(*s, 40, 0, 0), Put(*s, 53, kHelpPanelPos.X, kHelpPanelPos.Y); break;
      case Ground::MenuDialog: Put(*s, 40, 0, 0), PutDialog(*s); break;
      case Ground::ScoresDialog:
        Put(*s, 40, 0, 0), Put(*s, 50, kScorePanelPos.X, kScorePanelPos.Y), PutDialog(*s);
        break;
      case Ground::SeaDialog:
      case Ground::GameDialog: PutSea(*s), PutDialog(*s); break;
    }
    return s;
  }

  const platform::Surface& Of(Ground g) {
    auto& slot = grounds_[g];
    if (!slot) slot = Compose(g);
    return *slot;
  }

 private:
  void PutDialog(platform::Surface& to) { Put(to, 59, kDialogPos.X, kDialogPos.Y); }

  platform::DisplayDevice dd_;
  std::map<int, platform::SurfacePtr> pictures_;
  std::map<Ground, std::unique_ptr<platform::Surface>> grounds_;
};

}  // namespace screen_art
