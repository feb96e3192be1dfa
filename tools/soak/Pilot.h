// The bot at the helm during play. It reads what the screen shows - the units, the shots
// in flight, the bonuses, its own guns - and answers only with keys and the pointer: it
// turns the active gun onto the most dangerous unit and fires, sails out of the way of
// shells and bombs, fetches the bonuses, and keeps the strongest weapon with ammunition
// selected. A careless pilot holds random keys instead.
#pragma once

#include <cstdint>

#include "BotRandom.h"
#include "Hands.h"

class TGame;

class Pilot {
 public:
  // A new game: the pilot is careful or careless, and steers with keys, the pointer or both.
  void NewGame(BotRandom& rng, bool careful);
  // One playing frame: decides the controls for the next frame step.
  void Fly(const TGame& g, Hands& hands, BotRandom& rng);
  // Takes the hands off every control (before a pause or a dialog).
  void LetGo(Hands& hands);

  bool Careful() const { return careful_; }
  // From now on the pilot plays carelessly (and the game soon ends).
  void Tire() { careful_ = false; }

 private:
  enum class Style { Keys, Pointer, Both };
  // Damage expected in the next frames when the ship holds a course (-1 left, 0, +1 right).
  double Danger(const TGame& g, int course) const;
  // The ship's x where a bonus or the middle of the sea draws it.
  int GoalX(const TGame& g) const;
  void Steer(Hands& hands, int course, int turn, bool fire);
  void FlyCarelessly(Hands& hands, BotRandom& rng);

  bool careful_ = true;
  Style style_ = Style::Keys;
  int lastCourse_ = 0;
  int switchWait_ = 0;    // frames before the next weapon change
  int carelessHold_ = 0;  // frames the careless controls stay as they are
  int carelessCourse_ = 0, carelessTurn_ = 0;
  bool carelessFire_ = false;
};
