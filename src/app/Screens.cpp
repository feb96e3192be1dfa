#include "app/Screens.h"

#include <iterator>
#include <string>

#include "BuildConfig.h"
#include "app/GameHost.h"
#include "app/GoToLink.h"
#include "app/Main.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "game/Game.h"
#include "gfx/DXCtrl.h"
#include "gfx/Graphics.h"
#include "gfx/Text.h"
#include "platform/Clock.h"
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

// The help page image of each help state.
int HelpPage(int32_t state) {
  switch (state) {
    case gsHelp1: return 24;
    case gsHelp2: return 25;
    case gsHelp3: return 26;
    case gsHelp4: return 28;
    case gsHelp5: return 29;
    case gsHelp6: return 27;
    default: return -1;
  }
}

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

void Click() { PlaySound(kSoundClick); }

// Previous and next pages of the help states; 0 where there is none.
int32_t PrevHelp(int32_t s) {
  switch (s) {
    case gsHelp2: return gsHelp1;
    case gsHelp3: return gsHelp2;
    case gsHelp4: return gsHelp3;
    case gsHelp5: return gsHelp4;
    case gsHelp6: return gsHelp5;
    default: return 0;
  }
}
int32_t NextHelp(int32_t s) {
  switch (s) {
    case gsHelp1: return gsHelp2;
    case gsHelp2: return gsHelp3;
    case gsHelp3: return gsHelp4;
    case gsHelp4: return gsHelp5;
    case gsHelp5: return gsHelp6;
    default: return 0;
  }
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

void HelpCommand(int32_t state) {
  if (!HelpButtons->MouseOver) return;
  switch (HelpButtons->ItemIndex) {
    case 0:
      // No page before the first: no action and no click.
      if (!PrevHelp(state)) return;
      ScreenState = PrevHelp(state);
      break;
    case 1:
      if (!NextHelp(state)) return;
      ScreenState = NextHelp(state);
      break;
    case 2: ScreenState = gsMainMenu; break;
    default: break;
  }
  Click();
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

void ClearCommand() {
  if (!OkCancelButtons->MouseOver) return;
  if (OkCancelButtons->FirstSelected) ResetHiScores();
  ScreenState = gsHighScores;
  Click();
}

void EnterNameCommand() {
  if (!OkCancelButtons->MouseOver) return;
  if (OkCancelButtons->FirstSelected) {
    InsertHiScore();
    ScreenState = gsSendAsk;
  } else {
    ScreenState = gsMainMenu;
  }
  Click();
}

void SendCommand() {
  if (!YesNoButtons->MouseOver) return;
  // "Please wait..." goes on screen at once and stays there while the request blocks.
  ScreenState = gsSending;
  Form1->FLastFrameEnd = GetTickCount() - 10;
  Form1->RenderFrame();
  if (YesNoButtons->FirstSelected)
    SubmitScore(NameEdit ? NameEdit->Text : std::string());
  else
    ScreenState = gsHighScores;
  Click();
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

}  // namespace

std::string WorldHighScoresUrl() {
  return std::string(KORVANE_SCORE_SERVER) + "/cgi/version.pl?prg=Korvane&show&type=0";
}

void HandleCommand() {
  if (!Form1 || !MainMenuButtons) return;  // no widgets before the first display build
  const int32_t state = ScreenState;
  switch (state) {
    case gsIntroDrop: ScreenState = gsMainMenu; break;
    case gsMainMenu: MainMenuCommand(); break;
    case gsOptions: OptionsCommand(); break;
    case gsHighScores: ScoresCommand(); break;
    case gsHelp1:
    case gsHelp2:
    case gsHelp3:
    case gsHelp4:
    case gsHelp5:
    case gsHelp6: HelpCommand(state); break;
    case gsExitConfirm: ExitCommand(); break;
    case gsClearConfirm: ClearCommand(); break;
    case gsEnterName: EnterNameCommand(); break;
    case gsSendAsk:
    case gsSendFailed: SendCommand(); break;
    case gsQuitGameConfirm: QuitGameCommand(); break;
    default: break;
  }
}

void TForm1::DrawScreen() {
  platform::Surface* back = FBackSurface.get();
  if (!back) return;
  switch (ScreenState) {
    case gsIntroDrop:
      DrawShadowText(120, int32_t(IntroOffset), 58, 54, "Zentrovo", back, kIntroOrange);
      DrawShadowText(260, 610 - int32_t(IntroOffset), 40, 30, "present", back, kBlue);
      IntroStep();
      break;
    case gsIntroSplit:
      DrawShadowText(120 + int32_t(IntroOffset), 281, 58, 54, "Zentrovo", back, kIntroOrange);
      DrawShadowText(260 - int32_t(IntroOffset), 328, 40, 30, "present", back, kBlue);
      IntroStep();
      break;
    case gsMainMenu:
      PutBackgroundChecked(back, kMenuBackground);
      if (MainMenuButtons) MainMenuButtons->Draw(back);
      break;
    case gsPlaying:
      DrawSea(back);
      if (Game) Game->DoFrame(back);
      break;
    case gsOptions:
      PutMenuImage(back, kMenuBackground, 0, 0);
      PutMenuImage(back, kOptionsPanel, 18, 123);
      if (OptionButtons) OptionButtons->Draw(back);
      break;
    case gsHighScores:
      PutMenuImage(back, kMenuBackground, 0, 0);
      PutMenuImage(back, kScoresPanel, 18, 126);
      if (ScoreButtons) ScoreButtons->Draw(back);
      DrawHiScores(back);
      break;
    case gsHelp1:
    case gsHelp2:
    case gsHelp3:
    case gsHelp4:
    case gsHelp5:
    case gsHelp6:
      PutMenuImage(back, kMenuBackground, 0, 0);
      PutMenuImage(back, kHelpPanel, 18, 123);
      PutMenuImage(back, HelpPage(ScreenState), 20, 185);
      if (HelpButtons) HelpButtons->Draw(back);
      break;
    case gsExitConfirm:
      PutBackgroundChecked(back, kMenuBackground);
      DrawDialogPanel(back);
      DrawShadowText(250, 260, 42, 30, "Exit game?", back, kDarkBlue);
      if (YesNoButtons) YesNoButtons->Draw(back);
      break;
    case gsClearConfirm:
      if (FSnapshot) back->BltFast(0, 0, FSnapshot.get(), nullptr, platform::BLTFAST_WAIT);
      DrawDialogPanel(back);
      DrawShadowText(235, 250, 24, 14, "Do you want to clear", back, kDarkBlue);
      DrawShadowText(235, 280, 24, 14, "the High Score Table?", back, kDarkBlue);
      if (OkCancelButtons) OkCancelButtons->Draw(back);
      break;
    case gsPaused:
      PutSnapshotChecked(back);
      DrawShadowText(350, 300, 32, 20, "Pause", back, kDarkBlue);
      break;
    case gsEnterName:
      DrawSea(back);
      DrawDialogPanel(back);
      if (OkCancelButtons) OkCancelButtons->Draw(back);
      DrawShadowText(270, 232, 24, 14, "Your score is " + std::to_string(Game ? Game->Score : 0),
                     back, kDarkBlue);
      // The prompt's cell is 20 pixels high, so that its descenders end clear of the name field.
      DrawShadowText(230, 254, 20, 14, "Please enter your name", back, kDarkBlue);
      if (NameEdit) NameEdit->Draw(back);
      DrawEndOfGamePanel(back);
      break;
    case gsSendAsk:
      DrawSea(back);
      DrawDialogPanel(back);
      if (YesNoButtons) YesNoButtons->Draw(back);
      DrawShadowText(254, 252, 24, 15, "Send the result to", back, kDarkBlue);
      DrawShadowText(216, 282, 24, 15, "world's highscores page?", back, kDarkBlue);
      DrawEndOfGamePanel(back);
      break;
    case gsQuitGameConfirm:
      PutSnapshotChecked(back);
      DrawDialogPanel(back);
      DrawShadowText(250, 260, 42, 30, "Exit game?", back, kDarkBlue);
      if (YesNoButtons) YesNoButtons->Draw(back);
      break;
    case gsSendFailed:
      DrawSea(back);
      DrawDialogPanel(back);
      if (YesNoButtons) YesNoButtons->Draw(back);
      DrawShadowText(254, 252, 24, 15, "Can not connect to", back, kRed);
      DrawShadowText(290, 282, 24, 15, "server! Repeat?", back, kRed);
      DrawEndOfGamePanel(back);
      break;
    case gsSending:
      DrawSea(back);
      DrawDialogPanel(back);
      DrawShadowText(290, 282, 24, 16, "Please wait...", back, kDarkBlue);
      DrawEndOfGamePanel(back);
      break;
    default: break;  // nothing to draw: the back surface stays black
  }
}
