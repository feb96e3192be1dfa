#include "game/EnemyEngine.h"

#include <algorithm>

#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/Hit.h"
#include "game/MyShip.h"
#include "game/Random.h"
#include "platform/Clock.h"

namespace {

int LastEnemySlot() { return std::min<int>(MaxEnemyIndex, 9); }

// Height above which an ally that has flown off the top no longer moves.
constexpr int16_t kAllyParkedY = -1000;

}  // namespace

TEnemyEngine::~TEnemyEngine() {
  for (TEnemyShip*& e : Enemies) {
    delete e;
    e = nullptr;
  }
  for (TEnemyShip*& a : Allies) {
    delete a;
    a = nullptr;
  }
}

void TEnemyEngine::Clear() {
  for (int i = 0; i <= LastEnemySlot(); ++i) {
    delete Enemies[i];
    Enemies[i] = nullptr;
  }
  for (TEnemyShip*& a : Allies) {
    delete a;
    a = nullptr;
  }
}

void TEnemyEngine::DoFrame(platform::Surface* surface) {
  Now = GetTickCount();
  const int last = LastEnemySlot();

  for (int i = 0; i <= last; ++i)
    if (Enemies[i] && !Enemies[i]->Airborne) Enemies[i]->DoFrame(surface, uint8_t(i));

  Game->Ship->DoFrame(surface);

  for (THit* hit : Game->Hits)
    if (hit) hit->DoFrame(surface);

  for (int i = 0; i <= last; ++i) {
    TEnemyShip* e = Enemies[i];
    if (!e || !e->Airborne) continue;
    if (e->Y < -100 || e->Y > 601) {
      delete e;
      Enemies[i] = nullptr;
    } else {
      e->DoFrame(surface, uint8_t(i));
    }
  }

  // Allies keep their slots when they fly off; the level setup frees them. One far above
  // the screen stays where it is: flying on, its height would wrap round after three
  // minutes and bring it back up from the bottom of the screen.
  for (int k = 0; k < 5; ++k)
    if (Allies[k] && Allies[k]->Y >= kAllyParkedY) Allies[k]->DoFrame(surface, uint8_t(k));

  if (Now - SpawnTick > 100) {
    if (Random(15) == 3) {
      for (int i = 0; i <= last; ++i) {
        if (Enemies[i]) continue;
        // A unit that finds no place is not created; the slot stays free.
        Enemies[i] = TEnemyShip::Create(Game->ChooseEnemyKind());
        break;
      }
    }
    SpawnTick = GetTickCount();
  }
}
