#include "game/EnemyEngine.h"

#include <algorithm>

#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/Hit.h"
#include "game/MyShip.h"
#include "game/Random.h"
#include "game/Slots.h"
#include "platform/Clock.h"

namespace {

int LastEnemySlot() { return std::min<int>(MaxEnemyIndex, 9); }

// Height above which an ally that has flown off the top no longer moves.
constexpr int16_t kAllyParkedY = -1000;

}  // namespace

TEnemyEngine::~TEnemyEngine() = default;

void TEnemyEngine::Clear() {
  for (int i = 0; i <= LastEnemySlot(); ++i) Enemies[i].reset();
  for (std::unique_ptr<TEnemyShip>& a : Allies) a.reset();
}

void TEnemyEngine::DoFrame(platform::Surface* surface) {
  Now = GetTickCount();
  const int last = LastEnemySlot();

  for (int i = 0; i <= last; ++i)
    if (Enemies[i] && !Enemies[i]->Airborne) RunSlot(Enemies[i], surface);

  Game->Ship->DoFrame(surface);

  for (std::unique_ptr<THit>& hit : Game->Hits) RunSlot(hit, surface);

  for (int i = 0; i <= last; ++i) {
    const TEnemyShip* e = Enemies[i].get();
    if (!e || !e->Airborne) continue;
    if (e->Y < -100 || e->Y > 601)
      Enemies[i].reset();
    else
      RunSlot(Enemies[i], surface);
  }

  // Allies keep their slots when they fly off; the level setup frees them. One far above
  // the screen stays where it is: flying on, its height would wrap round after three
  // minutes and bring it back up from the bottom of the screen.
  for (int k = 0; k < 5; ++k)
    if (Allies[k] && Allies[k]->Y >= kAllyParkedY) RunSlot(Allies[k], surface);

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
