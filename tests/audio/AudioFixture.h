// A sound device that mixes into memory, opened fresh for each test, with sound on and no
// tune playing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "platform/Platform.h"
#include "platform/headless/MemorySoundDevice.h"

class AudioTest : public ::testing::Test {
 protected:
  static constexpr int kRate = 48000;

  void SetUp() override {
    platform::SetSoundDeviceOpener([] { return platform::OpenMemorySoundDevice(kRate); });
    OpenSoundDevice();
    // The fixture holds the sound switch, as the settings do in the program.
    BindSoundSwitch(&soundOn_);
    StopTune();
  }
  void TearDown() override {
    StopTune();
    CloseSoundDevice();
    BindSoundSwitch(nullptr);
    platform::SetSoundDeviceOpener([] { return platform::OpenMemorySoundDevice(); });
  }

  bool soundOn_ = true;

  platform::SoundDevice& Device() { return *platform::ActiveSoundDevice(); }
  // Mixes the given milliseconds of output.
  std::vector<int16_t> Listen(int ms) { return Device().Mix(kRate * ms / 1000); }
  static int Peak(const std::vector<int16_t>& out) {
    int peak = 0;
    for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
    return peak;
  }
  static uint32_t Status(platform::SoundBuffer& b) {
    uint32_t status = 0;
    b.GetStatus(status);
    return status;
  }
  static uint32_t Position(platform::SoundBuffer& b) {
    uint32_t at = 0;
    b.GetCurrentPosition(at);
    return at;
  }
};
