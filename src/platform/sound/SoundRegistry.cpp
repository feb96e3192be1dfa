// The registry: the opener the platform chose and the one active device.
#include "platform/sound/MixerCore.h"

namespace platform {

namespace {

// Nothing chosen: no sound. The platform (Platform.cpp) installs the opener of its backend.
SoundDeviceFactory& Factory() {
  static SoundDeviceFactory factory;
  return factory;
}

// Never destroyed: the device is closed by CloseActiveSoundDevice, never by a static
// destructor (which may run when a library ends the process from inside a call).
std::unique_ptr<SoundDevice>& Active() {
  static auto* active = new std::unique_ptr<SoundDevice>;
  return *active;
}

}  // namespace

void SetSoundDeviceFactory(SoundDeviceFactory factory) { Factory() = std::move(factory); }

SoundDevice& OpenActiveSoundDevice() {
  CloseActiveSoundDevice();
  auto device = Factory() ? Factory()() : nullptr;
  Active() = device ? std::move(device) : OpenSilentSoundDevice();
  return *Active();
}

SoundDevice* ActiveSoundDevice() { return Active().get(); }

void CloseActiveSoundDevice() {
  Active().reset();
  DropMusicFades();
}

}  // namespace platform
