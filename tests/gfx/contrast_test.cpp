// Every text the screens draw, in its fixed colour, against the pictures of the generated
// pack that lie behind it: the contrast ratio of the text colour to the mean luminance of the
// ground under the text's extent must reach 2.5 : 1. The frames the screens draw (weapon
// selection, health bar, option underlines, field frames) are held to the same ratio against
// the ground their pen covers. The tests print their tables (run scripts/contrast.sh to see
// them), with the ratio that the darkest or brightest tenth of the ground still gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/Palette.h"
#include "gfx/ScreenArt.h"
#include "platform/Canvas.h"

using screen_art::Contrast;
using screen_art::Ground;
using screen_art::Luminance;
using screen_art::LuminanceOf;

namespace {

constexpr double kLeast = 2.5;
// Orange texts on the dialog box share their spots with dark-blue and red texts of the other
// dialogs, and each answer caption is drawn in orange and in dark blue by turns. No ground
// gives orange (luminance 0.44) and dark blue (0.047) 2.5 : 1 together: the best both reach is
// 2.25 : 1, on a ground of luminance 0.17, where red falls to 1.2 : 1. The dialog's paper is
// near white instead, which gives dark blue about 10 : 1, red about 3.8 : 1 and orange about
// 2.05 : 1 (2.14 : 1 is orange's best against pure white).
constexpr double kOrangeOnDialog = 2.0;

const char* NameOf(Ground g) {
  switch (g) {
    case Ground::Black: return "black";
    case Ground::Sea: return "sea+panel";
    case Ground::Menu: return "menu";
    case Ground::Options: return "options";
    case Ground::Scores: return "scores";
    case Ground::Help: return "help";
    case Ground::MenuDialog: return "dialog/menu";
    case Ground::ScoresDialog: return "dialog/scores";
    case Ground::SeaDialog: return "dialog/sea";
    case Ground::GameDialog: return "dialog/game";
  }
  return "?";
}

const char* NameOf(COLORREF c) {
  switch (c) {
    case kDarkBlue: return "dark blue";
    case kOrange: return "orange";
    case kIntroOrange: return "intro orange";
    case kBlue: return "blue";
    case kRed: return "red";
    case kYellow: return "yellow";
    case kWhite: return "white";
    case kBlack: return "black";
  }
  return "?";
}

// One text of one screen: what it says (a typical value where it shows a number or a name),
// where its cell's top-left corner lies, its cell height and average character width, its
// colour and weight, and what lies behind it.
struct ScreenText {
  std::string screen;
  std::string text;
  int x, y, height, width;
  COLORREF color;
  Ground ground;
  int weight = 800;       // DrawShadowText; the edit fields use 700
  double least = kLeast;  // the ratio the text must reach
};

std::vector<ScreenText> AllTexts() {
  // Edit fields draw their text 2 pixels right of the frame's left edge, at its top.
  const int nameX = 236 + 2, nameY = 280, optionX = kOptionEditRect.Left + 2,
            optionY = kOptionEditRect.Top;
  std::vector<ScreenText> t = {
      // The intro draws on the cleared (black) back surface: no picture can help "present",
      // whose pure blue reaches only 2.44 : 1 against black.
      {"0 intro", "Zentrovo", 120, 284, 58, 54, kIntroOrange, Ground::Black},
      {"0 intro", "present", 260, 326, 40, 30, kBlue, Ground::Black, 800, 2.4},
      // The game: banners on the sea, the pause text on the frozen game, the HUD numbers.
      {"2 game", "Level 12", 350, 300, 32, 20, kYellow, Ground::Sea},
      {"2 game", "Enemies to kill: 55", 310, 332, 24, 12, kYellow, Ground::Sea},
      {"2 game", "STORM OF HARBOUR", 240, 332, 32, 16, kYellow, Ground::Sea},
      {"2 game", "Need kill: 15", 350, 364, 24, 12, kYellow, Ground::Sea},
      {"2 game", "Game Over", 310, 300, 32, 20, kYellow, Ground::Sea},
      {"2 game", "999", 592, 20, 16, 5, kWhite, Ground::Sea},
      {"2 game", "12", 72, 10, 42, 24, kWhite, Ground::Sea},
      {"2 game", "1234567", 180, 32, 24, 18, kWhite, Ground::Sea},
      {"33 pause", "Pause", 350, 300, 32, 20, kDarkBlue, Ground::Sea},
      // Questions on the dialog box.
      {"7 exit", "Exit game?", 250, 260, 42, 30, kDarkBlue, Ground::MenuDialog},
      {"8 clear", "Do you want to clear", 235, 250, 24, 14, kDarkBlue, Ground::ScoresDialog},
      {"8 clear", "the High Score Table?", 235, 280, 24, 14, kDarkBlue, Ground::ScoresDialog},
      {"34 name", "Your score is 123456", 270, 232, 24, 14, kDarkBlue, Ground::SeaDialog},
      {"34 name", "Please enter your name", 230, 254, 20, 14, kDarkBlue, Ground::SeaDialog},
      {"34 name", "MAXIMILIAN", nameX, nameY, 32, 20, kOrange, Ground::SeaDialog, 700,
       kOrangeOnDialog},
      {"35 send", "Send the result to", 254, 252, 24, 15, kDarkBlue, Ground::SeaDialog},
      {"35 send", "world's highscores page?", 216, 282, 24, 15, kDarkBlue, Ground::SeaDialog},
      {"36 quit", "Exit game?", 250, 260, 42, 30, kDarkBlue, Ground::GameDialog},
      {"38 failed", "Can not connect to", 254, 252, 24, 15, kRed, Ground::SeaDialog},
      {"38 failed", "server! Repeat?", 290, 282, 24, 15, kRed, Ground::SeaDialog},
      {"39 wait", "Please wait...", 290, 282, 24, 16, kDarkBlue, Ground::SeaDialog},
      // The options text field.
      {"3 options", "GREETINGS", optionX, optionY, 32, 20, kOrange, Ground::Options, 700},
  };
  // The captions of the two dialog button pairs, each in both its looks.
  struct Caption {
    const char* text;
    TPoint at;
  };
  for (const Caption& c : {Caption{"Yes", {280, 340}}, Caption{"No", {460, 340}},
                           Caption{"Ok", {280, 340}}, Caption{"Cancel", {395, 340}}})
    for (COLORREF color : {kOrange, kDarkBlue})
      t.push_back({"dialogs", c.text, c.at.X, c.at.Y, 46, 20, color, Ground::SeaDialog, 800,
                   color == kOrange ? kOrangeOnDialog : kLeast});
  // The high-score table: the first row in orange, the others in dark blue.
  for (int r = 0; r < 10; ++r) {
    const int y = 224 + 26 * r;
    const COLORREF color = r == 0 ? kOrange : kDarkBlue;
    t.push_back({"4 scores", std::to_string(r + 1), 67, y, 24, 16, color, Ground::Scores});
    t.push_back({"4 scores", "Anonymous", 126, y, 24, 14, color, Ground::Scores});
    t.push_back(
        {"4 scores", std::to_string((10 - r) * 100), 430, y, 24, 16, color, Ground::Scores});
  }
  return t;
}

struct Measured {
  int pixels = 0;     // ground pixels measured
  double ground = 0;  // their mean luminance
  double mean = 0;    // contrast of the colour to that mean
  double worst = 0;   // contrast the least favourable tenth of the ground pixels still gives
};

// Contrast of colour `color` against the pixels of `ground` inside `box` (clipped to the
// screen) for which `covered` holds.
template <typename Covered>
Measured Measure(const platform::Surface& ground, TRect box, COLORREF color, Covered covered) {
  box.Left = std::max(box.Left, 0);
  box.Top = std::max(box.Top, 0);
  box.Right = std::min(box.Right, ground.Width());
  box.Bottom = std::min(box.Bottom, ground.Height());
  Measured m;
  const double text = LuminanceOf(color);
  std::vector<double> ratios;
  double sum = 0;
  for (int y = box.Top; y < box.Bottom; ++y)
    for (int x = box.Left; x < box.Right; ++x) {
      if (!covered(x, y)) continue;
      const double l = Luminance(ground.Pixel(x, y));
      sum += l;
      ratios.push_back(Contrast(text, l));
    }
  m.pixels = int(ratios.size());
  if (ratios.empty()) return m;
  m.ground = sum / double(ratios.size());
  m.mean = Contrast(text, m.ground);
  std::sort(ratios.begin(), ratios.end());
  m.worst = ratios[ratios.size() / 10];
  return m;
}

// A text is judged against the ground under its extent.
Measured MeasureText(screen_art::ScreenArt& art, const ScreenText& t) {
  const TSize extent =
      platform::Canvas::MeasureText({t.height, t.width, t.weight, platform::kGameFace}, t.text);
  return Measure(art.Of(t.ground), {t.x, t.y, t.x + extent.cx, t.y + extent.cy}, t.color,
                 [](int, int) { return true; });
}

// A frame drawn as the outline of a rectangle (exclusive right and bottom) with a pen of a
// width, and the ground it is drawn on.
struct ScreenFrame {
  std::string screen;
  std::string what;
  TRect rect;
  int pen;
  COLORREF color;
  Ground ground;
};

std::vector<ScreenFrame> AllFrames() {
  std::vector<ScreenFrame> f;
  for (int w = 0; w < kWeaponCount; ++w)
    f.push_back({"2 game",
                 "weapon " + std::to_string(w) + " frame",
                 {616 + kWeaponIconSpacing * w, 6, 616 + kWeaponIconSpacing * w + 35, 57},
                 1,
                 kDarkBlue,
                 Ground::Sea});
  f.push_back({"2 game",
               "health bar frame",
               {442, 35, 442 + kHealthBarWidth, 35 + kHealthBarHeight},
               1,
               kBlack,
               Ground::Sea});
  for (int r = 0; r < 3; ++r) {
    const TRect on = kOptionOnRects[r], off = kOptionOffRects[r];
    f.push_back({"3 options",
                 "row " + std::to_string(r) + " underline",
                 {on.Left - 2, off.Bottom + 4, off.Right + 5, off.Bottom + 5},
                 2,
                 kDarkBlue,
                 Ground::Options});
  }
  f.push_back({"3 options", "text field frame", kOptionEditRect, 3, kDarkBlue, Ground::Options});
  f.push_back(
      {"34 name", "name field frame", {236, 280, 564, 314}, 3, kDarkBlue, Ground::SeaDialog});
  return f;
}

// A frame is judged against the ground its pen covers: a pen of width p reaches (p - 1) / 2
// pixels outside the rectangle's outline and p / 2 inside it.
Measured MeasureFrame(screen_art::ScreenArt& art, const ScreenFrame& f) {
  const int out = (f.pen - 1) / 2, in = f.pen / 2;
  const TRect outer{f.rect.Left - out, f.rect.Top - out, f.rect.Right + out, f.rect.Bottom + out};
  const TRect inner{f.rect.Left + in + 1, f.rect.Top + in + 1, f.rect.Right - in - 1,
                    f.rect.Bottom - in - 1};
  return Measure(art.Of(f.ground), outer, f.color, [&inner](int x, int y) {
    return !(x >= inner.Left && x < inner.Right && y >= inner.Top && y < inner.Bottom);
  });
}

TEST(TextContrast, EveryScreenTextStandsOutFromThePictureBehindIt) {
  screen_art::ScreenArt art;
  std::printf("%-10s %-24s %-12s %-13s %7s %7s %7s\n", "screen", "text", "colour", "ground",
              "ground L", "ratio", "worst10%");
  for (const ScreenText& t : AllTexts()) {
    const Measured m = MeasureText(art, t);
    std::printf("%-10s %-24s %-12s %-13s %7.3f %7.2f %7.2f\n", t.screen.c_str(), t.text.c_str(),
                NameOf(t.color), NameOf(t.ground), m.ground, m.mean, m.worst);
    SCOPED_TRACE(t.screen + ": \"" + t.text + "\" in " + NameOf(t.color));
    ASSERT_GT(m.pixels, 100);
    EXPECT_GE(m.mean, t.least);
  }
}

TEST(FrameContrast, EveryFrameStandsOutFromThePictureUnderIt) {
  screen_art::ScreenArt art;
  std::printf("%-10s %-24s %-12s %-13s %7s %7s %7s\n", "screen", "frame", "colour", "ground",
              "ground L", "ratio", "worst10%");
  for (const ScreenFrame& f : AllFrames()) {
    const Measured m = MeasureFrame(art, f);
    std::printf("%-10s %-24s %-12s %-13s %7.3f %7.2f %7.2f\n", f.screen.c_str(), f.what.c_str(),
                NameOf(f.color), NameOf(f.ground), m.ground, m.mean, m.worst);
    SCOPED_TRACE(f.screen + ": " + f.what);
    ASSERT_GT(m.pixels, 20);
    EXPECT_GE(m.mean, kLeast);
  }
}

}  // namespace
