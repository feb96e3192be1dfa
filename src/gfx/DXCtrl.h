// The menu widgets drawn over the screen pictures (image buttons, two-choice option rows,
// one-line text fields, the health bar) and the button groups that move a highlight over
// them with the pointer or the keys, playing the menu click whenever it moves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "platform/Types.h"

// A button whose normal look belongs to the screen picture; highlighted, it draws its
// MenuImages image (opaque) at its rectangle's top-left.
class TDDButton {
 public:
  TDDButton(const TRect& rect, uint8_t imageIndex);
  void Draw(platform::Surface* surface);
  void Draw(const platform::SurfacePtr& surface) { Draw(surface.get()); }

  TRect Rect;
  bool Highlighted = false;
  uint8_t ImageIndex = 0;
};

// An option row with two choices: the marker of the choice in force is drawn at its
// rectangle, and an underline under the whole row while the row has the focus.
class TDDToggleButton {
 public:
  TDDToggleButton(const TRect& onRect, const TRect& offRect, uint8_t onImage, uint8_t offImage);
  void Draw(platform::Surface* surface);
  void Draw(const platform::SurfacePtr& surface) { Draw(surface.get()); }

  TRect OnRect, OffRect;
  bool Highlighted = false;
  bool Checked = false;  // the first choice is in force
  uint8_t OnImage = 0, OffImage = 0;
};

// A one-line text field fed one character at a time.
class TDDEdit {
 public:
  TDDEdit() = default;
  // "~" erases the last character, "0" is ignored; any other character is appended while
  // the field holds fewer than 10 and the text still ends more than 5 pixels before the
  // frame's right edge.
  void AddChar(char ch);
  void Draw(platform::Surface* surface);
  void Draw(const platform::SurfacePtr& surface) { Draw(surface.get()); }
  // Milliseconds from the tick now until the first draw that turns the caret (0: the next
  // draw may turn it).
  uint32_t MsUntilBlink(uint32_t now) const;

  bool Highlighted = false;  // focused: the frame is drawn
  bool Editing = false;      // typing mode: the caret may show
  std::string Text;
  uint8_t TextLength = 0;  // characters shown, kept equal to Text's length
  TRect Rect{};
  uint32_t Now = 0;        // tick read at the last draw
  uint32_t BlinkTick = 0;  // tick of the last caret toggle
  bool CaretOn = false;
};

// The health bar of the heads-up display: 123 x 17 pixels showing the health of its owner
// (the game's Health, 100 = full), read at every draw.
class TDDProgress {
 public:
  TDDProgress(uint16_t x, uint16_t y, const int8_t& health) : X(x), Y(y), Health(health) {}
  void Draw(platform::Surface* surface);
  void Draw(const platform::SurfacePtr& surface) { Draw(surface.get()); }

  uint16_t X = 0, Y = 0;
  const int8_t& Health;
};

// A column of image buttons with one highlighted entry.
class TDDBtnCollection {
 public:
  // Builds the buttons and highlights entry 0, silently: the groups are made at start-up,
  // where no highlight has moved.
  TDDBtnCollection(int8_t count, std::span<const TRect> rects, std::span<const uint8_t> images);
  // The pointer moves the highlight (while it drives it), then the highlighted button is
  // drawn; a moved highlight clicks and shows from the next frame on.
  void Draw(platform::Surface* surface);
  void Draw(const platform::SurfacePtr& surface) { Draw(surface.get()); }
  // Highlights entry index (wrapped into the group) and plays the click, also when the
  // highlight stays where it was.
  void SetSelected(int8_t index);
  void SelectNext() { SetSelected(int8_t(ItemIndex + 1)); }
  void SelectPrev() { SetSelected(int8_t(ItemIndex - 1)); }
  void UpdateMouseOver();

  std::vector<std::unique_ptr<TDDButton>> Buttons;
  int8_t ItemIndex = 0;
  int8_t PrevIndex = 0;
  int8_t Count = 0;
  bool MouseOver = false;

 private:
  void Highlight(int8_t index);
};

// The options screen: three option rows, the text field and the back button. Hover
// positions: 2r and 2r + 1 the choices of row r, 6 the field, 7 the back button.
class TDDOptBtnCollection {
 public:
  // Rects/images 0..5: the choices of rows 0..2 in pairs; 6: the back button.
  TDDOptBtnCollection(std::span<const TRect, 7> rects, std::span<const uint8_t, 7> images);
  void Draw(platform::Surface* surface);
  void Draw(const platform::SurfacePtr& surface) { Draw(surface.get()); }
  void UpdateMouseOver();
  void MoveDown();
  void MoveUp();
  // Enter or Space: switches the hovered row to its other choice and lets the command
  // handler (gfx/WidgetHost.h) apply what is now under Hover.
  void SwitchChoice();

  std::unique_ptr<TDDToggleButton> Toggles[3];
  std::unique_ptr<TDDButton> BackButton;
  std::unique_ptr<TDDEdit> Edit;
  int8_t PrevHover = 0;
  int8_t Hover = 7;
  bool MouseOver = false;
  bool MouseTracking = false;

 private:
  int8_t ChoiceInForce(int row) const;
};

// Two captions side by side, one highlighted (Yes/No, Ok/Cancel).
class TDDTextBtnCollection {
 public:
  TDDTextBtnCollection(std::span<const TRect, 2> rects, std::span<const std::string, 2> captions);
  void Draw(platform::Surface* surface);
  void Draw(const platform::SurfacePtr& surface) { Draw(surface.get()); }
  void SetSelected(bool value);
  void UpdateMouseOver();

  bool FirstSelected = true;
  std::string Caption1, Caption2;
  TRect Rect1, Rect2;
  bool MouseOver = false;
};

// The widgets of the menu screens, made by CreateWidgets and freed by FreeWidgets.
extern TDDBtnCollection* MainMenuButtons;
extern TDDBtnCollection* ScoreButtons;
extern TDDBtnCollection* HelpButtons;
extern TDDOptBtnCollection* OptionButtons;
extern TDDTextBtnCollection* YesNoButtons;
extern TDDTextBtnCollection* OkCancelButtons;
extern TDDEdit* NameEdit;

// Creates, in this order, those of MainMenuButtons, ScoreButtons, HelpButtons,
// OptionButtons, YesNoButtons, OkCancelButtons and NameEdit that do not exist yet; existing
// ones keep their state.
void CreateWidgets();
// Frees the seven widgets and clears the globals.
void FreeWidgets();
