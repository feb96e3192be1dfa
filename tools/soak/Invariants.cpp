/*
 * Checks after each frame of a bot run that the program's global state keeps its rules. These
 * cover the screen states and the changes allowed between them, and the game's counters compared
 * with the previous frame. They also cover the kinds, frames and positions of units, shots,
 * effects and bonuses, and the widgets, window mode, cursor and music compared with the options.
 * Each check returns a description of the first breach found, or an empty string. AfterFrame calls
 * CheckGame, which calls CheckWorld; the baselines they keep across frames are reset by
 * ProgramStarted and GameStarted, so those must be called when the program and each new game
 * start.
 */
#include "Invariants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/Main.h"
#include "app/ScreenState.h"
#include "audio/Music.h"
#include "game/Bonus.h"
#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/Gunner.h"
#include "game/Hit.h"
#include "game/Map.h"
#include "game/MyShip.h"
#include "game/Pulya.h"
#include "gfx/DXCtrl.h"
#include "gfx/PackSizes.h"
#include "store/Settings.h"

namespace {

// Every screen of the state table and where one step can lead from it.
struct ScreenEdges {
  int32_t From;
  // Entries are filled from the front and the rest default to 0, which is why a 0 entry stops the
  // walk in Transition.
  std::array<int32_t, 5> To;  // 0 ends the list (no screen leads back to the intro)
};
constexpr ScreenEdges kEdges[] = {
    {gsIntroDrop, {gsMainMenu, gsIntroSplit}},
    {gsIntroSplit, {gsMainMenu, gsExitConfirm}},
    {gsMainMenu, {gsPlaying, gsOptions, gsHighScores, gsHelp1, gsExitConfirm}},
    // Pause (P, or the focus lost), quit question, the end of the game.
    {gsPlaying, {gsPaused, gsQuitGameConfirm, gsMainMenu, gsEnterName}},
    {gsOptions, {gsMainMenu, gsExitConfirm}},
    {gsHighScores, {gsClearConfirm, gsMainMenu, gsExitConfirm}},
    {gsHelp1, {gsHelp2, gsMainMenu, gsExitConfirm}},
    {gsHelp2, {gsHelp1, gsHelp3, gsMainMenu, gsExitConfirm}},
    {gsHelp3, {gsHelp2, gsHelp4, gsMainMenu, gsExitConfirm}},
    {gsHelp4, {gsHelp3, gsHelp5, gsMainMenu, gsExitConfirm}},
    {gsHelp5, {gsHelp4, gsHelp6, gsMainMenu, gsExitConfirm}},
    {gsHelp6, {gsHelp5, gsMainMenu, gsExitConfirm}},
    {gsExitConfirm, {gsMainMenu}},
    {gsClearConfirm, {gsHighScores, gsExitConfirm}},
    {gsPaused, {gsPlaying}},
    {gsEnterName, {gsSendAsk, gsMainMenu}},
    // "Please wait..." is passed through inside the step that answers.
    {gsSendAsk, {gsHighScores, gsSendFailed, gsMainMenu}},
    {gsQuitGameConfirm, {gsPlaying, gsExitConfirm}},
    {gsSendFailed, {gsHighScores, gsMainMenu, gsExitConfirm}},
    {gsSending, {gsHighScores, gsSendFailed}},
};

// Linear search of kEdges. A state not in the table gives null, which KnownScreen reports as
// unknown and Transition treats as a dead end.
const ScreenEdges* EdgesOf(int32_t state) {
  for (const ScreenEdges& e : kEdges)
    if (e.From == state) return &e;
  return nullptr;
}

// The screens that belong to a game and cannot be shown without one.
bool NeedsGame(int32_t state) {
  switch (state) {
    case gsPlaying:
    case gsPaused:
    case gsEnterName:
    case gsSendAsk:
    case gsQuitGameConfirm:
    case gsSendFailed:
    case gsSending: return true;
    default: return false;
  }
}

// A name typed into a name field: at most 10 capitals.
bool TypedName(const std::string& text) {
  // An empty string passes, since it has no characters to reject.
  return text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string CheckField(const char* what, const TDDEdit* edit) {
  if (!edit) return std::string(what) + " is missing";
  if (!TypedName(edit->Text))
    return std::string(what) + " holds \"" + edit->Text + "\", not up to 10 capitals";
  // TextLength must match the real text size; a field holding "ABC" with TextLength 2 is a breach.
  if (edit->TextLength != edit->Text.size())
    return std::string(what) + " shows " + std::to_string(edit->TextLength) + " characters of " +
           std::to_string(edit->Text.size());
  return {};
}

bool Inside(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

bool Invariants::KnownScreen(int32_t state) { return EdgesOf(state) != nullptr; }

std::string Invariants::Transition(int32_t from, int32_t to, int steps) {
  if (from == to) return {};
  // Breadth first over the table, at most `steps` screen changes deep.
  std::vector<int32_t> frontier{from}, seen{from};
  // Each round expands one screen change, and seen stops a screen from being queued twice. Paused
  // is two changes from the main menu (menu, playing, paused), so steps of 1 fails and 2 passes.
  // Steps of 0 passes only when from equals to.
  for (int depth = 0; depth < steps; ++depth) {
    std::vector<int32_t> next;
    for (int32_t s : frontier) {
      const ScreenEdges* e = EdgesOf(s);
      if (!e) continue;
      for (int32_t t : e->To) {
        if (t == 0) break;
        if (t == to) return {};
        if (std::find(seen.begin(), seen.end(), t) == seen.end()) {
          seen.push_back(t);
          next.push_back(t);
        }
      }
    }
    frontier = std::move(next);
  }
  // Also reached when from is not in the table, as it has no edges to follow.
  return "the screen went from " + std::to_string(from) + " to " + std::to_string(to) + " in " +
         std::to_string(steps) + " possible change(s), which the screens do not allow";
}

void Invariants::ProgramStarted() {
  inGame_ = false;
  played_ = false;
  std::fill(std::begin(allies_), std::end(allies_), nullptr);
}

void Invariants::GameStarted() {
  inGame_ = true;
  lastScore_ = 0;
  // Baselines for a new game are score 0, three lives and level 1, so the first frame is measured
  // against the starting values.
  lastLives_ = 3;
  lastLevel_ = 1;
  played_ = false;
  std::fill(std::begin(allies_), std::end(allies_), nullptr);
}

std::string Invariants::AfterFrame(const platform::HeadlessWindow& window,
                                   const FrameStart& start) {
  const int32_t state = ScreenState;
  if (!KnownScreen(state))
    return "the screen state is " + std::to_string(state) + ", not one of the table";
  // The sending screen is only passed through inside a single step, so seeing it after a frame is
  // itself a breach.
  if (state == gsSending) return "\"Please wait...\" is left on screen after the step";
  if (NeedsGame(state) && !Game) return "screen " + std::to_string(state) + " without a game";

  if (Game) {
    // inGame_ is set only by GameStarted, so a game that appears without that call is caught here.
    if (!inGame_) return "a game exists that no New game command made";
    if (std::string breach = CheckGame(*Game, start); !breach.empty()) return breach;
  }

  // The table must run from the highest score down; equal scores may sit side by side.
  for (size_t i = 1; i < HiScoreTable.size(); ++i)
    if (HiScoreTable[i - 1].Score < HiScoreTable[i].Score)
      return "the high-score table is out of order at place " + std::to_string(i + 1);
  for (const THiScores& entry : HiScoreTable)
    if (entry.Name != "Anonymous" && !TypedName(entry.Name))
      return "the high-score table holds the name \"" + entry.Name + "\"";
  // Game is not null here: gsEnterName is one of the screens NeedsGame requires, so the check
  // above has already returned without a game.
  if (state == gsEnterName && Game->Score <= HiScoreTable[9].Score)
    return "name entry for a score of " + std::to_string(Game->Score) + " that does not beat " +
           std::to_string(HiScoreTable[9].Score);

  if (std::string breach = CheckField("the name field", NameEdit); !breach.empty()) return breach;
  if (!OptionButtons) return "the option rows are missing";
  if (std::string breach = CheckField("the options text field", OptionButtons->Edit.get());
      !breach.empty())
    return breach;
  // Toggles 0, 1 and 2 show the display mode, music and sound in that order.
  if (OptionButtons->Toggles[0]->Checked != Options.Windowed)
    return "the display row does not show the mode in force";
  if (OptionButtons->Toggles[1]->Checked != Options.MusicOn)
    return "the music row does not show the switch";
  if (OptionButtons->Toggles[2]->Checked != Options.SoundOn)
    return "the sound row does not show the switch";
  // A windowed setting must leave the window out of full screen, and the other way round.
  if (window.IsFullscreen() == Options.Windowed) return "the window's mode is not the one in force";

  // The pointer shows on every screen but the game and its pause, and it is held in the
  // window exactly while a game is played in the active window.
  const bool inPlay = state == gsPlaying || state == gsPaused;
  if (window.CursorCount() != (inPlay ? -1 : 0))
    return "the cursor counter is " + std::to_string(window.CursorCount()) + " on screen " +
           std::to_string(state);
  // The pointer is held only while playing with the display ready, so the pause and every other
  // screen release it.
  if (window.RelativeMouse() != (state == gsPlaying && Form1->FDisplayReady))
    return std::string("the pointer is ") + (window.RelativeMouse() ? "" : "not ") +
           "held in the window on screen " + std::to_string(state);

  // Music plays exactly while it is switched on, except in the "Game Over" display that
  // follows a lost last life.
  if (!Options.MusicOn && TuneHandle != 0) return "a tune plays with the music switched off";
  const bool gameOverShown = Game && Game->Phase == kPhaseGameOver && inPlay;
  if (Options.MusicOn && TuneHandle == 0 && !gameOverShown)
    return "no tune plays with the music switched on, on screen " + std::to_string(state);
  return {};
}

std::string Invariants::CheckGame(const TGame& g, const FrameStart& start) {
  const auto n = [](auto v) { return std::to_string(int64_t(v)); };
  if (g.Phase != kPhaseLevelSetup && g.Phase != kPhaseSailIn && g.Phase != kPhaseBanner &&
      g.Phase != kPhasePlaying && g.Phase != kPhaseGameOver)
    return "the game's phase is " + n(g.Phase);
  // The level may stay or rise by one a frame and never drops below 1; from 3, levels 3 and 4
  // pass.
  if (g.Level < 1 || g.Level < lastLevel_ || g.Level > lastLevel_ + 1)
    return "the level went from " + n(lastLevel_) + " to " + n(g.Level) + " in one frame";
  // Lives never exceed 3, never rise, and fall by at most one a frame: from 3 to 1 fails because 1
  // + 1 < 3.
  if (g.Lives > 3 || g.Lives > lastLives_ || g.Lives + 1 < lastLives_)
    return "the lives went from " + n(lastLives_) + " to " + n(g.Lives) + " in one frame";
  if (g.Score < lastScore_) return "the score fell from " + n(lastScore_) + " to " + n(g.Score);
  if (g.Health > 100) return "the health is " + n(g.Health);
  if (g.Phase == kPhaseBanner && g.Health < 1)
    return "the level banner shows with health " + n(g.Health);
  // The level ends at the first playing frame with 5 x Level kills; until then each enemy
  // slot can add at most one kill a frame.
  if (g.Kills > 5 * g.Level + 9) return "Kills " + n(g.Kills) + " on level " + n(g.Level);
  if (g.Weapon > 4) return "the selected weapon is " + n(g.Weapon);
  // played_ latches once a frame began on the playing screen, in the playing phase, of this same
  // game; GameStarted clears it. Ammo[0] is expected to be 0 until then and 99 afterwards.
  if (start.SameGame && start.State == gsPlaying && start.Phase == kPhasePlaying) played_ = true;
  if (g.Ammo[0] != (played_ ? 99 : 0))
    return "Ammo[0] is " + n(g.Ammo[0]) + (played_ ? " after" : " before") +
           " the first playing frame";
  if (MaxEnemyIndex > 9) return "MaxEnemyIndex is " + n(MaxEnemyIndex);
  // During the banner and play, MaxEnemyIndex must equal the level capped at 9: 3 on level 3 and 9
  // on level 12.
  if ((g.Phase == kPhaseBanner || g.Phase == kPhasePlaying) &&
      MaxEnemyIndex != std::min<int>(g.Level, 9))
    return "MaxEnemyIndex " + n(MaxEnemyIndex) + " on level " + n(g.Level);
  // The baselines move only once every check above has passed, so after a breach the next
  // comparison is still against the last good frame.
  lastScore_ = g.Score;
  lastLives_ = g.Lives;
  lastLevel_ = g.Level;
  highestLevel_ = std::max<int>(highestLevel_, g.Level);
  return CheckWorld(g);
}

std::string Invariants::CheckWorld(const TGame& g) {
  const auto n = [](auto v) { return std::to_string(int64_t(v)); };
  if (!g.Ship || !g.Map || !g.Engine || !g.HealthBar) return "the game lacks a part it owns";
  const TMyShip& ship = *g.Ship;
  // The ship stays on one fixed row, between 0 and kShipMaxX.
  if (ship.X < 0 || ship.X > kShipMaxX || ship.Y != kShipY)
    return "the ship is at (" + n(ship.X) + ", " + n(ship.Y) + ")";
  if (ship.FacingLeft) return "the ship faces left";
  if (ship.Frame > 1) return "the ship shows frame " + n(ship.Frame);

  // Every object the game owns sits in exactly one slot.
  std::vector<const void*> objects{&ship};
  const auto checkGun = [&](const TGunner* gun, const char* owner, bool friendly) -> std::string {
    if (!gun) return std::string(owner) + " has no gun";
    if (gun->Friendly != friendly) return std::string(owner) + "'s gun fires on the wrong side";
    if (!(gun->Angle >= gun->MinAngle && gun->Angle <= gun->MaxAngle))
      return std::string(owner) + "'s gun points at " + std::to_string(gun->Angle) + ", outside " +
             std::to_string(gun->MinAngle) + ".." + std::to_string(gun->MaxAngle);
    objects.push_back(gun);
    for (const auto& shot : gun->Shots) {
      if (!shot) continue;
      objects.push_back(shot.get());
      if (shot->Kind > 3)
        return std::string(owner) + "'s gun holds a shot of kind " + n(shot->Kind);
      // A shot must be of the bomb kind exactly when its gun's weapon is a bomb or a bomb pair.
      const bool bombs = gun->Weapon == kWeaponBomb || gun->Weapon == kWeaponBombPair;
      if ((shot->Kind == kBombShot) != bombs)
        return std::string(owner) + "'s gun of weapon " + n(gun->Weapon) +
               " holds a shot of kind " + n(shot->Kind);
      if (!std::isfinite(shot->X) || !std::isfinite(shot->Y)) return "a shot has no position";
    }
    return {};
  };
  for (const auto& gun : ship.Guns)
    if (std::string b = checkGun(gun.get(), "the ship", true); !b.empty()) return b;

  const TEnemyEngine& engine = *g.Engine;
  for (int i = 0; i < 10; ++i) {
    const TEnemyShip* e = engine.Enemies[i].get();
    if (!e) continue;
    const std::string who = "the unit in enemy slot " + n(i);
    // An enemy above MaxEnemyIndex is a breach, so slots beyond the current level's count must be
    // empty.
    if (i > MaxEnemyIndex) return who + " lies above MaxEnemyIndex " + n(MaxEnemyIndex);
    if (e->Kind > kUnitSupplyCarrier) return who + " is of kind " + n(e->Kind);
    objects.push_back(e);
    // A unit may have lost hit points but never holds more than its kind's table value.
    if (e->HitPoints > kUnitKinds[e->Kind].HitPoints)
      return who + " has " + n(e->HitPoints) + " hit points";
    if (e->Frame >= kUnitFrameCounts[e->Kind]) return who + " shows frame " + n(e->Frame);
    const int w = e->Width();
    // Kinds below kUnitBomber get the sea and land bounds; all others get the aircraft bounds
    // below.
    if (e->Kind < kUnitBomber) {
      // Sea and land units only ever move to places where they may stand.
      if (!Inside(e->X, -w - 1, 801) || !Inside(e->Y, 72, 482))
        return who + " (kind " + n(e->Kind) + ") stands at (" + n(e->X) + ", " + n(e->Y) + ")";
    } else if (!Inside(e->X, 80, 739) || !Inside(e->Y, -103, 604)) {
      // Aircraft leave their slot once they are past the top or the bottom.
      return who + " (kind " + n(e->Kind) + ") flies at (" + n(e->X) + ", " + n(e->Y) + ")";
    }
    // The supply carrier's gun is checked as friendly, and every other enemy's gun as hostile.
    if (std::string b = checkGun(e->Gun.get(), who.c_str(), e->Kind == kUnitSupplyCarrier);
        !b.empty())
      return b;
  }
  for (int k = 0; k < 5; ++k) {
    const TEnemyShip* a = engine.Allies[k].get();
    // An empty slot forgets its ally, so a new ally placed there later is not compared with the
    // old one's height.
    if (!a) {
      allies_[k] = nullptr;
      continue;
    }
    const std::string who = "the unit in ally slot " + n(k);
    if (a->Kind != kUnitAllyBomber) return who + " is of kind " + n(a->Kind);
    // The same ally in the same slot must never move down the screen: its Y may only stay or
    // shrink from frame to frame.
    if (a == allies_[k] && a->Y > allyY_[k])
      return who + " came back from " + n(allyY_[k]) + " to " + n(a->Y);
    allies_[k] = a;
    allyY_[k] = a->Y;
    objects.push_back(a);
    if (std::string b = checkGun(a->Gun.get(), who.c_str(), true); !b.empty()) return b;
  }
  for (int i = 0; i < 20; ++i) {
    const THit* h = g.Hits[i].get();
    if (!h) continue;
    // Effect kinds must lie between kHitSmall and kHitHeavy, with frames below kEffectFrames.
    if (h->Kind < kHitSmall || h->Kind > kHitHeavy)
      return "the effect in slot " + n(i) + " is of kind " + n(h->Kind);
    if (h->Frame >= kEffectFrames) return "the effect in slot " + n(i) + " is past its last frame";
    objects.push_back(h);
  }
  for (int i = 0; i < 4; ++i) {
    const TBonus* b = g.Bonuses[i].get();
    if (!b) continue;
    if (b->Kind >= kBonusKinds) return "the bonus in slot " + n(i) + " is of kind " + n(b->Kind);
    objects.push_back(b);
  }
  // Sorting puts equal addresses next to each other, so adjacent_find finds any object reached
  // from two slots, such as one shot held by two guns.
  std::sort(objects.begin(), objects.end());
  if (std::adjacent_find(objects.begin(), objects.end()) != objects.end())
    return "one object sits in two slots";
  return {};
}
