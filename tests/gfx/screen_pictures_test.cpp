// The screens put together from the generated pack with their texts, captions and widgets
// in their real colours, written as BMP files for people to look at. Disabled in the normal
// run; scripts/contrast.sh runs it and says where the pictures are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfx/DXCtrl.h"
#include "gfx/Palette.h"
#include "gfx/ScreenArt.h"
#include "gfx/Text.h"
#include "platform/Canvas.h"
#include "support/BmpFixtures.h"

using platform::Surface;
using screen_art::Ground;

namespace {

// Relative folder name, so the pictures land under the working directory the test runs in; the
// test creates it before writing anything.
constexpr const char* kFolder = "screen-pictures";

// Blits one pack picture with its source colour key, so key pixels leave the ground showing
// through; part, when given, cuts a sub-rectangle such as one frame of a strip.
void Keyed(screen_art::ScreenArt& art, Surface& to, int index, int x, int y,
           const TRect* part = nullptr) {
  to.BltFast(x, y, &art.Picture(index), part,
             platform::BLTFAST_SRCCOLORKEY | platform::BLTFAST_WAIT);
}

// The heads-up display over the top panel: weapon icons with the selection frame on weapon
// 1, three lives, a health bar at 70 and the three numbers.
void Hud(screen_art::ScreenArt& art, Surface& s) {
  // Each weapon icon is cut from one shared pack picture by WeaponIconRect and placed
  // kWeaponIconSpacing apart from x 616, all at y 6.
  for (int i = 0; i < kWeaponCount; ++i) {
    const TRect cut = WeaponIconRect(i);
    Keyed(art, s, kPackWeaponIcons, 616 + kWeaponIconSpacing * i, 6, &cut);
  }
  // The 35 x 51 selection frame uses the same x formula with index 1, so it lines up with the
  // second icon drawn above.
  DrawRoundFrame(616 + kWeaponIconSpacing * 1, 6, 35, 51, kDarkBlue, &s);
  // Three life icons 23 pixels apart, at x 342, 365 and 388.
  for (int i = 0; i < 3; ++i) Keyed(art, s, kPackLifeIcon, 342 + 23 * i, 21);
  // Cuts the first 86 columns of the fill picture; it is drawn without the colour key, so the
  // whole cut is opaque.
  const TRect fill{0, 0, 86, kHealthBarHeight};
  s.BltFast(442, 35, &art.Picture(kPackHealthFill), &fill, platform::BLTFAST_WAIT);
  // Drawn after the fill so the black border stays on top of it.
  DrawRoundFrame(442, 35, kHealthBarWidth, kHealthBarHeight, kBlack, &s);
  DrawShadowText(592, 20, 16, 5, "100", &s, kWhite);
  DrawShadowText(72, 10, 42, 24, "12", &s, kWhite);
  DrawShadowText(180, 32, 24, 18, "1234567", &s, kWhite);
}

// Draws two same-sized captions; firstLit decides which one is orange, and the other is always
// dark blue, so exactly one looks selected.
void Captions(Surface& s, const char* first, TPoint firstAt, const char* second, TPoint secondAt,
              bool firstLit) {
  DrawShadowText(firstAt.X, firstAt.Y, 46, 20, first, &s, firstLit ? kOrange : kDarkBlue);
  DrawShadowText(secondAt.X, secondAt.Y, 46, 20, second, &s, firstLit ? kDarkBlue : kOrange);
}

// Draws an edit box as it looks while it has focus and is being typed in. TextLength is taken from
// the string, cast to 8 bits.
void Edit(Surface& s, const TRect& rect, const std::string& text) {
  TDDEdit edit;
  edit.Rect = rect;
  edit.Highlighted = edit.Editing = true;
  edit.Text = text;
  edit.TextLength = uint8_t(text.size());
  edit.Draw(&s);
}

// Copies the surface's size and pixels into a fixture picture and writes it as
// "<kFolder>/<name>.bmp" with the default encoding.
void Write(const Surface& s, const std::string& name) {
  fixtures::Picture p;
  p.w = s.Width();
  p.h = s.Height();
  p.pixels = s.Pixels();
  fixtures::WriteFile(std::string(kFolder) + "/" + name + ".bmp",
                      fixtures::EncodeBmp(p, fixtures::Encoding{}));
}

}  // namespace

// The DISABLED_ prefix makes gtest skip this test unless it is run with
// --gtest_also_run_disabled_tests.
TEST(ScreenPictures, DISABLED_WriteForReview) {
  std::filesystem::create_directories(kFolder);
  screen_art::ScreenArt art;
  using Draw = std::function<void(Surface&)>;
  // Cuts the first frame of the player ship strip; two game screens share it.
  const TRect shipFrame{0, 0, kPlayerShipFrameWidth, kPlayerShipFrameHeight};
  // Each entry pairs a file name with the ground to compose and a lambda that draws over it. The
  // lambdas capture art and shipFrame by reference, which holds because they only run in the loop
  // below.
  const std::vector<std::pair<std::string, std::pair<Ground, Draw>>> screens = {
      {"game-banner",
       {Ground::Sea,
        [&](Surface& s) {
          // Blit order matters: later pictures cover earlier ones, and the HUD goes last so it
          // stays on top.
          Keyed(art, s, 13, 0, 180);
          Keyed(art, s, 15, 290, 260);
          Keyed(art, s, 11, 300, 510, &shipFrame);
          DrawShadowText(350, 300, 32, 20, "Level 10", &s, kYellow);
          DrawShadowText(310, 332, 24, 12, "Enemies to kill: 50", &s, kYellow);
          Hud(art, s);
        }}},
      {"game-harbour",
       {Ground::Sea,
        [&](Surface& s) {
          Keyed(art, s, 12, 0, 72);
          Keyed(art, s, 2, 500, 400);
          DrawShadowText(350, 300, 32, 20, "Level 3", &s, kYellow);
          DrawShadowText(240, 332, 32, 16, "STORM OF HARBOUR", &s, kYellow);
          DrawShadowText(350, 364, 24, 12, "Need kill: 15", &s, kYellow);
          Hud(art, s);
        }}},
      {"game-harbour-aircraft",
       {Ground::Sea,
        [&](Surface& s) {
          // The gunship's four rotor frames over the quays, the containers, the tanks and the
          // sea; the other aircraft beside them for comparison.
          Keyed(art, s, 12, 0, 72);
          // Frame size comes from kUnitFrameSizes[8], the entry with the same index as pack
          // picture 8 used below.
          const int gw = kUnitFrameSizes[8].Width, gh = kUnitFrameSizes[8].Height;
          const TPoint gunships[] = {{120, 150}, {300, 100}, {470, 130},
                                     {730, 90},  {640, 180}, {220, 300}};
          for (int i = 0; i < 6; ++i) {
            // i % 4 cycles the four frames, so the six gunships show frames 0, 1, 2, 3, 0, 1; for
            // i = 5 the cut runs from gw to 2 gw.
            const TRect frame{gw * (i % 4), 0, gw * (i % 4 + 1), gh};
            Keyed(art, s, 8, gunships[i].X, gunships[i].Y, &frame);
          }
          Keyed(art, s, 7, 20, 140);
          Keyed(art, s, 10, 560, 240);
          Keyed(art, s, 9, 380, 330);
          Keyed(art, s, 11, 300, 510, &shipFrame);
          Hud(art, s);
        }}},
      {"game-effects",
       {Ground::Sea,
        [&](Surface& s) {
          // Every hit effect's frames 0, 3, 6, 9, 12 and 14 over the sea, one kind a row, and
          // the muzzle flash; the left half of the rows over a coast.
          Keyed(art, s, 13, 0, 250);
          for (int k = 0; k < kEffectKindCount; ++k)
            for (int i = 0; i < 6; ++i) {
              // Picks frames 0, 3, 6, 9, 12 and 15, with min clamping the last one to the strip's
              // final frame.
              const int f = std::min(3 * i, kEffectFrames - 1);
              const TRect frame{kEffectFrameSize * f, 0, kEffectFrameSize * (f + 1),
                                kEffectFrameSize};
              // One effect kind per row, rows 74 pixels apart from y 80, columns 70 pixels apart
              // from x 20.
              Keyed(art, s, kPackEffectFirst + k, 20 + 70 * i, 80 + 74 * k, &frame);
            }
          // Every third muzzle-flash frame; f / 3 turns frame 0, 3, 6 into columns 0, 1, 2 from x
          // 460.
          for (int f = 0; f < kMuzzleFlashFrames; f += 3) {
            const TRect frame{kEffectFrameSize * f, 0, kEffectFrameSize * (f + 1),
                              kEffectFrameSize};
            Keyed(art, s, kPackMuzzleFlash, 460 + 70 * (f / 3), 80, &frame);
          }
          Hud(art, s);
        }}},
      {"game-pause",
       {Ground::Sea,
        [&](Surface& s) {
          Keyed(art, s, 17, 592, 150);
          Keyed(art, s, 1, 120, 330);
          Keyed(art, s, 3, 420, 420);
          Keyed(art, s, 7, 380, 150);
          Hud(art, s);
          // Drawn after the HUD so the word sits over everything else.
          DrawShadowText(350, 300, 32, 20, "Pause", &s, kDarkBlue);
        }}},
      {"game-over",
       {Ground::Sea,
        [&](Surface& s) { DrawShadowText(310, 300, 32, 20, "Game Over", &s, kYellow); }}},
      {"exit-question",
       {Ground::MenuDialog,
        [&](Surface& s) {
          DrawShadowText(250, 260, 42, 30, "Exit game?", &s, kDarkBlue);
          // true lights the first caption, here "Yes".
          Captions(s, "Yes", {280, 340}, "No", {460, 340}, true);
        }}},
      {"clear-question",
       {Ground::ScoresDialog,
        [&](Surface& s) {
          DrawShadowText(235, 250, 24, 14, "Do you want to clear", &s, kDarkBlue);
          DrawShadowText(235, 280, 24, 14, "the High Score Table?", &s, kDarkBlue);
          // false lights the second caption, here "Cancel".
          Captions(s, "Ok", {280, 340}, "Cancel", {395, 340}, false);
        }}},
      {"name-entry",
       {Ground::SeaDialog,
        [&](Surface& s) {
          Captions(s, "Ok", {280, 340}, "Cancel", {395, 340}, true);
          DrawShadowText(270, 232, 24, 14, "Your score is 4520", &s, kDarkBlue);
          DrawShadowText(230, 254, 20, 14, "Please enter your name", &s, kDarkBlue);
          Edit(s, {236, 280, 564, 314}, "MAXIMILIAN");
          // Drawn last at the screen origin, so it lies over the captions, texts and edit box
          // drawn before it.
          art.Put(s, 63, 0, 0);
        }}},
      {"send-question",
       {Ground::SeaDialog,
        [&](Surface& s) {
          Captions(s, "Yes", {280, 340}, "No", {460, 340}, false);
          DrawShadowText(254, 252, 24, 15, "Send the result to", &s, kDarkBlue);
          DrawShadowText(216, 282, 24, 15, "world's highscores page?", &s, kDarkBlue);
          art.Put(s, 63, 0, 0);
        }}},
      {"send-failed",
       {Ground::SeaDialog,
        [&](Surface& s) {
          Captions(s, "Yes", {280, 340}, "No", {460, 340}, true);
          DrawShadowText(254, 252, 24, 15, "Can not connect to", &s, kRed);
          DrawShadowText(290, 282, 24, 15, "server! Repeat?", &s, kRed);
          art.Put(s, 63, 0, 0);
        }}},
      {"please-wait",
       {Ground::SeaDialog,
        [&](Surface& s) {
          DrawShadowText(290, 282, 24, 16, "Please wait...", &s, kDarkBlue);
          art.Put(s, 63, 0, 0);
        }}},
      {"main-menu",
       {Ground::Menu,
        [&](Surface& s) {
          // The button picture goes at the top-left corner of its button rectangle.
          art.Put(s, 41, kMainMenuButtonRects[0].Left, kMainMenuButtonRects[0].Top);
        }}},
      {"main-menu-exit",
       {Ground::Menu,
        [&](Surface& s) {
          art.Put(s, 46, kMainMenuButtonRects[5].Left, kMainMenuButtonRects[5].Top);
        }}},
      {"options",
       {Ground::Options,
        [&](Surface& s) {
          Keyed(art, s, 49, kOptionOnRects[0].Left, kOptionOnRects[0].Top);
          Keyed(art, s, 48, kOptionOnRects[1].Left, kOptionOnRects[1].Top);
          Keyed(art, s, 58, kOptionOffRects[2].Left, kOptionOffRects[2].Top);
          // A hollow brush with a 2-pixel dark-blue pen gives an outline only. Its top and bottom
          // are one pixel apart, just under option row 1, and it spans from 2 pixels left of that
          // row's "on" box to 5 pixels right of its "off" box.
          platform::Canvas c(s);
          c.SelectHollowBrush();
          c.SelectPen(2, kDarkBlue);
          c.Rectangle(kOptionOnRects[1].Left - 2, kOptionOffRects[1].Bottom + 4,
                      kOptionOffRects[1].Right + 5, kOptionOffRects[1].Bottom + 5);
        }}},
      {"options-edit",
       {Ground::Options,
        [&](Surface& s) {
          Keyed(art, s, 57, kOptionOffRects[0].Left, kOptionOffRects[0].Top);
          Keyed(art, s, 48, kOptionOnRects[1].Left, kOptionOnRects[1].Top);
          Keyed(art, s, 48, kOptionOnRects[2].Left, kOptionOnRects[2].Top);
          // Same edit-box drawing as the name entry, placed in the options screen's edit
          // rectangle.
          Edit(s, kOptionEditRect, "GREETINGS");
          art.Put(s, 54, kBackButtonRect.Left, kBackButtonRect.Top);
        }}},
      {"high-scores",
       {Ground::Scores,
        [&](Surface& s) {
          art.Put(s, 51, kScoreClearRect.Left, kScoreClearRect.Top);
          // The first name matches the one typed on the name-entry screen.
          const char* names[10] = {"MAXIMILIAN", "Anonymous", "Anonymous", "Anonymous",
                                   "Anonymous",  "Anonymous", "Anonymous", "Anonymous",
                                   "Anonymous",  "Anonymous"};
          for (int r = 0; r < 10; ++r) {
            // Rows are 26 pixels apart, so row 9 sits at y 458.
            const int y = 224 + 26 * r;
            // Only the top row is orange, marking it as the newest entry.
            const COLORREF c = r == 0 ? kOrange : kDarkBlue;
            DrawShadowText(67, y, 24, 16, std::to_string(r + 1), &s, c);
            DrawShadowText(126, y, 24, 14, names[r], &s, c);
            // Row 0 shows 4520, the score from the name-entry screen. The rest count down as (10 -
            // r) * 100, from 900 at r = 1 to 100 at r = 9.
            DrawShadowText(430, y, 24, 16, r == 0 ? "4520" : std::to_string((10 - r) * 100), &s, c);
          }
        }}},
      {"high-scores-world",
       {Ground::Scores,
        [&](Surface& s) { art.Put(s, 52, kScoreWorldRect.Left, kScoreWorldRect.Top); }}},
      {"help-back",
       {Ground::Help,
        [&](Surface& s) {
          // The help page goes first, then the button, so the button is drawn over the page.
          art.Put(s, 64, kHelpPagePos.X, kHelpPagePos.Y);
          art.Put(s, 54, kBackButtonRect.Left, kBackButtonRect.Top);
        }}},
      {"help-next",
       {Ground::Help,
        [&](Surface& s) {
          art.Put(s, 65, kHelpPagePos.X, kHelpPagePos.Y);
          art.Put(s, 56, kHelpNextRect.Left, kHelpNextRect.Top);
        }}},
      {"help-previous",
       {Ground::Help,
        [&](Surface& s) {
          art.Put(s, 68, kHelpPagePos.X, kHelpPagePos.Y);
          art.Put(s, 55, kHelpPrevRect.Left, kHelpPrevRect.Top);
        }}},
  };
  // Each screen is composed fresh from its ground, drawn by its lambda, then written; the failure
  // message names the screen.
  for (const auto& [name, screen] : screens) {
    auto s = art.Compose(screen.first);
    screen.second(*s);
    Write(*s, name);
    // Checks only that the file exists, not what is in it; the pictures are meant to be looked at.
    EXPECT_TRUE(std::filesystem::exists(std::string(kFolder) + "/" + name + ".bmp")) << name;
  }
}
