#include "app/Screens.h"

#include <iterator>
#include <string>

#include "BuildConfig.h"
#include "app/GoToLink.h"
#include "app/Main.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "game/Game.h"
#include "gfx/DXCtrl.h"
#include "gfx/Graphics.h"
#include "gfx/Text.h"
#include "platform/Clock.h"
#include "platform/ScanCodes.h"
#include "store/Settings.h"
#include "store/Submit.h"

uint32_t IntroOffset = 0;

namespace {

// Menu images the screens are made of.
enum : int {
  kMenuBackground = 0,
  kOptionsPanel = 7,
  kScoresPanel = 10,
  kHelpPanel = 13,
  kDialogPanel = 19,
  kSeaTile = 22,
  kTopPanel = 23,
};

// Copies menu image k, opaque and whole, to (x, y) of the back surface.
HRESULT PutMenuImage(platform::Surface* back, int k, int x, int y) {
  if (k < 0 || k >= int(std::size(MenuImages))) return DDERR_INVALIDPARAMS;
  platform::Surface* image = MenuImages[k].get();
  if (!back || !image) return DDERR_SURFACELOST;
  return back->BltFast(x, y, image, nullptr, platform::BLTFAST_WAIT);
}

// The first copy of some screens: a failure means the display lost its surfaces.
void PutBackgroundChecked(platform::Surface* back, int k) {
  if (FAILED(PutMenuImage(back, k, 0, 0))) Form1->RestoreSurfaces();
}
void PutSnapshotChecked(platform::Surface* back) {
  platform::Surface* snapshot = Form1->FSnapshot.get();
  const HRESULT hr = back && snapshot
                         ? back->BltFast(0, 0, snapshot, nullptr, platform::BLTFAST_WAIT)
                         : DDERR_SURFACELOST;
  if (FAILED(hr)) Form1->RestoreSurfaces();
}

// The sea behind the game and its dialogs: the tile in 5 columns by 7 rows below the top
// panel's place (a row that does not fit on the surface is refused by the copy).
void DrawSea(platform::Surface* back) {
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 7; ++r) PutMenuImage(back, kSeaTile, 200 * c, 72 + 88 * r);
}

void DrawDialogPanel(platform::Surface* back) { PutMenuImage(back, kDialogPanel, 210, 200); }

// The top panel over the dialogs that follow a game: the ended game's level, score and lives.
void DrawEndOfGamePanel(platform::Surface* back) {
  if (Game)
    Game->DrawFinalPanel(back);
  else
    PutMenuImage(back, kTopPanel, 0, 0);
}

// Keys shared by several screens ------------------------------------------------------

// Keys that type into a text field (most of them type nothing: ScanCodeToChar gives "0").
bool IsCharacterKey(uint8_t key) { return key >= 14 && key <= 50 && key != DIK_RETURN; }

// Presses the highlighted entry of a group: marks it chosen, then lets the screen act.
template <class Group>
void Press(Group* group) {
  if (!group) return;
  group->MouseOver = true;
  HandleCommand();
}

// Up/Left and Down/Right move through a column of buttons; Enter and Space press.
void ColumnKeys(TDDBtnCollection* group, uint8_t key) {
  if (!group) return;
  if (key == DIK_UP) group->SelectPrev();
  if (key == DIK_DOWN) group->SelectNext();
  if (key == DIK_LEFT) group->SelectPrev();
  if (key == DIK_RIGHT) group->SelectNext();
  if (key == DIK_RETURN) Press(group);
  if (key == DIK_SPACE) Press(group);
}

// Left and Right choose a side of a two-button dialog; Enter and Space press it.
void DialogKeys(TDDTextBtnCollection* group, uint8_t key) {
  if (!group) return;
  if (key == DIK_LEFT) group->SetSelected(true);
  if (key == DIK_RIGHT) group->SetSelected(false);
  if (key == DIK_RETURN) Press(group);
  if (key == DIK_SPACE) Press(group);
}

// A yes/no question whose "No" leads to the main menu (the exit question, the send question
// and its repetition): Y presses the highlighted answer, N and Esc leave to the main menu.
bool QuestionKey(TForm1&, uint8_t key) {
  DialogKeys(YesNoButtons, key);
  if (key == DIK_ESCAPE) ScreenState = gsMainMenu;
  if (key == DIK_Y) Press(YesNoButtons);
  if (key == DIK_N) ScreenState = gsMainMenu;
  return true;
}

void Click() { PlaySound(kSoundClick); }

// The intro ------------------------------------------------------------------------------

// The intro advances once per drawn frame and waits, with the thread asleep, at the end of
// each phase.
void IntroStep() {
  if (ScreenState == gsIntroDrop) {
    IntroOffset += 2;
    if (IntroOffset >= 286) {
      PlaySound(kSoundIntroHit);
      Sleep(1700);
      ScreenState = gsIntroSplit;
      IntroOffset = 0;
    }
  } else {
    IntroOffset += 10;
    if (IntroOffset >= 700) {
      Sleep(1000);
      ScreenState = gsMainMenu;
    }
  }
}

void DrawIntroDrop(TForm1&, platform::Surface* back) {
  DrawShadowText(120, int32_t(IntroOffset), 58, 54, "Zentrovo", back, kIntroOrange);
  DrawShadowText(260, 610 - int32_t(IntroOffset), 40, 30, "present", back, kBlue);
  IntroStep();
}
void DrawIntroSplit(TForm1&, platform::Surface* back) {
  DrawShadowText(120 + int32_t(IntroOffset), 281, 58, 54, "Zentrovo", back, kIntroOrange);
  DrawShadowText(260 - int32_t(IntroOffset), 328, 40, 30, "present", back, kBlue);
  IntroStep();
}
// Any press in the first phase goes to the main menu, silently.
void IntroCommand() { ScreenState = gsMainMenu; }
bool IntroKey(TForm1&, uint8_t) {
  ScreenState = gsMainMenu;
  return false;
}

// The main menu --------------------------------------------------------------------------

void DrawMainMenu(TForm1&, platform::Surface* back) {
  PutBackgroundChecked(back, kMenuBackground);
  if (MainMenuButtons) MainMenuButtons->Draw(back);
}

void MainMenuCommand() {
  if (!MainMenuButtons->MouseOver) return;
  switch (MainMenuButtons->ItemIndex) {
    case 0:
      if (Options.MusicOn) PlayTune("1.xm");
      ScreenState = gsPlaying;
      PlaySound(kSoundNewGame);
      delete Game;
      Game = nullptr;
      Game = new TGame;
      break;
    case 1: ScreenState = gsOptions; break;
    case 2: ScreenState = gsHighScores; break;
    case 3: ScreenState = gsHelp1; break;
    case 4: RunLinkedFile("moregames.url"); break;
    case 5:
      ScreenState = gsExitConfirm;
      Form1->TakeSnapshot();
      break;
    default: break;
  }
  Click();
}

bool MainMenuKey(TForm1& form, uint8_t key) {
  ColumnKeys(MainMenuButtons, key);
  if (key == DIK_ESCAPE) form.Close();  // asks to exit
  return true;
}

// The game -------------------------------------------------------------------------------

void DrawPlaying(TForm1&, platform::Surface* back) {
  DrawSea(back);
  if (Game) Game->DoFrame(back);
}

bool PlayingKey(TForm1& form, uint8_t key) {
  if (key == DIK_P || key == DIK_PAUSE) {
    form.PauseGame();
    return false;
  }
  if (key == DIK_SPACE) {
    if (Playing()) Game->Weapon = Game->Weapon == 4 ? 0 : WeaponAbove(*Game);
    return false;
  }
  if (key == DIK_ESCAPE && Playing()) {
    ScreenState = gsQuitGameConfirm;
    ShowCursor(true);
    form.TakeSnapshot();
    return false;
  }
  return true;
}

// The pause: the frozen last frame of the game.
void DrawPaused(TForm1&, platform::Surface* back) {
  PutSnapshotChecked(back);
  DrawShadowText(350, 300, 32, 20, "Pause", back, kDarkBlue);
}

bool PausedKey(TForm1&, uint8_t key) {
  if (key == DIK_P || key == DIK_ESCAPE || key == DIK_PAUSE) ScreenState = gsPlaying;
  return true;
}

// "Exit game?" during a game, over its frozen last frame.
void DrawQuitGameConfirm(TForm1&, platform::Surface* back) {
  PutSnapshotChecked(back);
  DrawDialogPanel(back);
  DrawShadowText(250, 260, 42, 30, "Exit game?", back, kDarkBlue);
  if (YesNoButtons) YesNoButtons->Draw(back);
}

void QuitGameCommand() {
  if (!YesNoButtons->MouseOver) return;
  if (YesNoButtons->FirstSelected && Game) {
    // The game over shows for its full time from now on.
    Game->Phase = kPhaseGameOver;
    Game->PhaseStart = GetTickCount();
  }
  ScreenState = gsPlaying;
  ShowCursor(false);
  Click();
}

bool QuitGameConfirmKey(TForm1&, uint8_t key) {
  DialogKeys(YesNoButtons, key);
  if (key == DIK_ESCAPE) {
    ScreenState = gsPlaying;
    ShowCursor(false);
  }
  if (key == DIK_Y) Press(YesNoButtons);
  if (key == DIK_N) {
    ScreenState = gsPlaying;
    ShowCursor(false);
  }
  return true;
}

// The options ----------------------------------------------------------------------------

void DrawOptions(TForm1&, platform::Surface* back) {
  PutMenuImage(back, kMenuBackground, 0, 0);
  PutMenuImage(back, kOptionsPanel, 18, 123);
  if (OptionButtons) OptionButtons->Draw(back);
}

void OptionsCommand() {
  TDDOptBtnCollection& o = *OptionButtons;
  if (o.MouseOver) {
    switch (o.Hover) {
      case 0: Form1->SetWindowed(true); break;
      case 1: Form1->SetWindowed(false); break;
      case 2:
        o.Toggles[1]->Checked = true;
        Options.MusicOn = true;
        PlayTune("2.xm");
        break;
      case 3:
        o.Toggles[1]->Checked = false;
        Options.MusicOn = false;
        StopTune();
        break;
      case 4:
        o.Toggles[2]->Checked = true;
        SetSoundEnabled(true);
        break;
      case 5:
        o.Toggles[2]->Checked = false;
        SetSoundEnabled(false);
        break;
      case 6: o.Edit->Editing = !o.Edit->Editing; break;
      case 7: ScreenState = gsMainMenu; break;
      default: break;
    }
  }
  // A press beside every option clicks too.
  Click();
}

bool OptionsKey(TForm1&, uint8_t key) {
  TDDOptBtnCollection* o = OptionButtons;
  if (!o) return true;
  if (key == DIK_UP) o->MoveUp();
  if (key == DIK_RIGHT && o->Hover >= 0 && o->Hover <= 5) {
    o->MouseOver = true;
    o->Hover = int8_t(o->Hover / 2 * 2 + 1);
    HandleCommand();
  }
  if (key == DIK_LEFT && o->Hover >= 0 && o->Hover <= 5) {
    o->MouseOver = true;
    o->Hover = int8_t(o->Hover / 2 * 2);
    HandleCommand();
  }
  if (key == DIK_DOWN) o->MoveDown();
  if (key == DIK_RETURN) o->SwitchChoice();
  if (key == DIK_SPACE) o->SwitchChoice();
  if (IsCharacterKey(key) && o->Edit->Editing) o->Edit->AddChar(ScanCodeToChar(key));
  if (key == DIK_ESCAPE) {
    o->MouseOver = true;
    o->Hover = 7;
    HandleCommand();
  }
  return true;
}

// The high scores ------------------------------------------------------------------------

void DrawHighScores(TForm1&, platform::Surface* back) {
  PutMenuImage(back, kMenuBackground, 0, 0);
  PutMenuImage(back, kScoresPanel, 18, 126);
  if (ScoreButtons) ScoreButtons->Draw(back);
  DrawHiScores(back);
}

void ScoresCommand() {
  if (!ScoreButtons->MouseOver) return;
  switch (ScoreButtons->ItemIndex) {
    case 0:
      ScreenState = gsClearConfirm;
      Form1->TakeSnapshot();
      break;
    case 1: Form1->OpenUrl(WorldHighScoresUrl()); break;
    case 2: ScreenState = gsMainMenu; break;
    default: break;
  }
  Click();
}

bool HighScoresKey(TForm1&, uint8_t key) {
  ColumnKeys(ScoreButtons, key);
  if (key == DIK_ESCAPE) ScreenState = gsMainMenu;
  return true;
}

// "Do you want to clear the High Score Table?", over the frozen table.
void DrawClearConfirm(TForm1& form, platform::Surface* back) {
  if (form.FSnapshot) back->BltFast(0, 0, form.FSnapshot.get(), nullptr, platform::BLTFAST_WAIT);
  DrawDialogPanel(back);
  DrawShadowText(235, 250, 24, 14, "Do you want to clear", back, kDarkBlue);
  DrawShadowText(235, 280, 24, 14, "the High Score Table?", back, kDarkBlue);
  if (OkCancelButtons) OkCancelButtons->Draw(back);
}

void ClearCommand() {
  if (!OkCancelButtons->MouseOver) return;
  if (OkCancelButtons->FirstSelected) ResetHiScores();
  ScreenState = gsHighScores;
  Click();
}

bool ClearConfirmKey(TForm1&, uint8_t key) {
  DialogKeys(OkCancelButtons, key);
  if (key == DIK_ESCAPE) ScreenState = gsHighScores;
  return true;
}

// The help pages: each row of the table names its page image and its neighbours -----------

const TScreen& CurrentScreen() { return *FindScreen(ScreenState); }

void DrawHelp(TForm1&, platform::Surface* back) {
  PutMenuImage(back, kMenuBackground, 0, 0);
  PutMenuImage(back, kHelpPanel, 18, 123);
  PutMenuImage(back, CurrentScreen().HelpImage, 20, 185);
  if (HelpButtons) HelpButtons->Draw(back);
}

void HelpCommand() {
  if (!HelpButtons->MouseOver) return;
  const TScreen& page = CurrentScreen();
  switch (HelpButtons->ItemIndex) {
    case 0:
      // No page before the first: no action and no click.
      if (page.PrevHelp == kNoScreen) return;
      ScreenState = page.PrevHelp;
      break;
    case 1:
      if (page.NextHelp == kNoScreen) return;
      ScreenState = page.NextHelp;
      break;
    case 2: ScreenState = gsMainMenu; break;
    default: break;
  }
  Click();
}

bool HelpKey(TForm1&, uint8_t key) {
  ColumnKeys(HelpButtons, key);
  if (key == DIK_ESCAPE) ScreenState = gsMainMenu;
  return true;
}

// "Exit game?" outside a game --------------------------------------------------------------

void DrawExitConfirm(TForm1&, platform::Surface* back) {
  PutBackgroundChecked(back, kMenuBackground);
  DrawDialogPanel(back);
  DrawShadowText(250, 260, 42, 30, "Exit game?", back, kDarkBlue);
  if (YesNoButtons) YesNoButtons->Draw(back);
}

void ExitCommand() {
  if (!YesNoButtons->MouseOver) return;
  if (YesNoButtons->FirstSelected) {
    AllowClose = true;
    Form1->Close();
    SaveSettings();
  } else {
    ScreenState = gsMainMenu;
    AllowClose = false;
  }
  Click();
}

// After a game: the name entry, the send question, its failure and the wait -----------------

void DrawEnterName(TForm1&, platform::Surface* back) {
  DrawSea(back);
  DrawDialogPanel(back);
  if (OkCancelButtons) OkCancelButtons->Draw(back);
  DrawShadowText(270, 232, 24, 14, "Your score is " + std::to_string(Game ? Game->Score : 0), back,
                 kDarkBlue);
  // The prompt's cell is 20 pixels high, so that its descenders end clear of the name field.
  DrawShadowText(230, 254, 20, 14, "Please enter your name", back, kDarkBlue);
  if (NameEdit) NameEdit->Draw(back);
  DrawEndOfGamePanel(back);
}

void EnterNameCommand() {
  if (!OkCancelButtons->MouseOver) return;
  if (OkCancelButtons->FirstSelected) {
    InsertHiScore(CurrentGameScore());
    ScreenState = gsSendAsk;
  } else {
    ScreenState = gsMainMenu;
  }
  Click();
}

bool EnterNameKey(TForm1&, uint8_t key) {
  if (IsCharacterKey(key) && NameEdit) NameEdit->AddChar(ScanCodeToChar(key));
  DialogKeys(OkCancelButtons, key);
  if (key == DIK_ESCAPE) ScreenState = gsMainMenu;
  return true;
}

void DrawSendAsk(TForm1&, platform::Surface* back) {
  DrawSea(back);
  DrawDialogPanel(back);
  if (YesNoButtons) YesNoButtons->Draw(back);
  DrawShadowText(254, 252, 24, 15, "Send the result to", back, kDarkBlue);
  DrawShadowText(216, 282, 24, 15, "world's highscores page?", back, kDarkBlue);
  DrawEndOfGamePanel(back);
}

void DrawSendFailed(TForm1&, platform::Surface* back) {
  DrawSea(back);
  DrawDialogPanel(back);
  if (YesNoButtons) YesNoButtons->Draw(back);
  DrawShadowText(254, 252, 24, 15, "Can not connect to", back, kRed);
  DrawShadowText(290, 282, 24, 15, "server! Repeat?", back, kRed);
  DrawEndOfGamePanel(back);
}

// The question and its repetition after a failure answer alike.
void SendCommand() {
  if (!YesNoButtons->MouseOver) return;
  // "Please wait..." goes on screen at once and stays there while the request blocks.
  ScreenState = gsSending;
  Form1->FLastFrameEnd = GetTickCount() - 10;
  Form1->RenderFrame();
  if (YesNoButtons->FirstSelected)
    ScreenState = SubmitScore(NameEdit ? NameEdit->Text : std::string(), CurrentGameScore())
                      ? gsHighScores
                      : gsSendFailed;
  else
    ScreenState = gsHighScores;
  Click();
}

void DrawSending(TForm1&, platform::Surface* back) {
  DrawSea(back);
  DrawDialogPanel(back);
  DrawShadowText(290, 282, 24, 16, "Please wait...", back, kDarkBlue);
  DrawEndOfGamePanel(back);
}

// The table ------------------------------------------------------------------------------

// clang-format off
const TScreen kScreens[] = {
  // The columns: state, draw, command, key, whether the close box is refused, whether the
  // screen is still, and for a help page its menu image and its previous and next pages.
  {gsIntroDrop,         DrawIntroDrop,       IntroCommand,     IntroKey,           true,  false},
  {gsIntroSplit,        DrawIntroSplit,      nullptr,          nullptr,            false, false},
  {gsMainMenu,          DrawMainMenu,        MainMenuCommand,  MainMenuKey,        false, true},
  {gsPlaying,           DrawPlaying,         nullptr,          PlayingKey,         true,  false},
  {gsPaused,            DrawPaused,          nullptr,          PausedKey,          true,  true},
  {gsQuitGameConfirm,   DrawQuitGameConfirm, QuitGameCommand,  QuitGameConfirmKey, false, true},
  {gsOptions,           DrawOptions,         OptionsCommand,   OptionsKey,         false, true},
  {gsHighScores,        DrawHighScores,      ScoresCommand,    HighScoresKey,      false, true},
  {gsClearConfirm,      DrawClearConfirm,    ClearCommand,     ClearConfirmKey,    false, true},
  {gsHelp1,             DrawHelp,            HelpCommand,      HelpKey,            false, true,  24, kNoScreen, gsHelp2},
  {gsHelp2,             DrawHelp,            HelpCommand,      HelpKey,            false, true,  25, gsHelp1,   gsHelp3},
  {gsHelp3,             DrawHelp,            HelpCommand,      HelpKey,            false, true,  26, gsHelp2,   gsHelp4},
  {gsHelp4,             DrawHelp,            HelpCommand,      HelpKey,            false, true,  28, gsHelp3,   gsHelp5},
  {gsHelp5,             DrawHelp,            HelpCommand,      HelpKey,            false, true,  29, gsHelp4,   gsHelp6},
  {gsHelp6,             DrawHelp,            HelpCommand,      HelpKey,            false, true,  27, gsHelp5,   kNoScreen},
  {gsExitConfirm,       DrawExitConfirm,     ExitCommand,      QuestionKey,        false, true},
  {gsEnterName,         DrawEnterName,       EnterNameCommand, EnterNameKey,       true,  true},
  {gsSendAsk,           DrawSendAsk,         SendCommand,      QuestionKey,        true,  true},
  {gsSendFailed,        DrawSendFailed,      SendCommand,      QuestionKey,        false, true},
  {gsSending,           DrawSending,         nullptr,          nullptr,            false, false},
};
// clang-format on

}  // namespace

const TScreen* FindScreen(int32_t state) {
  for (const TScreen& screen : kScreens)
    if (screen.State == state) return &screen;
  return nullptr;
}

const TDDEdit* ScreenTextField(int32_t state) {
  if (state == gsOptions) return OptionButtons ? OptionButtons->Edit.get() : nullptr;
  if (state == gsEnterName) return NameEdit;
  return nullptr;
}

std::string WorldHighScoresUrl() {
  return std::string(KORVANE_SCORE_SERVER) + "/cgi/version.pl?prg=Korvane&show&type=0";
}

void HandleCommand() {
  if (!Form1 || !MainMenuButtons) return;  // no widgets before the first display build
  const TScreen* screen = FindScreen(ScreenState);
  if (screen && screen->Command) screen->Command();
}

bool KeyPress(TForm1& form, int32_t state, uint8_t key) {
  const TScreen* screen = FindScreen(state);
  return screen && screen->Key ? screen->Key(form, key) : true;
}

void TForm1::DrawScreen() {
  platform::Surface* back = FBackSurface.get();
  if (!back) return;
  // A state without a row draws nothing: the back surface stays black.
  const TScreen* screen = FindScreen(ScreenState);
  if (screen && screen->Draw) screen->Draw(*this, back);
}
