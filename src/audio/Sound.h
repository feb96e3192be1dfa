// The game's sound effects: the ten-entry wave list DXWaveList1 and the calls the game
// makes to play, place and mute them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundDevice.h"

// One effect of the wave list: its fixed description, the pan and volume its next play
// uses, its own buffer (made on first use) and the pool of copies that actually play.
class TWaveItem {
 public:
  TWaveItem(const char* name, bool looped, int maxPlayingCount)
      : Name(name), Looped(looped), MaxPlayingCount(maxPlayingCount) {}

  const std::string Name;
  const bool Looped;
  const int MaxPlayingCount;  // 0: no limit

  int32_t Pan = 0;
  int32_t Volume = 0;
  uint32_t Frequency = 0;  // 0: the wave's own rate

  // Store the value for the next play; the entry's own buffer takes it too (and may refuse
  // it, as every buffer refuses values out of range).
  void SetPan(int32_t pan);
  void SetVolume(int32_t volume);
  // Plays the entry once from its start, on a free copy or a new or restarted one.
  void Play();

  const std::vector<std::shared_ptr<platform::SoundBuffer>>& Pool() const { return pool_; }
  uint32_t PlayCount() const { return playCount_; }

 private:
  friend class TWaveList;
  // The entry's own buffer, created from the wave image on first use; null without a device.
  platform::SoundBuffer* Buffer();
  void Reset(int index, platform::SoundDevice* device);

  int index_ = 0;
  platform::SoundDevice* device_ = nullptr;
  std::shared_ptr<platform::SoundBuffer> buffer_;
  std::vector<std::shared_ptr<platform::SoundBuffer>> pool_;
  uint32_t playCount_ = 0;
};

class TWaveList {
 public:
  TWaveList();
  // Binds the entries to a device (null: none) and forgets buffers, values and counts.
  void Attach(platform::SoundDevice* device);
  TWaveItem& operator[](int index) { return Items[size_t(index)]; }
  std::array<TWaveItem, 10> Items;
};

extern TWaveList DXWaveList1;

// Opens the current platform's sound device and creates the ten entries. Never fails:
// without a device every call below still runs and simply makes no sound.
void OpenSoundDevice();
void CloseSoundDevice();

// Sound indices: the entries of the wave list, in its order. Every caller names the sound it
// plays by these; the functions below take them as plain indices and ignore any other.
enum TSound : int {
  kSoundClick = 0,      // "CheckMenu": a menu click, a new highlight
  kSoundNewGame = 1,    // "Win": the New game command
  kSoundGameLost = 2,   // "Loose": the game-over phase of a lost game begins
  kSoundShot = 3,       // "Shot": a gun fires light rounds
  kSoundShell = 4,      // "Snarad": a gun fires shells (one play per volley)
  kSoundBomb = 5,       // "Bomba": a gun drops bombs
  kSoundExplosion = 6,  // "Expl": a unit or the player's ship is destroyed
  kSoundGunship = 7,    // "Vert": a gunship's rotor, about once a second
  kSoundIntroHit = 8,   // "Hit": the end of the intro's first phase
  kSoundBonus = 9,      // "Bonus": the ship picks up a bonus
};

void PlaySound(int index);
// Places the entry and plays it, while the sound switch is on.
void PlaySoundAt(int x, int y, int index);
void SetSoundPosition(int x, int y, int index);
// Sets the sound switch, and every entry's volume to full (on) or silence (off).
void SetSoundEnabled(bool enabled);
// The sound switch is a flag of the settings above this layer: the main window binds it
// when it is made (BindSoundSwitch(&Options.SoundOn)). Unbound (null), the list keeps a
// switch of its own, on at first.
void BindSoundSwitch(bool* on);

// How many times the entry's play algorithm has run since the device was opened.
uint32_t SoundPlayCount(int index);
