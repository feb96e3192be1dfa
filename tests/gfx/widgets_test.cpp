/*
 * Tests the menu widgets (image buttons, toggles, the name field, the health bar and the button
 * groups) by drawing them onto an 800 x 600 back surface filled with kBg, then checking pixels and
 * the number of click sounds. The fixture swaps the 30 menu images and game image 33 for solid
 * blocks whose colour encodes their slot, so DrawnAt can tell which image landed where. TearDown
 * puts the originals back. The widgets also read shared globals: MouseX, MouseY, Form1, the groups
 * built by CreateWidgets, and a manual clock. SetUp resets all of these, so each test starts with
 * the pointer at the origin, no main window and the clock at 50000.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "app/Main.h"
#include "audio/Sound.h"
#include "game/Game.h"
#include "gfx/DXCtrl.h"
#include "gfx/Graphics.h"
#include "gfx/Text.h"
#include "platform/Canvas.h"
#include "platform/Platform.h"

using platform::Surface;
using platform::SurfacePtr;

namespace {

// Differs from every ImagePixel value (0x010055 to 0x1E0055) and from kFill, so any pixel other
// than kBg was drawn by the widget under test.
constexpr uint32_t kBg = 0x203040;
constexpr uint32_t kFill = 0x00C000;  // health bar fill

SurfacePtr Solid(int w, int h, uint32_t pixel) {
  auto s = std::make_shared<Surface>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->SetPixel(x, y, pixel);
  // Setting the key lets blits skip KEY_PIXEL pixels; the toggle test relies on this when it
  // writes KEY_PIXEL into a marker's first column.
  s->SetColorKey(KEY_PIXEL);
  return s;
}

// Image k of the menu holder is a solid 8 x 6 block of colour 0x010000 * (k + 1) + 0x55.
uint32_t ImagePixel(int k) { return 0x010000u * uint32_t(k + 1) + 0x55u; }

}  // namespace

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 0; k < 30; ++k) {
      // Moved out rather than copied, so TearDown can move the originals back into their slots.
      savedMenu[k] = std::move(MenuImages[k]);
      MenuImages[k] = Solid(8, 6, ImagePixel(k));
    }
    savedBar = std::move(GameImages[33]);
    // A 123 x 17 fill block: 123 is the fill width HealthBarFillFollowsHealth expects at full
    // health.
    GameImages[33] = Solid(123, 17, kFill);
    back = Solid(800, 600, kBg);
    back->ClearColorKey();
    MouseX = MouseY = 0;
    Form1 = nullptr;
    // Without this, CreateWidgets would keep groups left by an earlier test, since a second load
    // keeps existing groups as they are.
    FreeWidgets();
    clock = platform::HeadlessClock();
    // A fixed start time; the caret test then steps the clock by exact amounts.
    clock->Set(50000);
  }
  void TearDown() override {
    FreeWidgets();
    form.reset();
    Form1 = nullptr;
    delete Game;
    Game = nullptr;
    for (int k = 0; k < 30; ++k) MenuImages[k] = std::move(savedMenu[k]);
    GameImages[33] = std::move(savedBar);
  }

  // A main window whose FMouseDriven the groups read.
  void UseForm(bool mouseDriven) {
    // Created once per test and published through the global Form1, which the groups consult;
    // later calls only change FMouseDriven.
    if (!form) {
      form = std::make_unique<TForm1>(platform::CurrentWindow());
      Form1 = form.get();
    }
    form->FMouseDriven = mouseDriven;
  }
  // Replaces the surface outright, so each check sees only the drawing done since this call.
  void Clear() { back = Solid(800, 600, kBg), back->ClearColorKey(); }
  bool DrawnAt(int x, int y, int image) const { return back->Pixel(x, y) == ImagePixel(image); }
  bool Untouched() const {
    for (uint32_t p : back->Pixels())
      if (p != kBg) return false;
    return true;
  }
  // Sound 0 is counted as the click. Tests compare differences against a count taken before the
  // action.
  static uint32_t Clicks() { return SoundPlayCount(0); }

  SurfacePtr savedMenu[30];
  SurfacePtr savedBar;
  SurfacePtr back;
  std::unique_ptr<TForm1> form;
  platform::ManualClock* clock = nullptr;
};

// ---- TDDButton, TDDToggleButton ----

TEST_F(Widgets, ButtonDrawsItsImageOnlyWhileHighlighted) {
  TDDButton b(TRect{100, 50, 200, 80}, 4);
  b.Draw(back);
  EXPECT_TRUE(Untouched());
  b.Highlighted = true;
  b.Draw(back);
  // The 8 x 6 image sits at the rect's top-left, covering x 100..107 and y 50..55; x 99 and x 108
  // lie just outside it.
  EXPECT_TRUE(DrawnAt(100, 50, 4));
  EXPECT_TRUE(DrawnAt(107, 55, 4));
  EXPECT_EQ(back->Pixel(99, 50), kBg);
  EXPECT_EQ(back->Pixel(108, 50), kBg);
  // An empty holder slot draws nothing.
  Clear();
  MenuImages[4].reset();
  b.Draw(back);
  EXPECT_TRUE(Untouched());
}

TEST_F(Widgets, ToggleShowsTheMarkerInForceAndTheUnderlineWhileHighlighted) {
  // Markers with a keyed-out first column.
  for (int k : {8, 18})
    for (int y = 0; y < 6; ++y) MenuImages[k]->SetPixel(0, y, KEY_PIXEL);
  // Same on and off rects as in the options screen. The underline spans from on.Left - 3 = 162 to
  // off.Right + 4 = 298.
  const TRect on{165, 299, 223, 313}, off{239, 299, 294, 311};
  const uint32_t line = ColorToPixel(kDarkBlue);
  for (bool checked : {true, false}) {
    for (bool highlighted : {true, false}) {
      Clear();
      TDDToggleButton t(on, off, 8, 18);
      t.Checked = checked;
      t.Highlighted = highlighted;
      t.Draw(back);
      SCOPED_TRACE(testing::Message() << "checked " << checked << " highlighted " << highlighted);
      EXPECT_EQ(DrawnAt(on.Left + 1, on.Top, 8), checked);
      EXPECT_EQ(DrawnAt(off.Left + 1, off.Top, 18), !checked);
      // Column 0 of the shown marker is KEY_PIXEL, so the background shows through there.
      EXPECT_EQ(back->Pixel(checked ? on.Left : off.Left, on.Top), kBg);  // key colour skipped
      // Underline: two rows just under the row, from left of the first choice to right of
      // the second.
      for (int y : {off.Bottom + 3, off.Bottom + 4}) {
        EXPECT_EQ(back->Pixel(on.Left - 3, y) == line, highlighted);
        EXPECT_EQ(back->Pixel(200, y) == line, highlighted);
        EXPECT_EQ(back->Pixel(off.Right + 4, y) == line, highlighted);
        EXPECT_EQ(back->Pixel(off.Right + 5, y), kBg);
      }
      int changed = 0;
      for (uint32_t p : back->Pixels()) changed += p != kBg;
      // One marker shows 7 x 6 = 42 pixels (its keyed first column is skipped). Highlighted adds
      // two rows of 299 - 162 = 137 pixels, giving 42 + 274 = 316 in total.
      EXPECT_EQ(changed, 7 * 6 + (highlighted ? 2 * (off.Right + 5 - (on.Left - 3)) : 0));
    }
  }
}

// ---- TDDEdit ----

TEST_F(Widgets, AddCharKeepsTheNameShortAndInsideItsFrame) {
  const platform::FontSpec font{32, 20, 700, platform::kGameFace};
  // Measures in the field's own font, so the limits below follow the face actually installed.
  auto width = [&](const std::string& s) { return platform::Canvas::MeasureText(font, s).cx; };
  // The longest run of "W" whose next "W" would reach 323 pixels in the name field.
  std::string wide;
  while (width(wide + "W") < 323) wide += "W";
  ASSERT_LT(wide.size(), 10u) << "the face is too narrow to show the width limit";

  struct Case {
    std::string before;
    char ch;
    std::string after;
    int right;
  };
  // Going by the expected results: '~' drops the last character (nothing happens on empty text),
  // '0' is refused, ten characters is the cap, and a character is refused once its text would come
  // too close to the right edge.
  const Case cases[] = {
      {"", '~', "", 564},
      {"", 'A', "A", 564},
      {"ABC", '~', "AB", 564},
      {"ABC", '0', "ABC", 564},
      {"", '0', "", 564},
      {"IIIIIIIIII", 'I', "IIIIIIIIII", 5000},  // ten characters are the most
      {"IIIIIIIII", 'I', "IIIIIIIIII", 5000},
      {wide, 'W', wide, 564},  // would reach 323 pixels of 328
      // The exact edge: refused when Left + E + 5 reaches Right, taken one pixel before.
      {"KOR", 'V', "KOR", 236 + width("KORV") + 5},
      {"KOR", 'V', "KORV", 236 + width("KORV") + 6},
  };
  for (const Case& c : cases) {
    TDDEdit e;
    e.Rect = TRect{236, 280, c.right, 314};
    e.Text = c.before;
    // TextLength is kept separately from Text, so both are seeded to agree before AddChar.
    e.TextLength = uint8_t(c.before.size());
    e.AddChar(c.ch);
    EXPECT_EQ(e.Text, c.after) << c.before << " + " << c.ch;
    EXPECT_EQ(e.TextLength, c.after.size()) << c.before << " + " << c.ch;
  }
}

TEST_F(Widgets, CaretBlinksEvery300msButShowsOnlyWhileEditing) {
  const uint32_t caret = ColorToPixel(kOrange);
  for (bool editing : {true, false}) {
    TDDEdit e;
    // Empty text in a frame from y 280 to 314: the caret row checked below, 297, is its middle.
    e.Rect = TRect{236, 280, 564, 314};
    e.Highlighted = true;
    e.Editing = editing;
    int shown = 0, toggles = 0;
    for (int frame = 0; frame < 8; ++frame) {
      // 301 ms passes the 300 ms blink period, so every draw flips the caret: 8 flips, of which 4
      // leave it on.
      clock->Advance(301);
      Clear();
      const bool was = e.CaretOn;
      e.Draw(back);
      toggles += e.CaretOn != was;
      // Empty text: the caret is the 3-pixel line 5 pixels right of the frame's left edge.
      const bool at = back->Pixel(236 + 5, 297) == caret && back->Pixel(236 + 4, 297) == caret &&
                      back->Pixel(236 + 6, 297) == caret;
      // CaretOn blinks whether or not editing, but it is painted only while Editing is set.
      EXPECT_EQ(at, e.CaretOn && editing);
      shown += at;
    }
    EXPECT_EQ(toggles, 8);
    EXPECT_EQ(shown, editing ? 4 : 0);
    // Within 300 ms the phase holds.
    const bool was = e.CaretOn;
    // Exactly 300 ms is not enough for a flip.
    clock->Advance(300);
    e.Draw(back);
    EXPECT_EQ(e.CaretOn, was);
  }
}

// ---- TDDProgress ----

TEST_F(Widgets, HealthBarFillFollowsHealth) {
  const int X = 442, Y = 35;
  int8_t health = 100;
  TDDProgress bar(X, Y, health);
  struct Case {
    int8_t health;
    int width;
  };
  // The fill scales 123 columns by health and truncates: 50 gives 61.5, so 61; 1 gives 1.23, so 1;
  // 0 and negative health give none.
  for (const Case c : {Case{100, 123}, Case{50, 61}, Case{1, 1}, Case{0, 0}, Case{-20, 0}}) {
    Clear();
    health = c.health;  // read at every draw
    bar.Draw(back);
    // Columns of the bar that show fill anywhere (the frame's rounded corners leave the fill
    // visible at the ends).
    int columns = 0;
    // Starts two columns left of X so that any fill drawn past the bar's ends would be counted
    // too.
    for (int x = X - 2; x < X + 126; ++x) {
      bool any = false;
      for (int y = Y; y < Y + 17; ++y) any = any || back->Pixel(x, y) == kFill;
      columns += any;
    }
    EXPECT_EQ(columns, c.width) << int(c.health);
    EXPECT_EQ(back->Pixel(X + 122, Y + 8), 0u) << "frame at full length";
    EXPECT_EQ(back->Pixel(X + 60, Y + 16), 0u);
  }
}

// ---- TDDBtnCollection ----

namespace {
// The six main menu entries; each image is drawn at its entry's top-left.
const TRect kMenuRects[6] = {{184, 171, 547, 209}, {184, 228, 434, 274}, {184, 285, 529, 332},
                             {184, 343, 360, 390}, {184, 399, 578, 439}, {184, 457, 357, 497}};
const uint8_t kMenuImages[6] = {1, 2, 3, 4, 5, 6};
}  // namespace

// Making the groups happens at start-up, where nothing has moved yet: no click then.
TEST_F(Widgets, CreatingAGroupHighlightsTheFirstEntryWithoutAClick) {
  const uint32_t before = Clicks();
  TDDBtnCollection g(6, kMenuRects, kMenuImages);
  EXPECT_EQ(Clicks(), before);
  EXPECT_EQ(g.ItemIndex, 0);
  EXPECT_TRUE(g.Buttons[0]->Highlighted);
  g.SelectNext();
  EXPECT_EQ(Clicks() - before, 1u) << "moving the highlight still clicks";

  // The widget set: no click; a second load keeps every group as it is.
  const uint32_t start = Clicks();
  CreateWidgets();
  EXPECT_EQ(Clicks(), start);
  MainMenuButtons->SelectNext();
  OptionButtons->Hover = 3;
  // Pointers are kept to prove that the second CreateWidgets reuses these objects rather than
  // rebuilding them.
  TDDBtnCollection* menu = MainMenuButtons;
  TDDEdit* name = NameEdit;
  const uint32_t reload = Clicks();
  CreateWidgets();
  EXPECT_EQ(Clicks(), reload);
  EXPECT_EQ(MainMenuButtons, menu);
  EXPECT_EQ(NameEdit, name);
  EXPECT_EQ(MainMenuButtons->ItemIndex, 1);
  EXPECT_EQ(OptionButtons->Hover, 3);
  EXPECT_TRUE(NameEdit->Highlighted && NameEdit->Editing);
  // The options field rect is fixed at creation; later pointer tests aim at (300, 430) inside it.
  EXPECT_EQ(OptionButtons->Edit->Rect, (TRect{284, 420, 562, 455}));
}

TEST_F(Widgets, KeysWrapAroundWithAClick) {
  TDDBtnCollection g(6, kMenuRects, kMenuImages);
  struct Step {
    void (TDDBtnCollection::*move)();
    int8_t from, to;
  };
  // From 5, Next wraps to 0; from 0, Prev wraps to 5; 2 to 3 checks an ordinary step.
  for (const Step s :
       {Step{&TDDBtnCollection::SelectNext, 5, 0}, Step{&TDDBtnCollection::SelectPrev, 0, 5},
        Step{&TDDBtnCollection::SelectNext, 2, 3}}) {
    g.SetSelected(s.from);
    const uint32_t before = Clicks();
    (g.*s.move)();
    EXPECT_EQ(g.ItemIndex, s.to);
    EXPECT_EQ(Clicks() - before, 1u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g.Buttons[size_t(i)]->Highlighted, i == s.to);
  }
  // Choosing the entry already highlighted clicks too.
  const uint32_t before = Clicks();
  g.SetSelected(g.ItemIndex);
  EXPECT_EQ(Clicks() - before, 1u);
}

TEST_F(Widgets, PointerOnAButtonEdgeHighlightsNothing) {
  UseForm(true);
  struct Case {
    int x, y;
    int8_t highlighted;
  };
  const TRect r = kMenuRects[2];
  // Rect edges count as outside, so an edge point leaves the initial highlight 0; one pixel inside
  // each corner selects entry 2.
  for (const Case c : {Case{r.Left, r.Top + 5, 0}, Case{r.Left + 5, r.Top, 0},
                       Case{r.Right, r.Top + 5, 0}, Case{r.Left + 5, r.Bottom, 0},
                       Case{r.Left + 1, r.Top + 1, 2}, Case{r.Right - 1, r.Bottom - 1, 2}}) {
    TDDBtnCollection g(6, kMenuRects, kMenuImages);
    MouseX = c.x;
    MouseY = c.y;
    g.Draw(back);
    EXPECT_EQ(g.ItemIndex, c.highlighted) << c.x << "," << c.y;
  }
}

TEST_F(Widgets, KeysMoveTheHighlightUntilThePointerMovesAgain) {
  TDDBtnCollection g(6, kMenuRects, kMenuImages);
  // Inside entry 3's rect (184..360, 343..390).
  MouseX = 200;  // resting on button 3
  MouseY = 360;
  // Without a main window the keys drive, as with FMouseDriven cleared.
  g.Draw(back);
  EXPECT_EQ(g.ItemIndex, 0);
  UseForm(false);
  g.SelectNext();
  g.Draw(back);
  // A second frame shows the pointer still ignored while FMouseDriven is false.
  g.Draw(back);
  EXPECT_EQ(g.ItemIndex, 1);
  UseForm(true);  // the pointer moved
  g.Draw(back);
  EXPECT_EQ(g.ItemIndex, 3);
}

TEST_F(Widgets, PointerEnteringAButtonClicksOnceAndItsImageFollowsNextFrame) {
  UseForm(true);
  TDDBtnCollection g(6, kMenuRects, kMenuImages);
  g.Draw(back);
  EXPECT_TRUE(DrawnAt(184, 171, 1));
  // Inside entry 2 (184..529, 285..332).
  MouseX = 300;  // into button 2
  MouseY = 300;
  const uint32_t before = Clicks();
  Clear();
  g.Draw(back);
  EXPECT_EQ(g.ItemIndex, 2);
  // The highlight changes during this draw, after the buttons were already skipped, so the new
  // image appears only one frame later.
  EXPECT_TRUE(Untouched());  // neither the old nor the new image this frame
  Clear();
  g.Draw(back);
  EXPECT_TRUE(DrawnAt(184, 285, 3));
  EXPECT_FALSE(DrawnAt(184, 171, 1));
  EXPECT_EQ(Clicks() - before, 1u);
  // Pointer off every button: the highlight stays.
  MouseX = 10;
  g.Draw(back);
  EXPECT_EQ(g.ItemIndex, 2);
  EXPECT_EQ(Clicks() - before, 1u);
}

TEST_F(Widgets, MouseOverTellsWhetherThePointerIsOnAnEntry) {
  CreateWidgets();
  // Inside main menu entry 0 (y 171..209); the other groups have nothing there.
  MouseX = 300;
  MouseY = 190;
  MainMenuButtons->UpdateMouseOver();
  OptionButtons->UpdateMouseOver();
  YesNoButtons->UpdateMouseOver();
  EXPECT_TRUE(MainMenuButtons->MouseOver);
  EXPECT_FALSE(OptionButtons->MouseOver);
  EXPECT_FALSE(YesNoButtons->MouseOver);
  MouseX = 300;  // on the options text field
  MouseY = 430;
  OptionButtons->UpdateMouseOver();
  EXPECT_TRUE(OptionButtons->MouseOver);
  MouseX = 480;  // on "No"
  MouseY = 360;
  YesNoButtons->UpdateMouseOver();
  MainMenuButtons->UpdateMouseOver();
  EXPECT_TRUE(YesNoButtons->MouseOver);
  EXPECT_FALSE(MainMenuButtons->MouseOver);
}

// ---- TDDOptBtnCollection ----

TEST_F(Widgets, OptionRowsMoveToTheChoiceInForce) {
  CreateWidgets();
  TDDOptBtnCollection& o = *OptionButtons;
  struct Case {
    int8_t before;
    bool checked[3];
    bool down;
    int8_t after;
  };
  // Rows 0 to 2 hold two choices each (hovers 0/1, 2/3, 4/5); 6 is the text field and 7 the back
  // button. Moving into a row lands on its first choice when its toggle is Checked and on its
  // second otherwise; for example, 7 down with row 0 unchecked gives 1. Out-of-range values (9,
  // -1) stay put.
  const Case cases[] = {
      {0, {true, true, true}, true, 2},    {0, {true, false, true}, true, 3},
      {1, {true, true, false}, true, 2},   {2, {true, true, true}, true, 4},
      {3, {true, true, false}, true, 5},   {4, {true, true, true}, true, 6},
      {5, {true, true, true}, true, 6},    {6, {true, true, true}, true, 7},
      {7, {true, true, true}, true, 0},    {7, {false, true, true}, true, 1},
      {0, {true, true, true}, false, 7},   {1, {true, true, true}, false, 7},
      {2, {false, true, true}, false, 1},  {3, {true, true, true}, false, 0},
      {4, {true, false, true}, false, 3},  {5, {true, true, true}, false, 2},
      {6, {true, true, false}, false, 5},  {6, {true, true, true}, false, 4},
      {7, {true, true, true}, false, 6},   {9, {true, true, true}, true, 9},
      {-1, {true, true, true}, false, -1},
  };
  for (const Case& c : cases) {
    for (int r = 0; r < 3; ++r) o.Toggles[r]->Checked = c.checked[r];
    o.Hover = c.before;
    // Set beforehand to show that every key move, even one that changes nothing, stops pointer
    // tracking.
    o.MouseTracking = true;
    const uint32_t before = Clicks();
    c.down ? o.MoveDown() : o.MoveUp();
    EXPECT_EQ(o.Hover, c.after) << int(c.before) << (c.down ? " down" : " up");
    EXPECT_FALSE(o.MouseTracking);
    // One click per key press, even when the hover value does not change.
    EXPECT_EQ(Clicks() - before, 1u);
  }
}

TEST_F(Widgets, SwitchChoiceFlipsTheRowOrMarksTheFieldAndBackButton) {
  CreateWidgets();
  TDDOptBtnCollection& o = *OptionButtons;
  struct Case {
    int8_t before, after;
    bool mouseOver;
  };
  // Choices swap within their pair; the field (6) and the back button (7) keep their hover and set
  // MouseOver; 8 changes nothing.
  for (const Case c :
       {Case{0, 1, true}, Case{1, 0, true}, Case{2, 3, true}, Case{3, 2, true}, Case{4, 5, true},
        Case{5, 4, true}, Case{6, 6, true}, Case{7, 7, true}, Case{8, 8, false}}) {
    o.Hover = c.before;
    o.MouseOver = false;
    o.Edit->Editing = false;
    o.SwitchChoice();
    EXPECT_EQ(o.Hover, c.after) << int(c.before);
    EXPECT_EQ(o.MouseOver, c.mouseOver) << int(c.before);
    EXPECT_FALSE(o.Edit->Editing);  // the field itself is the command handler's business
  }
}

TEST_F(Widgets, OptionsPointerHoverAndLeavingTheFieldEndsTyping) {
  CreateWidgets();
  TDDOptBtnCollection& o = *OptionButtons;
  o.MouseTracking = true;
  // Inside the options field rect (284..562, 420..455), so hover becomes 6.
  MouseX = 300;  // on the text field
  MouseY = 430;
  uint32_t before = Clicks();
  o.Draw(back);
  EXPECT_EQ(o.Hover, 6);
  EXPECT_TRUE(o.Edit->Highlighted);
  EXPECT_EQ(Clicks() - before, 1u);
  o.Edit->Editing = true;
  o.Draw(back);
  EXPECT_TRUE(o.Edit->Editing);
  // Inside row 1's second choice (239..294, 299..311), so hover becomes 3.
  MouseX = 240;  // second choice of row 1 ("music off")
  MouseY = 305;
  before = Clicks();
  o.Draw(back);
  EXPECT_EQ(o.Hover, 3);
  EXPECT_TRUE(o.Toggles[1]->Highlighted);
  EXPECT_FALSE(o.Edit->Highlighted || o.Edit->Editing || o.BackButton->Highlighted);
  EXPECT_EQ(Clicks() - before, 1u);
  // Not tracking: the pointer is ignored.
  o.MouseTracking = false;
  MouseX = 30;
  MouseY = 570;
  o.Draw(back);
  EXPECT_EQ(o.Hover, 3);
}

// ---- TDDTextBtnCollection ----

TEST_F(Widgets, PointingAtNoAndBackSwapsTheCaptionsWithOneClickEach) {
  CreateWidgets();
  TDDTextBtnCollection& yn = *YesNoButtons;
  const uint32_t orange = ColorToPixel(kOrange), blue = ColorToPixel(kDarkBlue);
  // Counts orange and blue pixels in an 80 x 46 box from the rect's top-left: orange marks the
  // highlighted caption, blue the other.
  auto colours = [&](const TRect& r) {
    std::pair<int, int> n{0, 0};
    for (int y = r.Top; y < r.Top + 46; ++y)
      for (int x = r.Left; x < r.Left + 80; ++x) {
        n.first += back->Pixel(x, y) == orange;
        n.second += back->Pixel(x, y) == blue;
      }
    return n;
  };
  // Keys drive, the pointer rests elsewhere: "Yes" is highlighted, no click.
  UseForm(false);
  MouseX = 10;
  MouseY = 10;
  uint32_t before = Clicks();
  yn.Draw(back);
  EXPECT_EQ(Clicks(), before);
  EXPECT_GT(colours(yn.Rect1).first, 30);
  EXPECT_EQ(colours(yn.Rect1).second, 0);
  EXPECT_GT(colours(yn.Rect2).second, 30);

  // The pointer counts whoever drives: on "No".
  MouseX = 480;
  // Over "No"; with keys driving this still selects it, as the group follows the pointer either
  // way.
  MouseY = 360;
  Clear();
  yn.Draw(back);
  EXPECT_FALSE(yn.FirstSelected);
  EXPECT_EQ(Clicks() - before, 1u);
  EXPECT_GT(colours(yn.Rect2).first, 30);
  EXPECT_EQ(colours(yn.Rect2).second, 0);
  EXPECT_GT(colours(yn.Rect1).second, 30);
  EXPECT_EQ(colours(yn.Rect1).first, 0);
  // Redrawing with the pointer still on "No" makes no further click.
  yn.Draw(back);
  EXPECT_EQ(Clicks() - before, 1u);

  MouseX = 300;  // back on "Yes"
  Clear();
  yn.Draw(back);
  EXPECT_TRUE(yn.FirstSelected);
  EXPECT_EQ(Clicks() - before, 2u);
  EXPECT_GT(colours(yn.Rect1).first, 30);

  // Keys: a click, then the choice.
  yn.SetSelected(false);
  EXPECT_EQ(Clicks() - before, 3u);
  EXPECT_FALSE(yn.FirstSelected);
}
