// The player's choices on each screen: the pace, where the player heads on a menu and how
// (keys or the pointer), what a dialog gets as its answer, the name typed, when a game is
// paused or given up, and now and then anything at all. Every choice is drawn from the
// bot's one generator, in the order of the frames, so that a seed plays the same run.
// See SoakBot.h.
#include "SoakBot.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "app/ScreenState.h"
#include "game/Game.h"
#include "platform/ScanCodes.h"
#include "platform/Types.h"
#include "platform/Window.h"

namespace {

// A point strictly inside a rectangle (the pointer tests are strict on every side).
void PointIn(BotRandom& rng, const TRect& r, int& x, int& y) {
  x = rng.Range(r.Left + 1, std::max(r.Left + 1, r.Right - 1));
  y = rng.Range(r.Top + 1, std::max(r.Top + 1, r.Bottom - 1));
}

}  // namespace

void SoakBot::PointAt(const TRect& r) {
  int x, y;
  PointIn(rng_, r, x, y);
  hands_.MoveTo(x, y);
}

void SoakBot::Decide() {
  const int32_t state = ScreenState;
  if (state != lastState_) {
    lastState_ = state;
    stateSince_ = report_.Frames;
    goal_ = -1;
    pointerReady_ = false;
    typed_ = 0;
    if (state != gsPlaying) pilot_.LetGo(hands_);
    if (state == gsPaused)
      pauseLeft_ = rng_.Chance(0.8) ? rng_.Range(2, 120) : rng_.Range(120, 2000);
    if (wait_ <= 0) wait_ = rng_.Range(1, 25);
  }

  // Away: the window has lost the focus; the player comes back after a while.
  if (awayFrames_ > 0) {
    if (--awayFrames_ == 0) {
      if (awayMinimised_ || window_->Minimized()) hands_.Send(platform::EventType::Restore);
      hands_.Send(platform::EventType::Activate);
    }
    return;
  }
  if (rng_.Chance(1.0 / 4000)) return Wild();

  if (state == gsPlaying) return OnGame();
  if (state == gsPaused) return OnPause();
  if (wait_ > 0 && --wait_ > 0) return;
  // A human pace: now quick, now slow.
  if (options_.Brisk)
    wait_ = rng_.Range(1, 8);
  else
    wait_ = rng_.Chance(0.9) ? rng_.Range(2, 20) : rng_.Range(20, 200);
  if (rng_.Chance(0.03)) return Wild();
  switch (state) {
    case gsIntroDrop:
    case gsIntroSplit: return OnIntro();
    case gsMainMenu: return OnMainMenu();
    case gsOptions: return OnOptions();
    case gsHighScores: return OnHighScores();
    case gsHelp1:
    case gsHelp2:
    case gsHelp3:
    case gsHelp4:
    case gsHelp5:
    case gsHelp6: return OnHelp();
    case gsExitConfirm: return OnExitQuestion();
    case gsClearConfirm: return OnClearQuestion();
    case gsEnterName: return OnNameEntry();
    case gsSendAsk:
    case gsSendFailed: return OnSendQuestion();
    case gsQuitGameConfirm: return OnQuitQuestion();
    default: return;
  }
}

// Anything at all: a stray key or click, the wheel, or something the window system does.
void SoakBot::Wild() {
  switch (rng_.Range(0, 11)) {
    case 0:
    case 1: hands_.Tap(uint8_t(rng_.Range(1, 255))); break;
    case 2: {
      const int n = rng_.Range(2, 12);  // a burst, more than the keyboard buffer holds
      for (int i = 0; i < n; ++i) hands_.Tap(uint8_t(rng_.Range(1, 255)));
      break;
    }
    case 3:
      hands_.MoveTo(rng_.Range(0, 799), rng_.Range(0, 599));
      hands_.Click(rng_.Range(1, 3));
      break;
    case 4: hands_.Wheel(rng_.Chance(0.5) ? 1 : -1); break;
    case 5: hands_.Send(platform::EventType::CloseRequest); break;
    case 6:
      // The display-mode key, or the maximise button.
      if (rng_.Chance(0.7)) {
        hands_.Tap(DIK_RETURN, true);
      } else {
        hands_.Send(platform::EventType::Maximize);
      }
      ++report_.ModeSwitches;
      break;
    case 7:
    case 8:
      hands_.ReleaseAll();
      hands_.Send(platform::EventType::Deactivate);
      awayMinimised_ = false;
      if (rng_.Chance(0.3)) {
        hands_.Send(platform::EventType::Minimize);
        awayMinimised_ = true;
      }
      awayFrames_ = rng_.Range(1, 300);
      break;
    case 9: hands_.Send(platform::EventType::Expose); break;
    case 10: hands_.Send(platform::EventType::Move); break;
    case 11:
      hands_.Send(platform::EventType::Resize, rng_.Range(100, 1600), rng_.Range(100, 1200));
      break;
  }
}

void SoakBot::OnIntro() {
  // Watch it to its end, or skip it with a key or a press.
  if (rng_.Chance(0.6)) return;
  if (rng_.Chance(0.5)) {
    hands_.Tap(uint8_t(rng_.Range(1, 220)));
  } else {
    hands_.MoveTo(rng_.Range(0, 799), rng_.Range(0, 599));
    hands_.Click(rng_.Range(1, 3));
  }
}

// Heads for an entry of a column of buttons, with the keys or the pointer, and presses it.
void SoakBot::OnButtonColumn(TDDBtnCollection& group, int goal) {
  if (pointerReady_) {
    // The pointer rests on the entry: press.
    hands_.Click(rng_.Chance(0.9) ? 1 : 3);
    pointerReady_ = false;
    return;
  }
  if (rng_.Chance(0.35)) {
    PointAt(group.Buttons[size_t(goal)]->Rect);
    pointerReady_ = true;
    return;
  }
  if (group.ItemIndex == goal) {
    hands_.Tap(rng_.Chance(0.5) ? DIK_RETURN : DIK_SPACE);
    return;
  }
  const bool down = goal > group.ItemIndex ? rng_.Chance(0.8) : rng_.Chance(0.2);
  if (down)
    hands_.Tap(rng_.Chance(0.5) ? DIK_DOWN : DIK_RIGHT);
  else
    hands_.Tap(rng_.Chance(0.5) ? DIK_UP : DIK_LEFT);
}

void SoakBot::OnMainMenu() {
  if (goal_ < 0)
    goal_ = rng_.Pick({60, 8, 8, 6, 2, options_.Brisk ? 15.0 : 5.0});  // New game .. Exit
  OnButtonColumn(*MainMenuButtons, goal_);
}

void SoakBot::OnHighScores() {
  if (goal_ < 0) goal_ = rng_.Pick({12, 15, 50});  // clear, world page, back
  if (rng_.Chance(0.1)) {
    hands_.Tap(DIK_ESCAPE);
    return;
  }
  OnButtonColumn(*ScoreButtons, goal_);
}

void SoakBot::OnHelp() {
  if (goal_ < 0) goal_ = rng_.Pick({20, 50, 20});  // previous, next, back
  if (rng_.Chance(0.05)) {
    hands_.Tap(DIK_ESCAPE);
    return;
  }
  OnButtonColumn(*HelpButtons, goal_);
  if (!pointerReady_ && rng_.Chance(0.5)) goal_ = -1;  // after a press, choose again
}

void SoakBot::OnOptions() {
  TDDOptBtnCollection& o = *OptionButtons;
  // Leave sooner the longer the player has been here.
  if (report_.Frames - stateSince_ > uint64_t(rng_.Range(100, 3000))) {
    if (rng_.Chance(0.5)) {
      hands_.Tap(DIK_ESCAPE);
    } else {
      PointAt(o.BackButton->Rect);
      pointerReady_ = true;
    }
    return;
  }
  if (pointerReady_) {
    hands_.Click();
    pointerReady_ = false;
    return;
  }
  if (o.Edit->Editing && rng_.Chance(0.7)) {
    // Typing: letters mostly, sometimes Backspace or a key that types nothing.
    const int kind = rng_.Pick({80, 10, 10});
    if (kind == 0) {
      static constexpr uint8_t kLetters[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                             33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
      hands_.Tap(kLetters[rng_.Range(0, int(std::size(kLetters)) - 1)]);
    } else if (kind == 1) {
      hands_.Tap(DIK_BACK);
    } else {
      hands_.Tap(uint8_t(rng_.Chance(0.5) ? rng_.Range(2, 13) : rng_.Range(39, 43)));
    }
    return;
  }
  switch (rng_.Pick({14, 14, 10, 10, 8, 4, 12})) {
    case 0: hands_.Tap(DIK_UP); break;
    case 1: hands_.Tap(DIK_DOWN); break;
    // Left and Right choose within a row; the display row rebuilds the display, which a
    // player does now and then.
    case 2:
    case 3:
      if (o.Hover <= 1 && rng_.Chance(0.8)) break;
      hands_.Tap(rng_.Chance(0.5) ? DIK_LEFT : DIK_RIGHT);
      if (o.Hover <= 1) ++report_.ModeSwitches;
      break;
    case 4:
      if (o.Hover <= 1 && rng_.Chance(0.8)) break;
      hands_.Tap(rng_.Chance(0.5) ? DIK_RETURN : DIK_SPACE);
      break;
    case 5:
      hands_.MoveTo(rng_.Range(0, 799), rng_.Range(0, 599));
      pointerReady_ = true;
      break;
    case 6: {
      // The pointer on a choice or the text field.
      const int which = rng_.Range(0, 7);
      if (which <= 1 && rng_.Chance(0.8)) break;
      if (which < 6) {
        const auto& t = *o.Toggles[which / 2];
        PointAt(which % 2 == 0 ? t.OnRect : t.OffRect);
      } else {
        PointAt(o.Edit->Rect);
      }
      pointerReady_ = true;
      break;
    }
  }
}

void SoakBot::OnDialog(TDDTextBtnCollection& group, bool first, bool allowLetters) {
  if (pointerReady_) {
    hands_.Click();
    pointerReady_ = false;
    return;
  }
  switch (rng_.Pick({35, 35, allowLetters ? 30.0 : 0.0})) {
    case 0:
      PointAt(first ? group.Rect1 : group.Rect2);
      pointerReady_ = true;
      break;
    case 1:
      if (group.FirstSelected != first) {
        hands_.Tap(first ? DIK_LEFT : DIK_RIGHT);
      } else {
        hands_.Tap(rng_.Chance(0.5) ? DIK_RETURN : DIK_SPACE);
      }
      break;
    case 2:
      // Y presses the highlighted button; N is always "no".
      if (first && group.FirstSelected)
        hands_.Tap(DIK_Y);
      else if (!first)
        hands_.Tap(DIK_N);
      else
        hands_.Tap(DIK_LEFT);
      break;
  }
}

void SoakBot::OnExitQuestion() {
  if (goal_ < 0) goal_ = rng_.Pick({45, 25, 15, 15});  // yes, no, Esc, N
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  if (goal_ == 3) return hands_.Tap(DIK_N);
  OnDialog(*YesNoButtons, goal_ == 0, true);
}

void SoakBot::OnClearQuestion() {
  if (goal_ < 0) goal_ = rng_.Pick({50, 30, 20});  // ok, cancel, Esc
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  OnDialog(*OkCancelButtons, goal_ == 0, false);
}

void SoakBot::OnQuitQuestion() {
  if (goal_ < 0) goal_ = quitting_ ? 0 : rng_.Pick({5, 45, 25, 25});  // yes, no, Esc, N
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  if (goal_ == 3) return hands_.Tap(DIK_N);
  OnDialog(*YesNoButtons, goal_ == 0, true);
}

void SoakBot::OnNameEntry() {
  if (typed_ == 0 && goal_ < 0) {
    nameLength_ = rng_.Chance(0.05) ? 0 : rng_.Range(1, 13);
    goal_ = rng_.Pick({85, 10, 5});  // ok, cancel, Esc
  }
  if (typed_ < nameLength_) {
    ++typed_;
    const int kind = rng_.Pick({85, 8, 7});
    if (kind == 0)
      hands_.Tap(uint8_t(rng_.Chance(0.6) ? rng_.Range(16, 25) : rng_.Range(30, 50)));
    else if (kind == 1)
      hands_.Tap(DIK_BACK);
    else
      hands_.Tap(uint8_t(rng_.Range(2, 13)));
    wait_ = rng_.Range(2, 12);
    return;
  }
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  OnDialog(*OkCancelButtons, goal_ == 0, false);
}

void SoakBot::OnSendQuestion() {
  if (goal_ < 0) goal_ = rng_.Pick({60, 25, 8, 7});  // yes, no, Esc, N
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  if (goal_ == 3) return hands_.Tap(DIK_N);
  // Whatever answer comes, the server's behaviour for it is set beforehand; a stray key
  // that sends finds the server as scripted, or nobody.
  if (goal_ == 0 && !scripted_) ScriptServer();
  OnDialog(*YesNoButtons, goal_ == 0, true);
}

void SoakBot::OnPause() {
  if (--pauseLeft_ > 0) {
    // Keys other than P and Esc, and presses, leave the pause as it is.
    if (rng_.Chance(0.01)) {
      const uint8_t key = uint8_t(rng_.Range(2, 220));
      if (key != DIK_P) hands_.Tap(key);
    }
    return;
  }
  hands_.Tap(rng_.Chance(0.5) ? DIK_P : DIK_ESCAPE);
}

void SoakBot::OnGame() {
  const TGame& g = *Game;
  if (pilot_.Careful() && g.Level >= tiredAtLevel_) pilot_.Tire();
  // The player in a hurry leaves as soon as the score is one for the table.
  if (options_.Brisk && !quitting_ && quitAtMs_ == 0 &&
      g.Score > HiScoreTable[9].Score + rng_.Range(0, 60))
    quitAtMs_ = gameMs_ + 1;
  if (quitAtMs_ != 0 && gameMs_ >= quitAtMs_ && g.Phase == kPhasePlaying) {
    quitAtMs_ = 0;
    quitting_ = true;
    pilot_.LetGo(hands_);
    hands_.Tap(DIK_ESCAPE);
    return;
  }
  // Now and then the player pauses, or asks to quit and thinks better of it.
  const double rate = pilot_.Careful() ? 1.0 / 6000 : 1.0 / 1500;
  if (rng_.Chance(rate)) {
    pilot_.LetGo(hands_);
    hands_.Tap(DIK_P);
    return;
  }
  if (rng_.Chance(rate / 2) && g.Phase == kPhasePlaying) {
    pilot_.LetGo(hands_);
    hands_.Tap(DIK_ESCAPE);
    return;
  }
  if (rng_.Chance(rate)) {
    // A press of the pointer during play fires; the screens ignore it.
    hands_.Click(rng_.Range(1, 3));
  }
  pilot_.Fly(g, hands_, rng_);
}

void SoakBot::OnNewGame() {
  const bool careful = rng_.Chance(0.8);
  pilot_.NewGame(rng_, careful);
  // A careless player often gives up; a careful one seldom.
  quitAtMs_ = 0;
  if (rng_.Chance(options_.Brisk ? 0.3 : careful ? 0.1 : 0.4))
    quitAtMs_ = gameMs_ + uint64_t(rng_.Range(5, options_.Brisk ? 40
                                                 : careful      ? 1200
                                                                : 180)) *
                              1000;
  quitting_ = false;
  // Most careful players tire after a few levels, some go on to the harbours of level 12
  // and beyond.
  switch (options_.Brisk ? 0 : rng_.Pick({55, 30, 15})) {
    case 0: tiredAtLevel_ = options_.Brisk ? 3 : rng_.Range(1, 6); break;
    case 1: tiredAtLevel_ = rng_.Range(7, 14); break;
    default: tiredAtLevel_ = rng_.Range(15, 40); break;
  }
}
