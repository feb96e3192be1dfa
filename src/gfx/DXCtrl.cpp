/*
 * Implements the menu widgets and the seven global groups that CreateWidgets makes once and
 * FreeWidgets deletes. Each frame a screen calls a group's Draw, which reads the shared pointer
 * position, moves the highlight, sets the Highlighted flags, draws, and clicks when the highlight
 * changed. Key handlers change the same state in between through SetSelected,
 * SelectNext/SelectPrev, MoveUp/MoveDown or SwitchChoice. Pictures are MenuImages slots by index,
 * and an index without a surface draws nothing.
 */
#include "gfx/DXCtrl.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "gfx/Text.h"
#include "gfx/WidgetHost.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"

TDDBtnCollection* MainMenuButtons = nullptr;
TDDBtnCollection* ScoreButtons = nullptr;
TDDBtnCollection* HelpButtons = nullptr;
TDDOptBtnCollection* OptionButtons = nullptr;
TDDTextBtnCollection* YesNoButtons = nullptr;
TDDTextBtnCollection* OkCancelButtons = nullptr;
TDDEdit* NameEdit = nullptr;

namespace {

constexpr int kBarImage = kPackHealthFill;  // GameImages slot k is pack image k
constexpr int kMaxNameLength = 10;

// The font of the text fields: bold, 32 pixels high, 20 wide on average.
platform::FontSpec EditFont() { return {32, 20, 700, platform::kGameFace}; }

// An index past the 30 slots gives null just as an empty slot does, and callers then skip the
// blit.
platform::Surface* MenuImage(uint8_t index) {
  return index < std::size(MenuImages) ? MenuImages[index].get() : nullptr;
}

// Whether the pointer, not the keys, chooses the highlighted button.
bool MouseDriven() { return WidgetHost.PointerDrivesHighlight(); }

bool PointerIn(const TRect& r) {
  return IsInside(r.Left, r.Top, r.Right, r.Bottom, MouseX, MouseY);
}

void Click() { PlaySound(kSoundClick); }

}  // namespace

// ---- TDDButton ----

TDDButton::TDDButton(const TRect& rect, uint8_t imageIndex) : Rect(rect), ImageIndex(imageIndex) {}

void TDDButton::Draw(platform::Surface* surface) {
  // Unhighlighted, the button is left to the screen picture underneath; the highlight image is
  // blitted opaque, without the colour key.
  if (!Highlighted || !surface) return;
  if (platform::Surface* image = MenuImage(ImageIndex))
    surface->BltFast(Rect.Left, Rect.Top, image, nullptr, platform::BLTFAST_WAIT);
}

// ---- TDDToggleButton ----

TDDToggleButton::TDDToggleButton(const TRect& onRect, const TRect& offRect, uint8_t onImage,
                                 uint8_t offImage)
    : OnRect(onRect), OffRect(offRect), OnImage(onImage), OffImage(offImage) {}

void TDDToggleButton::Draw(platform::Surface* surface) {
  if (!surface) return;
  if (Highlighted) {
    // A thin line under the whole row, from just left of the first choice to just right of
    // the second.
    platform::Canvas canvas(*surface);
    canvas.SelectHollowBrush();
    canvas.SelectPen(2, kDarkBlue);
    // The hollow rectangle is one pixel tall, so the 2-pixel pen draws it as a line: with
    // OnRect.Left 100, OffRect.Right 300 and OffRect.Bottom 50 it spans x 98..305 at y 54..55.
    canvas.Rectangle(OnRect.Left - 2, OffRect.Bottom + 4, OffRect.Right + 5, OffRect.Bottom + 5);
  }
  // Markers, unlike TDDButton images, are keyed so the screen shows around them.
  const uint32_t flags = platform::BLTFAST_SRCCOLORKEY | platform::BLTFAST_WAIT;
  if (Checked) {
    if (platform::Surface* image = MenuImage(OnImage))
      surface->BltFast(OnRect.Left, OnRect.Top, image, nullptr, flags);
  } else {
    if (platform::Surface* image = MenuImage(OffImage))
      surface->BltFast(OffRect.Left, OffRect.Top, image, nullptr, flags);
  }
}

// ---- TDDEdit ----

void TDDEdit::AddChar(char ch) {
  if (ch == '0') return;
  // A '~' on an empty field falls through both branches and does nothing.
  if (TextLength > 0 && ch == '~') {
    if (!Text.empty()) Text.pop_back();
    --TextLength;
  } else if (ch != '~' && TextLength < kMaxNameLength) {
    // The text with the new character, measured in the field's font, must still end more
    // than 5 pixels before the frame's right edge.
    std::string candidate = Text;
    candidate.push_back(ch);
    // Measured in the font Draw uses, so the check matches where the caret will stand.
    const int extent = platform::Canvas::MeasureText(EditFont(), candidate).cx;
    // With Rect 236..564, a candidate 320 pixels wide gives 561 < 564 and is taken; at 323 pixels
    // the sum reaches 564 and the character is dropped.
    if (Rect.Left + extent + 5 < Rect.Right) {
      Text = std::move(candidate);
      ++TextLength;
    }
  }
}

namespace {
// The caret turns at the first draw more than this long after its last turn.
constexpr uint32_t kBlinkMs = 300;
}  // namespace

uint32_t TDDEdit::MsUntilBlink(uint32_t now) const {
  // Unsigned subtraction keeps the gap right across a wrap of the tick counter. With BlinkTick
  // 1000, now 1200 gives 101, now 1300 gives 1 (Draw turns only past 300), now 1301 gives 0.
  const uint32_t since = now - BlinkTick;
  return since > kBlinkMs ? 0 : kBlinkMs + 1 - since;
}

void TDDEdit::Draw(platform::Surface* surface) {
  // The caret blinks whenever the field is drawn, shown or not.
  Now = GetTickCount();
  if (uint32_t(Now - BlinkTick) > kBlinkMs) {
    CaretOn = !CaretOn;
    BlinkTick = GetTickCount();
  }
  if (!surface) return;
  platform::Canvas canvas(*surface);
  if (!canvas.Ok()) return;
  canvas.SelectHollowBrush();
  canvas.SelectPen(3, kDarkBlue);
  if (Highlighted) canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);

  canvas.SelectFont(EditFont());
  // The caret stands 5 pixels past the end of the whole text, the margin AddChar keeps free.
  const int extent = canvas.TextExtent(Text).cx;
  canvas.SelectPen(3, kOrange);
  canvas.MoveTo(Rect.Left + extent + 5, Rect.Top + 5);
  if (CaretOn && Highlighted && Editing) canvas.LineTo(Rect.Left + extent + 5, Rect.Bottom - 6);

  // substr stops at the end of Text if TextLength is larger.
  const std::string_view shown = std::string_view(Text).substr(0, TextLength);
  // A black copy 2 pixels right and 1 down is drawn first, so the orange text on top gets a
  // shadow.
  canvas.SetTextColor(kBlack);
  canvas.TextOut(Rect.Left + 4, Rect.Top + 1, shown);
  canvas.SetTextColor(kOrange);
  canvas.TextOut(Rect.Left + 2, Rect.Top, shown);
}

// ---- TDDProgress ----

void TDDProgress::Draw(platform::Surface* surface) {
  if (!surface) return;
  // Round half to even (the default rounding mode), as the bar has always rounded.
  const double emptied = (100 - Health) / 100.0;
  // With the 123-pixel bar, Health 37 empties 77.49 → 77 pixels and leaves 46; Health 50 gives
  // 61.5, rounded to the even 62, leaving 61; Health 0 leaves width 0.
  const int width = kHealthBarWidth - int(std::nearbyint(kHealthBarWidth * emptied));
  const TRect from{0, 0, width, kHealthBarHeight};
  const TRect to{X, Y, X + width, Y + kHealthBarHeight};
  // A width of 0 or less (or past the image) is refused by the blit: no fill.
  if (platform::Surface* fill = GameImages[kBarImage].get())
    surface->Blt(&to, fill, &from, platform::BLT_WAIT);
  // The frame is drawn after the fill so it covers the fill's edges.
  DrawRoundFrame(X, Y, kHealthBarWidth, kHealthBarHeight, kBlack, surface);
}

// ---- TDDBtnCollection ----

TDDBtnCollection::TDDBtnCollection(int8_t count, std::span<const TRect> rects,
                                   std::span<const uint8_t> images) {
  // A negative count becomes 0, and the count is cut to the shorter span: a count of 6 with 3
  // rectangles makes 3 buttons, and Count records 3.
  const size_t n = std::min({size_t(std::max<int8_t>(count, 0)), rects.size(), images.size()});
  for (size_t i = 0; i < n; ++i)
    Buttons.push_back(std::make_unique<TDDButton>(rects[i], images[i]));
  Count = int8_t(n);
  // ItemIndex must be in range before Highlight, which clears the flag of the entry it names; with
  // no buttons Highlight returns at once.
  ItemIndex = 0;
  // The first entry starts highlighted; only a move of the highlight clicks.
  Highlight(0);
}

void TDDBtnCollection::Draw(platform::Surface* surface) {
  // PrevIndex is taken before the pointer can move the highlight, so a change already made by
  // SetSelected, which clicked then, does not click again here.
  PrevIndex = ItemIndex;
  if (MouseDriven()) {
    // When buttons overlap under the pointer, the later one wins.
    for (int i = 0; i < Count; ++i)
      if (PointerIn(Buttons[size_t(i)]->Rect)) ItemIndex = int8_t(i);
  }
  // An index set from outside wraps: with 6 buttons, 6 becomes 0 and -1 becomes 5.
  if (ItemIndex > Count - 1) ItemIndex = 0;
  if (ItemIndex < 0) ItemIndex = int8_t(Count - 1);
  if (Count <= 0) return;
  Buttons[size_t(ItemIndex)]->Draw(surface);
  if (PrevIndex != ItemIndex) {
    Click();
    // The previous index may have been out of range (set from outside, then wrapped).
    if (PrevIndex >= 0 && PrevIndex < Count) Buttons[size_t(PrevIndex)]->Highlighted = false;
    Buttons[size_t(ItemIndex)]->Highlighted = true;
  }
}

void TDDBtnCollection::SetSelected(int8_t index) {
  Highlight(index);
  Click();
}

void TDDBtnCollection::Highlight(int8_t index) {
  if (index > Count - 1) index = 0;
  if (index < 0) index = int8_t(Count - 1);
  if (Count <= 0) return;
  if (ItemIndex >= 0 && ItemIndex < Count) Buttons[size_t(ItemIndex)]->Highlighted = false;
  Buttons[size_t(index)]->Highlighted = true;
  ItemIndex = index;
}

void TDDBtnCollection::UpdateMouseOver() {
  // True while the pointer is over any button, highlighted or not; false for an empty group.
  MouseOver =
      std::any_of(Buttons.begin(), Buttons.end(), [](const auto& b) { return PointerIn(b->Rect); });
}

// ---- TDDOptBtnCollection ----

TDDOptBtnCollection::TDDOptBtnCollection(std::span<const TRect, 7> rects,
                                         std::span<const uint8_t, 7> images) {
  // Rectangles and images 2r and 2r + 1 become the two choices of row r: 0/1 row 0, 2/3 row 1, 4/5
  // row 2.
  for (int r = 0; r < 3; ++r)
    Toggles[r] =
        std::make_unique<TDDToggleButton>(rects[size_t(2 * r)], rects[size_t(2 * r + 1)],
                                          images[size_t(2 * r)], images[size_t(2 * r + 1)]);
  BackButton = std::make_unique<TDDButton>(rects[6], images[6]);
  Edit = std::make_unique<TDDEdit>();
  Edit->Rect = kOptionEditRect;
  Hover = 7;
}

void TDDOptBtnCollection::Draw(platform::Surface* surface) {
  // The wrap comes before PrevHover is taken, so bringing an out-of-range Hover back into 0..7
  // makes no click.
  if (Hover > 7) Hover = 0;
  if (Hover < 0) Hover = 7;
  PrevHover = Hover;
  if (MouseTracking) {
    // Tested in order, so the field, then the back button, win over a choice under the same
    // pointer.
    for (int r = 0; r < 3; ++r) {
      if (PointerIn(Toggles[r]->OnRect)) Hover = int8_t(2 * r);
      if (PointerIn(Toggles[r]->OffRect)) Hover = int8_t(2 * r + 1);
    }
    if (PointerIn(Edit->Rect)) Hover = 6;
    if (PointerIn(BackButton->Rect)) Hover = 7;
  }
  // All flags are cleared and exactly one is set again, as Hover is in 0..7 by now.
  for (auto& t : Toggles) t->Highlighted = false;
  BackButton->Highlighted = false;
  Edit->Highlighted = false;
  // Leaving the field by any means ends typing into it.
  if (Hover >= 0 && Hover <= 5) {
    // A choice maps to its row by halving: Hover 3 highlights row 1.
    Toggles[Hover / 2]->Highlighted = true;
    Edit->Editing = false;
  } else if (Hover == 6) {
    // Focusing the field leaves Editing as it was; only the other positions turn it off.
    Edit->Highlighted = true;
  } else if (Hover == 7) {
    BackButton->Highlighted = true;
    Edit->Editing = false;
  }
  for (auto& t : Toggles) t->Draw(surface);
  BackButton->Draw(surface);
  Edit->Draw(surface);
  // Clicks only when the pointer moved the focus in this call; MoveUp and MoveDown click for
  // themselves.
  if (PrevHover != Hover) Click();
}

void TDDOptBtnCollection::UpdateMouseOver() {
  bool over = PointerIn(Edit->Rect) || PointerIn(BackButton->Rect);
  for (auto& t : Toggles) over = over || PointerIn(t->OnRect) || PointerIn(t->OffRect);
  MouseOver = over;
}

int8_t TDDOptBtnCollection::ChoiceInForce(int row) const {
  // Lands on the marker shown: row 1 checked gives 2, unchecked gives 3.
  return int8_t(Toggles[row]->Checked ? 2 * row : 2 * row + 1);
}

void TDDOptBtnCollection::MoveDown() {
  // Key moves stop the pointer from steering the focus in Draw.
  MouseTracking = false;
  // clang-format off
  switch (Hover) {
    // Down walks rows 0, 1, 2, the field, the back button and round to row 0. A Hover outside 0..7
    // stays put, but the click still plays.
    case 0: case 1: Hover = ChoiceInForce(1); break;
    case 2: case 3: Hover = ChoiceInForce(2); break;
    case 4: case 5: Hover = 6; break;
    case 6: Hover = 7; break;
    case 7: Hover = ChoiceInForce(0); break;
    default: break;
  }
  // clang-format on
  Click();
}

void TDDOptBtnCollection::MoveUp() {
  MouseTracking = false;
  // clang-format off
  switch (Hover) {
    // Up walks the same ring backwards, from row 0 round to the back button.
    case 0: case 1: Hover = 7; break;
    case 2: case 3: Hover = ChoiceInForce(0); break;
    case 4: case 5: Hover = ChoiceInForce(1); break;
    case 6: Hover = ChoiceInForce(2); break;
    case 7: Hover = 6; break;
    default: break;
  }
  // clang-format on
  Click();
}

void TDDOptBtnCollection::SwitchChoice() {
  // Hover 4 becomes 5 and 5 becomes 4; MouseOver is raised for the field and the back button as
  // well, and left alone for a Hover outside 0..7.
  if (Hover >= 0 && Hover <= 5) {
    Hover = int8_t(Hover ^ 1);  // the other choice of the same row
    MouseOver = true;
  } else if (Hover == 6 || Hover == 7) {
    MouseOver = true;
  }
  WidgetHost.HandleCommand();
}

// ---- TDDTextBtnCollection ----

TDDTextBtnCollection::TDDTextBtnCollection(std::span<const TRect, 2> rects,
                                           std::span<const std::string, 2> captions)
    : Caption1(captions[0]), Caption2(captions[1]), Rect1(rects[0]), Rect2(rects[1]) {}

void TDDTextBtnCollection::Draw(platform::Surface* surface) {
  const bool before = FirstSelected;
  // The pointer always counts while it rests on a caption, whoever drives the highlight.
  if (PointerIn(Rect1)) FirstSelected = true;
  // Tested after Rect1, so Rect2 wins when the pointer is in both.
  if (PointerIn(Rect2)) FirstSelected = false;
  DrawShadowText(Rect1.Left, Rect1.Top, 46, 20, Caption1, surface,
                 FirstSelected ? kOrange : kDarkBlue);
  DrawShadowText(Rect2.Left, Rect2.Top, 46, 20, Caption2, surface,
                 FirstSelected ? kDarkBlue : kOrange);
  if (FirstSelected != before) Click();
}

void TDDTextBtnCollection::SetSelected(bool value) {
  // Clicks before the change, also when value matches the current choice.
  Click();
  FirstSelected = value;
}

void TDDTextBtnCollection::UpdateMouseOver() { MouseOver = PointerIn(Rect1) || PointerIn(Rect2); }

// ---- The widgets of the menu screens ----

void CreateWidgets() {
  // The rectangles are those the pack's highlight and marker pictures are painted for.
  if (!MainMenuButtons) {
    static constexpr uint8_t images[] = {1, 2, 3, 4, 5, 6};
    MainMenuButtons = new TDDBtnCollection(kMainMenuButtonCount, kMainMenuButtonRects, images);
  }
  if (!ScoreButtons) {
    // The back button uses the same rectangle and image 14 in the score, help and options groups.
    static constexpr TRect rects[] = {kScoreClearRect, kScoreWorldRect, kBackButtonRect};
    static constexpr uint8_t images[] = {11, 12, 14};
    ScoreButtons = new TDDBtnCollection(3, rects, images);
  }
  if (!HelpButtons) {
    static constexpr TRect rects[] = {kHelpPrevRect, kHelpNextRect, kBackButtonRect};
    static constexpr uint8_t images[] = {15, 16, 14};
    HelpButtons = new TDDBtnCollection(3, rects, images);
  }
  if (!OptionButtons) {
    static constexpr std::array<TRect, 7> rects = {
        kOptionOnRects[0], kOptionOffRects[0], kOptionOnRects[1], kOptionOffRects[1],
        kOptionOnRects[2], kOptionOffRects[2], kBackButtonRect};
    static constexpr std::array<uint8_t, 7> images = {9, 17, 8, 18, 8, 18, 14};
    OptionButtons = new TDDOptBtnCollection(rects, images);
  }
  if (!YesNoButtons) {
    static constexpr std::array<TRect, 2> rects = {{{280, 340, 355, 380}, {460, 340, 518, 380}}};
    // std::string cannot be constexpr, so the captions are built on each call that makes the
    // group.
    const std::array<std::string, 2> captions = {"Yes", "No"};
    YesNoButtons = new TDDTextBtnCollection(rects, captions);
  }
  if (!OkCancelButtons) {
    static constexpr std::array<TRect, 2> rects = {{{280, 340, 330, 380}, {395, 340, 520, 380}}};
    const std::array<std::string, 2> captions = {"Ok", "Cancel"};
    OkCancelButtons = new TDDTextBtnCollection(rects, captions);
  }
  if (!NameEdit) {
    NameEdit = new TDDEdit();
    NameEdit->Rect = TRect{236, 280, 564, 314};
    // The name field starts focused and in typing mode, so its caret can blink from the first
    // draw.
    NameEdit->Highlighted = true;
    NameEdit->Editing = true;
  }
}

void FreeWidgets() {
  // delete of a null pointer does nothing, so groups never made are passed over; clearing each
  // pointer lets CreateWidgets make it again.
  delete MainMenuButtons;
  MainMenuButtons = nullptr;
  delete ScoreButtons;
  ScoreButtons = nullptr;
  delete HelpButtons;
  HelpButtons = nullptr;
  delete OptionButtons;
  OptionButtons = nullptr;
  delete YesNoButtons;
  YesNoButtons = nullptr;
  delete OkCancelButtons;
  OkCancelButtons = nullptr;
  delete NameEdit;
  NameEdit = nullptr;
}
