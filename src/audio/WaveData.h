// The ten sound effects as complete RIFF WAVE images compiled into the program. The
// definitions are generated at build time by the asset generator (WaveData.cpp in the
// build's generated folder).
#pragma once

#include <cstddef>
#include <cstdint>

struct WaveImage {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
};

constexpr int kWaveCount = 10;

// The wave image of a sound index 0..9; empty for any other index.
WaveImage GetWaveImage(int index);
