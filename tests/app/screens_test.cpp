// The screens: what a chosen entry does on each screen, the intro, and what each screen shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "ScreenFixture.h"
#include "app/ScreenState.h"
#include "app/Screens.h"
#include "audio/Music.h"
#include "game/Game.h"
#include "gfx/Graphics.h"
#include "gfx/Text.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "platform/Shell.h"
#include "platform/headless/HeadlessHttp.h"
#include "store/ScoreCode.h"
#include "store/Settings.h"

namespace {

// The screens keep the numbers the program has always given them: the tests below name them,
// so a changed number must fail here.
TEST(ScreenStates, KeepTheirNumbers) {
  const struct {
    int32_t state, number;
  } cases[] = {
      {gsIntroDrop, 0},   {gsMainMenu, 1},   {gsPlaying, 2},     {gsOptions, 3},
      {gsHighScores, 4},  {gsHelp1, 5},      {gsExitConfirm, 7}, {gsClearConfirm, 8},
      {gsPaused, 33},     {gsEnterName, 34}, {gsSendAsk, 35},    {gsQuitGameConfirm, 36},
      {gsSendFailed, 38}, {gsSending, 39},   {gsHelp2, 51},      {gsHelp3, 52},
      {gsHelp4, 53},      {gsHelp5, 54},     {gsHelp6, 55},      {gsIntroSplit, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(c.state, c.number);
}

using Commands = ScreenFixture;

constexpr uint32_t kMarker = 0x00123456;

// The entry a case chooses in the current screen's group.
void Main(int8_t item, bool over = true) {
  // Each helper sets its group's chosen entry and whether the pointer is over it; passing false
  // for over lets a case check what a press beside the buttons does.
  MainMenuButtons->ItemIndex = item;
  MainMenuButtons->MouseOver = over;
}
void Option(int8_t hover, bool over = true) {
  // The option group is chosen through Hover rather than ItemIndex, so this helper sets that field
  // instead.
  OptionButtons->Hover = hover;
  OptionButtons->MouseOver = over;
}
void Score(int8_t item, bool over = true) {
  ScoreButtons->ItemIndex = item;
  ScoreButtons->MouseOver = over;
}
void Help(int8_t item, bool over = true) {
  HelpButtons->ItemIndex = item;
  HelpButtons->MouseOver = over;
}
void YesNo(bool yes, bool over = true) {
  // For the two-answer groups, true in FirstSelected picks the first answer, Yes here and Ok in
  // the helper below.
  YesNoButtons->FirstSelected = yes;
  YesNoButtons->MouseOver = over;
}
void OkCancel(bool ok, bool over = true) {
  OkCancelButtons->FirstSelected = ok;
  OkCancelButtons->MouseOver = over;
}

// Reads the whole file as raw bytes; if the file cannot be opened the stream fails and the range
// is empty, so the result is an empty vector.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Commands, EachScreenActsOnItsChosenEntry) {
  // One row per press: the screen to start in, a setup that picks an entry, the screen expected
  // afterwards, how much Clicks() must rise, and an optional check run last.
  struct Case {
    const char* what;
    int32_t state;
    std::function<void()> choose;
    int32_t after;
    int clicks;
    std::function<void()> check;
  };
  // Filled in by a case's setup so that its check can compare the tune handle and a sound's play
  // count before and after the command.
  uint32_t tune = 0, wins = 0;
  platform::RecordingShell& shell = *platform::RecordedShell();
  // marked writes kMarker into the back surface; snapshotTaken then finds it in FSnapshot, which
  // shows that the screen froze the frame that was current at the press.
  auto marked = [&] { form->FBackSurface->SetPixel(1, 1, kMarker); };
  auto snapshotTaken = [&] { EXPECT_EQ(form->FSnapshot->Pixel(1, 1), kMarker); };

  const Case cases[] = {
      {"intro: any press goes on, silently", gsIntroDrop, [] {}, gsMainMenu, 0, nullptr},
      {"new game", gsMainMenu,
       [&] {
         Main(0);
         // An old game with a nonzero score is put in place first, so a score of 0 afterwards
         // proves it was replaced.
         Game = new TGame;
         Game->Score = 777;
         tune = TuneHandle;
         wins = SoundPlayCount(1);
       },
       gsPlaying, 1,
       [&] {
         ASSERT_NE(Game, nullptr);
         EXPECT_EQ(Game->Score, 0) << "a new game replaces the old one";
         // The handle must be set and must differ from the one taken in setup, so the game tune
         // was loaded by this press.
         EXPECT_NE(TuneHandle, 0u);
         EXPECT_NE(TuneHandle, tune) << "the game tune is loaded";
         EXPECT_EQ(SoundPlayCount(1), wins + 1);
       }},
      {"new game with the music off", gsMainMenu,
       [&] {
         Main(0);
         // With music off, starting a game must leave the tune handle as it was.
         Options.MusicOn = false;
         tune = TuneHandle;
       },
       gsPlaying, 1,
       [&] {
         EXPECT_EQ(TuneHandle, tune);
         // The fixture's globals carry over between cases in this loop, so music is switched back
         // on for the cases that follow.
         Options.MusicOn = true;
       }},
      {"main menu, pointer beside the buttons", gsMainMenu, [] { Main(0, false); }, gsMainMenu, 0,
       nullptr},
      {"options", gsMainMenu, [] { Main(1); }, gsOptions, 1, nullptr},
      {"high scores", gsMainMenu, [] { Main(2); }, gsHighScores, 1, nullptr},
      {"help", gsMainMenu, [] { Main(3); }, gsHelp1, 1, nullptr},
      {"more games", gsMainMenu,
       [&] {
         Main(4);
         // Emptied so that Launched() counts only this press.
         shell.Clear();
       },
       gsMainMenu, 1,
       [&] {
         // The launch depends on whether moregames.url exists in the working directory: one launch
         // if it does, none otherwise; the press clicks either way.
         EXPECT_EQ(shell.Launched().size(), platform::PathExists("moregames.url") ? 1u : 0u);
       }},
      {"exit", gsMainMenu,
       [&] {
         Main(5);
         marked();
       },
       gsExitConfirm, 1, snapshotTaken},

      {"options: windowed", gsOptions,
       [&] {
         // Starts in full screen so that choosing windowed must actually change the window.
         form->SetWindowed(false);
         Option(0);
       },
       gsOptions, 1,
       [&] {
         EXPECT_TRUE(Options.Windowed);
         EXPECT_FALSE(window->IsFullscreen());
         EXPECT_TRUE(OptionButtons->Toggles[0]->Checked);
       }},
      {"options: full screen", gsOptions, [] { Option(1); }, gsOptions, 1,
       [&] {
         EXPECT_FALSE(Options.Windowed);
         EXPECT_TRUE(window->IsFullscreen());
         EXPECT_FALSE(OptionButtons->Toggles[0]->Checked);
       }},
      {"options: music on", gsOptions,
       [] {
         // Music is turned off and the tune stopped first, so a nonzero handle afterwards proves
         // this choice started it.
         Options.MusicOn = false;
         StopTune();
         Option(2);
       },
       gsOptions, 1,
       [] {
         EXPECT_TRUE(Options.MusicOn);
         EXPECT_TRUE(OptionButtons->Toggles[1]->Checked);
         EXPECT_NE(TuneHandle, 0u);
       }},
      {"options: music off", gsOptions, [] { Option(3); }, gsOptions, 1,
       [] {
         EXPECT_FALSE(Options.MusicOn);
         EXPECT_FALSE(OptionButtons->Toggles[1]->Checked);
         // Turning music off leaves no tune loaded, so the handle drops to 0.
         EXPECT_EQ(TuneHandle, 0u);
       }},
      {"options: sound on", gsOptions,
       [] {
         // Sound starts disabled so that the choice has something to turn on.
         SetSoundEnabled(false);
         Option(4);
       },
       gsOptions, 1,
       [] {
         EXPECT_TRUE(Options.SoundOn);
         EXPECT_TRUE(OptionButtons->Toggles[2]->Checked);
       }},
      {"options: sound off", gsOptions, [] { Option(5); }, gsOptions, 1,
       [] {
         EXPECT_FALSE(Options.SoundOn);
         EXPECT_FALSE(OptionButtons->Toggles[2]->Checked);
         // Sound is enabled again so the later cases run with it on.
         SetSoundEnabled(true);
       }},
      {"options: the text field", gsOptions,
       [] {
         // Editing is cleared first, so afterwards it can only be true because of this choice.
         OptionButtons->Edit->Editing = false;
         Option(6);
       },
       gsOptions, 1, [] { EXPECT_TRUE(OptionButtons->Edit->Editing); }},
      {"options: back", gsOptions, [] { Option(7); }, gsMainMenu, 1, nullptr},
      {"options: a press beside every option still clicks", gsOptions, [] { Option(3, false); },
       gsOptions, 1, [] { EXPECT_FALSE(Options.MusicOn); }},

      {"scores: clear", gsHighScores,
       [&] {
         Score(0);
         // The marker must reach the snapshot, just as it does for the exit question.
         marked();
       },
       gsClearConfirm, 1, snapshotTaken},
      {"scores: world page", gsHighScores,
       [&] {
         Score(1);
         shell.Clear();
       },
       gsHighScores, 1,
       [&] {
         EXPECT_EQ(shell.Launched(), std::vector<std::string>{WorldHighScoresUrl()});
         // The launched address must end with this exact path and query.
         EXPECT_TRUE(WorldHighScoresUrl().ends_with("/cgi/version.pl?prg=Korvane&show&type=0"));
       }},
      {"scores: back", gsHighScores, [] { Score(2); }, gsMainMenu, 1, nullptr},
      {"scores: beside the buttons", gsHighScores, [] { Score(2, false); }, gsHighScores, 0,
       nullptr},

      {"help 1: no previous page", gsHelp1, [] { Help(0); }, gsHelp1, 0, nullptr},
      {"help 1: next", gsHelp1, [] { Help(1); }, gsHelp2, 1, nullptr},
      {"help 2: previous", gsHelp2, [] { Help(0); }, gsHelp1, 1, nullptr},
      {"help 3: next", gsHelp3, [] { Help(1); }, gsHelp4, 1, nullptr},
      {"help 4: previous", gsHelp4, [] { Help(0); }, gsHelp3, 1, nullptr},
      {"help 5: next", gsHelp5, [] { Help(1); }, gsHelp6, 1, nullptr},
      {"help 6: no next page", gsHelp6, [] { Help(1); }, gsHelp6, 0, nullptr},
      {"help 6: previous", gsHelp6, [] { Help(0); }, gsHelp5, 1, nullptr},
      {"help 4: back", gsHelp4, [] { Help(2); }, gsMainMenu, 1, nullptr},

      {"exit question: no", gsExitConfirm,
       [] {
         YesNo(false);
         // Set beforehand so the case shows that No clears it again.
         AllowClose = true;
       },
       gsMainMenu, 1, [] { EXPECT_FALSE(AllowClose); }},
      {"exit question: beside the answers", gsExitConfirm, [] { YesNo(true, false); },
       gsExitConfirm, 0, nullptr},

      {"clear question: ok", gsClearConfirm,
       [] {
         // Clearing refills the table, so after OK the top row's name becomes "Anonymous"; after
         // Cancel the planted row stays.
         HiScoreTable[0] = {"GONE", 9999};
         OkCancel(true);
       },
       gsHighScores, 1, [] { EXPECT_EQ(HiScoreTable[0].Name, "Anonymous"); }},
      {"clear question: cancel", gsClearConfirm,
       [] {
         HiScoreTable[0] = {"STAYS", 9999};
         OkCancel(false);
       },
       gsHighScores, 1, [] { EXPECT_EQ(HiScoreTable[0].Name, "STAYS"); }},

      {"name entry: ok", gsEnterName,
       [] {
         // The score of 12345 and the name ACE must both end up in the top row of the table.
         Game->Score = 12345;
         NameEdit->Text = "ACE";
         OkCancel(true);
       },
       gsSendAsk, 1,
       [] {
         EXPECT_EQ(HiScoreTable[0].Name, "ACE");
         EXPECT_EQ(HiScoreTable[0].Score, 12345);
         const std::vector<uint8_t> bytes = FileBytes(SettingsFileName);
         // The saved table is expected to hold the name as a length byte of 3 followed by each
         // letter XORed with 0xFF; std::search finds that run anywhere in the file.
         const uint8_t ace[] = {3, 'A' ^ 0xFF, 'C' ^ 0xFF, 'E' ^ 0xFF};
         EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(ace), std::end(ace)),
                   bytes.end())
             << "the table is saved";
       }},
      {"name entry: cancel", gsEnterName,
       [] {
         // A cancelled name entry must not put the game's 99999 into the table.
         Game->Score = 99999;
         OkCancel(false);
       },
       gsMainMenu, 1, [] { EXPECT_NE(HiScoreTable[0].Score, 99999); }},

      {"send question: no", gsSendAsk, [] { YesNo(false); }, gsHighScores, 1, nullptr},
      {"send failed: no", gsSendFailed, [] { YesNo(false); }, gsHighScores, 1, nullptr},
      {"send question: beside the answers", gsSendAsk, [] { YesNo(true, false); }, gsSendAsk, 0,
       nullptr},

      {"quit game: yes", gsQuitGameConfirm,
       [] {
         // Yes moves the game from phase 1 to phase 3 and restarts the phase clock at the current
         // tick; No leaves phase 1 alone.
         Game->Phase = 1;
         YesNo(true);
       },
       gsPlaying, 1,
       [&] {
         EXPECT_EQ(Game->Phase, 3);
         EXPECT_EQ(Game->PhaseStart, GetTickCount());
       }},
      {"quit game: no", gsQuitGameConfirm,
       [] {
         Game->Phase = 1;
         YesNo(false);
       },
       gsPlaying, 1, [] { EXPECT_EQ(Game->Phase, 1); }},

      {"game", gsPlaying, [] { Main(0); }, gsPlaying, 0, nullptr},
      {"pause", gsPaused,
       [] {
         // On the pause screen both groups are chosen, yet the command changes nothing and makes
         // no click.
         YesNo(true);
         OkCancel(true);
       },
       gsPaused, 0, nullptr},
      {"please wait", gsSending, [] { YesNo(true); }, gsSending, 0, nullptr},
      {"intro, second phase", gsIntroSplit, [] { Main(0); }, gsIntroSplit, 0, nullptr},
  };
  // Each case starts its screen with the pointer cleared, so no MouseOver carries over from the
  // case before; the click and cursor counts are read just before HandleCommand so that only its
  // effect is measured.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenState = c.state;
    ClearMouseOver();
    c.choose();
    const uint32_t clicks = Clicks();
    const int cursor = window->CursorCount();
    HandleCommand();
    EXPECT_EQ(ScreenState, c.after);
    // The counts are unsigned, so the rise is compared as uint32_t.
    EXPECT_EQ(Clicks() - clicks, uint32_t(c.clicks));
    if (c.state == gsQuitGameConfirm) {
      // Only the quit-game question is expected to lower the cursor count, by exactly one.
      EXPECT_EQ(window->CursorCount(), cursor - 1) << "the pointer is hidden again";
    }
    if (c.check) c.check();
  }
  // None of the presses above may end the program; only Yes to the exit question does, in the next
  // test.
  EXPECT_FALSE(form->Terminated);
}

TEST_F(Commands, YesToTheExitQuestionClosesTheWindowAndSavesTheSettings) {
  // Music is off before leaving, so byte 1 of the saved file is expected to be 0.
  Options.MusicOn = false;
  ScreenState = gsExitConfirm;
  YesNo(true);
  HandleCommand();
  EXPECT_TRUE(form->Terminated);
  EXPECT_FALSE(window->IsOpen());
  const std::vector<uint8_t> bytes = FileBytes(SettingsFileName);
  // At least three bytes are required before byte 1 is read.
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[1], 0) << "music off reaches the file";
}

TEST_F(Commands, YesToSendingShowsPleaseWaitBeforeTheRequest) {
  Game = new TGame;
  ScreenState = gsSendAsk;
  YesNo(true);
  const int presented = window->PresentCount();
  HandleCommand();
  // Exactly one more present shows that the please-wait frame is put on screen before the request
  // is made.
  EXPECT_EQ(window->PresentCount(), presented + 1) << "the frame is shown at once, paced or not";
  // No reply is scripted here, so either screen that can follow a send is accepted.
  EXPECT_TRUE(ScreenState == gsSendFailed || ScreenState == gsHighScores) << ScreenState;
  // "Please wait..." in dark blue over the dialog panel.
  const std::vector<uint32_t>& picture = window->LastPicture();
  // Counts matching pixels in the rectangle x 290 to 469, y 282 to 309 of the last presented
  // picture, which is read as 800 pixels per row, at index y * 800 + x.
  int blue = 0;
  for (int y = 282; y < 310; ++y)
    for (int x = 290; x < 470; ++x)
      blue += picture[size_t(y) * 800 + size_t(x)] == ColorToPixel(10040064);
  EXPECT_GT(blue, 50);
}

TEST_F(Commands, AResultTheServerDoesNotTakeAsksAgainAndYesSendsItAgain) {
  Game = new TGame;
  Game->Score = 4321;
  auto* http = platform::HeadlessHttpClient();
  ASSERT_NE(http, nullptr);
  // Earlier requests and replies are dropped, so the indexes below start at this test's first
  // request.
  http->Clear();
  // The first sending: the token comes, the result is refused.
  http->ScriptOk("Korvane|1|0|120|aaaa|");
  http->Script({false, 409, "", "HTTP status 409"});
  // The second: both requests answered.
  http->ScriptOk("Korvane|1|0|120|bbbb|");
  http->ScriptOk("OK\n");

  ScreenState = gsSendAsk;
  YesNo(true);
  HandleCommand();
  EXPECT_EQ(ScreenState, gsSendFailed) << "a refused result is not reported as sent";
  // A frame is drawn before counting, so the failure dialog is on the back surface.
  Frame();
  // "Can not connect to" / "server! Repeat?" in red over the dialog panel.
  int red = 0;
  for (int y = 250; y < 310; ++y)
    for (int x = 250; x < 520; ++x)
      red += form->FBackSurface->Pixel(x, y) == ColorToPixel(RGB(255, 0, 0));
  EXPECT_GT(red, 50);

  YesNo(true);
  HandleCommand();
  EXPECT_EQ(ScreenState, gsHighScores);
  const auto requests = http->Requests();
  // Two requests per attempt makes four; requests[2] and requests[3] belong to the second attempt.
  ASSERT_EQ(requests.size(), 4u) << "Yes starts again from the first request";
  EXPECT_NE(requests[2].Url.find("version&prg=Korvane"), std::string::npos);
  const size_t letters = requests[3].Url.find("hs&prg=Korvane&inf=");
  ASSERT_NE(letters, std::string::npos);
  std::string sent;
  // 19 is the length of "hs&prg=Korvane&inf=", so the substring starts at the encoded letters,
  // which LettersToBytes turns back into text.
  ASSERT_TRUE(LettersToBytes(requests[3].Url.substr(letters + 19), sent));
  EXPECT_NE(sent.find("|score=4321|"), std::string::npos) << "the game's score is sent: " << sent;
}

// ---------------------------------------------------------------------------------------
// The intro

using Intro = ScreenFixture;

TEST_F(Intro, TwoPhasesWithTheirWaitsThenTheMainMenu) {
  ASSERT_EQ(ScreenState, gsIntroDrop);
  // Baselines are taken so the checks below measure only what the intro adds.
  const uint32_t hits = SoundPlayCount(8);
  const uint64_t slept = clock->TotalSlept();
  int frames = 0;
  // The 1000-frame cap keeps a broken intro from looping forever.
  while (ScreenState == gsIntroDrop && frames < 1000) {
    EXPECT_EQ(IntroOffset, uint32_t(2 * frames));
    Frame();
    ++frames;
  }
  // Offsets step by 2 from 0 to 284, which gives 284 / 2 + 1 = 143 frames.
  EXPECT_EQ(frames, 143) << "offsets 0, 2, ..., 284 are drawn";
  EXPECT_EQ(ScreenState, gsIntroSplit);
  // Leaving the first phase resets the offset, plays sound 8 once, and has slept 1700 in total
  // since the baseline.
  EXPECT_EQ(IntroOffset, 0u);
  EXPECT_EQ(SoundPlayCount(8), hits + 1);
  EXPECT_EQ(clock->TotalSlept() - slept, 1700u);

  // Nothing skips the second phase.
  Keys({DIK_RETURN, DIK_ESCAPE});
  // A key poll and a mouse press in the middle of the window must both be ignored in this phase.
  form->Dispatch({.Type = platform::EventType::MouseDown, .X = 400, .Y = 300, .Button = 1});
  EXPECT_EQ(ScreenState, gsIntroSplit);

  frames = 0;
  while (ScreenState == gsIntroSplit && frames < 1000) {
    EXPECT_EQ(IntroOffset, uint32_t(10 * frames));
    Frame();
    ++frames;
  }
  // Offsets step by 10 from 0 to 690, which gives 690 / 10 + 1 = 70 frames.
  EXPECT_EQ(frames, 70) << "offsets 0, 10, ..., 690 are drawn";
  EXPECT_EQ(ScreenState, gsMainMenu);
  // Measured from the same baseline, so the second phase adds 1000 to the sleep.
  EXPECT_EQ(clock->TotalSlept() - slept, 2700u);
}

TEST_F(Intro, TheFirstPhaseIsSkippedByAKeyOrAPressWithoutASound) {
  const uint32_t clicks = Clicks();
  Frame();
  // Both Down keys come in one poll; the first one leaves the intro and the second is dropped, so
  // the menu keeps entry 0.
  Keys({DIK_DOWN, DIK_DOWN});
  EXPECT_EQ(ScreenState, gsMainMenu);
  EXPECT_EQ(MainMenuButtons->ItemIndex, 0) << "the other keys of the poll are dropped";

  ScreenState = gsIntroDrop;
  // A press also skips the first phase, and Clicks() stays unchanged because the skip is silent.
  ClickAt(10, 10);
  EXPECT_EQ(ScreenState, gsMainMenu);
  EXPECT_EQ(Clicks(), clicks);
}

TEST_F(Intro, TheWordsFallAndRise) {
  // "Zentrovo" (orange) falls from the top, "present" (blue) rises from below.
  auto rowsWith = [&](COLORREF c, int& top, int& bottom) {
    // If no pixel has the colour, top stays 600 and bottom stays -1.
    top = 600, bottom = -1;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (form->FBackSurface->Pixel(x, y) == ColorToPixel(c)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
  };
  // The offset is fixed at 100 so the positions of the words are known.
  IntroOffset = 100;
  Frame();
  int top = 0, bottom = 0;
  rowsWith(1483519, top, bottom);
  EXPECT_GE(top, 100);
  // The orange word must lie within rows 100 to 159.
  EXPECT_LT(bottom, 100 + 58 + 2);
  rowsWith(16711680, top, bottom);
  // The blue word must start no higher than row 510.
  EXPECT_GE(top, 510);
}

// ---------------------------------------------------------------------------------------
// What the screens show

using Drawing = ScreenFixture;

// Whether the back surface holds image at (x, y), pixel for pixel.
bool Shows(const platform::Surface& back, const platform::Surface& image, int x, int y) {
  // Returns false at the first pixel that differs; every pixel of image is compared against the
  // back surface at offset (x, y).
  for (int j = 0; j < image.Height(); ++j)
    for (int i = 0; i < image.Width(); ++i)
      if (back.Pixel(x + i, y + j) != image.Pixel(i, j)) return false;
  return true;
}

TEST_F(Drawing, TheMainMenuIsItsPictureWithTheChosenEntryHighlighted) {
  ScreenState = gsMainMenu;
  // With mouse-driven selection off, the entry set by SetSelected is the one drawn as highlighted.
  form->FMouseDriven = false;
  MainMenuButtons->SetSelected(2);
  Frame();
  const platform::Surface& back = *form->FBackSurface;
  const TRect r = MainMenuButtons->Buttons[2]->Rect;
  // The highlight is MenuImages[3], drawn at the top-left corner of button 2's rectangle.
  EXPECT_TRUE(Shows(back, *MenuImages[3], r.Left, r.Top)) << "the highlight of entry 2";
  // Everything else is the background.
  const platform::Surface& background = *MenuImages[0];
  int differ = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // Pixels inside the highlight's rectangle are skipped; every other pixel of the 800 by 600
      // frame must equal the background image.
      const bool inHighlight = x >= r.Left && x < r.Left + MenuImages[3]->Width() && y >= r.Top &&
                               y < r.Top + MenuImages[3]->Height();
      differ += !inHighlight && back.Pixel(x, y) != background.Pixel(x, y);
    }
  EXPECT_EQ(differ, 0);
}

TEST_F(Drawing, EveryScreenShowsItsPictures) {
  struct Case {
    int32_t state;
    // An index into MenuImages; x and y give where that image is expected on the back surface.
    int image;  // menu image
    int x, y;
  } cases[] = {
      {gsOptions, 7, 18, 123}, {gsHighScores, 10, 18, 126}, {gsHelp1, 24, 20, 185},
      {gsHelp2, 25, 20, 185},  {gsHelp3, 26, 20, 185},      {gsHelp4, 28, 20, 185},
      {gsHelp5, 29, 20, 185},  {gsHelp6, 27, 20, 185},      {gsExitConfirm, 19, 210, 200},
      {gsEnterName, 23, 0, 0}, {gsSendAsk, 23, 0, 0},       {gsSendFailed, 23, 0, 0},
      {gsSending, 23, 0, 0},
  };
  for (const Case& c : cases) {
    ScreenState = c.state;
    Frame();
    const platform::Surface& back = *form->FBackSurface;
    const platform::Surface& image = *MenuImages[c.image];
    // A row of the image well away from the widgets and texts drawn over it.
    int same = 0;
    // Row 1 of the image is compared with row y + 1 of the back surface starting at x; more than
    // nine tenths must match, for example more than 720 pixels of an 800-wide image.
    for (int i = 0; i < image.Width(); ++i)
      same += back.Pixel(c.x + i, c.y + 1) == image.Pixel(i, 1);
    EXPECT_GT(same, image.Width() * 9 / 10) << "state " << c.state << " image " << c.image;
  }
}

// The dialogs after a game keep its final score on the top panel above them.
TEST_F(Drawing, TheDialogsAfterAGameShowItsScoreOnThePanel) {
  Game = new TGame;
  Game->Score = 4321;
  // No lives are left, so the game counts as over when the dialogs are drawn.
  Game->Lives = 0;
  const platform::Surface& panel = *MenuImages[23];
  for (int32_t state : {gsEnterName, gsSendAsk, gsSendFailed, gsSending}) {
    ScreenState = state;
    Frame();
    // The box covers x 180 to 299 and y 32 to 55, 2880 pixels; more than 60 must differ from the
    // bare panel for the score to count as drawn.
    int changed = 0;  // the score's box
    for (int y = 32; y < 56; ++y)
      for (int x = 180; x < 300; ++x)
        changed += form->FBackSurface->Pixel(x, y) != panel.Pixel(x, y);
    EXPECT_GT(changed, 60) << state;
  }
  // The game made here is deleted and the global pointer cleared.
  delete Game;
  Game = nullptr;
}

TEST_F(Drawing, TheSeaIsTiledBelowTheTopPanel) {
  ScreenState = gsSending;
  Frame();
  const platform::Surface& tile = *MenuImages[22];
  const platform::Surface& back = *form->FBackSurface;
  for (int y : {80, 300, 599})
    for (int x : {3, 199, 200, 650, 799}) {
      // Points inside the dialog panel are skipped, since the sea does not show there.
      if (x > 200 && x < 620 && y > 190 && y < 420) continue;  // the dialog panel
      // The tile is 200 wide, 88 high, and starts at row 72; for example (650, 300) must match
      // tile pixel (50, 52).
      EXPECT_EQ(back.Pixel(x, y), tile.Pixel(x % 200, (y - 72) % 88)) << x << "," << y;
    }
}

TEST_F(Drawing, ThePauseAndTheDialogsOverTheGameShowTheFrozenFrame) {
  form->FBackSurface->SetPixel(5, 590, kMarker);
  // The marker goes into the back surface before the snapshot, so it is part of the frozen frame.
  form->TakeSnapshot();
  for (int32_t state : {gsPaused, gsQuitGameConfirm, gsClearConfirm}) {
    ScreenState = state;
    Frame();
    // The marker survives a full frame on each of the three screens, so each of them draws the
    // snapshot rather than a new scene.
    EXPECT_EQ(form->FBackSurface->Pixel(5, 590), kMarker) << state;
  }
  // "Pause" in dark blue.
  ScreenState = gsPaused;
  Frame();
  int blue = 0;
  // The pause word must be drawn within x 350 to 459 and y 300 to 333.
  for (int y = 300; y < 334; ++y)
    for (int x = 350; x < 460; ++x)
      blue += form->FBackSurface->Pixel(x, y) == ColorToPixel(kDarkBlue);
  EXPECT_GT(blue, 30);
}

// Every rebuild of the display makes new surfaces; the pause and the dialogs over a frozen
// frame keep showing that frame.
TEST_F(Drawing, TheFrozenFrameOutlivesEveryDisplayRebuild) {
  using platform::EventType;
  const platform::Event altEnter{.Type = EventType::KeyDown, .VirtualKey = 13, .Alt = true};
  struct Case {
    const char* what;
    std::vector<platform::Event> events;
  } cases[] = {
      {"Alt+Enter to full screen", {altEnter}},
      {"leaving the full screen and coming back",
       {{.Type = EventType::Deactivate},
        {.Type = EventType::Deactivate},
        {.Type = EventType::Restore},
        {.Type = EventType::Activate}}},
      {"Alt+Enter back to the window", {altEnter}},
      {"the maximise button", {{.Type = EventType::Maximize}}},
  };
  for (int32_t state : {gsPaused, gsQuitGameConfirm, gsClearConfirm}) {
    // Every state starts windowed, with markers at (5, 590) and at the last pixel (799, 599) taken
    // into a fresh snapshot.
    form->SetWindowed(true);
    form->FBackSurface->SetPixel(5, 590, kMarker);
    form->FBackSurface->SetPixel(799, 599, kMarker);
    form->TakeSnapshot();
    ScreenState = state;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The events of a step are all dispatched before the single frame that is checked.
      for (const platform::Event& e : c.events) form->Dispatch(e);
      Frame();
      EXPECT_EQ(form->FBackSurface->Pixel(5, 590), kMarker) << state;
      EXPECT_EQ(form->FBackSurface->Pixel(799, 599), kMarker) << state;
      // None of these display changes may leave the screen.
      EXPECT_EQ(ScreenState, state);
    }
  }
}

// The name entry's prompt stands clear of the name field below it: between the lowest row of
// the prompt's letters (with their shadow) and the field's frame lie at least four rows of
// the dialog's paper.
TEST_F(Drawing, TheNamePromptStandsClearOfTheNameField) {
  ScreenState = gsEnterName;
  Frame();
  const platform::Surface& back = *form->FBackSurface;
  // Letters, their shadow and the frame are dark blues; the dialog's paper is near white.
  auto inked = [&](int x, int y) {
    const uint32_t p = back.Pixel(x, y);
    // A pixel counts as ink when its brightest channel is below 200.
    return std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}) < 200;
  };
  int frameTop = -1;
  // The frame's top is the first row from 260 to 299 in which at least 270 of the 300 sampled
  // pixels are ink.
  for (int y = 260; y < 300 && frameTop < 0; ++y) {
    int dark = 0;
    for (int x = 250; x < 550; ++x) dark += inked(x, y);
    if (dark >= 270) frameTop = y;
  }
  ASSERT_GE(frameTop, 270) << "the name field's frame";
  int lastText = -1;
  // lastText ends as the lowest inked row above the frame.
  for (int y = 256; y < frameTop; ++y)
    for (int x = 230; x < 540; ++x)
      if (inked(x, y)) lastText = y;
  ASSERT_GT(lastText, 256) << "the prompt";
  // Counts the rows strictly between the two, so for example lastText 280 and frameTop 285 leave
  // 4.
  EXPECT_GE(frameTop - lastText - 1, 4)
      << "prompt ends at row " << lastText << ", field begins at row " << frameTop;
}

TEST_F(Drawing, TheHighScoreScreenShowsTheTable) {
  // The top row is emptied, yet it must still be drawn in orange.
  HiScoreTable[0].Name = "";
  HiScoreTable[0].Score = 0;
  ScreenState = gsHighScores;
  Frame();
  int orange = 0;
  for (int y = 224; y < 250; ++y)
    for (int x = 60; x < 600; ++x)
      orange += form->FBackSurface->Pixel(x, y) == ColorToPixel(kOrange);
  // More than 20 orange pixels in rows 224 to 249 show that the best row is there.
  EXPECT_GT(orange, 20) << "the best row";
}

TEST_F(Drawing, ALostBackgroundRestoresTheDisplayAndTheScreenIsStillDrawn) {
  ScreenState = gsMainMenu;
  // The old pointer is kept so that a reload can be detected as a different surface.
  const platform::SurfacePtr background = MenuImages[0];
  // Marking the background lost must make the next frame restore the display and load the pictures
  // again, and still draw the main menu.
  MenuImages[0]->MarkLost();
  Frame();
  EXPECT_NE(MenuImages[0], background) << "the pictures were loaded again";
  EXPECT_FALSE(MenuImages[0]->IsLost());
}

}  // namespace
