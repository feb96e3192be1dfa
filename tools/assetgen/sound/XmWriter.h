// Writes FastTracker 2 extended modules (XM 1.04): patterns packed, instruments with one
// 16-bit sample each, volume envelopes and auto-vibrato.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xm {

constexpr uint8_t kKeyOff = 97;

struct Cell {
  uint8_t Note = 0;        // 1 = C-0 ... 96 = B-7, 97 = key off, 0 = none
  uint8_t Instrument = 0;  // 1-based, 0 = none
  uint8_t Volume = 0;      // volume column byte (0x10 + 0..64), 0 = none
  uint8_t Effect = 0, Param = 0;
};

struct Pattern {
  int Rows = 64;
  int Channels = 0;
  std::vector<Cell> Cells;  // row-major
  Pattern(int rows, int channels)
      : Rows(rows), Channels(channels), Cells(size_t(rows * channels)) {}
  Cell& At(int row, int channel) { return Cells[size_t(row * Channels + channel)]; }
};

struct Envelope {
  std::vector<std::pair<uint16_t, uint16_t>> Points;  // (tick, value 0..64)
  int Sustain = -1;                                   // point index, -1 none
};

struct Instrument {
  std::string Name;
  std::vector<int16_t> Sample;
  bool Loop = false;
  uint32_t LoopStart = 0, LoopLength = 0;  // in samples
  uint8_t Volume = 64;
  uint8_t Panning = 128;
  // The rate at which the sample sounds as C-4 (note 49); turned into relative note and
  // finetune.
  double C4Rate = 8363.0;
  Envelope VolumeEnvelope;
  uint16_t Fadeout = 0;
  uint8_t VibratoDepth = 0, VibratoRate = 0, VibratoSweep = 0;
};

struct Module {
  std::string Name;
  int Channels = 4;
  int Speed = 6;  // ticks a row
  int Bpm = 125;
  std::vector<uint8_t> Orders;
  int Restart = 0;
  std::vector<Pattern> Patterns;
  std::vector<Instrument> Instruments;
};

std::vector<uint8_t> Write(const Module& module);

}  // namespace xm
