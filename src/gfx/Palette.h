// The program's named colours, as the drawing calls take them (COLORREF 0x00BBGGRR).
//
// Every text, frame and bar of the screens is drawn in one of these fixed colours. The asset
// generator paints with the same values wherever a picture has to match them (captions in the
// look of the drawn texts) or has to stand behind them (the sea under the yellow banners and
// the dark-blue "Pause", the panels under the high-score rows, the fields under orange text),
// so the two cannot drift apart. The contrast test in tests/gfx checks every text of the
// screens against the pictures behind it in these colours.
#pragma once

#include "platform/Types.h"

constexpr COLORREF kShadowColor = RGB(52, 109, 175);  // shadow of every shadowed text
constexpr COLORREF kDarkBlue = RGB(0, 51, 153);       // dialogs, pause, table, captions, frames
constexpr COLORREF kOrange = RGB(255, 153, 0);        // lit captions, edit text, first table row
constexpr COLORREF kIntroOrange = RGB(255, 162, 22);  // intro title
constexpr COLORREF kBlue = RGB(0, 0, 255);            // intro subtitle
constexpr COLORREF kRed = RGB(255, 0, 0);             // connection failure texts, enemy hit points
constexpr COLORREF kYellow = RGB(243, 243, 0);        // level banner and "Game Over"
constexpr COLORREF kWhite = RGB(255, 255, 255);       // heads-up display numbers
constexpr COLORREF kBlack = RGB(0, 0, 0);             // health-bar frame, shadow of edit text

static_assert(kShadowColor == 0xAF6D34 && kDarkBlue == 0x993300 && kOrange == 0x0099FF &&
              kIntroOrange == 0x16A2FF && kBlue == 0xFF0000 && kRed == 0x0000FF &&
              kYellow == 0x00F3F3);
