#include "audio/Sound.h"

#include "audio/WaveData.h"

TWaveList DXWaveList1;

namespace {

bool g_ownSoundSwitch = true;
bool* g_soundSwitch = &g_ownSoundSwitch;

bool ValidIndex(int index) { return index >= 0 && index < kWaveCount; }

// Runs a buffer call; a buffer reported lost makes the device restore its buffers and the
// call is made once more. Every other refusal is ignored: the play goes on without it.
template <typename Call>
void Try(platform::SoundDevice* device, Call call) {
  if (call() == platform::SOUND_BUFFERLOST && device) {
    device->Restore();
    call();
  }
}

}  // namespace

// ---- TWaveItem ---------------------------------------------------------------------------

void TWaveItem::Reset(int index, platform::SoundDevice* device) {
  index_ = index;
  device_ = device;
  pool_.clear();
  buffer_.reset();
  Pan = Volume = 0;
  Frequency = 0;
  playCount_ = 0;
}

platform::SoundBuffer* TWaveItem::Buffer() {
  if (!buffer_ && device_ && device_->Available()) {
    const WaveImage wave = GetWaveImage(index_);
    buffer_ = device_->CreateBuffer(wave.Data, wave.Size);
  }
  return buffer_.get();
}

void TWaveItem::SetPan(int32_t pan) {
  Pan = pan;
  if (auto* b = Buffer()) Try(device_, [&] { return b->SetPan(pan); });
}

void TWaveItem::SetVolume(int32_t volume) {
  Volume = volume;
  if (auto* b = Buffer()) Try(device_, [&] { return b->SetVolume(volume); });
}

void TWaveItem::Play() {
  ++playCount_;
  platform::SoundBuffer* own = Buffer();
  if (!own) return;

  platform::SoundBuffer* taken = nullptr;
  uint32_t playFlags = 0;
  if (Looped) {
    // A looping entry plays its own buffer, round and round.
    taken = own;
    playFlags = platform::SOUND_PLAY_LOOPING;
  } else {
    // 1. The first copy that is neither playing nor looping.
    for (auto& copy : pool_) {
      uint32_t status = 0;
      Try(device_, [&] { return copy->GetStatus(status); });
      if (!(status & (platform::SOUND_STATUS_PLAYING | platform::SOUND_STATUS_LOOPING))) {
        taken = copy.get();
        break;
      }
    }
    // 2. None free: a new copy while the limit allows, else the oldest copy restarts.
    if (!taken) {
      if (MaxPlayingCount == 0 || int(pool_.size()) < MaxPlayingCount) {
        std::shared_ptr<platform::SoundBuffer> copy;
        Try(device_, [&] {
          HRESULT hr = platform::SOUND_OK;
          copy = device_->Duplicate(*own, &hr);
          return hr;
        });
        if (!copy) return;
        pool_.push_back(copy);
        taken = copy.get();
      } else if (!pool_.empty()) {
        auto head = pool_.front();
        pool_.erase(pool_.begin());
        pool_.push_back(head);
        taken = head.get();
      }
    }
  }
  if (!taken) return;

  // 3. From the start, with the entry's values.
  Try(device_, [&] { return taken->Stop(); });
  Try(device_, [&] { return taken->SetCurrentPosition(0); });
  Try(device_, [&] { return taken->SetFrequency(Frequency); });
  Try(device_, [&] { return taken->SetPan(Pan); });
  Try(device_, [&] { return taken->SetVolume(Volume); });
  Try(device_, [&] { return taken->Play(playFlags); });
}

// ---- TWaveList ---------------------------------------------------------------------------

TWaveList::TWaveList()
    : Items{{{"CheckMenu", false, 0},
             {"Win", false, 1},
             {"Loose", false, 0},
             {"Shot", false, 2},
             {"Snarad", false, 0},
             {"Bomba", false, 0},
             {"Expl", false, 0},
             {"Vert", false, 1},
             {"Hit", false, 0},
             {"Bonus", false, 0}}} {
  Attach(nullptr);
}

void TWaveList::Attach(platform::SoundDevice* device) {
  for (int i = 0; i < int(Items.size()); ++i) Items[size_t(i)].Reset(i, device);
}

// ---- The calls of the game ---------------------------------------------------------------

void OpenSoundDevice() {
  DXWaveList1.Attach(nullptr);
  DXWaveList1.Attach(&platform::OpenActiveSoundDevice());
}

void CloseSoundDevice() {
  // The buffers go before the device that mixes them.
  DXWaveList1.Attach(nullptr);
  platform::CloseActiveSoundDevice();
}

void PlaySound(int index) {
  if (ValidIndex(index)) DXWaveList1[index].Play();
}

void SetSoundPosition(int x, int y, int index) {
  if (!ValidIndex(index)) return;
  // x across the 800-pixel screen pans from -40 dB left to +40 dB right; y lowers the
  // volume towards the top of the screen (y - 800 hundredths of a decibel).
  DXWaveList1[index].SetPan((x - 400) * 10);
  DXWaveList1[index].SetVolume(y - 800);
}

void PlaySoundAt(int x, int y, int index) {
  if (!*g_soundSwitch || !ValidIndex(index)) return;
  SetSoundPosition(x, y, index);
  PlaySound(index);
}

void SetSoundEnabled(bool enabled) {
  *g_soundSwitch = enabled;
  for (auto& item : DXWaveList1.Items) item.SetVolume(enabled ? 0 : platform::SOUND_VOLUME_MIN);
}

void BindSoundSwitch(bool* on) { g_soundSwitch = on ? on : &g_ownSoundSwitch; }

uint32_t SoundPlayCount(int index) {
  return ValidIndex(index) ? DXWaveList1[index].PlayCount() : 0;
}
