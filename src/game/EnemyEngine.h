// The unit manager: the enemy and ally slots of a level, run every playing frame in their
// drawing order together with the player's ship and the effects, and the random spawning.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Surface.h"

class TEnemyShip;

class TEnemyEngine {
 public:
  TEnemyEngine() = default;
  ~TEnemyEngine();
  TEnemyEngine(const TEnemyEngine&) = delete;
  TEnemyEngine& operator=(const TEnemyEngine&) = delete;

  // One playing frame, back to front: sea and land units, the player's ship (with the
  // bonuses), the effects, the aircraft, the allies; then perhaps a new enemy.
  void DoFrame(platform::Surface* surface);
  // Frees every unit in Enemies 0..MaxEnemyIndex and in Allies.
  void Clear();

  bool Active = false;                      // units move and fire only while set
  std::unique_ptr<TEnemyShip> Enemies[10];  // slots 0..MaxEnemyIndex are in use
  std::unique_ptr<TEnemyShip> Allies[5];
  uint32_t Now = 0;
  uint32_t SpawnTick = 0;  // tick of the last spawn attempt
};
