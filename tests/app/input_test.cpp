// Keys by screen, typed characters, weapon selection, the pointer and the mouse device.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ScreenFixture.h"
#include "app/Main.h"
#include "app/Screens.h"
#include "game/Game.h"
#include "store/Settings.h"

namespace {

using Keyboard = ScreenFixture;

// Each case puts the program on one screen, runs its setup, then feeds its keys through Keys and
// checks the screen that follows. Game, the button groups and the score table are not reset
// between cases, so values set by one case's setup stay for the next. That is why the name entry
// and quit cases can use Game without creating it.
TEST_F(Keyboard, EachScreenTakesItsKeys) {
  // An after of -1 accepts either of two outcomes; any other value must match ScreenState exactly.
  struct Case {
    const char* what;
    int32_t state;
    std::function<void()> before;
    std::vector<uint8_t> keys;
    int32_t after;
    std::function<void()> check;
  };
  // Builds a setup that makes Game only if none exists yet. It sets the phase under test and
  // selects weapon 0. Giving every weapon 5 rounds means a weapon change always has a next weapon
  // to reach.
  auto game = [](int8_t phase) {
    return [phase] {
      if (!Game) Game = new TGame;
      Game->Phase = phase;
      Game->Weapon = 0;
      for (auto& a : Game->Ammo) a = 5;
    };
  };
  const Case cases[] = {
      {"intro: the first key goes on, the rest are dropped",
       gsIntroDrop,
       [] { MainMenuButtons->SetSelected(0); },
       {DIK_DOWN, DIK_DOWN, DIK_RETURN},
       gsMainMenu,
       [] { EXPECT_EQ(MainMenuButtons->ItemIndex, 0); }},
      {"main menu: down twice",
       gsMainMenu,
       [] { MainMenuButtons->SetSelected(0); },
       {DIK_DOWN, DIK_DOWN},
       gsMainMenu,
       [] { EXPECT_EQ(MainMenuButtons->ItemIndex, 2); }},
      {"main menu: up from the first wraps",
       gsMainMenu,
       [] { MainMenuButtons->SetSelected(0); },
       {DIK_UP},
       gsMainMenu,
       [] { EXPECT_EQ(MainMenuButtons->ItemIndex, 5); }},
      {"main menu: right then enter opens the options",
       gsMainMenu,
       [] { MainMenuButtons->SetSelected(0); },
       {DIK_RIGHT, DIK_RETURN},
       gsOptions,
       nullptr},
      {"main menu: space presses too",
       gsMainMenu,
       [] { MainMenuButtons->SetSelected(3); },
       {DIK_SPACE},
       gsHelp1,
       nullptr},
      {"main menu: esc asks to exit", gsMainMenu, nullptr, {DIK_ESCAPE}, gsExitConfirm, nullptr},
      {"main menu: keypad enter is not enter",
       gsMainMenu,
       nullptr,
       {DIK_NUMPADENTER},
       gsMainMenu,
       nullptr},

      {"game: P pauses and drops the rest",
       gsPlaying,
       game(1),
       {DIK_P, DIK_ESCAPE},
       gsPaused,
       nullptr},
      {"game: P pauses in any phase", gsPlaying, game(-1), {DIK_P}, gsPaused, nullptr},
      {"game: esc asks to quit while playing",
       gsPlaying,
       game(1),
       {DIK_ESCAPE},
       gsQuitGameConfirm,
       nullptr},
      {"game: esc does nothing in the banner",
       gsPlaying,
       game(0),
       {DIK_ESCAPE},
       gsPlaying,
       nullptr},
      {"game: space changes the weapon once per poll",
       gsPlaying,
       game(1),
       {DIK_SPACE, DIK_SPACE},
       gsPlaying,
       [] { EXPECT_EQ(Game->Weapon, 1); }},
      {"game: space outside play changes nothing",
       gsPlaying,
       game(-2),
       {DIK_SPACE},
       gsPlaying,
       [] { EXPECT_EQ(Game->Weapon, 0); }},

      {"pause: only P and esc resume",
       gsPaused,
       nullptr,
       {DIK_SPACE, DIK_RETURN, DIK_Y, DIK_LEFT},
       gsPaused,
       nullptr},
      {"pause: P resumes", gsPaused, nullptr, {DIK_P}, gsPlaying, nullptr},
      {"pause: esc resumes", gsPaused, nullptr, {DIK_ESCAPE}, gsPlaying, nullptr},

      {"name entry: letters, erase, nothing for others, then ok",
       gsEnterName,
       [] {
         // The field starts empty with OK selected. A score of 3000 puts the typed name into slot
         // 0 of the table, which the check below reads.
         NameEdit->Text.clear();
         NameEdit->TextLength = 0;
         OkCancelButtons->FirstSelected = true;
         Game->Score = 3000;
       },
       {DIK_H, DIK_I, DIK_BACK, DIK_Y, DIK_N, DIK_TAB, DIK_3, DIK_RETURN},
       gsSendAsk,
       [] {
         EXPECT_EQ(NameEdit->Text, "HYN");
         EXPECT_EQ(HiScoreTable[0].Name, "HYN");
       }},
      {"name entry: right then space cancels",
       gsEnterName,
       nullptr,
       {DIK_RIGHT, DIK_SPACE},
       gsMainMenu,
       nullptr},
      {"name entry: esc", gsEnterName, nullptr, {DIK_ESCAPE}, gsMainMenu, nullptr},

      {"send question: N", gsSendAsk, nullptr, {DIK_N}, gsMainMenu, nullptr},
      {"send question: esc", gsSendFailed, nullptr, {DIK_ESCAPE}, gsMainMenu, nullptr},
      {"send question: right then Y answers no",
       gsSendAsk,
       nullptr,
       {DIK_RIGHT, DIK_Y},
       gsHighScores,
       nullptr},
      {"send question: left then enter sends",
       gsSendAsk,
       nullptr,
       {DIK_LEFT, DIK_RETURN},
       -1,
       nullptr},

      {"quit game: N",
       gsQuitGameConfirm,
       game(1),
       {DIK_N},
       gsPlaying,
       [] { EXPECT_EQ(Game->Phase, 1); }},
      {"quit game: esc",
       gsQuitGameConfirm,
       game(1),
       {DIK_ESCAPE},
       gsPlaying,
       [] { EXPECT_EQ(Game->Phase, 1); }},
      {"quit game: Y",
       gsQuitGameConfirm,
       [game] {
         // The usual game setup, then Yes is preselected so that pressing Y ends the game, leaving
         // phase 3.
         game(1)();
         YesNoButtons->FirstSelected = true;
       },
       {DIK_Y},
       gsPlaying,
       [] { EXPECT_EQ(Game->Phase, 3); }},

      {"options: up from back reaches the field",
       gsOptions,
       [] { OptionButtons->Hover = 7; },
       {DIK_UP},
       gsOptions,
       [] { EXPECT_EQ(OptionButtons->Hover, 6); }},
      {"options: right on the music row turns it off",
       gsOptions,
       [] {
         // Row 2 is the music row. Right both switches music off and moves the hover to row 3, as
         // the check shows.
         OptionButtons->Hover = 2;
         Options.MusicOn = true;
       },
       {DIK_RIGHT},
       gsOptions,
       [] {
         EXPECT_EQ(OptionButtons->Hover, 3);
         EXPECT_FALSE(Options.MusicOn);
       }},
      {"options: left on the sound row turns it on",
       gsOptions,
       [] {
         // Sound is switched off first, so the left key must turn it back on.
         OptionButtons->Hover = 5;
         SetSoundEnabled(false);
       },
       {DIK_LEFT},
       gsOptions,
       [] { EXPECT_TRUE(Options.SoundOn); }},
      {"options: left and right do nothing on the field",
       gsOptions,
       [] {
         // Row 6 is the text field. It starts out of editing, and left or right must not start
         // editing.
         OptionButtons->Hover = 6;
         OptionButtons->Edit->Editing = false;
       },
       {DIK_LEFT, DIK_RIGHT},
       gsOptions,
       [] { EXPECT_FALSE(OptionButtons->Edit->Editing); }},
      {"options: enter on the field starts typing",
       gsOptions,
       [] {
         // The first A comes before editing starts and is dropped. RETURN starts editing, after
         // which A, B, Y and N all type, giving "ABYN".
         OptionButtons->Hover = 6;
         OptionButtons->Edit->Editing = false;
         OptionButtons->Edit->Text.clear();
         OptionButtons->Edit->TextLength = 0;
       },
       {DIK_A, DIK_RETURN, DIK_A, DIK_B, DIK_Y, DIK_N},
       gsOptions,
       [] { EXPECT_EQ(OptionButtons->Edit->Text, "ABYN"); }},
      {"options: enter on a row switches its choice",
       gsOptions,
       [] {
         // Enter on row 4 switches sound off and moves the hover to row 5, as the check shows.
         OptionButtons->Hover = 4;
         SetSoundEnabled(true);
       },
       {DIK_RETURN},
       gsOptions,
       [] {
         EXPECT_EQ(OptionButtons->Hover, 5);
         EXPECT_FALSE(Options.SoundOn);
       }},
      {"options: esc goes back",
       gsOptions,
       [] { OptionButtons->Hover = 2; },
       {DIK_ESCAPE},
       gsMainMenu,
       [] { EXPECT_EQ(OptionButtons->Hover, 7); }},

      {"scores: enter on clear",
       gsHighScores,
       [] { ScoreButtons->SetSelected(0); },
       {DIK_RETURN},
       gsClearConfirm,
       nullptr},
      {"scores: up to back",
       gsHighScores,
       [] { ScoreButtons->SetSelected(0); },
       {DIK_UP, DIK_SPACE},
       gsMainMenu,
       nullptr},
      {"scores: esc", gsHighScores, nullptr, {DIK_ESCAPE}, gsMainMenu, nullptr},
      {"help: next page",
       gsHelp1,
       [] { HelpButtons->SetSelected(1); },
       {DIK_RETURN},
       gsHelp2,
       nullptr},
      {"help: esc", gsHelp5, nullptr, {DIK_ESCAPE}, gsMainMenu, nullptr},

      {"exit question: N", gsExitConfirm, nullptr, {DIK_N}, gsMainMenu, nullptr},
      {"exit question: esc", gsExitConfirm, nullptr, {DIK_ESCAPE}, gsMainMenu, nullptr},
      {"exit question: right then Y answers no",
       gsExitConfirm,
       [] { YesNoButtons->FirstSelected = true; },
       {DIK_RIGHT, DIK_Y},
       gsMainMenu,
       nullptr},
      {"clear question: esc", gsClearConfirm, nullptr, {DIK_ESCAPE}, gsHighScores, nullptr},
      {"clear question: right then enter cancels",
       gsClearConfirm,
       [] { HiScoreTable[0].Name = "KEEP"; },
       {DIK_RIGHT, DIK_RETURN},
       gsHighScores,
       [] { EXPECT_EQ(HiScoreTable[0].Name, "KEEP"); }},
      {"clear question: left then enter clears",
       gsClearConfirm,
       nullptr,
       {DIK_LEFT, DIK_RETURN},
       gsHighScores,
       [] { EXPECT_EQ(HiScoreTable[0].Name, "Anonymous"); }},
      {"sending: no keys", gsSending, nullptr, {DIK_ESCAPE, DIK_RETURN}, gsSending, nullptr},
  };
  // Each case gets a trace label so a failure names its case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenState = c.state;
    // Clears any hover left by the previous case, so keys act on the keyboard selection alone.
    ClearMouseOver();
    if (c.before) c.before();
    // The flag is set true here so the check below can prove the keys cleared it.
    form->FMouseDriven = true;
    Keys(c.keys);
    // Sending may succeed or fail, so -1 accepts either the failure screen or the score table.
    if (c.after == -1) {
      EXPECT_TRUE(ScreenState == gsSendFailed || ScreenState == gsHighScores) << ScreenState;
    } else {
      EXPECT_EQ(ScreenState, c.after);
    }
    EXPECT_FALSE(form->FMouseDriven) << "keys take the highlight from the pointer";
    if (c.check) c.check();
  }
  // No case in the table may end the program. The one key that does, Y on the exit question, is
  // tested on its own below.
  EXPECT_FALSE(form->Terminated);
}

// Kept out of the table above because Terminated stays set once the exit question is answered yes.
TEST_F(Keyboard, YToTheExitQuestionEndsTheProgram) {
  ScreenState = gsExitConfirm;
  YesNoButtons->FirstSelected = true;
  Keys({DIK_Y});
  EXPECT_TRUE(form->Terminated);
}

// A key release is dispatched and polled first, and the highlight must not move.
TEST_F(Keyboard, ReleasesDoNothingAndALostKeyboardIsTakenBack) {
  ScreenState = gsMainMenu;
  MainMenuButtons->SetSelected(0);
  form->Dispatch({.Type = platform::EventType::KeyUp, .ScanCode = DIK_DOWN});
  form->PollKeyboard();
  EXPECT_EQ(MainMenuButtons->ItemIndex, 0);

  form->Dispatch({.Type = platform::EventType::KeyDown, .ScanCode = DIK_DOWN});
  // One failed read drops that poll's keys. The next poll must read the keyboard again, so a new
  // DOWN moves the highlight to 1.
  form->FKeyboard->FailNextReads(1);
  form->PollKeyboard();
  EXPECT_EQ(MainMenuButtons->ItemIndex, 0) << "the failed read's keys are lost";
  Keys({DIK_DOWN});
  EXPECT_EQ(MainMenuButtons->ItemIndex, 1);
}

// Esc during play opens the quit question, which adds one to the window's cursor count. Answering
// N takes it back to the count it started from and returns to play.
TEST_F(Keyboard, EscDuringPlayShowsThePointerAndAnswerHidesItAgain) {
  Game = new TGame;
  Game->Phase = 1;
  ScreenState = gsPlaying;
  const int cursor = window->CursorCount();
  Keys({DIK_ESCAPE});
  EXPECT_EQ(window->CursorCount(), cursor + 1);
  Keys({DIK_N});
  EXPECT_EQ(window->CursorCount(), cursor);
  EXPECT_EQ(ScreenState, gsPlaying);
}

// A key held down for a while: the window system repeats its press every few frames until
// the release. The held key must act as one press on every screen.
TEST_F(Keyboard, AHeldKeyActsOnce) {
  // Same layout as the table above, but each case holds a single key down instead of typing a
  // sequence.
  struct Case {
    const char* what;
    int32_t state;
    std::function<void()> before;
    uint8_t key;
    int32_t after;
    std::function<void()> check;
  };
  // Makes a new Game on each call. Each case deletes it again at the end of the loop.
  auto playing = [] {
    Game = new TGame;
    Game->Phase = 1;
    Game->Weapon = 0;
    for (auto& a : Game->Ammo) a = 5;
  };
  const Case cases[] = {
      {"P pauses the game and it stays paused", gsPlaying, playing, DIK_P, gsPaused, nullptr},
      {"Esc asks to end the game and the question stays", gsPlaying, playing, DIK_ESCAPE,
       gsQuitGameConfirm, nullptr},
      {"Space selects the next weapon only", gsPlaying,
       [&] {
         // With weapons 3 and 4 empty, Space moves 0 to 1 to 2 and back to 0. If all 26 presses
         // acted, the weapon would end at 26 mod 3 = 2, so 1 proves a single press.
         playing();
         Game->Ammo[3] = Game->Ammo[4] = 0;
       },
       DIK_SPACE, gsPlaying, [] { EXPECT_EQ(Game->Weapon, 1); }},
      {"Enter on the name entry stores the name and asks to send it; the table stays", gsEnterName,
       [] {
         // A fresh Game with a score of 3000 and the name ANNA already typed, with OK selected.
         Game = new TGame;
         Game->Score = 3000;
         NameEdit->Text = "ANNA";
         NameEdit->TextLength = 4;
         OkCancelButtons->FirstSelected = true;
       },
       DIK_RETURN, gsSendAsk,
       [] {
         EXPECT_EQ(HiScoreTable[0].Name, "ANNA");
         // After ResetHiScores and one insert, slot 9 must hold 200. A repeated insert or a clear
         // of the table would change that value.
         EXPECT_EQ(HiScoreTable[9].Score, 200) << "the table was cleared or lost an entry";
       }},
      {"a letter types once into the name", gsEnterName,
       [] {
         NameEdit->Text.clear();
         NameEdit->TextLength = 0;
       },
       DIK_H, gsEnterName, [] { EXPECT_EQ(NameEdit->Text, "H"); }},
      {"a letter types once into the options text", gsOptions,
       [] {
         // Editing is switched on directly so the very first A types into the field.
         OptionButtons->Hover = 6;
         OptionButtons->Edit->Editing = true;
         OptionButtons->Edit->Text.clear();
         OptionButtons->Edit->TextLength = 0;
       },
       DIK_A, gsOptions, [] { EXPECT_EQ(OptionButtons->Edit->Text, "A"); }},
      {"Down moves the highlight one entry", gsMainMenu, [] { MainMenuButtons->SetSelected(0); },
       DIK_DOWN, gsMainMenu, [] { EXPECT_EQ(MainMenuButtons->ItemIndex, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same score table.
    ResetHiScores();
    ScreenState = c.state;
    if (c.before) c.before();
    // About 1.5 s of holding: a press and 25 repeats, a frame and a poll after each.
    for (int n = 0; n < 26; ++n) {
      form->Dispatch({.Type = platform::EventType::KeyDown, .ScanCode = c.key});
      // A frame runs between repeats so time passes, as it does when a key is really held.
      Frame();
      form->PollKeyboard();
    }
    // The release and one last poll close the hold before the screen is checked.
    form->Dispatch({.Type = platform::EventType::KeyUp, .ScanCode = c.key});
    form->PollKeyboard();
    EXPECT_EQ(ScreenState, c.after);
    if (c.check) c.check();
    // Each setup makes its own Game, so it is deleted here and the pointer cleared for the next
    // case.
    delete Game;
    Game = nullptr;
  }
}

// Covers all 256 codes. Code 14 maps to '~', the three letter rows map to their letters, and every
// other code maps to '0'.
TEST(ScanCodes, OnlyLettersAndEraseType) {
  const char* const row1 = "QWERTYUIOP";  // scan codes 16..25
  const char* const row2 = "ASDFGHJKL";   // 30..38
  const char* const row3 = "ZXCVBNM";     // 44..50
  for (int code = 0; code < 256; ++code) {
    char expected = '0';
    if (code == 14) expected = '~';
    if (code >= 16 && code <= 25) expected = row1[code - 16];
    if (code >= 30 && code <= 38) expected = row2[code - 30];
    if (code >= 44 && code <= 50) expected = row3[code - 44];
    EXPECT_EQ(ScanCodeToChar(uint8_t(code)), expected) << code;
  }
}

// ---------------------------------------------------------------------------------------
// Weapons

using Weapons = ScreenFixture;

// Each case fixes the current weapon and the ammunition of weapons 1 to 4, then applies one input.
// Space wraps past the last weapon, while the wheel stops there. For example, weapon 4 with
// ammunition 5,0,0,5 and the wheel turned down skips the empty weapons 3 and 2 and lands on 1.
TEST_F(Weapons, SpaceAndTheWheelSkipEmptyWeapons) {
  enum Input { kSpace, kWheelUp, kWheelDown };
  struct Case {
    uint8_t weapon;
    uint16_t ammo1, ammo2, ammo3, ammo4;
    Input input;
    uint8_t after;
  } cases[] = {
      {0, 5, 5, 5, 5, kSpace, 1},     {1, 0, 5, 0, 5, kSpace, 2},  // nearest above with ammunition
      {2, 5, 5, 0, 0, kSpace, 0},                                  // none above: back to 0
      {4, 5, 5, 5, 5, kSpace, 0},                                  // from the last: the first
      {3, 0, 0, 0, 0, kSpace, 0},  // every weapon empty: 0 from anywhere
      {0, 0, 0, 0, 9, kWheelUp, 4},   {3, 5, 5, 5, 0, kWheelUp, 0},
      {4, 5, 5, 5, 5, kWheelUp, 4},    // the wheel does not wrap from the last
      {4, 5, 0, 0, 5, kWheelDown, 1},  // nearest below with ammunition
      {2, 0, 5, 5, 5, kWheelDown, 0}, {0, 5, 5, 5, 5, kWheelDown, 0},
  };
  Game = new TGame;
  ScreenState = gsPlaying;
  for (const Case& c : cases) {
    Game->Phase = 1;
    Game->Weapon = c.weapon;
    // Weapon 0 always gets 99 rounds, so it is the fallback whenever every other weapon is empty.
    const uint16_t ammo[5] = {99, c.ammo1, c.ammo2, c.ammo3, c.ammo4};
    std::copy(std::begin(ammo), std::end(ammo), Game->Ammo);
    // Space goes through a keyboard poll, while the wheel is a MouseWheel event: +1 turns up and
    // -1 turns down.
    if (c.input == kSpace) Keys({DIK_SPACE});
    if (c.input != kSpace)
      form->Dispatch(
          {.Type = platform::EventType::MouseWheel, .Wheel = c.input == kWheelUp ? 1 : -1});
    EXPECT_EQ(Game->Weapon, c.after) << int(c.weapon) << " input " << c.input;
  }
}

// Covers phases other than 1 on the game screen, and the pause and quit screens. A wheel step each
// way must leave Weapon at 2 in every case.
TEST_F(Weapons, TheWheelOnlyChangesWeaponsWhilePlaying) {
  Game = new TGame;
  for (auto& a : Game->Ammo) a = 5;
  struct Case {
    int32_t state;
    int8_t phase;
  } cases[] = {
      {gsPlaying, 0}, {gsPlaying, -1}, {gsPlaying, 3}, {gsPaused, 1}, {gsQuitGameConfirm, 1}};
  for (const Case& c : cases) {
    ScreenState = c.state;
    Game->Phase = c.phase;
    Game->Weapon = 2;
    form->Dispatch({.Type = platform::EventType::MouseWheel, .Wheel = 1});
    form->Dispatch({.Type = platform::EventType::MouseWheel, .Wheel = -1});
    EXPECT_EQ(Game->Weapon, 2) << c.state << " " << int(c.phase);
  }
}

// ---------------------------------------------------------------------------------------
// The pointer

using Pointer = ScreenFixture;

// Entry 2 of the main menu opens the score table, and the fixture's click count must rise.
TEST_F(Pointer, AClickOnAMainMenuEntryChoosesIt) {
  ScreenState = gsMainMenu;
  const TRect r = MainMenuButtons->Buttons[2]->Rect;
  const uint32_t clicks = Clicks();
  ClickAt(r.Left + 10, r.Top + 10);
  EXPECT_EQ(ScreenState, gsHighScores);
  EXPECT_GT(Clicks(), clicks);
  // Back with a click on the high-score screen's back button.
  const TRect back = ScoreButtons->Buttons[2]->Rect;
  ClickAt(back.Left + 5, back.Top + 5);
  EXPECT_EQ(ScreenState, gsMainMenu);
}

// The pointer moves onto the left edge, but the press event carries coordinates inside the entry.
// The press must use the last move, and the edge counts as outside, so nothing is chosen even
// though entry 1 is selected.
TEST_F(Pointer, APressCountsWhereThePointerLastMovedAndOnEdgesIsOutside) {
  ScreenState = gsMainMenu;
  const TRect r = MainMenuButtons->Buttons[1]->Rect;
  MainMenuButtons->SetSelected(1);
  MoveTo(r.Left, r.Top + 5);  // on the left edge: outside
  form->Dispatch(
      {.Type = platform::EventType::MouseDown, .X = r.Left + 5, .Y = r.Top + 5, .Button = 1});
  EXPECT_EQ(ScreenState, gsMainMenu);
}

// After deactivation, a move to 300,300 must leave the stored pointer at 100,100 and keep the
// pointer-driven flag.
TEST_F(Pointer, MotionIsIgnoredWhileTheWindowIsInactive) {
  MoveTo(100, 100);
  form->ApplicationEvents1Deactivate();
  MoveTo(300, 300);
  EXPECT_EQ(MouseX, 100);
  EXPECT_EQ(MouseY, 100);
  EXPECT_TRUE(form->FMouseDriven);
}

// The pointer rests on a menu entry, yet a right-button press during play goes only to the game
// input and the screen stays gsPlaying.
TEST_F(Pointer, PressesDuringAGameGoToTheGameOnly) {
  Game = new TGame;
  Game->Phase = 1;
  ScreenState = gsPlaying;
  const TRect r = MainMenuButtons->Buttons[1]->Rect;
  MainMenuButtons->SetSelected(1);
  MoveTo(r.Left + 5, r.Top + 5);
  form->Dispatch({.Type = platform::EventType::MouseDown, .X = 0, .Y = 0, .Button = 3});
  EXPECT_EQ(ScreenState, gsPlaying);

  // ReadGameInput reports held buttons and keys as 0x80. It reports motion as the relative DX and
  // DY of the last move, not its X and Y.
  uint8_t keys[256];
  platform::MouseState mouse;
  ReadGameInput(keys, mouse);
  EXPECT_EQ(mouse.Buttons[1], 0x80) << "the right button is held";
  form->Dispatch({.Type = platform::EventType::MouseUp, .X = 0, .Y = 0, .Button = 3});
  form->Dispatch({.Type = platform::EventType::MouseMove, .X = 0, .Y = 0, .DX = 7, .DY = -3});
  form->Dispatch({.Type = platform::EventType::KeyDown, .ScanCode = DIK_LEFT});
  ReadGameInput(keys, mouse);
  EXPECT_EQ(mouse.X, 7);
  EXPECT_EQ(mouse.Y, -3);
  EXPECT_EQ(mouse.Buttons[1], 0);
  EXPECT_EQ(keys[DIK_LEFT], 0x80);
  EXPECT_EQ(keys[DIK_RIGHT], 0);
}

// With entry 0 hovered, HandleCommand starts a new game. Each Idle call then applies the relative
// pointer mode that fits the current screen and focus.
TEST_F(Pointer, RelativeModeOnlyWhileAGameIsPlayedInTheActiveWindow) {
  bool done = false;
  ScreenState = gsMainMenu;
  MainMenuButtons->ItemIndex = 0;
  MainMenuButtons->MouseOver = true;
  HandleCommand();  // new game
  ASSERT_EQ(ScreenState, gsPlaying);
  form->ApplicationEvents1Idle(done);
  EXPECT_TRUE(window->RelativeMouse());

  Game->Phase = 1;
  Keys({DIK_P});
  form->ApplicationEvents1Idle(done);
  EXPECT_FALSE(window->RelativeMouse()) << "paused: the pointer is free";
  Keys({DIK_P});
  form->ApplicationEvents1Idle(done);
  EXPECT_TRUE(window->RelativeMouse());

  // Losing the focus during play pauses the game and frees the pointer.
  form->FBackSurface->SetPixel(2, 2, 0x00ABCDEF);
  form->Dispatch({.Type = platform::EventType::Deactivate});
  form->ApplicationEvents1Idle(done);
  EXPECT_EQ(ScreenState, gsPaused);
  EXPECT_FALSE(window->RelativeMouse());
  form->Dispatch({.Type = platform::EventType::Activate});
  form->ApplicationEvents1Idle(done);
  EXPECT_EQ(ScreenState, gsPaused) << "the game stays paused until P or Esc";

  // Outside play the focus loss pauses nothing.
  Keys({DIK_ESCAPE});
  Game->Phase = 0;
  form->Dispatch({.Type = platform::EventType::Deactivate});
  form->ApplicationEvents1Idle(done);
  EXPECT_EQ(ScreenState, gsPlaying);
}

// Alt+Enter goes through FormKeyDown with virtual key 13. It toggles from the display row's
// checked state, not from Options.Windowed, so the first toggle makes the game windowed and the
// second makes it full screen.
TEST_F(Pointer, AltEnterFollowsTheDisplayRow) {
  // The row says full screen although the setting still says windowed: the row counts.
  OptionButtons->Toggles[0]->Checked = false;
  uint16_t key = 13;
  form->FormKeyDown(key, true);
  EXPECT_TRUE(Options.Windowed);
  EXPECT_TRUE(OptionButtons->Toggles[0]->Checked);
  form->FormKeyDown(key, true);
  EXPECT_FALSE(Options.Windowed);
  EXPECT_TRUE(window->IsFullscreen());
}

// An Alt+Enter key event goes through the normal event path. The poll must not press the
// highlighted menu entry, and Options.Windowed must stay false.
TEST_F(Pointer, TheKeysOfTheDisplaySwitchDoNotReachTheScreens) {
  ScreenState = gsMainMenu;
  MainMenuButtons->SetSelected(0);
  form->Dispatch({.Type = platform::EventType::KeyDown,
                  .VirtualKey = 13,
                  .ScanCode = DIK_RETURN,
                  .Alt = true});
  form->PollKeyboard();
  EXPECT_EQ(ScreenState, gsMainMenu);
  EXPECT_FALSE(Options.Windowed);
}

}  // namespace
